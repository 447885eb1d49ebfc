#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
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
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

// Mesa's software driver leaves a few small allocations behind when it unloads, from
// threads of its own; memory errors are still checked.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace rig {
namespace {

class WindowTest : public testing::WindowWorldTest {};

struct Probe {
    const char* what;
    int x, y;  // image pixels, row 0 at the top
    int r, g, b;
};

TEST_F(WindowTest, FlatRectangleAndLitBoxLandWhereExpected) {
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
    // The UI: a flat 40x30 rectangle at the bottom-left corner, and a white label panel
    // with black text at the top-left, inside a half-transparent group.
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto place = [&](const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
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
    EXPECT_GT(dark, 40);
    EXPECT_LT(dark, 60 * 30 / 2);
}

// Plain rectangles of full alpha and translucent ones drawn one after another (one batch of
// quads): each opaque one covers what is under it, each translucent one still blends over the
// background and over the opaque ones, and text after them blends too.
TEST_F(WindowTest, OpaqueAndTranslucentRectanglesInOneBatchBlendAsDrawn) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0, 0, 0.2f));
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto rect = [&](const char* name, glm::vec2 pos, glm::vec2 size, Color c) {
        GameObject* go = GameObject::Create<RectTransform>(name, canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        go->AddComponent<Image>()->color = c;
        return go;
    };
    rect("Red", {0, 0}, {100, 100}, Color::red());
    rect("Half white over red and background", {50, 50}, {100, 100}, Color(1, 1, 1, 0.5f));
    rect("Green", {200, 0}, {60, 60}, Color::green());
    rect("Half black over green", {200, 0}, {30, 30}, Color(0, 0, 0, 0.5f));
    GameObject* label = rect("Label panel", {0, 180}, {120, 40}, Color::white());
    GameObject* textGo = GameObject::Create<RectTransform>("Label", label->transform());
    auto* trt = static_cast<RectTransform*>(textGo->transform());
    trt->SetAnchorMin({0, 0});
    trt->SetAnchorMax({1, 1});
    trt->SetSizeDelta({0, 0});
    auto* text = textGo->AddComponent<Text>();
    text->SetText("Mmmm");
    text->fontSize = 28;
    text->color = Color::black();
    rect("Blue after the text", {150, 180}, {40, 40}, Color::blue());

    Frames(2);
    auto img = window->renderer().ReadScreen();
    ASSERT_TRUE(img);
    const Probe probes[] = {
        {"red alone", 20, 239 - 20, 255, 0, 0},
        {"half white over red", 75, 239 - 75, 255, 128, 128},
        {"half white over the background", 125, 239 - 125, 128, 128, 153},
        {"background", 300, 239 - 120, 0, 0, 51},
        {"green alone", 250, 239 - 50, 0, 255, 0},
        {"half black over green", 210, 239 - 10, 0, 128, 0},
        {"blue after the text", 170, 239 - 200, 0, 0, 255},
        {"label panel's corner", 118, 239 - 181, 255, 255, 255},
    };
    for (const auto& p : probes) {
        Color px = img->GetPixel(p.x, p.y);
        EXPECT_NEAR(px.r * 255, p.r, 4) << p.what;
        EXPECT_NEAR(px.g * 255, p.g, 4) << p.what;
        EXPECT_NEAR(px.b * 255, p.b, 4) << p.what;
    }
    // The glyphs blend over the panel: dark strokes on white, grey at their edges.
    int dark = 0, grey = 0;
    for (int y = 239 - 215; y < 239 - 185; ++y)
        for (int x = 5; x < 115; ++x) {
            const float r = img->GetPixel(x, y).r;
            dark += r < 0.2f;
            grey += r > 0.3f && r < 0.7f;
        }
    EXPECT_GT(dark, 40);
    EXPECT_GT(grey, 10);
}

