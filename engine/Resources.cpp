#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>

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

// A root with every link and "." or ".." in it resolved, and the folders under it resolved
// so far, kept for the next file under the same root (each thread keeps its own). A folder
// is kept only once it exists; the one it resolves to is kept, or nothing when that lies
// outside the root.
struct ResolvedTree {
    std::string root;
    fs::path base;
    bool kept = false;
    std::unordered_map<std::string, std::optional<fs::path>> folders;
};

// `root` resolved, kept for the next file under the same root; null when it cannot be
// resolved.
ResolvedTree* Tree(const std::string& root) {
    thread_local ResolvedTree tree;
    if (!tree.kept || tree.root != root) {
        tree.kept = false;
        tree.folders.clear();
        std::error_code ec;
        fs::path base = fs::weakly_canonical(fs::path(root), ec);
        if (ec) return nullptr;
        tree.base = std::move(base);
        tree.root = root;
        tree.kept = true;
    }
    return &tree;
}

// The file `relative` names under `root`, once every link and "." or ".." in it is
// resolved; nothing when it is absolute or resolves to a place outside the root.
std::optional<fs::path> ResolveFully(const fs::path& base, const fs::path& rel) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec || !IsWithin(full, base)) return std::nullopt;
    return full;
}

// Whether every component of `rel` is a plain name (no ".", "..", or empty one).
bool PlainNames(const fs::path& rel) {
    for (const fs::path& part : rel) {
        const std::string& s = part.native();
        if (s.empty() || s == "." || s == "..") return false;
    }
    return true;
}

// The regular file `relative` names under `root`, resolved as ResolveFully does. A name made
// of plain names costs one status of the file once its folder is known: the folder is
// resolved the first time and kept, and only a file that is itself a link is resolved in
// full.
std::optional<fs::path> FindRegularFile(const std::string& root, const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(relative);
    if (rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    ResolvedTree* tree = Tree(root);
    if (!tree) return std::nullopt;
    const fs::path& base = tree->base;
    std::error_code ec;
    auto fullCheck = [&]() -> std::optional<fs::path> {
        auto full = ResolveFully(base, rel);
        if (!full || !fs::is_regular_file(*full, ec)) return std::nullopt;
        return full;
    };
    if (!PlainNames(rel)) return fullCheck();

    const fs::path parent = rel.parent_path();
    const fs::path* folder = &base;
    if (!parent.empty()) {
        auto it = tree->folders.find(parent.native());
        if (it == tree->folders.end()) {
            // A folder that does not exist (yet) is not kept: whatever it becomes is
            // resolved when it is next named.
            fs::path resolved = fs::canonical(base / parent, ec);
            if (ec) return fullCheck();
            std::optional<fs::path> kept;
            if (IsWithin(resolved, base)) kept = std::move(resolved);
            it = tree->folders.emplace(parent.native(), std::move(kept)).first;
        }
        if (!it->second) return std::nullopt;
        folder = &*it->second;
    }
    fs::path full = *folder / rel.filename();
    const fs::file_status st = fs::symlink_status(full, ec);
    if (fs::is_symlink(st)) return fullCheck();
    if (ec || !fs::is_regular_file(st)) return std::nullopt;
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
        if (auto p = FindRegularFile(root, path + ext)) return p->string();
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
