/*
 * Checks that a tar archive held in memory unpacks in bounded steps into whole assets, and that
 * damaged input ends in an error instead of a bundle. Both tests build their bytes first, hand
 * them to LoadFromMemoryAsync and drive the returned request through Unpack. Once it is done they
 * look at the bundle or at the error text.
 */
#include "services/AssetBundle.h"

#include <gtest/gtest.h>

#include "services/tests/TarBuilder.h"

namespace rig {
namespace {

// Unpacks with a small budget per step, as the frame loop would; returns the steps taken.
int Unpack(AssetBundle::CreateRequest& r, size_t budget) {
    int steps = 0;
    float last = -1;
    // The cap of 10000 steps makes a request that never finishes fail the checks that follow
    // instead of hanging the run.
    while (!r.isDone() && steps < 10000) {
        r.Step(budget);
        EXPECT_GE(r.progress(), last);
        last = r.progress();
        ++steps;
    }
    return steps;
}

TEST(AssetBundleTest, FilesComeOutWholeOverSeveralSteps) {
    const std::string big(5000, 'z');
    auto tar =
        testing::MakeTar({{"a.txt", "alpha"}, {"dir/b.json", R"({"b":1})"}, {"big.bin", big}});
    auto r = AssetBundle::LoadFromMemoryAsync(tar);
    ASSERT_TRUE(r);
    EXPECT_GT(Unpack(*r, 512), 3);
    ASSERT_TRUE(r->assetBundle()) << r->error();
    auto b = r->assetBundle();
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"a.txt", "big.bin", "dir/b.json"}));
    EXPECT_EQ(b->LoadAsset("a.txt"), std::optional<std::string>("alpha"));
    EXPECT_EQ(b->LoadAsset("big.bin"), std::optional<std::string>(big));
    EXPECT_FALSE(b->LoadAsset("missing").has_value());
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
}

TEST(AssetBundleTest, DamagedArchives) {
    auto good = testing::MakeTar({{"a.txt", "alpha"}, {"b.txt", std::string(700, 'b')}});
    auto badChecksum = good;
    // Byte 10 lies in the name field of the first header, so the flipped bit no longer fits the
    // header's stored checksum.
    badChecksum[10] ^= 1;
    auto badSize = good;
    // The size field starts at byte 124 and holds octal digits, which 9 is not.
    std::memcpy(&badSize[124], "9999", 4);
    auto cut = testing::MakeTar({{"a.txt", std::string(2000, 'a')}}, false);
    // Leaves the 512-byte header and 512 of the 2000 bytes it announces.
    cut.resize(1024);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool created;
    };
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"not whole blocks", std::vector<uint8_t>(700, 1), false},
        {"no files", std::vector<uint8_t>(1024, 0), true},
        {"checksum", badChecksum, true},
        {"size field", badSize, true},
        {"cut short", cut, true},
        {"text", std::vector<uint8_t>(512, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = AssetBundle::LoadFromMemoryAsync(c.bytes);
        ASSERT_EQ(r != nullptr, c.created);
        if (!r) continue;
        Unpack(*r, 1 << 20);
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->assetBundle(), nullptr);
        EXPECT_FALSE(r->error().empty());
    }
}

}  // namespace
}  // namespace rig
