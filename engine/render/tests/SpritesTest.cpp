/*
 * Checks that sprites load from PNG files under the resource root, that a second load returns the
 * same object, and that names leading nowhere or out of the root give null and a log message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Resources.h"
#include "engine/render/Png.h"
#include "engine/render/Sprites.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

TEST(SpritesTest, LoadsPngFilesAndRefusesWhatIsNotThere) {
    testing::TempDir assets;
    // The root is global, so it is kept here and put back at the end.
    std::string oldRoot = Resources::Root();
    const std::string root = assets.File("root");
    Resources::SetRoot(root);
    // The folder is "sprites" in lower case while the load below asks for "Sprites", so the lookup
    // has to bridge the two spellings.
    std::filesystem::create_directories(root + "/sprites/Avatars");
    Texture t(3, 2);
    t.SetPixel(2, 1, Color::red());
    ASSERT_TRUE(Png::Write(root + "/sprites/Avatars/7.png", t));
    // This file really exists, so a null for "../outside" shows that its place is refused.
    ASSERT_TRUE(Png::Write(assets.File("outside.png"), t));  // beside the assets folder
    SpriteLibrary::Install();
    testing::LogCapture logs;

    const Sprite* s = Resources::Load<Sprite>("Sprites/Avatars/7");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "7");
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->texture->GetPixel(2, 1), Color::red());
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Avatars/7"), s);  // loaded once

    for (const char* missing : {"Sprites/Avatars/8", "../outside", "/etc/passwd", ""}) {
        logs.Clear();
        EXPECT_EQ(Resources::Load<Sprite>(missing), nullptr) << missing;
        EXPECT_TRUE(logs.Contains("Sprite not found")) << missing;
    }
    // A placeholder needs no file: it takes the last part of the path as its name and has no
    // texture.
    const Sprite* p = SpriteLibrary::Placeholder("Sprites/Icons/Gift");
    EXPECT_EQ(p->name, "Gift");
    EXPECT_EQ(p->texture, nullptr);

    Resources::SetRoot(oldRoot);
}

}  // namespace
}  // namespace rig
