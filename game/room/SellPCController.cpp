/*
 * Lets the player pick one of the owned computers, and sells or dismantles a chosen one. The
 * picker builds a button per computer and hands the clicked one to the callback it was given. The
 * sale and disassembly windows share a base that binds them to a computer by inventory index and
 * shows its parts. A removal then runs in a fixed order: PlayerToRemoveFrom checks it,
 * UserOperations carries it out, and AfterRemoval brings the room into line and closes the window.
 */
#include "game/room/SellPCController.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/pcmodel/PCFigures.h"
#include "game/room/MainController.h"
#include "game/room/PCCaseController.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::HWSourceType;
using Caseworks::Data::PC;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

namespace {

std::shared_ptr<Caseworks::Data::Inventory> PlayerInventory() {
    auto user = DataBaseController::localUser();
    return user ? user->GetInventory() : nullptr;
}

// Null goes in and comes out, so a caller needs only one test for a missing parent or child.
rig::GameObject* ChildOf(rig::GameObject* go, const char* path) {
    if (!go) return nullptr;
    rig::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// A part tile: the part's short name on "Text", its icon on "Icon", the border in its
// rarity colour.
void FillTile(rig::GameObject* tile, const Caseworks::Data::Item& part) {
    if (rig::GameObject* t = ChildOf(tile, "Text"))
        if (auto* label = t->GetComponent<rig::Text>()) label->SetText(part.ShortName());
    if (rig::GameObject* i = ChildOf(tile, "Icon"))
        if (auto* img = i->GetComponent<rig::Image>()) {
            rig::Sprite* icon = part.IconSprite();
            img->sprite = icon;
            // A part without an icon gets its image switched off, so no blank picture is drawn.
            img->SetEnabled(icon != nullptr);
        }
    if (auto* img = tile->GetComponent<rig::Image>()) {
        rig::Color c = part.RarityColor();
        // Only the colour comes from the rarity; the tile keeps its own transparency.
        c.a = img->color.a;
        img->SetColor(c);
    }
}

}  // namespace

// ---- the picker

void PCSelectController::Start() {
    RayCastController::DisableRayCasts();
}

// The callback is stored before the list is built, so it is in place for the first click.
void PCSelectController::Initialize(std::function<void(std::shared_ptr<PC>)> callback) {
    onSelect = std::move(callback);
    ShowList();
}

void PCSelectController::ShowList() {
    auto inv = PlayerInventory();
    if (!inv || inv->pc.empty()) {
        if (rig::GameObject* none = NoOnePC.get()) none->SetActive(true);
        return;
    }
    rig::GameObject* panel = MainPanel.get();
    if (!panel || !PCButtonPrefab) return;
    // Removes the buttons of an earlier call, which would otherwise stand beside the new ones.
    for (rig::Transform* child : panel->transform()->Children())
        rig::Object::Destroy(child->gameObject());
    GameController* colours = GameController::GetGameControllerInstance();
    rig::Ref<PCSelectController> self(this);
    for (const auto& c : inv->pc) {
        rig::GameObject* b =
            rig::GameObject::Instantiate(PCButtonPrefab.get(), panel->transform(), false);
        // Named by the computer's hash: each button can be told apart.
        if (c->hwHash) b->SetName(*c->hwHash);
        if (rig::GameObject* icon = ChildOf(b, "Icon"))
            if (auto* img = icon->GetComponent<rig::Image>(); img && c->pcCase)
                img->sprite = c->pcCase->IconSprite();
        if (rig::GameObject* dot = ChildOf(b, "ColorIndicator"))
            if (auto* img = dot->GetComponent<rig::Image>(); img && c->pcCase && colours) {
                img->SetColor(colours->CaseColor(c->pcCase->color));
            }
        if (rig::GameObject* t = ChildOf(b, "Text"))
            if (auto* label = t->GetComponent<rig::Text>(); label && c->pcCase)
                label->SetText(c->pcCase->ShortName());
        if (auto* button = b->GetComponent<rig::Button>()) {
            // A weak pointer keeps the button from holding a removed computer alive. If it is gone
            // at the click, lock() yields null and Select passes that null on to the callback.
            std::weak_ptr<PC> pc = c;
            button->onClick.AddListener([self, pc] {
                if (PCSelectController* s = self.get()) s->Select(pc.lock());
            });
        }
    }
}

// The callback runs while the picker still exists; the picker goes afterwards. Without a callback
// it stays open.
void PCSelectController::Select(std::shared_ptr<PC> pc) {
    if (!onSelect) {
        rig::Debug::LogError("On Select Action is NULL");
        return;
    }
    onSelect(std::move(pc));
    CloseImmidiately();
}

void PCSelectController::Close() {
    if (auto* a = GetComponent<rig::Animation>()) a->Play("PCSelectPanelHide");
    RayCastController::EnableRayCasts();
}

// Leaves ray casts as they are, whereas Close enables them.
void PCSelectController::CloseImmidiately() {
    // Gone from the screen at once; the object itself goes at the end of the frame, since this
    // runs inside the click of one of its own buttons.
    gameObject()->SetActive(false);
    rig::Object::Destroy(gameObject());
}

// ---- the sale and disassembly windows

void PCWindowBase::Start() {
    RayCastController::DisableRayCasts();
}

void PCWindowBase::Initialize(int computerIndex) {
    PCID = computerIndex;
    auto inv = PlayerInventory();
    // An index outside the inventory leaves ActivePC null, and the later steps then do nothing.
    // Index and pointer are both kept so that PlayerToRemoveFrom can test whether they still
    // agree.
    ActivePC = inv && computerIndex >= 0 && computerIndex < int(inv->pc.size())
                   ? inv->pc[size_t(computerIndex)]
                   : nullptr;
}

void PCWindowBase::ShowItems() {
    rig::GameObject* content = Content.get();
    if (!content || !ActivePC || !overviewFlexPrefab) return;
    for (rig::Transform* child : content->transform()->Children())
        rig::Object::Destroy(child->gameObject());
    auto tile = [&](const Caseworks::Data::Item* part) {
        // An empty part slot gets no tile.
        if (!part) return;
        FillTile(
            rig::GameObject::Instantiate(overviewFlexPrefab.get(), content->transform(), false),
            *part);
    };
    const PC& c = *ActivePC;
    Caseworks::Data::ForEachPart(c, [&](const auto&, const auto& part) { tile(part.get()); });
}

void PCWindowBase::Close() {
    RayCastController::EnableRayCasts();
    if (auto* a = GetComponent<rig::Animation>()) a->Play("DisassemblePanelHide");
}

// The label names the child that gives way to the loading circle: "Content" on the sale button,
// "Text" on the disassembly button.
void PCWindowBase::SetBusy(const char* label, bool busy) {
    rig::Button* button = SellButton.get();
    if (!button) return;
    if (rig::GameObject* l = ChildOf(button->gameObject(), label)) l->SetActive(!busy);
    if (rig::GameObject* c = ChildOf(button->gameObject(), "LoadingCircle")) c->SetActive(busy);
}

// Expects the computer to have left the inventory already. The case is erased at the same index to
// keep both lists in step: removing case 1 of three moves the last from 2 to 1.
void PCWindowBase::AfterRemoval() {
    auto& cases = TableController::pcCases;
    if (PCID >= 0 && PCID < int(cases.size())) {
        if (rig::GameObject* go = cases[size_t(PCID)].get()) rig::Object::Destroy(go);
        cases.erase(cases.begin() + PCID);
    }
    // After the erase the old index could mean a different computer, so the selection is cleared
    // before the room is generated.
    MainController::activePCIndex = -1;
    RoomContextMenu::Hide();
    if (rig::GameObject* sc = rig::GameObject::Find("Scene Controller"))
        if (auto* m = sc->GetComponent<MainController>()) m->GenerateRoom();
    // ActivePC still holds the removed computer, so its hash can be used to find and destroy the
    // scene object of that name.
    if (ActivePC && ActivePC->hwHash)
        if (rig::GameObject* os = rig::GameObject::Find(*ActivePC->hwHash))
            rig::Object::Destroy(os);
    Close();
}

// Shows the figure from the same GetInstantlyPrice that Sell passes on, so the two agree while the
// computer is unchanged.
void SellPCController::ShowItems() {
    if (ActivePC)
        if (rig::GameObject* v =
                ChildOf(SellButton ? SellButton->gameObject() : nullptr, "Content/Value"))
            if (auto* label = v->GetComponent<rig::Text>())
                label->SetText(
                    fmt::format("${:.2f}", Caseworks::Data::GetInstantlyPrice(*ActivePC)));
    PCWindowBase::ShowItems();
}

// Demands that the index still leads to the very computer shown, since the inventory may have
// changed after Initialize. A mismatch returns null silently; a computer given by a task is
// refused with the caller's message. A repeated click after a removal also ends here, because the
// slot then holds another computer or none.
std::shared_ptr<Caseworks::User::User> PCWindowBase::PlayerToRemoveFrom(
    const std::string& refusal) {
    auto inv = PlayerInventory();
    auto user = DataBaseController::localUser();
    if (!ActivePC || !inv || !user || PCID < 0 || PCID >= int(inv->pc.size()) ||
        inv->pc[size_t(PCID)] != ActivePC)
        return nullptr;
    if (ActivePC->source == HWSourceType::GivenByTask) {
        PopupDialog::Show(PopupType::Error, refusal);
        return nullptr;
    }
    return user;
}

// The user is checked before the button turns busy, so a refusal leaves its look untouched.
void SellPCController::Sell() {
    auto user = PlayerToRemoveFrom(LanguageTranslator::TranslateByKey("popupErrorPCSellAnotherPC"));
    if (!user) return;
    SetBusy("Content", true);
    UserOperations::SellComputer(*user, ActivePC, Caseworks::Data::GetInstantlyPrice(*ActivePC));
    SetBusy("Content", false);
    AfterRemoval();
}

// Follows the same steps as Sell, but no price is involved.
void DisassembleController::Disassemble() {
    auto user =
        PlayerToRemoveFrom(LanguageTranslator::TranslateByKey("popupErrorDisassembleAnotherPC"));
    if (!user) return;
    SetBusy("Text", true);
    UserOperations::DisassembleComputer(*user, ActivePC);
    SetBusy("Text", false);
    AfterRemoval();
}
