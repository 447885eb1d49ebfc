// The screen's 3D picture kept between frames: a frame in which nothing the views see
// changed shows the kept picture without drawing a mesh, and a change of any kind is drawn on
// the very next frame, pixel for pixel as when the views are drawn every frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/tests/WindowWorldTest.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rig {
namespace {

// A fixture with one scene, rebuilt for each test, whose parts the tests change through the
// pointers below. Each call of Shot runs one more frame, so the number and order of calls decide
// whether the renderer has already seen the unchanged frames it needs before it can show a kept
// picture.
class KeptViewTest : public testing::WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the scene would be built on a fixture that failed to start.
        if (HasFatalFailure()) return;
        BuildScene();
    }

    // A lit room of a few objects: a floor, a box, a textured box, a transparent pane, a
    // second camera's picture on a screen, and a panel of UI over it all.
    void BuildScene() {
        cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 3, -8});
        cam->transform()->SetEulerAngles({18, 0, 0});
        cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.1f, 0.2f));
        GameObject* sunGo = GameObject::Create("Sun");
        sunGo->transform()->SetEulerAngles({50, -30, 0});
        sun = sunGo->AddComponent<Light>();
        GameObject* lampGo = GameObject::Create("Lamp");
        lampGo->transform()->SetPosition({1, 2, -1});
        lamp = lampGo->AddComponent<Light>();
        lamp->SetType(LightType::Point);
        lamp->SetRange(6);
        lamp->SetColor(Color(1.0f, 0.8f, 0.5f));

        GameObject* floor = GameObject::Create("Floor");
        // A box is one unit wide before scaling, so the floor's top lies at y = 0.1 and the boxes
        // centred at y = 0.6 stand on it, from 0.1 to 1.1.
        floor->transform()->SetLocalScale({12, 0.2f, 12});
        floor->AddComponent<MeshRenderer>(PrimitiveType::Box)
            ->SetMaterial(std::make_shared<Material>("Floor", Color(0.6f, 0.6f, 0.55f)));
        box = GameObject::Create("Box");
        box->transform()->SetPosition({-1.5f, 0.6f, 0});
        boxMaterial = std::make_shared<Material>("Red", Color(0.9f, 0.2f, 0.2f));
        box->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(boxMaterial);

        picture = std::make_shared<Texture>(8, 8, "Checks");
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture->SetPixel(x, y, (x + y) % 2 ? Color::white() : Color::blue());
        picture->MarkChanged();
        GameObject* crate = GameObject::Create("Crate");
        crate->transform()->SetPosition({1.5f, 0.6f, 0});
        auto crateMaterial = std::make_shared<Material>("Crate");
        crateMaterial->SetMainTexture(picture);
        crate->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(crateMaterial);

        GameObject* pane = GameObject::Create("Pane");
        pane->transform()->SetPosition({0, 1, -2});
        pane->transform()->SetLocalScale({2, 1.5f, 0.1f});
        auto glass = std::make_shared<Material>("Glass", Color(0.4f, 0.9f, 0.6f, 0.4f));
        glass->SetRenderingMode(RenderingMode::Transparent);
        pane->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(glass);

        // A second, hidden box that the activation case shows.
        hidden = GameObject::Create("Hidden");
        hidden->transform()->SetPosition({0, 2.2f, 0.5f});
        hidden->AddComponent<MeshRenderer>(PrimitiveType::Sphere)
            ->SetMaterial(std::make_shared<Material>("Yellow", Color(0.9f, 0.9f, 0.1f)));
        // The object is complete but inactive, so the activation case changes nothing except its
        // active state.
        hidden->SetActive(false);

        // A second camera looking down on the room (the screen out of its view), its
        // picture on a screen at the back.
        GameObject* filmGo = GameObject::Create("Film Camera");
        filmGo->transform()->SetPosition({0, 9, -2});
        filmGo->transform()->SetEulerAngles({90, 0, 0});
        film = filmGo->AddComponent<Camera>();
        film->SetTargetTexture(std::make_shared<Texture>(32, 32, "Film"));
        GameObject* screen = GameObject::Create("Screen");
        screen->transform()->SetPosition({0, 2.5f, 3});
        screen->transform()->SetLocalScale({2, 1.5f, 0.1f});
        auto screenMaterial = std::make_shared<Material>("Screen");
        // The screen's material and the film camera share one texture, so what the camera draws
        // reaches the main view without any change to the screen object or its material.
        screenMaterial->SetMainTexture(film->targetTexture());
        screen->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(screenMaterial);
        // The film camera stays off until the "filmed picture shown" case, so the cases before it
        // test the main view alone.
        film->SetEnabled(false);

        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = GameObject::Create<RectTransform>("Panel", canvas->transform());
        static_cast<RectTransform*>(panel->transform())->SetSizeDelta({60, 30});
        panel->AddComponent<Image>()->color = Color(0.9f, 0.9f, 0.9f, 0.7f);
    }

    GlRenderer& renderer() { return window->renderer(); }
    // The screen after one frame, as drawn with the kept picture on or off.
    std::shared_ptr<Texture> Shot(bool keep) {
        // The setting holds for this one frame, and reuse is switched back on before returning, so
        // a Shot(false) does not affect later frames. The tests read the renderer's stats right
        // after a call, while they still describe this frame; another Shot would replace them.
        renderer().SetViewReuse(keep);
        Frames(1);
        auto shot = renderer().ReadScreen();
        renderer().SetViewReuse(true);
        return shot;
    }

    GameObject* cam = nullptr;
    GameObject* box = nullptr;
    GameObject* hidden = nullptr;
    Light* sun = nullptr;
    Light* lamp = nullptr;
    Camera* film = nullptr;
    // The tests edit this material and the picture below directly, without touching the objects
    // that show them, so the renderer has to notice changes inside shared resources and not just
    // changes to objects.
    std::shared_ptr<Material> boxMaterial;
    std::shared_ptr<Texture> picture;
};

