#pragma once
// Pixel textures (RGBA8, row 0 at the top) and sprites that name a region of one.
// Render targets of cameras are textures too; the back end uploads them when they change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace rig {

class Texture {
public:
    Texture(int width, int height, std::string name = {});
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    void Resize(int width, int height);
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Bumped on every change, so a renderer knows when to upload again.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    int width_;
    int height_;
    std::string name_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

struct Sprite {
    std::string name;                  // the last segment of its path
    std::string path;                  // resource path, "Sprites/Avatars/2"
    std::shared_ptr<Texture> texture;  // null until loaded by a back end, or when missing
    int width = 0;
    int height = 0;
};

}  // namespace rig
