#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

#ifndef RIGSMITH_ASSETS_DIR
#define RIGSMITH_ASSETS_DIR "assets"
#endif

namespace rig {
namespace {
std::string g_root;
}

std::string Resources::Root() {
    if (g_root.empty()) {
        const char* env = std::getenv("RIGSMITH_ASSETS");
        g_root = (env && *env) ? env : RIGSMITH_ASSETS_DIR;
    }
    return g_root;
}

void Resources::SetRoot(std::string path) {
    g_root = std::move(path);
}

std::optional<std::string> Resources::FindFile(const std::string& path,
                                               std::initializer_list<const char*> extensions) {
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    for (const char* ext : extensions) {
        std::filesystem::path p = std::filesystem::path(Root()) / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

bool Resources::Exists(const std::string& path) {
    return FindFile(path).has_value();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = FindFile(path);
    if (!file) {
        Debug::LogWarning("Resource not found: " + path);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::unordered_map<std::type_index, std::function<std::any(const std::string&)>>&
Resources::Loaders() {
    static std::unordered_map<std::type_index, std::function<std::any(const std::string&)>> m;
    return m;
}

}  // namespace rig
