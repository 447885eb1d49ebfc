// The workshop's thermal paste, case colour and paint, session modes and side panels, and
// the online shop window bought from inside the workshop.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/TutorialController.h"
#include "game/setup/GameSetup.h"
#include "game/shops/OnlineShop.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/CasePainting.h"
#include "game/workshop/Cover.h"
#include "game/workshop/SessionMode.h"
#include "game/workshop/ThermalPaste.h"
#include "game/workshop/WorkshopPlayer.h"
#include "game/workshop/WorkshopSidePanels.h"
#include "game/workshop/tests/WorkshopFixture.h"
#include "services/PlayerPrefs.h"

namespace peripherytest {
namespace {

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

using workshoptesting::Owned;

// Shared ground for these tests: a workshop world whose player owns one set of parts and two
// pastes, plus helpers that drive the scene as a player would. Tests change the fixture's `paste`,
// `pcCase`, `player` and `skill` directly, then check three places for the outcome: the live
// scene, the player's record and the text last saved. Several workshop settings are static, so a
// test that replaces them has to do so before `Open()`.
class PeripheryTest : public workshoptesting::WorkshopFixture {
protected:
    // Stocking comes before the second paste is appended, so `player.tg` holds `paste` at index 0
    // and `otherPaste` at index 1; the paste tests rely on that order. Hooks and builder mode come
    // last, before a test opens the workshop.
    void SetUp() override {
        WorkshopFixture::SetUp();
        // A fatal assertion in the base set-up leaves just that function, so without this check
        // the rest would go on with parts that were never found.
        if (HasFatalFailure()) return;
        PickParts([](const MotherBoard&) { return true; },
                  [](const CPU& c) { return c.manufacturer == "INTOL"; });
        // These two hashes become the names of the stored paint layers: BODY1 for the case body
        // and COVR1 for its cover. The paint tests look the layers up by these fixed names.
        pcCase->pcPaintHash = "BODY1";
        pcCase->cupPaintHash = "COVR1";
        otherPaste = Owned(HardWareDB::ThermalGreases, "TGRS2");
        Stock();
        player.tg.push_back(otherPaste);
        capacity = 3;
        Hooks();
        BuilderMode();
    }
    // Kept apart from `SetUp` because the restart test installs the hooks again after it has
    // replaced the world and the player record. The lambda reads `skill` when it is called, so a
    // test can change the skill halfway without hooking anew.
    void Hooks() {
        HookPlayer();
        TGSpreadController::spreadingSkill = [this] { return skill; };
    }

