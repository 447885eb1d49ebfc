/*
 * Checks a web address and hands it to xdg-open in a separate process, or keeps it in a list while
 * recording is on. Open runs the check first, so a refused address is not recorded either. One
 * mutex guards the recording flag and the list, and it is released before the fork.
 */
#include "services/SystemBrowser.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "engine/Application.h"
#include "engine/Log.h"

namespace rig {
namespace {
std::mutex g_m;
bool g_recording = false;
std::vector<std::string> g_recorded;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}
}  // namespace

bool SystemBrowser::IsOpenable(const std::string& url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() == rest) return false;
    // As unsigned char, UTF-8 bytes from 0x80 up pass; a signed char would make them negative and
    // refuse them.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool SystemBrowser::Open(const std::string& url) {
    if (!IsOpenable(url)) {
        Debug::LogError("The browser opens only web addresses (http or https); refused: " + url);
        return false;
    }
    {
        std::lock_guard lock(g_m);
        if (g_recording || !Application::Environment("RECORD_BROWSER").empty()) {
            g_recorded.push_back(url);
            return true;
        }
    }
    // Everything the child needs is made before fork.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        Debug::LogError("The browser could not be started");
        return false;
    }
    if (child == 0) {
        // The grandchild runs the browser; the child ends at once, so nothing waits on it.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], const_cast<char* const*>(argv));
            // _exit skips the exit handlers and stdio buffers copied from the parent, which exit
            // would run and flush a second time.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // The child exits right after its own fork, so this wait is short and leaves no zombie; status
    // 1 means the second fork failed.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Debug::LogError("The browser could not be started");
        return false;
    }
    return true;
}

void SystemBrowser::SetRecording(bool on) {
    std::lock_guard lock(g_m);
    g_recording = on;
}

std::vector<std::string> SystemBrowser::Recorded() {
    std::lock_guard lock(g_m);
    return g_recorded;
}

void SystemBrowser::ClearRecorded() {
    std::lock_guard lock(g_m);
    g_recorded.clear();
}

}  // namespace rig
