/*
 * Checks that PNG encoding and decoding agree, that damaged or oversized files give null, and that
 * extreme brushes leave a layer's size alone. The damage cases are cut or altered from a file the
 * encoder made. The size cases patch the header of a tiny valid file and repair its checksum, so
 * that only the claimed size is out of order.
 */
#include <gtest/gtest.h>

#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

TEST(PngTest, RoundTripsAndRefusesDamagedFiles) {
    testing::LogCapture logs;
    // Unequal sides would expose swapped width and height. The two set pixels are the first and
    // the last, one of them half transparent.
    Texture t(5, 3, "t");
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(4, 2, Color(0, 0, 1, 0.5f));
    std::vector<uint8_t> bytes = Png::Encode(t);
    auto back = Png::Decode(bytes, "t");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels(), t.pixels());

    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    std::vector<uint8_t> corrupt = bytes;
    // A PNG's signature and header chunk take the first 33 bytes, so the header stays intact and
    // the damage falls in what follows.
    for (size_t i = 40; i < corrupt.size() && i < 60; ++i) corrupt[i] ^= 0x5A;
    const Damage cases[] = {
        {"empty", {}},
        {"not a PNG", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"only the signature", {bytes.begin(), bytes.begin() + 8}},
        {"truncated", truncated},
        {"corrupt", corrupt},
    };
    for (const auto& c : cases) EXPECT_EQ(Png::Decode(c.bytes, c.what), nullptr) << c.what;
}

// The CRC-32 that PNG uses, one bit at a time. 0u - (c & 1) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied only for set bits.
uint32_t Crc32(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A small valid PNG whose header then claims other dimensions (with a correct checksum).
std::vector<uint8_t> Claiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = Png::Encode(Texture(1, 1, "dot"));
    // PNG stores numbers with the high byte first: 4096 is written as 00 00 10 00.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    // The width follows the 8-byte signature, the chunk length and the chunk type, hence offset
    // 16. The checksum goes in last because it covers both sizes.
    put(16, width);
    put(20, height);
    put(29, Crc32(bytes.data() + 12, 17));  // over "IHDR" and its 13 bytes
    return bytes;
}

TEST(PngTest, PicturesPastTheBoundAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
        bool refused;
    };
    const Case cases[] = {
        {16384, 16384, true},  // a file of a few dozen bytes that asked for 1 GiB
        {Png::kMaxSide + 1, 1, true},
        {1, 0x7FFFFFFF, true},
        {Png::kMaxSide, Png::kMaxSide, true},  // each side fits, the total does not
        {4096, 4096, false},                   // at the bound: decoded (and found truncated)
    };
    for (const Case& c : cases) {
        testing::LogCapture logs;
        std::vector<uint8_t> bytes = Claiming(c.width, c.height);
        EXPECT_LT(bytes.size(), 80u);
        EXPECT_EQ(Png::Decode(bytes, "claim"), nullptr);
        // Decoding gives null in every row, so the log message is what tells a refusal for size
        // from a failure on missing data.
        EXPECT_EQ(logs.Contains("PNG image too large: claim"), c.refused)
            << c.width << "x" << c.height;
    }
}

TEST(PngTest, BrushesWithWildValuesStayInsideTheLayer) {
    PaintableTexture* p = nullptr;
    // Locals are destroyed in reverse order, so the world and its layer go before the directory.
    testing::TempDir dir;
    World world;
    p = GameObject::Create("Layer")->AddComponent<PaintableTexture>(16, 16);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Stroke {
        glm::vec2 uv;
        float radius;
    };
    // Covers centres that are not numbers, infinite or far outside the layer, and radii that are
    // infinite, too large for an int or negative.
    const Stroke strokes[] = {{{nan, 0.5f}, 3},      {{0.5f, inf}, 3},     {{0.5f, 0.5f}, inf},
                              {{0.5f, 0.5f}, 1e30f}, {{-1e30f, 1e30f}, 4}, {{0.5f, 0.5f}, -5}};
    for (const auto& s : strokes) p->PaintAt(s.uv, Brush{Color::red(), s.radius});
    // The huge brush covered everything; nothing was written outside the texture.
    EXPECT_EQ(p->texture()->GetPixel(0, 0), Color::red());
    // Four bytes for each of the 16 by 16 pixels, 1024 in all.
    EXPECT_EQ(p->texture()->pixels().size(), 16u * 16u * 4u);
}

}  // namespace
}  // namespace rig