    // A case on the workbench with its cover off, then board and processor: the paste panel
    // opens with the processor.
    BuildingController* OpenWithProcessor() {
        // The order follows the build: case, cover screws out, board, then processor, since the
        // processor goes onto a board that is already in place. The message shown after the case
        // is selected is taken here so that a later `TakePopup()` doesn't return it.
        BuildingController* bc = Open();
        bc->Select(pcCase);
        TakePopup();
        TurnScrewsOut(bc);
        bc->Select(board);
        bc->Select(cpu);
        Frames(1);
        return bc;
    }
    TGSpreadController* Panel() { return GameObject::FindObjectOfType<TGSpreadController>(); }
    std::string Label(TGSpreadController* p, const char* path) {
        return p->transform()->Find(path)->gameObject()->GetComponent<rig::Text>()->text();
    }
    // Starts at the first piece on every call, so two calls with the same `n` pass over the same
    // pieces. `n` must not exceed the number of pieces. Pieces are handed over by object name
    // because that is what `DrawTGPiece` takes.
    void ColourPieces(TGSpreadController* p, int n) {
        auto pieces = p->Pieces();
        for (int i = 0; i < n; ++i) p->DrawTGPiece(pieces[size_t(i)]->gameObject()->name());
    }
    // Splits the path at its first slash: "Platform/PCCASE/Cup" looks up the root "Platform" and
    // then "PCCASE/Cup" below it. A path without a slash is the root's own name. Null comes back
    // when either half isn't found, so callers can assert on the result.
    GameObject* Find(const std::string& path) {
        size_t slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // Paints a dab where the screen shows the cover's middle.
    bool PaintCover(rig::Color color) {
        // The brush works on screen points, so the cover's position is projected through the main
        // camera and its depth dropped. False means there is no cover, or the brush reports that
        // it painted nothing.
        GameObject* cup = Find("Platform/PCCASE/Cup");
        if (!cup) return false;
        glm::vec3 screen = rig::Camera::main()->WorldToScreenPoint(cup->transform()->position());
        CasePaintBrush brush;
        brush.color = color;
        brush.radius = 20;
        return brush.PaintAt(glm::vec2(screen));
    }
    // Integer halves pick the pixel: a 256 by 256 layer is read at (128, 128).
    static rig::Color Centre(rig::PaintableTexture* layer) {
        const auto& t = *layer->texture();
        return t.GetPixel(t.width() / 2, t.height() / 2);
    }

    // Returned by the spreading hook. At 0 a coloured piece costs 0.2 of the paste's wear, at 1 it
    // costs 0.1, and halfway 0.15.
    float skill = 0;
    std::shared_ptr<ThermalGrease> otherPaste;
};

// ---- thermal paste

// Colouring pieces spends paste by the Spreading skill; the coverage is the coloured share.
TEST_F(PeripheryTest, SpreadingSpendsPasteByTheSkillAndReportsTheCoverage) {
    // Cost per piece times pieces gives the wear used: 10 at 0.2 is 2 and leaves 98%, 10 at 0.1 is
    // 1 and leaves 99%, 40 at 0.15 is 6 and leaves 94%. The coverage depends on the pieces alone.
    struct Case {
        float skill;
        int pieces;
        const char* left;
        const char* coverage;
    } cases[] = {{0.0f, 10, "98%", "10%"}, {1.0f, 10, "99%", "10%"}, {0.5f, 40, "94%", "40%"}};
    BuildingController* bc = OpenWithProcessor();
    TGSpreadController* p = Panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->gameObject()->activeInHierarchy()) << "the processor opens the paste panel";
    // With a hundred pieces, one piece is one percent; both the labels and the division by 100
    // below rest on this.
    ASSERT_EQ(p->Pieces().size(), 100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        skill = c.skill;
        // Rows must not lean on one another: the wear is refilled and the pieces whitened before
        // the paste is chosen again. Pieces left coloured would cost nothing, and the next row
        // would show no paste spent.
        paste->wear = 100;
        p->ClearSpread();
        p->SelectTG(paste);
        ColourPieces(p, c.pieces);
        // Were the second pass charged as well, the first row would show 96% instead of 98%.
        ColourPieces(p, c.pieces);  // over the same pieces again: free
        EXPECT_EQ(Label(p, "Window/UsedText"), c.left);
        EXPECT_EQ(Label(p, "Window/CPUAreaText"), c.coverage);
        EXPECT_FLOAT_EQ(p->CPUSpreadArea, c.pieces / 100.0f);
    }
    // The wear is spent on the player's own paste record, not on the working copy.
    EXPECT_LT(player.tg[0]->wear, 100.0f);
    // The last row left 94 in the player's record, while the list the workshop shows still has its
    // full 100. The two inventories therefore hold separate paste objects.
    EXPECT_FLOAT_EQ(bc->ActiveInventory.tg[0]->wear, 100.0f);
}

// A paste that runs out in the middle of a stroke stops colouring; confirming then throws it
// away from both inventories, saves, and still puts it with its coverage on the processor.
TEST_F(PeripheryTest, AUsedUpPasteStopsAndIsThrownAwayOnConfirm) {
    BuildingController* bc = OpenWithProcessor();
    TGSpreadController* p = Panel();
    // At skill 0 the wear goes 0.5, 0.3, 0.1 and then 0: the third piece takes what is left
    // instead of driving the wear below zero, and the fourth and fifth are refused.
    paste->wear = 0.5f;
    p->SelectTG(paste);
    ColourPieces(p, 5);
    EXPECT_FLOAT_EQ(paste->wear, 0.0f);
    EXPECT_FLOAT_EQ(p->CPUSpreadArea, 0.03f) << "0.5 pays for three pieces at 0.2";
    // The count is read right before confirming, so saves made while opening or building don't
    // satisfy the check.
    const int before = saves;
    p->Confirm();
    EXPECT_GT(saves, before);
    ASSERT_EQ(player.tg.size(), 1u);
    EXPECT_EQ(player.tg[0]->hwHash, "TGRS2");
    ASSERT_EQ(bc->ActiveInventory.tg.size(), 1u);
    EXPECT_EQ(bc->ActiveInventory.tg[0]->hwHash, "TGRS2");
    // The processor keeps its own record of the paste, which is why the hash is still readable
    // after the paste has gone from both lists.
    const CPU& onBoard = *bc->ActivePC->CPUs[0];
    EXPECT_EQ(onBoard.thermalGrease.hwHash, "TGRS1");
    EXPECT_FLOAT_EQ(onBoard.thermalGreaseArea, 0.03f);
    Seconds(0.5f);
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "the hide clip takes the panel away";
}

// Another paste whitens the pieces (nothing refunded); confirming with none selected gives
// the processor no paste and no coverage; spent paste is stored even when the visit is left.
TEST_F(PeripheryTest, SwitchingPastesAndConfirmingWithoutOne) {
    BuildingController* bc = OpenWithProcessor();
    TGSpreadController* p = Panel();
    p->SelectTG(paste);
    ColourPieces(p, 20);
    // Despite its name this is the wear left after 20 pieces, not the amount used. It is the
    // reference for both later checks: no refund on switching, and the same value in the saved
    // record.
    const float spent = paste->wear;
    p->ClearSpread();
    p->SelectTG(otherPaste);
    EXPECT_EQ(Label(p, "Window/CPUAreaText"), "0%");
    EXPECT_FLOAT_EQ(paste->wear, spent);
    // Deselecting turns spreading off, so the five strokes that follow must leave the pieces in
    // their idle colour.
    p->DeselectTG();
    EXPECT_FALSE(p->SpreadingAllowed);
    ColourPieces(p, 5);               // refused without a paste
    const auto pieces = p->Pieces();  // one list: begin and end of the same vector
    EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(),
                            [&](rig::Image* i) { return i->GetColor() == p->IdleColor; }));
    // Confirming is allowed without a paste. The processor then carries an empty paste hash and
    // zero coverage, not the values of the paste chosen earlier.
    p->Confirm();
    EXPECT_TRUE(bc->ActivePC->CPUs[0]->thermalGrease.hwHash.empty());
    EXPECT_FLOAT_EQ(bc->ActivePC->CPUs[0]->thermalGreaseArea, 0.0f);
    // Leaving without finishing keeps the paste spent.
    bc->BruteClose();
    Frames(2);
    // Parses the text that was last saved instead of looking at `player`, so the check fails if
    // the wear changed in memory but was never written. Both pastes are still there, in their
    // stocked order, because neither ran out.
    auto stored = JSON::From<Inventory>(saved);
    ASSERT_EQ(stored.tg.size(), 2u);
    EXPECT_FLOAT_EQ(stored.tg[0]->wear, spent);
}