// The pixels that differ between two pictures of one size (-1 when the sizes differ).
int Differing(const Texture& a, const Texture& b) {
    // A result of -1 fails a check for 0 but passes a check for "not 0". The resize case relies on
    // this: its new 240 by 180 picture has another size than the one before, and that counts as a
    // change that shows.
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    // Each pixel takes four values, of which the first three are compared and the fourth is
    // ignored. A pixel counts once, however many of its values differ.
    for (size_t i = 0; i < a.pixels().size(); i += 4)
        if (a.pixels()[i] != b.pixels()[i] || a.pixels()[i + 1] != b.pixels()[i + 1] ||
            a.pixels()[i + 2] != b.pixels()[i + 2])
            ++n;
    return n;
}

// Each case runs five frames: an unchanged one that must be reused, the changed one that must be
// drawn, the same scene with reuse off as the reference, one more drawn frame, and one that must
// be reused again. The stats show whether meshes were drawn, and the pixel comparisons show
// whether the result is right; neither alone would catch a stale picture as well as a needless
// redraw.
TEST_F(KeptViewTest, UnchangedFramesShowTheKeptPictureAndEveryChangeIsDrawnAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, since nothing is undone between cases, so their order matters. Disabling
    // the hidden object's renderer shows only because an earlier case activated it, the film
    // camera's new background needs the camera enabled first, and the box must have its mesh and
    // material changed before it is deactivated.
    const std::vector<Case> cases = {
        {"move",
         [&] {
             box->transform()->SetPosition({-1.2f, 0.6f, 0.3f});
         }},
        {"turn",
         [&] {
             box->transform()->SetEulerAngles({0, 30, 0});
         }},
        {"scale",
         [&] {
             box->transform()->SetLocalScale({1.4f, 1, 1});
         }},
        {"material colour", [&] { boxMaterial->SetColor(Color(0.2f, 0.9f, 0.2f)); }},
        {"material made transparent",
         [&] {
             boxMaterial->SetColor(Color(0.2f, 0.9f, 0.2f, 0.5f));
             boxMaterial->SetRenderingMode(RenderingMode::Transparent);
         }},
        {"material back to opaque",
         [&] {
             // This restores full alpha as well as the mode, so the box looks again as it did
             // after the "material colour" case, while still differing from the transparent frame
             // just before.
             boxMaterial->SetColor(Color(0.2f, 0.9f, 0.2f, 1.0f));
             boxMaterial->SetRenderingMode(RenderingMode::Opaque);
         }},
        {"texture pixels",
         [&] {
             // In the checks, pixel (3, 3) is blue because 3 + 3 is even, and (4, 3) is white
             // because 7 is odd, so both really change when set to red. MarkChanged follows the
             // last write, as it does where the picture is built.
             picture->SetPixel(3, 3, Color::red());
             picture->SetPixel(4, 3, Color::red());
             picture->MarkChanged();
         }},
        {"mesh", [&] { box->GetComponent<MeshRenderer>()->SetMesh(PrimitiveType::Cylinder); }},
        {"light colour", [&] { lamp->SetColor(Color(0.3f, 0.5f, 1.0f)); }},
        {"light intensity", [&] { sun->SetIntensity(0.4f); }},
        {"light moved",
         [&] {
             lamp->transform()->SetPosition({-1, 1.5f, -1});
         }},
        {"light off", [&] { lamp->SetEnabled(false); }},
        {"camera moved",
         [&] {
             cam->transform()->SetPosition({0.4f, 3, -8});
         }},
        {"camera field of view", [&] { cam->GetComponent<Camera>()->SetFieldOfView(50); }},
        {"camera background",
         [&] { cam->GetComponent<Camera>()->SetBackgroundColor(Color(0.3f, 0.1f, 0.1f)); }},
        {"object activated", [&] { hidden->SetActive(true); }},
        {"object deactivated", [&] { box->SetActive(false); }},
        {"renderer disabled", [&] { hidden->GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"filmed picture shown", [&] { film->SetEnabled(true); }},
        {"filmed picture changed", [&] { film->SetBackgroundColor(Color(0.9f, 0.1f, 0.1f)); }},
        {"resize", [&] { renderer().SetScreenSize(240, 180); }},
    };

    // Two still frames come first: one drawn as new, and one drawn and kept. The next Shot can
    // then be the first to show the kept picture.
    Frames(2);
    auto before = Shot(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing changed: the kept picture, no mesh drawn, the same pixels.
        auto still = Shot(true);
        // The expected count stays 1 after the film camera is enabled too, so that camera's view
        // must not add to it. The panel is still drawn on this frame, but it counts under
        // overlayDrawCalls and leaves drawCalls at 0.
        EXPECT_EQ(renderer().stats().reusedViews, 1u);
        EXPECT_EQ(renderer().stats().drawCalls, 0u);
        EXPECT_EQ(renderer().stats().triangles, 0u);
        EXPECT_EQ(Differing(*still, *before), 0);

        c.change();
        auto kept = Shot(true);
        EXPECT_EQ(renderer().stats().reusedViews, 0u) << "drawn on the next frame";
        EXPECT_GT(renderer().stats().drawCalls, 0u);
        EXPECT_NE(Differing(*kept, *before), 0) << "the change shows";
        // Nothing changes between this frame and the one before except the reuse setting, so any
        // differing pixel comes from the way the view was drawn.
        auto direct = Shot(false);
        EXPECT_EQ(Differing(*kept, *direct), 0) << "as drawn without the kept picture";
        if (const char* dir = std::getenv("RIGSMITH_KEEP_VIEW_SHOTS"))
            Png::Write(std::string(dir) + "/" + c.name + ".png", *kept);

        // Still for a frame: drawn once more and kept, then shown from the kept picture.
        auto held = Shot(true);
        EXPECT_EQ(renderer().stats().reusedViews, 0u);
        EXPECT_EQ(Differing(*held, *kept), 0);
        auto again = Shot(true);
        EXPECT_EQ(renderer().stats().reusedViews, 1u);
        EXPECT_EQ(renderer().stats().drawCalls, 0u);
        EXPECT_EQ(Differing(*again, *kept), 0);
        // The next case starts from the scene as this change left it, so its unchanged frame has
        // to be compared with this picture and not with the one from before the change.
        before = again;
    }
}

// The box moves 0.1 to the right before each kept-mode frame, from x = -1.4 to x = -0.9, so no
// such frame matches the one before it and a kept picture would be out of date each time.
TEST_F(KeptViewTest, ViewsThatChangeEveryFrameAreNeverKept) {
    Frames(2);
    for (int i = 1; i <= 6; ++i) {
        box->transform()->SetPosition({-1.5f + 0.1f * float(i), 0.6f, 0});
        auto moving = Shot(true);
        EXPECT_EQ(renderer().stats().reusedViews, 0u);
        EXPECT_GT(renderer().stats().drawCalls, 0u);
        // The reference frame comes after the stats checks, because running it replaces the stats
        // of the moving frame.
        EXPECT_EQ(Differing(*moving, *Shot(false)), 0);
    }
}

TEST_F(KeptViewTest, AScreenWithNothingToShadeIsClearedAndUiChangesStillShow) {
    // The UI is drawn every frame over the kept picture.
    Frames(2);
    auto first = Shot(true);
    // The rest of the test means nothing unless the view is already being reused here, so a
    // failure ends the test.
    ASSERT_EQ(renderer().stats().reusedViews, 1u);
    auto* panel = GameObject::Find("Panel");
    ASSERT_NE(panel, nullptr);
    panel->GetComponent<Image>()->color = Color::red();
    auto withRed = Shot(true);
    // The new panel colour must show although the 3D view is still reused, which proves that the
    // UI is not part of the kept picture.
    EXPECT_EQ(renderer().stats().reusedViews, 1u);
    EXPECT_GT(renderer().stats().overlayDrawCalls, 0u);
    EXPECT_NE(Differing(*withRed, *first), 0);
    EXPECT_EQ(Differing(*withRed, *Shot(false)), 0);

    // No mesh in view: the background alone, cleared rather than copied.
    cam->transform()->SetEulerAngles({-80, 0, 0});
    auto sky = Shot(true);
    // Both counts are 0 here: there is no mesh to draw, and an empty view does not count as reused
    // either.
    EXPECT_EQ(renderer().stats().reusedViews, 0u);
    EXPECT_EQ(renderer().stats().drawCalls, 0u);
    EXPECT_EQ(Differing(*sky, *Shot(false)), 0);
    auto skyAgain = Shot(true);
    EXPECT_EQ(renderer().stats().reusedViews, 0u);
    EXPECT_EQ(Differing(*sky, *skyAgain), 0);
}

}  // namespace
}  // namespace rig