// A scrolled list under a mask: the rows it shows are drawn (a row half in view is cut at the
// mask's edge), the rows scrolled out of it are not, and nothing shows outside the mask.
TEST_F(WindowTest, AMaskedListShowsExactlyWhatItsMaskLetsThrough) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->SetBackgroundColor(Color(0, 0, 0.2f));
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    auto rect = [](GameObject* go) { return static_cast<RectTransform*>(go->transform()); };
    // A 100x100 viewport at the bottom-left corner; its content starts 60 above its top.
    GameObject* viewport = GameObject::Create<RectTransform>("Viewport", canvas->transform());
    rect(viewport)->SetAnchorMin({0, 0});
    rect(viewport)->SetAnchorMax({0, 0});
    rect(viewport)->SetPivot({0, 0});
    rect(viewport)->SetSizeDelta({100, 100});
    viewport->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create<RectTransform>("Content", viewport->transform());
    rect(content)->SetAnchorMin({0, 1});
    rect(content)->SetAnchorMax({1, 1});
    rect(content)->SetPivot({0.5f, 1});
    rect(content)->SetSizeDelta({0, 200});
    rect(content)->SetAnchoredPosition({0, 60});
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    const Color rows[] = {Color::white(), Color::red(), Color::green(), Color::blue(),
                          Color::white()};
    for (const Color& colour : rows) {
        GameObject* row = GameObject::Create<RectTransform>("Row", content->transform());
        rect(row)->SetSizeDelta({100, 40});
        row->AddComponent<LayoutElement>()->preferredHeight = 40;
        row->AddComponent<Image>()->color = colour;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect(content));

    Frames(2);
    testing::TempDir out;
    ASSERT_TRUE(window->SaveScreenshot(out.File("list.png")));
    auto img = Png::Read(out.File("list.png"));
    ASSERT_TRUE(img);
    // The viewport covers image rows 140..239 (row 0 at the top).
    const Probe probes[] = {
        {"the second row's lower half", 50, 150, 255, 0, 0},
        {"the third row", 50, 180, 0, 255, 0},
        {"the fourth row", 50, 220, 0, 0, 255},
        {"above the mask: the first rows are cut", 50, 130, 0, 0, 51},
        {"beside the mask", 150, 180, 0, 0, 51},
    };
    for (const auto& p : probes) {
        Color px = img->GetPixel(p.x, p.y);
        EXPECT_NEAR(px.r * 255, p.r, 4) << p.what;
        EXPECT_NEAR(px.g * 255, p.g, 4) << p.what;
        EXPECT_NEAR(px.b * 255, p.b, 4) << p.what;
    }
}

TEST_F(WindowTest, CameraTexturesOutlinesGradientsAndPaintShow) {
    auto lit = [](Color c) { return std::make_shared<Material>("M", c); };
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* main = cam->AddComponent<Camera>();
    main->SetOrthographic(true);
    main->SetOrthographicSize(3);
    main->SetBackgroundColor(Color::black());
    // Left: a white box with a red paint disc in the middle of its front face.
    GameObject* painted = GameObject::Create("Painted");
    painted->transform()->SetPosition({-2.5f, 0, 0});
    painted->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(lit(Color::white()));
    auto* layer = painted->AddComponent<PaintableTexture>(60, 40);
    // The front face (-z) is the last cell of the 3x2 grid of the box's layer.
    layer->PaintAt({5.0f / 6.0f, 0.75f}, Brush{Color::red(), 5});
    // Middle: a gradient box, black at the bottom to white at the top, outlined in green.
    GameObject* grad = GameObject::Create("Gradient");
    grad->transform()->SetLocalScale({1, 2, 1});
    auto gm = lit(Color::white());
    gm->SetGradient(Gradient{Color::black(), Color::white()});
    grad->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(gm);
    auto* outline = grad->AddComponent<Outline>();
    outline->SetOutlineColor(Color::green());
    outline->SetOutlineWidth(6);
    // Far away, a blue box seen only by a camera that draws into a texture, which a raw
    // image shows at the top-right corner.
    GameObject* hidden = GameObject::Create("Seen by the icon camera");
    hidden->transform()->SetPosition({0, 100, 0});
    hidden->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(lit(Color::blue()));
    GameObject* iconCam = GameObject::Create("Icon Camera");
    iconCam->transform()->SetPosition({0, 100, -5});
    auto* ic = iconCam->AddComponent<Camera>();
    ic->SetOrthographic(true);
    ic->SetOrthographicSize(0.25f);  // the box fills the whole view
    ic->SetTargetTexture(std::make_shared<Texture>(32, 32, "Icon"));
    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* icon = GameObject::Create<RectTransform>("Icon", canvas->transform());
    auto* irt = static_cast<RectTransform*>(icon->transform());
    irt->SetAnchorMin({1, 1});
    irt->SetAnchorMax({1, 1});
    irt->SetPivot({1, 1});
    irt->SetSizeDelta({40, 40});
    icon->AddComponent<RawImage>()->texture = ic->targetTexture();
    // A rich-text label at the bottom-left: a red run, then a blue one.
    GameObject* label = GameObject::Create<RectTransform>("Label", canvas->transform());
    auto* lrt = static_cast<RectTransform*>(label->transform());
    lrt->SetAnchorMin({0, 0});
    lrt->SetAnchorMax({0, 0});
    lrt->SetPivot({0, 0});
    lrt->SetSizeDelta({200, 30});
    auto* rich = label->AddComponent<Text>();
    rich->SetText("<color=#FF0000>MMMM</color><color=#0000FF>MMMM</color>");
    rich->fontSize = 24;
    rich->alignment = TextAnchor::MiddleLeft;
    // No light: colours show as they are.

    Frames(2);
    auto img = window->renderer().ReadScreen();
    if (const char* keep = std::getenv("RIGSMITH_KEEP_SHOT2")) Png::Write(keep, *img);
    // 40 pixels to a unit; the middle of the screen is (160, 120).
    const Probe probes[] = {
        {"paint disc on the left box", 60, 120, 255, 0, 0},
        {"unpainted part of the left box", 60 + 15, 120 + 15, 255, 255, 255},
        {"gradient near the top", 160, 120 - 36, 242, 242, 242},
        {"gradient near the bottom", 160, 120 + 36, 13, 13, 13},
        {"outline beside the gradient box", 160 + 23, 120, 0, 255, 0},
        {"background past the outline", 160 + 40, 120, 0, 0, 0},
        {"camera texture in the raw image", 300, 20, 0, 0, 255},
    };
    for (const auto& p : probes) {
        Color px = img->GetPixel(p.x, p.y);
        EXPECT_NEAR(px.r * 255, p.r, 12) << p.what;
        EXPECT_NEAR(px.g * 255, p.g, 12) << p.what;
        EXPECT_NEAR(px.b * 255, p.b, 12) << p.what;
    }
    // Each run in its own colour: red glyphs on the left, blue ones after them.
    auto count = [&](int x0, int x1, auto pred) {
        int n = 0;
        for (int y = 240 - 30; y < 240; ++y)
            for (int x = x0; x < x1; ++x) n += pred(img->GetPixel(x, y));
        return n;
    };
    auto red = [](Color c) { return c.r > 0.5f && c.b < 0.2f; };
    auto blue = [](Color c) { return c.b > 0.5f && c.r < 0.2f; };
    EXPECT_GT(count(0, 40, red), 20);
    EXPECT_EQ(count(0, 40, blue), 0);
    EXPECT_GT(count(100, 140, blue), 20);
    EXPECT_EQ(count(100, 140, red), 0);
    // The camera's texture holds what it drew, for code that reads it.
    EXPECT_NEAR(ic->targetTexture()->GetPixel(16, 16).b, 1.0f, 0.05f);
}

SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

struct InputCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::function<void()> check;
};

TEST_F(WindowTest, SdlEventsReachTheInputModel) {
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Canvas::screenSize(), glm::vec2(320, 240));
    const InputCase cases[] = {
        {"left button: the first touch, y measured from the bottom",
         {Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)},
         [] {
             EXPECT_TRUE(Input::GetMouseButtonDown(0));
             EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 220));
             EXPECT_EQ(Input::touchCount(), 1);
         }},
        {"right button while the left is held: a second finger",
         {Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 40)},
         [] {
             ASSERT_EQ(Input::touchCount(), 2);
             EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(100, 200));
         }},
        {"both released",
         {Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 40),
          Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)},
         [] { EXPECT_TRUE(Input::GetMouseButtonUp(0)); }},
        {"mouse events made from touches are not counted twice",
         {Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f)},
         [] {
             ASSERT_EQ(Input::touchCount(), 1);
             EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(160, 180));
         }},
        {"finger lifted",
         {Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)},
         [] { EXPECT_TRUE(Input::GetMouseButtonUp(0)); }},
        {"escape is the back key",
         {Key(SDL_KEYDOWN, SDLK_ESCAPE)},
         [] { EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)); }},
        {"the device back key too",
         {Key(SDL_KEYUP, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_AC_BACK)},
         [] { EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)); }},
    };
    for (const auto& c : cases) {
        for (SDL_Event e : c.events) SDL_PushEvent(&e);
        window->PumpEvents(world.get());
        // "Down" and "up" last for the frame that reads them: look inside it.
        SCOPED_TRACE(c.what);
        bool checked = false;
        int id = world->AddSystem(FramePhase::EarlyUpdate, [&] {
            c.check();
            checked = true;
        });
        world->Tick(1.0f / 60.0f);
        world->RemoveSystem(id);
        EXPECT_TRUE(checked);
    }
}
TEST_F(WindowTest, PlayingSourcesAreMixedIntoTheAudioDevice) {
    ASSERT_TRUE(window->audioAvailable());  // the dummy driver at least
    AudioClip clip;
    clip.frequency = 22050;
    clip.samples.assign(22050, 0.25f);
    GameObject* go = GameObject::Create("Music");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(&clip);
    source->Play();
    window->Present();
    EXPECT_GT(source->position(), 0.0);  // a tenth of a second went to the device
    const double after = source->position();
    source->Stop();
    window->Present();
    EXPECT_EQ(source->position(), 0.0);
    EXPECT_GT(after, 1000.0);
}

}  // namespace
}  // namespace rig