// The processor's maker picks the picture: INTOL and QUANTUM one, RMD the other.
TEST_F(PeripheryTest, TheProcessorsMakerPicksThePicture) {
    // The last row covers a maker the panel doesn't know: neither picture shows, so no maker
    // serves as the default.
    struct Case {
        const char* maker;
        bool intol, rmd;
    } cases[] = {{"INTOL", true, false},
                 {"QUANTUM", true, false},
                 {"RMD", false, true},
                 {"OTHER", false, false}};
    BuildingController* bc = OpenWithProcessor();
    TGSpreadController* p = Panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        // Changing the maker on the processor already fitted and showing the panel again makes it
        // choose afresh. The rows run on one panel, so a picture left on by the row before would
        // be caught, as from QUANTUM to RMD.
        bc->ActivePC->CPUs[0]->manufacturer = c.maker;
        TGSpreadController::ShowPanel();
        EXPECT_EQ(p->INTOLImage->activeSelf(), c.intol);
        EXPECT_EQ(p->RMDImage->activeSelf(), c.rmd);
        EXPECT_FALSE(p->TGInfoPanel->activeSelf());
    }
}

// ---- colour and paint

TEST_F(PeripheryTest, PaletteRecoloursTheCaseAndMovesItsMark) {
    // The palette edits the case on the workbench, so one has to be placed first. Each press is
    // checked in the case record, in the marks and in the material drawn.
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    GameObject* palette = Find("Canvas/LeftPanel/ColorPalletePanel");
    ASSERT_NE(palette, nullptr);
    palette->SetActive(true);
    auto button = [&](const char* name) {
        return palette->transform()->Find(name)->gameObject()->GetComponent<ColorPCController>();
    };
    auto marked = [&](const char* name) {
        return palette->transform()
            ->Find(std::string(name) + "/Selected")
            ->gameObject()
            ->activeSelf();
    };
    EXPECT_TRUE(marked("Red")) << "the stored colour's mark shows when the palette opens";
    // The press must take the mark off the old colour as well as set the new one, since exactly
    // one button is meant to look chosen.
    button("Blue")->ChangeColor();
    EXPECT_EQ(pcCase->color, PCCaseColor::Blue);
    EXPECT_FALSE(marked("Red"));
    EXPECT_TRUE(marked("Blue"));
    auto* renderer = Find("Platform/PCCASE")->GetComponent<rig::MeshRenderer>();
    GameController* colours = GameController::GetGameControllerInstance();
    ASSERT_NE(colours, nullptr);
    // The expected colour comes from the game controller's own table, so the test holds if the
    // shade of blue is retuned.
    EXPECT_EQ(renderer->sharedMaterials()[0]->color(), colours->CaseColor(PCCaseColor::Blue));
    button("Gradient")->ChangeColor();
    EXPECT_TRUE(renderer->sharedMaterials()[0]->gradient().has_value());
    // A plain colour chosen after the gradient has to remove the gradient from the material as
    // well as set the new colour.
    button("Green")->ChangeColor();
    EXPECT_FALSE(renderer->sharedMaterials()[0]->gradient().has_value());
    EXPECT_EQ(pcCase->color, PCCaseColor::Green);
    EXPECT_FALSE(marked("Gradient"));
}

// Both refusals leave the workshop in its building phase with a message. The empty workbench is
// tried first because placing the case would remove that condition.
TEST_F(PeripheryTest, PaintModeRefusesWithoutACaseAndForQuantumCases) {
    BuildingController* bc = Open();
    auto* paint = Find("Canvas/PaintPanel")->GetComponent<PaintController>();
    paint->OpenPaintMode();
    EXPECT_EQ(TakePopup(), "Place PC case first");
    EXPECT_FALSE(paint->paintingPhase->activeSelf());
    bc->Select(pcCase);
    TakePopup();
    // The rarity changes after the case was placed, so this also shows that it is read when paint
    // mode is opened, not when the case is selected.
    pcCase->rarity = Rarity::Quantum;
    paint->OpenPaintMode();
    EXPECT_EQ(TakePopup(), "Quantum case cannot be painted");
    EXPECT_TRUE(paint->buildingPhase->activeSelf());
}

// The screws take no taps while painting; closing gives them back, skipping one gone since.
TEST_F(PeripheryTest, PaintModeSetsTheScrewsAsideAndTheSwitchTurnsTheCamera) {
    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    auto* paint = Find("Canvas/PaintPanel")->GetComponent<PaintController>();
    paint->OpenPaintMode();
    // Each of the case's four screws loses its collider while painting, so a brush stroke across a
    // screw doesn't also count as a tap on it.
    ASSERT_EQ(paint->screws.size(), 4u);
    for (auto& s : paint->screws) EXPECT_FALSE(s->GetComponent<rig::SphereCollider>()->enabled());
    // Destroying a screw leaves a dead reference in the controller's list, which closing has to
    // step over. The copy taken next lets the surviving screws be checked whatever closing does to
    // that list; the final loop starts at 1 to pass by the destroyed one.
    GameObject::DestroyImmediate(paint->screws[0].get());
    auto kept = paint->screws;
    paint->transform()->Find("Tools/Red")->gameObject()->GetComponent<PaintToolButton>()->Choose();
    EXPECT_TRUE(CameraMovement::Instance->isPainting);
    EXPECT_TRUE(paint->PaintItemsHandler->transform()->Find("Red")->gameObject()->activeSelf());
    // Although it reads like a question, this call flips between painting and turning the camera.
    // Tools are hidden on the way to turning and aren't brought back by the second flip; the
    // player has to choose one again.
    paint->isPainting();  // to turning: the tools go
    EXPECT_FALSE(CameraMovement::Instance->isPainting);
    EXPECT_FALSE(paint->PaintItemsHandler->transform()->Find("Red")->gameObject()->activeSelf());
    paint->isPainting();  // back to painting, tools still hidden
    EXPECT_TRUE(CameraMovement::Instance->isPainting);
    EXPECT_FALSE(paint->PaintItemsHandler->transform()->Find("Red")->gameObject()->activeSelf());
    paint->ClosePaintMode();
    EXPECT_FALSE(CameraMovement::Instance->isPainting) << "the camera turns again";
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_TRUE(kept[i]->GetComponent<rig::SphereCollider>()->enabled());
}

