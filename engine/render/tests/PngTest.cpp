#include <gtest/gtest.h>

#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

TEST(PngTest, RoundTripsAndRefusesDamagedFiles) {
    testing::LogCapture logs;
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

TEST(PngTest, BrushesWithWildValuesStayInsideTheLayer) {
    PaintableTexture* p = nullptr;
    testing::TempDir dir;
    World world;
    p = GameObject::Create("Layer")->AddComponent<PaintableTexture>(16, 16);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Stroke {
        glm::vec2 uv;
        float radius;
    };
    const Stroke strokes[] = {{{nan, 0.5f}, 3},      {{0.5f, inf}, 3},     {{0.5f, 0.5f}, inf},
                              {{0.5f, 0.5f}, 1e30f}, {{-1e30f, 1e30f}, 4}, {{0.5f, 0.5f}, -5}};
    for (const auto& s : strokes) p->PaintAt(s.uv, Brush{Color::red(), s.radius});
    // The huge brush covered everything; nothing was written outside the texture.
    EXPECT_EQ(p->texture()->GetPixel(0, 0), Color::red());
    EXPECT_EQ(p->texture()->pixels().size(), 16u * 16u * 4u);
}

}  // namespace
}  // namespace rig
