/*
 * Runs the panel on which a paste is chosen and spread over the processor. OnEnable resets it and
 * builds the cards; a card's menu leads to Submit, which selects or deselects. Update and
 * TGSpreadDrawer::Draw feed piece names to DrawTGPiece, which colours a piece and has
 * CalculateSpreadArea charge the paste and refresh the figures. Confirm stores the result and
 * starts the fade. Piece colours are the sole record of the spread, and spentSinceSave_ remembers
 * charges between saves.
 */
#include "game/workshop/ThermalPaste.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/core/ui/ShowObject.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingFlex.h"
#include "game/workshop/WorkshopPlayer.h"

using Caseworks::Data::ThermalGrease;
using rig::GameObject;
using rig::Transform;

namespace {

// The test hook wins over the player record. With no user or no skills the answer is 0, the
// costliest rate in CalculateSpreadArea.
float SpreadingSkill() {
    if (TGSpreadController::spreadingSkill) return TGSpreadController::spreadingSkill();
    auto user = Caseworks::User::DataBaseController::localUser();
    if (user && user->skills)
        return user->skills->GetSkillAmount(Caseworks::User::SkillType::Spreading);
    return 0.0f;
}

// The whole percent of a share or a wear, as the panel shows it; a hair above, so that
// 98 reached by steps of 0.2 reads 98 and not 97.
std::string Percent(double value) {
    return std::to_string(int(std::floor(value + 1e-4))) + "%";
}

// Colour doubles as a piece's state, so channels are compared within 0.001 rather than exactly.
// IdleColor and ActiveColor must differ by at least that much in some channel, or a coloured piece
// would still pass as idle and be charged again.
bool SameColor(const rig::Color& a, const rig::Color& b) {
    auto near = [](float x, float y) { return std::abs(x - y) < 1e-3f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

void PlayOn(GameObject* go, const char* clip) {
    if (!go) return;
    if (auto* a = go->GetComponent<rig::Animation>()) a->Play(clip);
}

// A paste card under `parent`, dragging off, showing `paste`.
BuildingFlex* MakeCard(GameObject* tpl, Transform* parent,
                       const std::shared_ptr<ThermalGrease>& paste, std::function<void()> tap) {
    if (!tpl || !parent) return nullptr;
    GameObject* go = GameObject::Instantiate(tpl, parent);
    auto* card = go->GetComponent<BuildingFlex>();
    if (!card) return nullptr;
    if (card->dragNDropItem) {
        card->dragNDropItem->choosenItem = true;
        card->dragNDropItem->SetEnabled(false);
    }
    card->Init(paste, std::move(tap), [] {});
    return card;
}

}  // namespace

void TGSpreadController::ShowPanel() {
    GameObject* canvas = GameObject::Find("Canvas");
    Transform* panel = canvas ? canvas->transform()->Find("TGSpreadPanel") : nullptr;
    if (!panel) {
        rig::Debug::LogWarning("The thermal paste panel is not in this scene");
        return;
    }
    // Shown again after each processor: the panel starts over.
    if (panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(false);
    // Going from off to on is what runs OnEnable again; switching off first also runs OnDisable,
    // which saves paste spent in the interrupted round.
    panel->gameObject()->SetActive(true);
}

// The assigned reference comes before the global instance. Both can be empty, so callers test the
// result.
BuildingController* TGSpreadController::Controller() const {
    if (buildingController) return buildingController.get();
    return BuildingController::Instance.get();
}

void TGSpreadController::OnEnable() {
    // The hide clip faded the panel out last time.
    if (auto* group = GetComponent<rig::CanvasGroup>()) {
        group->alpha = 1.0f;
        // Confirm turned this off; without restoring it the reopened panel would take no presses.
        group->blocksRaycasts = true;
    }
    // A blank record rather than null stands for no selection; Submit and Confirm recognise it by
    // its empty hwHash.
    activeTG = std::make_shared<ThermalGrease>();
    Show(TGInfoPanel, false);
    Show(INTOLImage, false);
    Show(RMDImage, false);
    BuildingController* bc = Controller();
    if (bc && bc->ActivePC && !bc->ActivePC->CPUs.empty() && bc->ActivePC->CPUs.front()) {
        const std::string& maker = bc->ActivePC->CPUs.front()->manufacturer;
        // Any other maker leaves both pictures hidden, as set above.
        if (maker == "INTOL" || maker == "QUANTUM")
            Show(INTOLImage, true);
        else if (maker == "RMD")
            Show(RMDImage, true);
    }
    ShowTGList();
    ClearSpread();
}

void TGSpreadController::OnDisable() {
    // Paste spent and not yet stored (the panel left without Confirm) is kept too.
    if (spentSinceSave_) {
        // Confirm clears the same flag after its own save, so closing the panel afterwards does
        // not save twice.
        spentSinceSave_ = false;
        WorkshopPlayer::Save();
    }
}

void TGSpreadController::Update() {
    if (!rig::Input::GetMouseButton(0)) {
        stroke_ = false;
        return;
    }
    const glm::vec2 pointer = rig::Input::mousePosition();
    if (rig::Input::GetMouseButtonDown(0)) {
        // Only a press on a piece starts a stroke (not one on a card above the panel).
        auto hits = rig::EventSystem::current() ? rig::EventSystem::RaycastAll(pointer)
                                                : std::vector<rig::RaycastResult>{};
        // Just the frontmost hit counts, so a card lying over a piece blocks the stroke.
        stroke_ = !hits.empty() && hits.front().gameObject &&
                  hits.front().gameObject->GetComponent<TGSpreadDrawer>();
        // Starting the way at the press keeps it from being joined to the end of the previous
        // stroke.
        last_ = pointer;
    }
    if (!stroke_) return;
    const auto pieces = Pieces();
    // Every piece under the way the finger went since the last frame, a few pixels apart.
    const float length = glm::length(pointer - last_);
    // A move of 100 pixels gives 13 steps, so points lie about 7.7 pixels apart and a fast finger
    // skips no piece wider than that. The minimum of 1 keeps a still finger from dividing by zero
    // below.
    const int steps = std::max(1, int(std::ceil(length / 8.0f)));
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 p = last_ + (pointer - last_) * (float(i) / float(steps));
        for (rig::Image* piece : pieces) {
            auto* rt = dynamic_cast<rig::RectTransform*>(piece->transform());
            if (!rt) continue;
            const rig::Rect r = rt->worldRect();
            // The far edges are excluded, so a point on the border between two adjoining pieces
            // belongs to one of them.
            if (p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height) {
                // The same piece may be reported again at the next point or by its TGSpreadDrawer;
                // DrawTGPiece ignores one that is already coloured, so it is charged once. Pieces
                // are found by name, so their names must be unique.
                DrawTGPiece(piece->gameObject()->name());
                break;
            }
        }
    }
    last_ = pointer;
}

void TGSpreadController::ShowTGList() {
    if (!TGListContent) return;
    // Old cards are destroyed at once, not at the end of the frame, so the layout rebuild below
    // sees the new ones alone.
    auto children = TGListContent->transform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyImmediate((*it)->gameObject());
    BuildingController* bc = Controller();
    Show(NoItemPanel, !bc || bc->Working().tg.empty());
    // A copy: choosing a paste never changes the list, but Confirm may, later.
    const auto pastes = WorkshopPlayer::Inventory().tg;
    // The callbacks run long after this method returns, so they hold Refs and test them before
    // use.
    rig::Ref<TGSpreadController> self(this);
    for (const auto& paste : pastes) {
        if (!paste) continue;
        BuildingFlex* card = nullptr;
        // Created without a tap handler, because the handler set below needs the card object
        // itself.
        card = MakeCard(flexHWItemPrefab.get(), TGListContent->transform(), paste, nullptr);
        if (!card) continue;
        card->gameObject()->SetName("ThermalGrease [" + paste->hwHash + "]");
        rig::Ref<GameObject> cardObject(card->gameObject());
        card->onItemClick = [self, paste, cardObject] {
            TGSpreadController* c = self.get();
            if (!c) return;
            auto submit = [self, paste, cardObject] {
                if (auto* c2 = self.get()) c2->Submit(paste, cardObject.get());
            };
            HWContextMenu(*paste, HWContextMenuMode::Overview, std::move(submit));
        };
    }
    if (auto* rt = dynamic_cast<rig::RectTransform*>(TGListContent->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// Submitting the selected paste again deselects it; submitting another one switches to it. Pastes
// are matched by hwHash, not by pointer.
void TGSpreadController::Submit(const std::shared_ptr<ThermalGrease>& paste, GameObject* card) {
    if (!paste) return;
    if (activeTG && !activeTG->hwHash.empty() && activeTG->hwHash == paste->hwHash) {
        PlayOn(card, "FlexUnMarkHW");
        DeselectTG();
        return;
    }
    if (activeTG && !activeTG->hwHash.empty()) {
        // The spread must be cleared before SelectTG: its CalculateSpreadArea charges the active
        // paste whenever a piece is coloured, so the new paste would pay for the old one's
        // strokes. What the old paste spent is not given back.
        ClearSpread();
        if (TGListContent)
            for (Transform* t : TGListContent->transform()->Children())
                if (auto* other = t->gameObject()->GetComponent<BuildingFlex>())
                    if (other->Item() && other->Item()->hwHash == activeTG->hwHash)
                        PlayOn(other->gameObject(), "FlexUnMarkHW");
    }
    PlayOn(card, "FlexMarkHW");
    SelectTG(paste);
}

void TGSpreadController::SelectTG(const std::shared_ptr<ThermalGrease>& paste) {
    // The pointer is shared with the inventory, so wear taken off here changes the player's record
    // directly.
    activeTG = paste ? paste : std::make_shared<ThermalGrease>();
    if (TGInfoPanel)
        if (Transform* plate = TGInfoPanel->transform()->Find("PlatePanel")) {
            // The plate holds one card at a time, so the previous selection's card goes first.
            if (plate->childCount() > 0) DestroyImmediate(plate->GetChild(0)->gameObject());
            if (BuildingFlex* card = MakeCard(flexHWItemPrefab.get(), plate, activeTG, [] {}))
                card->gameObject()->SetName("SelectedPaste");
        }
    Show(TGInfoPanel, true);
    SpreadingAllowed = true;
    // After Submit no piece is coloured, so this call charges nothing and just refreshes the two
    // texts.
    CalculateSpreadArea();
}

void TGSpreadController::DeselectTG() {
    activeTG = std::make_shared<ThermalGrease>();
    Show(TGInfoPanel, false);
    SpreadingAllowed = false;
    ClearSpread();
}

// The grid is looked up directly under the panel, then inside "Window"; if neither exists the list
// is empty. It is gathered afresh on each call, so no piece pointers are kept between frames.
std::vector<rig::Image*> TGSpreadController::Pieces() const {
    std::vector<rig::Image*> out;
    Transform* pieces = transform()->Find("CPU/TGPieces");
    if (!pieces) pieces = transform()->Find("Window/CPU/TGPieces");
    if (!pieces) return out;
    for (Transform* t : pieces->Children())
        if (auto* image = t->gameObject()->GetComponent<rig::Image>()) out.push_back(image);
    return out;
}

void TGSpreadController::ClearSpread() {
    for (rig::Image* piece : Pieces()) piece->SetColor(IdleColor);
}

void TGSpreadController::DrawTGPiece(const std::string& pieceName) {
    // Here wear counts down from 100 to 0, so 0 means the paste is used up and colours nothing
    // more.
    if (!SpreadingAllowed || !activeTG || activeTG->wear == 0) return;
    for (rig::Image* piece : Pieces()) {
        if (piece->gameObject()->name() != pieceName) continue;
        if (!SameColor(piece->GetColor(), IdleColor)) return;  // already coloured: free
        PlayOn(piece->gameObject(), "TGCellShow");
        // The colour must change before CalculateSpreadArea, which counts pieces by colour.
        piece->SetColor(ActiveColor);
        CalculateSpreadArea();
        return;
    }
}

// Besides measuring, this charges the paste on each call that finds a coloured piece, so call it
// once per newly coloured piece and not merely to refresh the texts.
void TGSpreadController::CalculateSpreadArea() {
    const auto pieces = Pieces();
    int coloured = 0;
    for (rig::Image* piece : pieces) coloured += SameColor(piece->GetColor(), ActiveColor);
    if (coloured != 0 && activeTG) {
        const float skill = std::clamp(SpreadingSkill(), 0.0f, 1.0f);
        const float before = activeTG->wear;
        // A piece costs 0.2 at skill 0, 0.15 at 0.5 and 0.1 at 1. The clamp makes the last charge
        // land on exactly 0, which the equality tests in DrawTGPiece and Confirm depend on.
        activeTG->wear = std::clamp(activeTG->wear - (0.1f + (1.0f - skill) * 0.1f), 0.0f, 100.0f);
        spentSinceSave_ |= activeTG->wear != before && !activeTG->hwHash.empty();
    }
    // 30 coloured pieces out of 120 give 0.25, shown as 25%. An empty grid counts as no coverage.
    CPUSpreadArea = pieces.empty() ? 0.0f : float(coloured) / float(pieces.size());
    if (CPUAreaText) CPUAreaText->SetText(Percent(double(CPUSpreadArea) * 100.0));
    if (UsedText) UsedText->SetText(Percent(activeTG ? activeTG->wear : 0.0f));
}

void TGSpreadController::Confirm() {
    BuildingController* bc = Controller();
    auto& player = WorkshopPlayer::Inventory().tg;
    // The loop runs over a copy because it erases from the player's list.
    const auto snapshot = player;
    bool removed = false;
    for (const auto& paste : snapshot) {
        if (!paste || paste->wear != 0) continue;
        const std::string hash = paste->hwHash;
        auto sameHash = [&](const std::shared_ptr<ThermalGrease>& p) {
            return p && p->hwHash == hash;
        };
        // The workshop's working list is a separate copy, so a used-up paste has to leave both.
        if (bc) std::erase_if(bc->Working().tg, sameHash);
        std::erase_if(player, sameHash);
        removed = true;
    }
    if (bc && bc->ActivePC && !bc->ActivePC->CPUs.empty() && bc->ActivePC->CPUs.front()) {
        auto& cpu = *bc->ActivePC->CPUs.front();
        // The processor gets its own copy of the record. activeTG still holds a paste just erased
        // as used up, so its last portion reaches the processor all the same.
        cpu.thermalGrease = activeTG ? *activeTG : ThermalGrease();
        // Without a selected paste the processor has no paste, so nothing is covered.
        cpu.thermalGreaseArea = activeTG && !activeTG->hwHash.empty() ? CPUSpreadArea : 0.0f;
    }
    // Saving comes after the erasures and the processor update, and is skipped when no paste was
    // spent or removed.
    if (removed || spentSinceSave_) {
        spentSinceSave_ = false;
        WorkshopPlayer::Save();
    }
    // While it fades out the panel takes no more taps: they reach the workshop behind it.
    if (auto* group = GetComponent<rig::CanvasGroup>()) group->blocksRaycasts = false;
    PlayOn(gameObject(), "TGSpreadPanelHide");
}

void TGSpreadDrawer::Draw() {
    if (!tgSpredController) return;
    // Pointer enter also fires while merely hovering; without this test, moving the mouse across
    // the grid would spend paste.
    if (!rig::Input::GetMouseButton(0) && rig::Input::touchCount() == 0) return;
    tgSpredController->DrawTGPiece(gameObject()->name());
}