// Paint applied on a computer stays with its case: finished, opened again for editing and
// after a restart of the game, the cover shows it.
TEST_F(PeripheryTest, AppliedPaintSurvivesFinishingReopeningAndARestart) {
    // Finishing a computer needs every part, so the whole build is done first. The paste panel is
    // confirmed without a paste, which doesn't keep the computer from being complete.
    BuildingController* bc = OpenWithProcessor();
    Panel()->Confirm();
    bc->Select(ram);
    bc->Select(hdd);
    bc->Select(ps);
    bc->Select(cooler);
    ASSERT_TRUE(bc->ActivePC->isCompleted());
    auto* paint = Find("Canvas/PaintPanel")->GetComponent<PaintController>();
    bc->Cover()->gameObject()->SetActive(true);  // the cover back on, to paint on it
    paint->OpenPaintMode();
    ASSERT_TRUE(PaintCover(rig::Color{1.0f, 0.1f, 0.1f, 1.0f}));
    // A copy of the pixels, not a reference, because the layer and its texture are gone once the
    // world is replaced.
    const auto painted =
        Find("Platform/PCCASE/Cup")->GetComponent<rig::PaintableTexture>()->texture()->pixels();
    // Full red writes bytes of 255, so finding one proves the stroke landed. Without this guard,
    // two blank layers would compare equal later and the test would pass for nothing.
    ASSERT_GT(std::count(painted.begin(), painted.end(), uint8_t(255)), 0);
    // Applying stores the body's layer along with the cover's, although only the cover was
    // painted.
    paint->applyPainting();
    ASSERT_TRUE(rig::PaintableTexture::IsStored("COVR1"));
    ASSERT_TRUE(rig::PaintableTexture::IsStored("BODY1"));
    // Sets the screw count directly instead of turning the four screws back in by hand.
    bc->ActiveScrewCount = 4;
    bc->Construct();
    Frames(2);
    ASSERT_EQ(player.pc.size(), 1u);

    // Looked up again on each visit, since opening the workshop builds new objects and an earlier
    // pointer would be stale.
    auto coverLayer = [&] {
        return Find("Platform/PCCASE/Cup")->GetComponent<rig::PaintableTexture>();
    };
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "opened again" : "after a restart");
        if (visit == 1) {
            // A new process: the world, the catalogue's objects and the record read back.
            const std::string record = saved;
            // The old world is destroyed before the new one is made; assigning alone would
            // construct the second while the first still existed. The saved text was copied
            // beforehand, so nothing done during the rebuild can alter it. The player is then read
            // from that text, and the hooks are set again.
            world.reset();
            world = std::make_unique<rig::World>();
            Install();
            player = JSON::From<Inventory>(record);
            Hooks();
        }
        // Mode and index are static and are read when the workshop opens, so both come before
        // `Open()`. Index 0 is the one computer finished above.
        BuildingController::buildingMode = BuildingMode::Editor;
        BuildingController::EditoringPCIndex = 0;
        Open();
        rig::PaintableTexture* layer = coverLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->layerName(), "COVR1");
        EXPECT_TRUE(layer->texture()->pixels() == painted) << "the stroke as it was painted";
        EXPECT_TRUE(logs->Contains("shows its paint COVR1"));
    }
}

