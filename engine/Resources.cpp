#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"

#ifndef RIGSMITH_ASSETS_DIR
#define RIGSMITH_ASSETS_DIR "assets"
#endif

namespace rig {
namespace fs = std::filesystem;
namespace {
std::string g_root;

// Whether `inner` is `outer` or lies under it, comparing whole path components.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end()) break;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// `root` with every link and "." or ".." in it resolved, kept for the next file under the
// same root (each thread keeps its own); null when it cannot be resolved.
const fs::path* ResolvedRoot(const std::string& root) {
    thread_local std::string resolvedFor;
    thread_local fs::path resolved;
    thread_local bool kept = false;
    if (!kept || resolvedFor != root) {
        kept = false;
        std::error_code ec;
        fs::path base = fs::weakly_canonical(fs::path(root), ec);
        if (ec) return nullptr;
        resolved = std::move(base);
        resolvedFor = root;
        kept = true;
    }
    return &resolved;
}

// The file `relative` names under `root`, once every link and "." or ".." in it is
// resolved; nothing when it is absolute or resolves to a place outside the root.
std::optional<fs::path> Resolve(const std::string& root, const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(relative);
    if (rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    const fs::path* resolvedRoot = ResolvedRoot(root);
    if (!resolvedRoot) return std::nullopt;
    const fs::path& base = *resolvedRoot;
    std::error_code ec;
    fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec || !IsWithin(full, base)) return std::nullopt;
    return full;
}
}  // namespace

std::string Resources::Root() {
    if (g_root.empty()) {
        std::string env = Application::Environment("ASSETS");
        g_root = !env.empty() ? env : RIGSMITH_ASSETS_DIR;
    }
    return g_root;
}

void Resources::SetRoot(std::string path) {
    g_root = std::move(path);
}

std::optional<std::string> Resources::FindFile(const std::string& path,
                                               std::initializer_list<const char*> extensions) {
    const std::string root = Root();
    for (const char* ext : extensions) {
        auto p = Resolve(root, path + ext);
        if (!p) continue;
        std::error_code ec;
        if (fs::is_regular_file(*p, ec)) return p->string();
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
