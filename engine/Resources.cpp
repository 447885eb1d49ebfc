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
// so far (each to the folder it leads to, which may lie outside the root), kept for the next
// file under the same root; each thread keeps its own. Only folders that exist are kept.
struct ResolvedTree {
    std::string root;
    fs::path base;
    bool kept = false;
    std::unordered_map<std::string, fs::path> folders;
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

// The folder `folder` (plain names under the root) leads to, every link in it resolved;
// null when it is not an existing folder. Its parent is resolved first, so each new folder
// costs the status of its own name, and a full resolution only when that name is a link.
const fs::path* ResolveFolder(ResolvedTree& tree, const fs::path& folder) {
    if (folder.empty()) return &tree.base;
    auto it = tree.folders.find(folder.native());
    if (it != tree.folders.end()) return &it->second;
    const fs::path* parent = ResolveFolder(tree, folder.parent_path());
    if (!parent) return nullptr;
    fs::path path = *parent / folder.filename();
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec) return nullptr;
    if (fs::is_symlink(st)) {
        path = fs::canonical(path, ec);
        if (ec || !fs::is_directory(path, ec)) return nullptr;
    } else if (!fs::is_directory(st)) {
        return nullptr;
    }
    return &tree.folders.emplace(folder.native(), std::move(path)).first->second;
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
// of plain names costs one status of the file once its folder is known (folders are resolved
// once and kept); only a name with "." or "..", or a file that is itself a link, is resolved
// in full.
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

    // A file under a folder that does not exist, or under a file, is no file.
    const fs::path* folder = ResolveFolder(*tree, rel.parent_path());
    if (!folder) return std::nullopt;
    fs::path full = *folder / rel.filename();
    const fs::file_status st = fs::symlink_status(full, ec);
    if (fs::is_symlink(st)) return fullCheck();
    if (ec || !fs::is_regular_file(st) || !IsWithin(full, base)) return std::nullopt;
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