// Abandoning a new build takes back the paint applied in the visit, and only that: a case
// painted in an earlier build keeps its earlier paint, other cases' layers are not touched.
TEST_F(PeripheryTest, LeavingANewBuildPutsBackThePaintItsCaseHadBefore) {
    // These files stand for earlier sessions and must exist before the case is placed, because the
    // cover loads its layer then. ELSE1 belongs to no case in this test and serves as the
    // bystander.
    rig::Texture before(256, 256, "COVR1");
    before.Fill(rig::Color{0.1f, 0.2f, 0.9f, 1.0f});
    ASSERT_TRUE(rig::Png::Write(rig::PaintableTexture::StoredPath("COVR1"), before));
    rig::Texture other(8, 8, "ELSE1");
    other.Fill(rig::Color{0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_TRUE(rig::Png::Write(rig::PaintableTexture::StoredPath("ELSE1"), other));

    BuildingController* bc = Open();
    bc->Select(pcCase);
    TakePopup();
    auto* layer = Find("Platform/PCCASE/Cup")->GetComponent<rig::PaintableTexture>();
    // The tolerance allows for eight-bit storage: 0.9 of 255 is 229.5, so the value read back is
    // about 0.898 or 0.902.
    EXPECT_NEAR(Centre(layer).b, 0.9f, 0.01f) << "the case shows the paint it came with";
    auto* paint = Find("Canvas/PaintPanel")->GetComponent<PaintController>();
    paint->OpenPaintMode();
    // Yellow has full red and no blue, the opposite of the earlier paint, so the later checks on
    // both channels can tell which of the two is in the file.
    ASSERT_TRUE(PaintCover(rig::Color{1.0f, 1.0f, 0.0f, 1.0f}));
    paint->applyPainting();
    // The visit remembers both layers it wrote, cover and body, and these keys bound what leaving
    // may undo.
    EXPECT_EQ(CasePaintLayers::VisitKeys(), (std::vector<std::string>{"BODY1", "COVR1"}));
    bc->BruteClose();
    Frames(2);

    // Read from the stored file, since the layer object went with the closed workshop. COVR1 gets
    // its old content back, while BODY1, which had no file before, is removed instead of being
    // left blank.
    auto cover = rig::Png::Read(rig::PaintableTexture::StoredPath("COVR1"));
    ASSERT_TRUE(cover);
    EXPECT_NEAR(cover->GetPixel(128, 128).b, 0.9f, 0.01f);
    EXPECT_NEAR(cover->GetPixel(128, 128).r, 0.1f, 0.01f);
    EXPECT_FALSE(rig::PaintableTexture::IsStored("BODY1")) << "the body had no paint before";
    auto untouched = rig::Png::Read(rig::PaintableTexture::StoredPath("ELSE1"));
    ASSERT_TRUE(untouched);
    EXPECT_NEAR(untouched->GetPixel(4, 4).g, 1.0f, 0.01f);
}

// ---- sessions

TEST_F(PeripheryTest, WithoutAnARDeviceTheCheckStoresNotAvailableForGood) {
    Open();
    auto* session = GameObject::FindObjectOfType<SessionController>();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(SessionController::currentSessinState, SessionState::Building3D);
    EXPECT_TRUE(session->arButton->activeSelf()) << "first visit: the button shows";
    // The first press doesn't switch sessions. It marks the check as begun at once, and the answer
    // replaces that mark over the following frames, which is why the stored value is looked at
    // twice.
    session->ChangeARState();
    EXPECT_EQ(rig::PlayerPrefs::GetString("ARPermission"), "Checked");
    Frames(4);
    EXPECT_EQ(rig::PlayerPrefs::GetString("ARPermission"), "NotAvailable");
    EXPECT_FALSE(session->arButton->activeSelf());
    EXPECT_EQ(SessionController::currentSessinState, SessionState::Building3D);

    Open();  // a later visit: hidden at once, no check
    session = GameObject::FindObjectOfType<SessionController>();
    EXPECT_FALSE(session->arButton->activeSelf());
    EXPECT_FALSE(session->arSession->activeSelf());
    // Gives a check that was wrongly started time to overwrite the stored answer.
    Frames(3);
    EXPECT_EQ(rig::PlayerPrefs::GetString("ARPermission"), "NotAvailable");
}

// A device that has AR: the button comes back once the session is ready; pressing it without
// the camera permission warns; with it the workshop goes to the AR session and back.
TEST_F(PeripheryTest, ADeviceWithARSwitchesSessions) {
    // The platform hooks stand in for a device and are set before the workshop opens. The
    // permission is captured by reference, so flipping the local variable later acts like the
    // player granting it.
    ARPlatform::availability = [] { return ARSessionState::Ready; };
    bool permission = false;
    ARPlatform::cameraPermission = [&] { return permission; };
    BuildingController* bc = Open();
    auto* session = GameObject::FindObjectOfType<SessionController>();
    session->ChangeARState();
    Frames(4);
    EXPECT_EQ(rig::PlayerPrefs::GetString("ARPermission"), "Available");
    EXPECT_TRUE(session->arButton->activeSelf());
    // The availability is known now, so this press tries to switch. The missing permission stops
    // it, and the workshop stays in the 3D session.
    session->ChangeARState();
    EXPECT_EQ(TakePopup(), "Please give permission for camera");
    EXPECT_EQ(SessionController::currentSessinState, SessionState::Building3D);
    permission = true;
    bc->Select(pcCase);
    TakePopup();
    // An open category gives the switch something to reset: the index has to go from 1 back to -1.
    bc->ChangeActiveCategory(1);
    TakePopup();
    session->ChangeARState();
    EXPECT_EQ(SessionController::currentSessinState, SessionState::BuildingAR);
    EXPECT_EQ(bc->currentActiveIndex, -1) << "with a case on the workbench: the category cards";
    EXPECT_TRUE(session->AR3DCamera->activeSelf());
    EXPECT_FALSE(session->building3DCamera->activeSelf());
    session->ChangeARState();
    EXPECT_EQ(SessionController::currentSessinState, SessionState::Building3D);
    EXPECT_TRUE(session->building3DCamera->activeSelf());
}

// A pinch scales by the fingers' spread from where it began; a third finger stops it, and a
// finger put down again starts over from the scale reached.
TEST_F(PeripheryTest, APinchScalesFromWhereItBegan) {
    GameObject* go = GameObject::Create("Platform");
    auto* pinch = go->AddComponent<Rotator>();
    (void)pinch;
    // Input is fed and then one frame is run, so the component sees each finger change by itself.
    // Feeding several at once would hide the moment a pinch begins.
    auto frame = [&](std::function<void()> feed) {
        feed();
        Frames(1);
    };
    // The pinch begins with a spread of 100. Moving the second finger to 300 makes it 200, and 200
    // / 100 gives the scale 2.0.
    frame([] {
        rig::Input::FeedPointerDown(0, {100, 100});
        rig::Input::FeedPointerDown(1, {200, 100});
    });
    frame([] { rig::Input::FeedPointerMove(1, {300, 100}); });
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4f);
    frame([] { rig::Input::FeedPointerDown(2, {500, 500}); });
    // If two of the three fingers still counted, this spread of 400 would give 4.0.
    frame([] { rig::Input::FeedPointerMove(1, {500, 100}); });
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4f) << "three fingers do nothing";
    // All but the first finger are lifted so that the next touch begins a new pinch. It starts at
    // spread 50 with scale 2.0 and ends at 100, so 2.0 * 100 / 50 = 4.0; measured from the first
    // pinch's start it would be 1.0.
    frame([] { rig::Input::FeedPointerUp(2, {500, 500}); });
    frame([] { rig::Input::FeedPointerUp(1, {500, 100}); });
    frame([] { rig::Input::FeedPointerDown(1, {150, 100}); });  // spread 50 at 2.0
    frame([] { rig::Input::FeedPointerMove(1, {200, 100}); });  // spread 100
    EXPECT_NEAR(go->transform()->localScale().x, 4.0f, 1e-4f);
}

// ---- side panels

