/*
 * Holds the application's process-wide facts in file-level variables behind static accessors. The
 * two folder paths are worked out from the environment at the first query and then kept, so
 * SetProduct has to come before that query to affect them. Quit only raises a flag; whoever runs
 * the main loop has to poll it.
 */
#include "engine/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rig {
namespace {
std::string g_name = "Application";
std::string g_folder = "application";
std::string g_envPrefix = "APPLICATION";
std::string g_dataPath;
std::string g_configPath;
std::string g_version = "1.0.0";
bool g_focused = true;
bool g_quit = false;
int g_targetFps = 60;

// Picks the first source that is set and not empty. The override is taken as it stands, while the
// other two get the folder name appended: with HOME=/home/a and folder "rigsmith", the data path
// is /home/a/.local/share/rigsmith. Without HOME it starts from the current directory.
std::string HomeBased(const char* envOverride, const char* xdgVar, const char* homeSuffix) {
    if (std::string v = Application::Environment(envOverride); !v.empty()) return v;
    if (const char* x = std::getenv(xdgVar); x && *x) return std::string(x) + "/" + g_folder;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + homeSuffix + "/" + g_folder;
}

// Errors are swallowed and the path is returned regardless, so a folder that cannot be made shows
// up only when a file in it is opened.
const std::string& Ensure(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}
}  // namespace

void Application::SetProduct(std::string name, std::string folder, std::string envPrefix) {
    g_name = std::move(name);
    g_folder = std::move(folder);
    g_envPrefix = std::move(envPrefix);
}
const std::string& Application::productName() {
    return g_name;
}
std::string Application::EnvironmentName(const std::string& suffix) {
    return g_envPrefix + "_" + suffix;
}
std::string Application::Environment(const std::string& suffix) {
    const char* v = std::getenv(EnvironmentName(suffix).c_str());
    return v ? v : "";
}

std::string Application::persistentDataPath() {
    // An empty path means not chosen yet; setting "" therefore makes the next query work it out
    // again.
    if (g_dataPath.empty()) g_dataPath = HomeBased("DATA_DIR", "XDG_DATA_HOME", "/.local/share");
    return Ensure(g_dataPath);
}
void Application::SetPersistentDataPath(std::string path) {
    g_dataPath = std::move(path);
}

std::string Application::configPath() {
    if (g_configPath.empty()) g_configPath = HomeBased("CONFIG_DIR", "XDG_CONFIG_HOME", "/.config");
    return g_configPath;
}
void Application::SetConfigPath(std::string path) {
    g_configPath = std::move(path);
}

std::string Application::version() {
    return g_version;
}
void Application::SetVersion(std::string v) {
    g_version = std::move(v);
}
std::string Application::platform() {
    return "Linux";
}

bool Application::isFocused() {
    return g_focused;
}
void Application::SetFocused(bool focused) {
    g_focused = focused;
}

void Application::Quit() {
    g_quit = true;
}
bool Application::QuitRequested() {
    return g_quit;
}
void Application::ClearQuitRequest() {
    g_quit = false;
}

int Application::targetFrameRate() {
    return g_targetFps;
}
void Application::SetTargetFrameRate(int fps) {
    g_targetFps = fps;
}

}  // namespace rig
