/*
 * Checks a paint layer from the first stroke to its stored file. A ray hit or a texture coordinate
 * places the brush, Save and Load move the pixels through a file named by a key, and Clear and
 * DeleteStored empty the layer and the store separately. The other tests cover keys that must be
 * refused and objects that must not paint on each other's layer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

class PaintTest : public testing::WorldTest {
protected:
    // The collider is what a ray can hit; the 64 by 64 layer takes the paint. The object stands at
    // the origin until a test moves it.
    PaintableTexture* MakeCase(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<MeshRenderer>(PrimitiveType::Box);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<PaintableTexture>(64, 64);
    }
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 reads only
    // alpha. A pixel counts as painted when its alpha is above zero.
    static int PaintedPixels(const Texture& t) {
        int n = 0;
        for (size_t i = 3; i < t.pixels().size(); i += 4) n += t.pixels()[i] > 0;
        return n;
    }
};

TEST_F(PaintTest, ALayerPaintedAtARayHitSurvivesARestart) {
    PaintableTexture* p = MakeCase("PCCASE");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    ASSERT_TRUE(p->Paint(hit, Brush{Color::red(), 4}));
    // A disc of radius 4 covers about 50 pixels (pi times 16). The bounds of 30 and 80 leave room
    // for how its edge is rounded.
    const int painted = PaintedPixels(*p->texture());
    EXPECT_GT(painted, 30);
    EXPECT_LT(painted, 80);
    ASSERT_TRUE(p->Save("ab12C"));
    EXPECT_EQ(p->layerName(), "ab12C");
    // A copy, since the texture goes away with the world below.
    std::vector<uint8_t> before = p->texture()->pixels();

    // A new world (the next run) with a fresh object loads the same pixels.
    world.reset();
    // The reset comes first because this assignment alone would build the new world while the old
    // one still existed.
    world = std::make_unique<World>();
    PaintableTexture* q = MakeCase("PCCASE");
    EXPECT_EQ(PaintedPixels(*q->texture()), 0);
    ASSERT_TRUE(q->Load("ab12C"));
    EXPECT_EQ(q->texture()->pixels(), before);

    // Clearing keeps the file; deleting removes what is stored under the current name.
    q->Clear();
    EXPECT_EQ(PaintedPixels(*q->texture()), 0);
    EXPECT_TRUE(PaintableTexture::IsStored("ab12C"));
    // q never saved anything: the name it deletes under was set by its Load.
    EXPECT_TRUE(q->DeleteStored());
    EXPECT_FALSE(PaintableTexture::IsStored("ab12C"));
    // Nothing stored: the layer is empty and named after the key.
    EXPECT_FALSE(q->Load("ab12C"));
    EXPECT_EQ(q->layerName(), "ab12C");
}

TEST_F(PaintTest, KeysThatAreNotPlainNamesAreRefused) {
    PaintableTexture* p = MakeCase("PCCASE");
    p->PaintAt({0.5f, 0.5f}, Brush{Color::blue(), 3});
    // The file that "../escaped" would reach from a folder directly under the data path.
    const std::string outside = Application::persistentDataPath() + "/escaped.png";
    for (const char* key : {"", "../escaped", "a/b", "..", "x y", "ключ"}) {
        // Cleared for each key, so an earlier key's message cannot satisfy the check.
        logs->Clear();
        EXPECT_FALSE(p->Save(key)) << key;
        EXPECT_FALSE(p->Load(key)) << key;
        EXPECT_TRUE(logs->Contains("invalid key")) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_GT(PaintedPixels(*p->texture()), 0);  // a refused load keeps the layer
}

TEST_F(PaintTest, HitsOnOtherObjectsAndCopiesPaintTheirOwnLayer) {
    PaintableTexture* p = MakeCase("PCCASE");
    // Moves the first case out of the ray's way, leaving only the cup at the origin.
    p->transform()->SetPosition({5, 0, 0});
    PaintableTexture* cup = MakeCase("Cup");
    RaycastHit onCup;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), onCup));
    // A hit on another object is refused and leaves this layer blank.
    EXPECT_FALSE(p->Paint(onCup, Brush{}));
    EXPECT_EQ(PaintedPixels(*p->texture()), 0);

    GameObject* copy = GameObject::Instantiate(cup->gameObject());
    copy->GetComponent<PaintableTexture>()->PaintAt({0.2f, 0.2f}, Brush{});
    EXPECT_EQ(PaintedPixels(*cup->texture()), 0);
    // The first case, the cup and the cup's copy.
    EXPECT_EQ(PaintableTexture::AllActive().size(), 3u);
}

}  // namespace
}  // namespace rig