TEST_F(PeripheryTest, TheRewardCountsUpToSevenHundredFifty) {
    // The opened workshop is used just to show that its scene has a reward counter; the counting
    // is checked on a separate one whose speed and label the test controls.
    Open();
    auto* reward = GameObject::FindObjectOfType<BuildingRewardController>();
    ASSERT_NE(reward, nullptr);
    GameObject* go = GameObject::Create("Reward");
    auto* label = go->AddComponent<rig::Text>();
    auto* slow = go->AddComponent<BuildingRewardController>();
    slow->expText = label;
    slow->animationSpeed = 1;
    Frames(1);
    // The first step of 4 comes with the first frame, then one more each second.
    EXPECT_EQ(label->text(), "4 EXP");
    Seconds(1.02f);
    EXPECT_EQ(label->text(), "8 EXP");
    // By now 186 full seconds have passed since the first frame: 4 + 186 * 4 = 748. The next step
    // would reach 752 and is cut to 750, where the count stays.
    Seconds(185.5f, 0.25f);
    EXPECT_EQ(label->text(), "748 EXP");
    Seconds(1.0f, 0.25f);
    EXPECT_EQ(label->text(), "750 EXP");
    Seconds(5.0f, 0.25f);
    EXPECT_EQ(label->text(), "750 EXP");
}

TEST_F(PeripheryTest, BlendModesSetTheirFactorsAndQueues) {
    using M = StandardShaderUtils::BlendMode;
    // A null keyword means that none of the three may be on. Opaque and Cutout differ in keyword
    // and queue but share their blend factors.
    struct Case {
        M mode;
        rig::BlendFactor src, dst;
        bool zWrite;
        const char* keyword;
        int queue;
    } cases[] = {
        {M::Opaque, rig::BlendFactor::One, rig::BlendFactor::Zero, true, nullptr, 2000},
        {M::Cutout, rig::BlendFactor::One, rig::BlendFactor::Zero, true, "_ALPHATEST_ON", 2450},
        {M::Fade, rig::BlendFactor::SrcAlpha, rig::BlendFactor::OneMinusSrcAlpha, false,
         "_ALPHABLEND_ON", 3100},
        {M::Transparent, rig::BlendFactor::One, rig::BlendFactor::OneMinusSrcAlpha, false,
         "_ALPHAPREMULTIPLY_ON", 3000},
    };
    rig::Material m;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Fade turns depth writing off, enables its own keyword and moves the queue to 3100.
        // Starting there shows that the new mode clears all of these instead of just adding its
        // own.
        StandardShaderUtils::ChangeRenderMode(m, M::Fade);  // from another mode each time
        StandardShaderUtils::ChangeRenderMode(m, c.mode);
        EXPECT_EQ(m.srcBlend(), c.src);
        EXPECT_EQ(m.dstBlend(), c.dst);
        EXPECT_EQ(m.zWrite(), c.zWrite);
        // Checks that the row's keyword is on and the other two are off. The null test comes first
        // because a string can't be compared with a null pointer.
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"})
            EXPECT_EQ(m.IsKeywordEnabled(k), c.keyword && std::string(k) == c.keyword) << k;
        EXPECT_EQ(m.renderQueue(), c.queue);
    }
}

