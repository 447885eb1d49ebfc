/*
 * Draws a small scene with a lit box and some UI into an offscreen window, saves the screen as a
 * PNG and checks chosen pixels of the file after reading it back. The fixture opens the window and
 * hands its renderer to Graphics before the test adds objects, and lets go of both in reverse
 * afterwards. The expected colours are worked out by hand from the light, the alpha and the
 * layout, so one run covers the path from scene to image file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/testing/TestSupport.h"

// Mesa's software driver leaves a few small allocations behind when it unloads, from
// threads of its own; memory errors are still checked.
extern "C" const char* __lsan_default_options() {
    // The sanitizer runtime looks this function up by its plain C name, hence the extern "C". The
    // option covers the whole test program, so leaks in the tests' own code are not reported
    // either.
    return "detect_leaks=0";
}

namespace rig {
namespace {

class ScreenshotTest : public testing::WorldTest {
protected:
    void SetUp() override {
        // The final 0 keeps a value that is already set, so another driver can be chosen from
        // outside. Both variables must be set before the window opens, because SDL reads them when
        // it starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WorldTest::SetUp();
        std::string error;
        window = Window::Open({"test", 320, 240, true, false}, &error);
        // On failure the test body is skipped but TearDown still runs, which is fine with an empty
        // window pointer.
        ASSERT_TRUE(window) << error;
        Graphics::SetRenderer(window->sharedRenderer());
        Graphics::Install(*world);
    }
    void TearDown() override {
        // Graphics shares ownership of the renderer, so it has to give up its share before the
        // window is released.
        Graphics::SetRenderer(nullptr);
        window.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<Window> window;
};

struct Probe {
    const char* what;
    int x, y;  // image pixels, row 0 at the top
    int r, g, b;
};

TEST_F(ScreenshotTest, FlatRectangleAndLitBoxLandWhereExpected) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->SetOrthographic(true);
    // The size is half the view's height: 6 units over 240 pixels give 40 pixels to a unit, so the
    // box covers columns 120 to 200 and rows 80 to 160.
    c->SetOrthographicSize(3);
    c->SetBackgroundColor(Color(0, 0, 0.2f));
    // 40 pixels to a unit. A 2x2 red box in the middle, lit head-on at half intensity: 0.25 ambient
    // + 0.5.
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetLocalScale({2, 2, 2});
    box->AddComponent<MeshRenderer>(PrimitiveType::Box)
        ->SetMaterial(std::make_shared<Material>("Red", Color::red()));
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetIntensity(0.5f);
    // The UI: a flat 40x30 rectangle at the bottom-left corner, and a white label panel
    // with black text at the top-left, inside a half-transparent group.
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto place = [&](const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors and the pivot on the same point, the rectangle is pinned to that
        // corner of the canvas and the size delta is its full size. The panel at {0, 1}, for
        // example, covers the top-left 100 by 40 pixels.
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetPivot(anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    };
    place("Flat", {0, 0}, {0, 0}, {40, 30})->AddComponent<Image>()->color = Color(0.2f, 0.4f, 0.8f);
    GameObject* panel = place("Panel", {0, 1}, {0, 0}, {100, 40});
    panel->AddComponent<Image>()->color = Color::white();
    GameObject* label = GameObject::Create<RectTransform>("Label", panel->transform());
    auto* lrt = static_cast<RectTransform*>(label->transform());
    lrt->SetAnchorMin({0, 0});
    lrt->SetAnchorMax({1, 1});
    lrt->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->SetText("Hello");
    text->fontSize = 24;
    text->color = Color::black();
    text->alignment = TextAnchor::MiddleCenter;
    GameObject* faded = place("Faded", {1, 1}, {0, 0}, {50, 50});
    // The group's alpha applies to the white child: half of 255 gives 128 in red and green, and
    // blue gets 127.5 + 25.5 = 153 with half of the background's 51.
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = GameObject::Create<RectTransform>("Inner", faded->transform());
    auto* irt = static_cast<RectTransform*>(inner->transform());
    irt->SetAnchorMin({0, 0});
    irt->SetAnchorMax({1, 1});
    irt->SetSizeDelta({0, 0});
    inner->AddComponent<Image>()->color = Color::white();

    Frames(2);
    testing::TempDir out;
    if (const char* keep = std::getenv("RIGSMITH_KEEP_SHOT")) window->SaveScreenshot(keep);
    ASSERT_TRUE(window->SaveScreenshot(out.File("shot.png")));
    auto img = Png::Read(out.File("shot.png"));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 320);
    ASSERT_EQ(img->height(), 240);
    // The points lie close to the edges on both sides. The box reaches 40 pixels from the centre,
    // so 36 is inside and 45 outside; the flat rectangle is 30 high, so 10 rows up is inside and
    // 35 is above it. The lit red is 0.75 * 255 = 191.
    const Probe probes[] = {
        {"lit box centre", 160, 120, 191, 0, 0},
        {"lit box near its corner", 160 + 36, 120 - 36, 191, 0, 0},
        {"background beside the box", 160 + 45, 120, 0, 0, 51},
        {"flat rectangle", 10, 239 - 10, 51, 102, 204},
        {"just above the rectangle", 10, 239 - 35, 0, 0, 51},
        {"label panel", 3, 3, 255, 255, 255},
        {"white at half alpha over the background", 300, 20, 128, 128, 153},
    };
    for (const auto& p : probes) {
        Color px = img->GetPixel(p.x, p.y);
        EXPECT_NEAR(px.r * 255, p.r, 4) << p.what;
        EXPECT_NEAR(px.g * 255, p.g, 4) << p.what;
        EXPECT_NEAR(px.b * 255, p.b, 4) << p.what;
    }
    // The label's glyphs: dark pixels in the middle of the white panel, none at its edge.
    int dark = 0;
    for (int y = 5; y < 35; ++y)
        for (int x = 20; x < 80; ++x) dark += img->GetPixel(x, y).r < 0.5f;
    // The area holds 60 * 30 = 1800 pixels. Missing text would give about 0 dark ones and a solid
    // black block all 1800, so both bounds are needed.
    EXPECT_GT(dark, 40);
    EXPECT_LT(dark, 60 * 30 / 2);
}

}  // namespace
}  // namespace rig
