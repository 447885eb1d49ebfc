/*
 * Lays out each file as a 512-byte header followed by its data, padded with zeros to a whole
 * block, and closes the archive with two zero blocks unless the caller leaves them out.
 */
#pragma once
// Builds small ustar archives in memory for the bundle tests.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rig::testing {

inline std::vector<uint8_t> MakeTar(const std::vector<std::pair<std::string, std::string>>& files,
                                    bool endMarker = true) {
    std::vector<uint8_t> out;
    for (auto& [name, data] : files) {
        uint8_t h[512] = {};
        // Longer names are cut to the 100 bytes of the name field.
        std::memcpy(h, name.data(), std::min<size_t>(name.size(), 100));
        std::snprintf(reinterpret_cast<char*>(h + 100), 8, "%07o", 0644);
        std::snprintf(reinterpret_cast<char*>(h + 108), 8, "%07o", 0);
        std::snprintf(reinterpret_cast<char*>(h + 116), 8, "%07o", 0);
        std::snprintf(reinterpret_cast<char*>(h + 124), 12, "%011o",
                      static_cast<unsigned>(data.size()));
        std::snprintf(reinterpret_cast<char*>(h + 136), 12, "%011o", 0);
        h[156] = '0';
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        // The checksum is defined with its own field read as eight spaces, so this must come
        // before the sum.
        std::memset(h + 148, ' ', 8);
        unsigned sum = 0;
        for (uint8_t b : h) sum += b;
        std::snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
        h[155] = ' ';
        out.insert(out.end(), h, h + 512);
        out.insert(out.end(), data.begin(), data.end());
        // Rounds up to a whole block: a header and 5 bytes make 517, which becomes 1024. Empty
        // data adds nothing.
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    if (endMarker) out.resize(out.size() + 1024, 0);
    return out;
}

}  // namespace rig::testing
