// What the window draws of the part views: the detail card's live 3D view, the rarity
// colours of a grid of item cards, and the type glyphs inline in their model lines.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Templates.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/tests/WindowWorldTest.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/setup/GameSetup.h"

// Mesa's software driver leaves a few small allocations behind when it unloads.
extern "C" const char* __lsan_default_options() {
    // LeakSanitizer looks this function up by its C name at start-up, hence the extern "C". The
    // option turns leak reports off for the whole test program, not just for the driver.
    return "detect_leaks=0";
}

using namespace Caseworks::Data;

namespace {

class PartViewsPictureTest : public rig::testing::WindowWorldTest {
protected:
    // Half the canvas's 1920x1080 reference size in both directions, so one canvas unit covers
    // half a window pixel.
    PartViewsPictureTest() : WindowWorldTest(960, 540) {}

    void SetUp() override {
        WindowWorldTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked for here before going on without a usable window.
        if (HasFatalFailure()) return;
        GameSetup::Register();
        rig::Templates::ClearCache();
        // The catalogue is static and outlives a test, so it is loaded only when still empty.
        if (HardWareDB::Items().empty()) {
            ASSERT_TRUE(LoadShippedHardWareDB());
        }
        rig::GameObject::Instantiate(
            rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"));
        controller = rig::GameObject::Instantiate(
                         rig::Resources::Load<rig::GameObject>("Prefabs/GameController"))
                         ->GetComponent<GameController>();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        canvas->AddComponent<rig::Canvas>();
        auto* scaler = canvas->AddComponent<rig::CanvasScaler>();
        scaler->uiScaleMode = rig::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        // Anchors from 0 to 1 with a zero size delta stretch it over the whole canvas. The opaque
        // black gives the pixel checks a known backdrop, and the glyph test's count of white
        // pixels depends on it.
        auto* bg = rig::GameObject::Create<rig::RectTransform>("Background", canvas->transform());
        static_cast<rig::RectTransform*>(bg->transform())->SetAnchorMin({0, 0});
        static_cast<rig::RectTransform*>(bg->transform())->SetAnchorMax({1, 1});
        static_cast<rig::RectTransform*>(bg->transform())->SetSizeDelta({0, 0});
        bg->AddComponent<rig::Image>()->color = rig::Color(0, 0, 0, 1);
        // A static hook that would outlast the fixture, so TearDown sets it back to null.
        HWContextMenuController::energySaving = [] { return false; };
        Frames(1);
    }
    void TearDown() override {
        HWContextMenuController::energySaving = nullptr;
        rig::Templates::ClearCache();
        WindowWorldTest::TearDown();
    }
    // Reads what was last drawn, so callers run their frames first. When the named environment
    // variable is set, its value is the path where the picture is also saved; the checks do not
    // depend on it.
    std::shared_ptr<rig::Texture> Shot(const char* keepEnv) {
        auto img = window->renderer().ReadScreen();
        if (const char* keep = std::getenv(keepEnv)) window->SaveScreenshot(keep);
        return img;
    }
    // A screen rectangle in image pixels (row 0 at the top).
    struct Box {
        // x1 and y1 lie just past the last column and row, as the loops over a box assume.
        int x0, y0, x1, y1;
    };
    // World rectangles count y upwards from the bottom and image rows count down from the top, so
    // top and bottom swap. In a window 540 high, a rectangle at y 100 with height 50 becomes rows
    // 390 to 440.
    Box ImageBox(rig::GameObject* go) const {
        rig::Rect r = static_cast<rig::RectTransform*>(go->transform())->worldRect();
        int h = window->height();
        return {int(r.x), h - int(r.y + r.height), int(r.x + r.width), h - int(r.y)};
    }
    // Compares each channel by itself and ignores alpha. The default tolerance of 0.06 is about 15
    // steps of 255.
    static bool Near(rig::Color a, rig::Color b, float tol = 0.06f) {
        return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
    }

    GameController* controller = nullptr;
    rig::GameObject* canvas = nullptr;
};

// The card's raw image shows the part's model, not the empty stage.
TEST_F(PartViewsPictureTest, DetailCardShowsTheLive3DModel) {
    for (const auto& part : std::vector<std::shared_ptr<Item>>{
             HardWareDB::videoCards.back(), HardWareDB::PCCases[0], HardWareDB::cpus[0]}) {
        // The last card is a purchase: its quantity control beside the buy button.
        bool buy = part == HardWareDB::cpus[0];
        HWContextMenu menu(*part, buy ? HWContextMenuMode::Purchase : HWContextMenuMode::Overview,
                           [] {});
        Seconds(0.5f);  // the card's fade-in
        auto img = Shot("RIGSMITH_KEEP_CARD_SHOT");
        auto* view = menu.card()->GetComponent<HWContextMenuController>();
        ASSERT_TRUE(view->RawIcon->gameObject()->activeInHierarchy());
        // Taken after the fade-in, so the rectangle matches the picture that was just read.
        Box b = ImageBox(view->RawIcon->gameObject());
        rig::Color stage(0x24 / 255.0f, 0x2A / 255.0f, 0x33 / 255.0f, 1);
        int model = 0, total = 0;
        // Skips a rim of 2 pixels and samples each second pixel both ways: a 100x100 box gives 48
        // x 48 = 2304 samples.
        for (int y = b.y0 + 2; y < b.y1 - 2; y += 2)
            for (int x = b.x0 + 2; x < b.x1 - 2; x += 2) {
                ++total;
                model += !Near(img->GetPixel(x, y), stage, 0.03f);
            }
        // Keeps the shares below meaningful; a collapsed view would give too few samples to judge.
        ASSERT_GT(total, 100);
        // The model has to fill more than a tenth of the view but leave at least about a twentieth
        // as stage. With 2304 samples that means more than 230 and fewer than 2188; a view filled
        // with some other colour fails the upper bound.
        EXPECT_GT(model, total / 10) << part->ShortName() << ": the 3D view is blank";
        EXPECT_LT(model, total * 19 / 20) << part->ShortName() << ": the 3D view is not the stage";
        // Removed before the next part's card opens, so that the following picture shows one card
        // alone.
        rig::Object::DestroyImmediate(menu.card());
        Frames(1);
    }
}

// Each tile's border has its rarity's colour; its face does not.
TEST_F(PartViewsPictureTest, ItemCardGridShowsRarityColours) {
    auto* grid = rig::GameObject::Create<rig::RectTransform>("Grid", canvas->transform());
    // Wide enough for one row: 8 tiles of 180 and 7 gaps of 20 take 1580 of the 1700 units.
    static_cast<rig::RectTransform*>(grid->transform())->SetSizeDelta({1700, 300});
    auto* layout = grid->AddComponent<rig::GridLayoutGroup>();
    layout->cellSize = {180, 220};
    layout->spacing = {20, 20};
    std::vector<OverviewFlex*> tiles;
    for (int r = 0; r < 8; ++r) {
        // The index wraps round when the catalogue has fewer than 8 RAMs. The copy matters,
        // because the rarity is overwritten next and the catalogue entry is shared with the other
        // tests.
        auto part = HardWareDB::RAMs[size_t(r) % HardWareDB::RAMs.size()]->Copy();
        part->rarity = static_cast<Rarity>(r);
        auto* tile =
            rig::GameObject::Instantiate(
                rig::Resources::Load<rig::GameObject>("Prefabs/FlexOverview"), grid->transform())
                ->GetComponent<OverviewFlex>();
        tile->Init(std::shared_ptr<Item>(part));
        tiles.push_back(tile);
    }
    rig::LayoutRebuilder::ForceRebuildLayoutImmediate(
        static_cast<rig::RectTransform*>(grid->transform()));
    Frames(2);
    auto img = Shot("RIGSMITH_KEEP_GRID_SHOT");
    for (int r = 0; r < 8; ++r) {
        Box b = ImageBox(tiles[size_t(r)]->gameObject());
        rig::Color want = controller->rarityColors[size_t(r)];
        int midY = (b.y0 + b.y1) / 2;
        // Samples sit one pixel inside the edge; since x1 is past the end, x1 - 2 mirrors x0 + 1.
        EXPECT_TRUE(Near(img->GetPixel(b.x0 + 1, midY), want)) << "left border of rarity " << r;
        EXPECT_TRUE(Near(img->GetPixel(b.x1 - 2, midY), want)) << "right border of rarity " << r;
        EXPECT_TRUE(Near(img->GetPixel((b.x0 + b.x1) / 2, b.y0 + 1), want))
            << "top border of rarity " << r;
        // Eight pixels in from the lower left corner, beyond the border. The tighter tolerance
        // lets a face of a similar shade pass, as long as it is not the border colour itself.
        EXPECT_FALSE(Near(img->GetPixel(b.x0 + 8, b.y1 - 8), want, 0.02f))
            << "face of rarity " << r;
    }
}

// A model line's glyph is drawn from the sprite set, tinted white.
TEST_F(PartViewsPictureTest, InlineSpritesAreDrawnFromTheSpriteSet) {
    auto* go = rig::GameObject::Create<rig::RectTransform>("Line", canvas->transform());
    static_cast<rig::RectTransform*>(go->transform())->SetSizeDelta({400, 200});
    auto* text = go->AddComponent<rig::Text>();
    text->fontSize = 150;
    text->alignment = rig::TextAnchor::MiddleCenter;
    text->SetText("<sprite name=\"CPU\" tint=1 color=\"#FFFFFF\">");
    // Runs a frame before reading, so each count reflects the text set just before the call.
    auto whites = [&] {
        Frames(1);
        auto img = Shot("RIGSMITH_KEEP_GLYPH_SHOT");
        Box b = ImageBox(go);
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                n += Near(img->GetPixel(x, y), rig::Color::white(), 0.1f);
        return n;
    };
    // This has to come first: it proves that the count can see a drawn glyph, which gives the two
    // zero counts below their meaning.
    EXPECT_GT(whites(), 200);
    text->SetText("<sprite name=\"../CPU\" tint=1>");  // no way out of the set's folder
    EXPECT_EQ(whites(), 0);
    text->SetText("<sprite name=\"NoSuchGlyph\">");
    EXPECT_EQ(whites(), 0);
}

}  // namespace