TEST_F(PeripheryTest, ASeeThroughObjectKeepsItsColours) {
    GameObject* go = GameObject::Create("Box");
    auto* r = go->AddComponent<rig::MeshRenderer>(rig::PrimitiveType::Box);
    r->SetMaterial(std::make_shared<rig::Material>("Box", rig::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    auto* child = GameObject::Create("Lid");
    child->transform()->SetParent(go->transform());
    child->AddComponent<rig::MeshRenderer>(rig::PrimitiveType::Box)
        ->SetMaterial(std::make_shared<rig::Material>("Lid", rig::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Added to the parent alone, yet it has to take in the child's material too, hence the two
    // materials expected; the parent's own comes first.
    auto* t = go->AddComponent<ObjectTransparency>();
    t->Value = 0;
    Frames(2);
    ASSERT_EQ(t->_materials.size(), 2u);
    // Only the alpha follows `Value`; the blue of 0.6 must survive being fully transparent, or the
    // object would come back in the wrong colour.
    rig::Color c = t->_materials[0]->color();
    EXPECT_FLOAT_EQ(c.a, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    t->Value = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(t->_materials[1]->color().a, 1.0f);
    EXPECT_FLOAT_EQ(t->_materials[1]->color().r, 1.0f);
    EXPECT_EQ(t->_materials[1]->renderQueue(), 3100) << "it stays in the fade mode";
}

TEST_F(PeripheryTest, TheDrawingCanvasFillsJoinsStrokesAndSavesAPng) {
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<rig::RawImage>();
    auto* d = go->AddComponent<RawDrawer>();
    // Size, brush and colour are set before the first frame, since the canvas creates its texture
    // from them when it starts.
    d->width = 80;
    d->height = 40;
    d->Strenght = 3;
    d->color = rig::Color{1.0f, 0.0f, 0.0f, 1.0f};
    Frames(1);
    ASSERT_EQ(d->pixelsCount, 80 * 40);
    // No fill share can be -1, so a later value proves that the callback ran.
    float reported = -1;
    d->SetAction([&](float f) { reported = f; });

    // Two strokes with an end of drag between them are not joined.
    d->DrawAt({10, 20});
    d->DrawAt({30, 20});
    // The temporary event lives until the end of this statement, which is long enough for the call
    // that takes it by reference.
    d->OnEndDrag(*std::make_unique<rig::PointerEventData>());
    d->DrawAt({60, 20});
    const auto& tex = *d->GetTexture();
    // Drawing counts y from the top while texture rows count from the bottom, so y 20 on a canvas
    // 40 high is row 19. On that row, x 20 lies between the first two points and x 45 between the
    // two strokes, both farther from any point than the brush reaches.
    const int row = 40 - 1 - 20;
    EXPECT_GT(tex.GetPixel(20, row).a, 0.5f) << "the first stroke is a line";
    EXPECT_LT(tex.GetPixel(45, row).a, 0.5f) << "the gap between strokes stays clear";
    EXPECT_GT(tex.GetPixel(60, row).a, 0.5f);

    // Fill: a brush as large as the canvas over its left half reports half.
    d->SetImageTransparent();
    d->MouseUpped = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) d->GetTexture()->SetPixel(x, y, d->color);
    // The pixels were written straight into the texture: 40 columns by 40 rows are 1600 of 3200,
    // so 0.5.
    d->UpdateFill();
    EXPECT_FLOAT_EQ(reported, 0.5f);
    d->SetImageTransparent();
    // Index 0 to 399 fills the first five rows of 80 pixels, starting at row 0.
    for (int i = 0; i < 400; ++i) d->GetTexture()->SetPixel(i % 80, i / 80, d->color);
    d->UpdateFill();  // 400 of 3200: 0.125, halves to even
    EXPECT_FLOAT_EQ(reported, 0.12f);

    ASSERT_TRUE(d->Export());
    auto png = rig::Png::Read(RawDrawer::ExportPath());
    ASSERT_TRUE(png);
    // Both sides grow by 1.6, from 80 by 40 to 128 by 64, so the drawing keeps its shape. Pixel
    // (0, 0) falls in the five filled rows and (127, 63) in the clear opposite corner.
    EXPECT_EQ(png->width(), 128);
    EXPECT_EQ(png->height(), 64);
    EXPECT_GT(png->GetPixel(0, 0).a, 0.5f) << "the drawing is scaled, not dropped";
    EXPECT_LT(png->GetPixel(127, 63).a, 0.5f);
}

// ---- the shop in the workshop

TEST_F(PeripheryTest, APartBoughtInTheWorkshopJoinsBothInventoriesAndTheList) {
    // With the fixture's hooks removed, the workshop falls back to the local user's record, the
    // same one the shop pays from and adds to. This has to happen before the workshop opens.
    WorkshopPlayer::inventory = nullptr;  // the local player record serves
    WorkshopPlayer::save = nullptr;
    auto user = std::make_shared<Caseworks::User::User>();
    user->currency = std::make_shared<Caseworks::User::Currency>();
    user->currency->SetUSD(100);
    // The user gets an inventory object of its own, so purchases show in `user->GetInventory()`
    // and not in the fixture's `player`.
    user->SetInventory(std::make_shared<Inventory>(player));
    Caseworks::User::DataBaseController::SetLocalUser(user);
    BuildingController* bc = Open();
    ASSERT_EQ(bc->HWScrollContent->transform()->childCount(), 1);

    auto* shop = Find("Canvas/LeftPanel/ShopButton")->GetComponent<BuildingSceneShopController>();
    GameObject* window = shop->OpenShop();
    ASSERT_NE(window, nullptr);
    Frames(1);
    EXPECT_TRUE(OnlineShopState::opened);
    auto* controller = window->GetComponent<OnlineShopController>();
    controller->SelectCategory("PCCase");
    // The limit keeps a listing that never ends from hanging the test; the assertion after the
    // loop reports it instead.
    for (int i = 0; i < 200 && controller->Listing(); ++i) Frames(1);  // a card per frame
    ASSERT_FALSE(controller->Listing());
    auto cards = window->GetComponentsInChildren<ShopFlex>();
    ASSERT_FALSE(cards.empty());
    const size_t ownedBefore = user->GetInventory()->pcCase.size();
    const float price = cards[0]->Item()->factoryPrice;
    ASSERT_TRUE(cards[0]->Buy());
    EXPECT_FLOAT_EQ(user->currency->USD(), 100 - price);
    ASSERT_EQ(user->GetInventory()->pcCase.size(), ownedBefore + 1);
    auto bought = user->GetInventory()->pcCase.back();
    EXPECT_EQ(bought->hwHash.size(), 5u);
    EXPECT_NE(bought->hwHash, cards[0]->Item()->hwHash) << "a copy, not the catalogue's entry";
    // Compares pointers: both inventories share the one bought part, so there is a single object
    // and not two that could drift apart.
    EXPECT_EQ(bc->ActiveInventory.pcCase.back(), bought);
    EXPECT_EQ(bc->HWScrollContent->transform()->childCount(), 2) << "the case list shows it";

    // Too little money: nothing bought, nothing changed.
    user->currency->SetUSD(1);
    // With 1 left the price can't be met, and a refused purchase must touch neither the money nor
    // the inventory.
    EXPECT_FALSE(cards[0]->Buy());
    EXPECT_EQ(user->GetInventory()->pcCase.size(), ownedBefore + 1);
    EXPECT_FLOAT_EQ(user->currency->USD(), 1);

    // Exact to the cent: the price and 45 cents leave 45 cents.
    {
        using Caseworks::User::Coin;
        using Caseworks::User::UserOperations;
        // The balance is built in whole cents, price plus 45, and set directly. Checking the saved
        // text for exactly 0.45 catches a rounding remainder that a tolerant float comparison
        // would let through.
        user->currency->usd = UserOperations::FromUnits(
            Coin::USD, UserOperations::PaymentUnits(Coin::USD, price) + 45);
        ASSERT_TRUE(cards[0]->Buy());
        EXPECT_NE(JSON::To(*user->currency).find("\"usd\":0.45,"), std::string::npos)
            << JSON::To(*user->currency);
    }
    controller->Close();
    EXPECT_FALSE(OnlineShopState::opened);
    // The local user is static and would otherwise remain signed in for the tests that run after
    // this one.
    Caseworks::User::DataBaseController::SetLocalUser(nullptr);
}

// A category button: selected, it shows the count and description in its selected colours
// and hides its "not installed" mark; unselected, the reverse. A part button takes the
// camera's distance when it starts.
TEST_F(PeripheryTest, CategoryButtonsSwitchTheirLookAndPartButtonsReadTheCamera) {
    // The button is put together by hand without a workshop, so its texts, images and mark must be
    // filled in before either switch is called.
    GameObject* button = GameObject::Create<rig::RectTransform>("CategoryButton");
    auto* c = button->AddComponent<MainMenuButtonController>();
    auto text = [&](const char* name) {
        GameObject* go = GameObject::Create<rig::RectTransform>(name);
        go->transform()->SetParent(button->transform());
        return go->AddComponent<rig::Text>();
    };
    auto image = [&](const char* name) {
        GameObject* go = GameObject::Create<rig::RectTransform>(name);
        go->transform()->SetParent(button->transform());
        return go->AddComponent<rig::Image>();
    };
    c->description = text("Description");
    c->countHWItems = text("Count");
    c->header = text("Header");
    c->icon = image("Icon");
    c->imageButton = image("Face");
    c->notInstalled = GameObject::Create<rig::RectTransform>("NotInstalled");
    // All six colours differ, so mixing up a selected and an unselected one, or button, icon and
    // header, makes a check fail.
    c->selectedColorButton = rig::Color(1, 0, 0, 1);
    c->unSelectedColorButton = rig::Color(0, 0, 1, 1);
    c->selectedColorIcon = rig::Color(0, 1, 0, 1);
    c->unSelectedColorIcon = rig::Color(0.5f, 0.5f, 0.5f, 1);
    c->selectedColorHeader = rig::Color(1, 1, 0, 1);
    c->unSelectedColorHeader = rig::Color(0, 1, 1, 1);

    c->ChangeToSelect(3, "H110M-DGS");
    EXPECT_FALSE(c->notInstalled->activeSelf());
    EXPECT_EQ(c->countHWItems->text(), "3");
    EXPECT_EQ(c->description->text(), "H110M-DGS");
    EXPECT_TRUE(c->description->gameObject()->activeSelf());
    EXPECT_EQ(c->imageButton->color, c->selectedColorButton);
    EXPECT_EQ(c->icon->color, c->selectedColorIcon);
    EXPECT_EQ(c->header->color, c->selectedColorHeader);

    c->ChangeToUnSelect();
    EXPECT_TRUE(c->notInstalled->activeSelf());
    EXPECT_FALSE(c->countHWItems->gameObject()->activeSelf());
    EXPECT_FALSE(c->description->gameObject()->activeSelf());
    EXPECT_EQ(c->imageButton->color, c->unSelectedColorButton);
    EXPECT_EQ(c->icon->color, c->unSelectedColorIcon);
    EXPECT_EQ(c->header->color, c->unSelectedColorHeader);

    GameObject* camera = GameObject::Create("Camera");
    auto* movement = camera->AddComponent<CameraMovement>();
    // The part button finds the camera through this static reference, so it is set before the
    // button's first frame.
    CameraMovement::Instance = rig::Ref<CameraMovement>(movement);
    movement->TargetCheckpoint.scale = 12.5f;
    auto* drag = GameObject::Create("Part")->AddComponent<DragHWButtonController>();
    // 17 is the value before the component has started; the first frame replaces it with the
    // checkpoint's scale of 12.5.
    EXPECT_EQ(drag->distanceToCamera, 17);
    Frames(1);
    EXPECT_EQ(drag->distanceToCamera, 12.5f);
    // Cleared so that no later test reaches this test's camera through the static reference.
    CameraMovement::Instance = rig::Ref<CameraMovement>();
}

// The AR origin's parts: the controller takes them from its object when it starts; without a
// device its ray casts find no surface and it asks the player to find one; with one (played by
// the hook) the placement lands on the surface's hit and is anchored there.
TEST_F(PeripheryTest, TheArOriginsManagersFindNoSurfaceWithoutADevice) {
    // The managers sit on the same object as the controller because that is where it looks for
    // them on its first frame.
    GameObject* origin = GameObject::Create("AR Session Origin");
    origin->AddComponent<ARSessionOrigin>();
    origin->AddComponent<ARRaycastManager>();
    origin->AddComponent<ARPlaneManager>();
    origin->AddComponent<ARAnchorManager>();
    auto* c = origin->AddComponent<ARSessionController>();
    c->findSurfaceText = GameObject::Create("FindSurface");
    // Hidden beforehand, so finding it active later shows that the controller turned it on.
    c->findSurfaceText->SetActive(false);
    Frames(1);
    ASSERT_NE(c->arRaycastManager.get(), nullptr);
    ASSERT_NE(c->arAnchorManager.get(), nullptr);
    EXPECT_NE(c->arOrigin.get(), nullptr);
    EXPECT_NE(c->arPlaneManager.get(), nullptr);
    EXPECT_FALSE(c->isPlacementPoseValid);
    EXPECT_TRUE(c->findSurfaceText->activeSelf());
    EXPECT_FALSE(c->arPlaneManager->HasPlanes({960, 540}));

    ARPose floor;
    floor.position = {1, 0, 2};
    // Answers every ray with the same floor pose, whatever the screen point. One further frame is
    // needed because the controller refreshes its placement pose as frames run.
    ARPlatform::raycastPlanes = [floor](glm::vec2) { return std::vector<ARPose>{floor}; };
    Frames(1);
    EXPECT_TRUE(c->isPlacementPoseValid);
    EXPECT_EQ(c->placementPose.position, floor.position);
    // Placing relies on the valid pose found in the frame before, and the anchor must end up at
    // that same position.
    c->PlaceObject();
    ASSERT_TRUE(c->arAnchor.has_value());
    EXPECT_EQ(c->arAnchor->position, floor.position);
    EXPECT_EQ(c->placedObjectState, PlacedObjectState::TRUE);
    // The hook is static; resetting it gives the tests that follow a platform without surfaces
    // again.
    ARPlatform::raycastPlanes = nullptr;
}

}  // namespace
}  // namespace peripherytest
