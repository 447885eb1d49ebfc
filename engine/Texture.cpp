/*
 * Stores an image as rows of four bytes per pixel and converts to and from float colours in
 * GetPixel and SetPixel. Coordinates outside the image read as the clear colour and are ignored on
 * writing.
 */
#include "engine/Texture.h"

#include <algorithm>

namespace rig {

// pixels_ is sized from the clamped members, which are declared before it and so already set.
Texture::Texture(int width, int height, std::string name)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      name_(std::move(name)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    auto b = [](float v) {
        // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1.0 stays 255.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    pixels_[i] = b(c.r);
    pixels_[i + 1] = b(c.g);
    pixels_[i + 2] = b(c.b);
    pixels_[i + 3] = b(c.a);
    ++version_;
}

void Texture::Fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

void Texture::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    ++version_;
}

}  // namespace rig
