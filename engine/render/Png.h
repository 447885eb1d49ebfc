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
    static std::vector<uint8_t> Encode(const Texture& texture);
    // Null (with a log line) when the bytes are not a PNG image.
    static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes,
                                           std::string name = {});
    // Writes through a temporary file and a rename, so a failed write leaves the old file.
    static bool Write(const std::string& path, const Texture& texture);
    static std::shared_ptr<Texture> Read(const std::string& path, std::string name = {});
};

}  // namespace rig
