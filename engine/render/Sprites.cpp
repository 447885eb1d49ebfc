/*
 * Turns resource paths into sprites and keeps every answer, including failures, in one
 * process-wide cache behind a mutex. Load checks the cache, tries a short list of file names under
 * Resources::Root(), and stores what it found. Placeholder fills a separate map, so a made-up
 * sprite never hides a missing file from Load. Sprites sit behind unique_ptr, so returned pointers
 * stay valid when the maps grow.
 */
#include "engine/render/Sprites.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Png.h"

namespace rig {
namespace {

struct Cache {
    std::mutex m;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> loaded;  // null: no file
    std::unordered_map<std::string, std::unique_ptr<Sprite>> placeholders;
};
Cache& C() {
    static Cache c;
    return c;
}

std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The comparison is by whole path part: "a/../b" is refused, while "a..b" passes.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

}  // namespace

void SpriteLibrary::Install() {
    Resources::RegisterLoader<Sprite>(
        [](const std::string& path) -> Sprite* { return const_cast<Sprite*>(Load(path)); });
}

const Sprite* SpriteLibrary::Load(const std::string& path) {
    Cache& c = C();
    std::lock_guard lock(c.m);
    if (auto it = c.loaded.find(path); it != c.loaded.end()) return it->second.get();
    std::unique_ptr<Sprite> sprite;
    if (SafePath(path)) {
        std::vector<std::string> tries;
        if (path.rfind("Sprites/", 0) == 0) tries.push_back("sprites/" + path.substr(8) + ".png");
        tries.push_back(path + ".png");
        tries.push_back(path);
        for (const std::string& rel : tries) {
            std::string file = Resources::Root() + "/" + rel;
            std::error_code ec;
            // The error_code overload reports a file system error as false instead of throwing, so
            // the next candidate is tried.
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            // A file that gives no texture does not end the search either.
            if (auto tex = Png::Read(file, LastSegment(path))) {
                sprite = std::make_unique<Sprite>();
                sprite->name = LastSegment(path);
                sprite->path = path;
                sprite->width = tex->width();
                sprite->height = tex->height();
                sprite->texture = std::move(tex);
                break;
            }
        }
    }
    if (!sprite) Debug::LogWarning("Sprite not found: " + path);
    // A null result is stored too, so a missing path costs one search and one warning, not one per
    // call.
    return (c.loaded[path] = std::move(sprite)).get();
}

const Sprite* SpriteLibrary::Placeholder(const std::string& path) {
    Cache& c = C();
    std::lock_guard lock(c.m);
    auto& slot = c.placeholders[path];
    if (!slot) {
        slot = std::make_unique<Sprite>();
        slot->name = LastSegment(path);
        slot->path = path;
        slot->width = slot->height = 100;
    }
    return slot.get();
}

}  // namespace rig
