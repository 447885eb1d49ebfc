#pragma once
// PNG files of textures (RGBA8, row 0 at the top), for paint layers and screenshots.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace rig {

class Png {
public:
    // The largest picture read: a side of at most kMaxSide pixels and at most kMaxPixels in
    // all (64 MiB of RGBA), refused before anything is allocated for it; and the largest
    // file read.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;
    static bool SizeFits(uint64_t width, uint64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }

    static std::vector<uint8_t> Encode(const Texture& texture);
    // Null (with a log line) when the bytes are not a PNG image.
    static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes,
                                           std::string name = {});
    // Writes through a temporary file and a rename, so a failed write leaves the old file.
    static bool Write(const std::string& path, const Texture& texture);
    static std::shared_ptr<Texture> Read(const std::string& path, std::string name = {});
};

}  // namespace rig
