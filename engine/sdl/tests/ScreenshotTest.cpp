#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"
#include "engine/testing/TestSupport.h"

// Mesa's software driver leaves a few small allocations behind when it unloads, from
// threads of its own; memory errors are still checked.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace rig {
namespace {

class ScreenshotTest : public testing::WorldTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WorldTest::SetUp();
        std::string error;
        window = Window::Open({"test", 320, 240, true, false}, &error);
        ASSERT_TRUE(window) << error;
        Graphics::SetRenderer(window->sharedRenderer());
        Graphics::Install(*world);
    }
    void TearDown() override {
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
    // A flat rectangle in the overlay: 40x30 pixels at the bottom-left corner.
    window->renderer().SetOverlay([](GlRenderer& r) {
        r.FillRect({0, 0, 40, 30}, Color(0.2f, 0.4f, 0.8f));
    });

    Frames(2);
    testing::TempDir out;
    if (const char* keep = std::getenv("RIGSMITH_KEEP_SHOT")) window->SaveScreenshot(keep);
    ASSERT_TRUE(window->SaveScreenshot(out.File("shot.png")));
    auto img = Png::Read(out.File("shot.png"));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 320);
    ASSERT_EQ(img->height(), 240);
    const Probe probes[] = {
        {"lit box centre", 160, 120, 191, 0, 0},
        {"lit box near its corner", 160 + 36, 120 - 36, 191, 0, 0},
        {"background beside the box", 160 + 45, 120, 0, 0, 51},
        {"flat rectangle", 10, 239 - 10, 51, 102, 204},
        {"just above the rectangle", 10, 239 - 35, 0, 0, 51},
    };
    for (const auto& p : probes) {
        Color px = img->GetPixel(p.x, p.y);
        EXPECT_NEAR(px.r * 255, p.r, 4) << p.what;
        EXPECT_NEAR(px.g * 255, p.g, 4) << p.what;
        EXPECT_NEAR(px.b * 255, p.b, 4) << p.what;
    }
}

}  // namespace
}  // namespace rig
