/*
 * Carries out browsing, buying and selecting in two shops built alike: an index picks the preset
 * on display, and moving it ends in a redraw. The redraw reads the player record and settles on
 * one state: current, owned, for sale or locked. Buying and selecting change that record, save it
 * and have the main room generated again before the panel closes. Ray casts are off while a panel
 * is open, and its Close turns them on again. Registration makes the component types and their
 * methods reachable by name and installs the hook that leads from the main controller to the room
 * browser.
 */
#include "game/room/RoomUpgrades.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/room/HudStats.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "services/PlayerPrefs.h"

using Caseworks::Data::Monitor;
using Caseworks::User::DataBaseController;

namespace {

// Hands out the local user only when property, currency and stats are all present, so callers may
// dereference those three after a single null test. The inventory and the opened sets are not
// covered and need their own check.
std::shared_ptr<Caseworks::User::User> Player() {
    auto user = DataBaseController::localUser();
    return user && user->property && user->currency && user->stats ? user : nullptr;
}

// A missing inventory counts as zero computers, so the capacity test then passes for a room of
// capacity 0 or more.
int OwnedComputers(Caseworks::User::User& user) {
    auto inv = user.GetInventory();
    return inv ? static_cast<int>(inv->pc.size()) : 0;
}

// Creates the set inside the player record on first access, so even a mere look, as in RoomCheck,
// can change the user in memory. The returned reference points into that record and must not
// outlive it.
std::set<int32_t>& Opened(std::optional<std::set<int32_t>>& set) {
    // A record from before the sets existed owns the first preset only.
    if (!set) set = std::set<int32_t>{0};
    return *set;
}

void ErrorPopup(const char* key) {
    PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey(key));
}

// Accepts an object or a component: if constexpr drops the unused branch for each T, whereas a
// plain if would need both calls to compile for every type. An empty reference is skipped, so a
// panel may leave parts unassigned.
template <class T>
void Show(const rig::Ref<T>& ref, bool on) {
    if (T* c = ref.get()) {
        if constexpr (std::is_same_v<T, rig::GameObject>)
            c->SetActive(on);
        else
            c->gameObject()->SetActive(on);
    }
}
void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (rig::Text* p = t.get()) p->SetText(s);
}

// Without a MainController nothing is generated; the change already made to the player record
// stands either way.
void RebuildRoom() {
    if (MainController* m = MainController::Instance()) m->GenerateRoom();
}

}  // namespace

// ---------------------------------------------------------------- the room browser

const std::vector<RoomPreset>* UpgradeRoomController::Presets() const {
    GameController* gc = GameController::GetGameControllerInstance();
    return gc ? &gc->roomPresets : nullptr;
}

// Null when there is no preset list or the index lies outside it, which is possible because
// activeRoomId is also a scene field. The pointer leads into the game controller's vector, so it
// holds only until that list changes.
const RoomPreset* UpgradeRoomController::Active() const {
    const auto* presets = Presets();
    if (!presets || activeRoomId < 0 || activeRoomId >= static_cast<int>(presets->size()))
        return nullptr;
    return &(*presets)[static_cast<size_t>(activeRoomId)];
}

// Redraws each time the panel is enabled, since money, level or ownership may have changed while
// it was hidden.
void UpgradeRoomController::OnEnable() {
    RayCastController::DisableRayCasts();
    ShowRoom();
}

void UpgradeRoomController::Start() {
    auto user = Player();
    const auto* presets = Presets();
    // The emptiness test must come first: with no presets the upper bound would be -1, below the
    // lower one, which std::clamp does not allow. With 5 presets and the player in room 4, the
    // wanted 5 is brought back to 4.
    if (user && presets && !presets->empty())
        activeRoomId =
            std::clamp(user->property->roomId + 1, 0, static_cast<int>(presets->size()) - 1);
    ShowRoom();
}

void UpgradeRoomController::NextRoom() {
    const auto* presets = Presets();
    if (!presets || presets->empty()) return;
    const int next = std::clamp(activeRoomId + 1, 0, static_cast<int>(presets->size()) - 1);
    // At either end of the list the clamp gives back the same index; leaving here keeps the
    // picture's animation from playing again for a room that did not change.
    if (next == activeRoomId) return;
    activeRoomId = next;
    ShowRoom();
}

void UpgradeRoomController::PreviousRoom() {
    const auto* presets = Presets();
    if (!presets || presets->empty()) return;
    const int next = std::clamp(activeRoomId - 1, 0, static_cast<int>(presets->size()) - 1);
    if (next == activeRoomId) return;
    activeRoomId = next;
    ShowRoom();
}

void UpgradeRoomController::ShowRoomByLvl(int lvl) {
    const auto* presets = Presets();
    if (!presets) return;
    for (size_t i = 0; i < presets->size(); ++i)
        if ((*presets)[i].minimumRequiredLevel == lvl) {
            activeRoomId = static_cast<int>(i);
            break;
        }
    // Runs without a match too, which refreshes price and locks of the preset already on display.
    ShowRoom();
}

// Draws description, price, button and picture, then lets RoomCheck decide. RoomCheck has to come
// last: the button methods called before it judge by roomId alone, while it also knows the opened
// set and the level, and its result must overwrite theirs.
void UpgradeRoomController::ShowRoom() {
    auto user = Player();
    const RoomPreset* preset = Active();
    if (!user || !preset) return;
    // The description objects are named after preset indices: for index 2 the child named "2" is
    // switched on and its siblings off.
    const std::string shown = std::to_string(activeRoomId);
    rig::GameObject* descriptions = nullptr;
    gameObject()->ForEachInTree([&](rig::GameObject* o) {
        if (!descriptions && o->name() == "RoomDescriptions") descriptions = o;
    });
    if (descriptions)
        for (rig::Transform* d : descriptions->transform()->Children())
            d->gameObject()->SetActive(d->gameObject()->name() == shown);
    if (rig::GameObject* b = buyButton.get())
        if (rig::Transform* label = b->transform()->Find("Text"))
            if (auto* text = label->gameObject()->GetComponent<rig::Text>())
                text->SetText(fmt::format("${:.2f}", preset->price));
    // With the player in room 2, preset 4 is drawn as locked (3 < 4), preset 3 gets a live buy
    // button, and presets 2 and below show the button as done.
    const int roomId = user->property->roomId;
    if (roomId + 1 < activeRoomId)
        SetRoomLocked();
    else if (roomId < activeRoomId)
        UnSetButtonDone();
    else
        SetButtonDone();
    if (rig::GameObject* img = roomImage.get()) {
        if (auto* image = img->GetComponent<rig::Image>()) image->sprite = preset->sprite;
        if (auto* anim = img->GetComponent<rig::Animation>()) {
            // Ends a bounce still running from the previous step before the clip is played for the
            // new picture.
            anim->Stop();
            anim->Play(kImageClip);
        }
    }
    RoomCheck();
}

// The order of the tests sets the priority: the current room beats every lock, a gap in the chain
// beats the level, and ownership makes the level irrelevant. With rooms 0 and 1 opened, preset 3
// is locked at any level because 2 is missing, while preset 2 goes on to the level test.
void UpgradeRoomController::RoomCheck() {
    auto user = Player();
    const RoomPreset* preset = Active();
    if (!user || !preset) return;
    // ShowRoom may just have switched the button off through SetButtonDone or SetRoomLocked; it
    // starts out live here, and only SetRoomLocked below switches it off again.
    if (rig::GameObject* b = buyButton.get())
        if (auto* button = b->GetComponent<rig::Button>()) button->SetInteractable(true);
    const auto& opened = Opened(user->openedRooms);
    if (activeRoomId == user->property->roomId)
        SetSelected();
    else if (activeRoomId > 0 && !opened.count(activeRoomId - 1))
        SetRoomLocked();
    else if (user->stats->usrLvl.Level() >= preset->minimumRequiredLevel ||
             opened.count(activeRoomId))
        SetRoomUnlocked();
    else
        SetLockByLvl();
}

void UpgradeRoomController::ShowBuyButton(bool on) {
    Show(buyButton, on);
}

void UpgradeRoomController::SetButtonDone() {
    rig::GameObject* b = buyButton.get();
    if (!b) return;
    if (auto* button = b->GetComponent<rig::Button>()) button->SetInteractable(false);
    // Hides "Done" along with the other children, so the lookup that shows it has to follow the
    // loop.
    for (rig::Transform* child : b->transform()->Children()) child->gameObject()->SetActive(false);
    if (rig::Transform* done = b->transform()->Find("Done")) done->gameObject()->SetActive(true);
}

void UpgradeRoomController::UnSetButtonDone() {
    rig::GameObject* b = buyButton.get();
    if (b) {
        b->SetActive(true);
        if (auto* button = b->GetComponent<rig::Button>()) button->SetInteractable(true);
        for (rig::Transform* child : b->transform()->Children())
            child->gameObject()->SetActive(true);
        // The loop above has switched on every child, so these two state markers must be hidden
        // after it.
        for (const char* name : {"Done", "LoadingCircle"})
            if (rig::Transform* t = b->transform()->Find(name)) t->gameObject()->SetActive(false);
    }
    Show(LockedPanel, false);
}

// Like SetSelected, SetRoomUnlocked and SetLockByLvl, this sets the same five parts: buy button,
// select button, current mark, locked panel and level lock. A new part has to be added to all
// four, or it would keep the state of the preset shown before.
void UpgradeRoomController::SetRoomLocked() {
    if (rig::GameObject* b = buyButton.get()) {
        b->SetActive(false);
        if (auto* button = b->GetComponent<rig::Button>()) button->SetInteractable(false);
    }
    Show(selectBtn, false);
    Show(selectedRoom, false);
    Show(LockedPanel, true);
    Show(lockedLvl, false);
}

void UpgradeRoomController::SetSelected() {
    ShowBuyButton(false);
    Show(selectBtn, false);
    Show(selectedRoom, true);
    Show(LockedPanel, false);
    Show(lockedLvl, false);
}

void UpgradeRoomController::SetRoomUnlocked() {
    auto user = Player();
    // Opened and purchasable rooms share this state; ownership decides which one of the two
    // buttons is visible, never both.
    const bool owned = user && Opened(user->openedRooms).count(activeRoomId);
    ShowBuyButton(!owned);
    Show(selectBtn, owned);
    Show(selectedRoom, false);
    Show(LockedPanel, false);
    Show(lockedLvl, false);
}

void UpgradeRoomController::SetLockByLvl() {
    ShowBuyButton(false);
    Show(selectBtn, false);
    Show(selectedRoom, false);
    Show(LockedPanel, false);
    Show(lockedLvl, true);
    if (const RoomPreset* preset = Active())
        SetText(lockedLvlValue, std::to_string(preset->minimumRequiredLevel));
}

bool UpgradeRoomController::RoomHoldsComputers(const RoomPreset& preset) const {
    auto user = Player();
    // An exact fit passes: a capacity of 3 takes 3 computers and refuses 4.
    if (user && preset.pcCapacity >= OwnedComputers(*user)) return true;
    ErrorPopup("errorLimitedPC");
    return false;
}

// Callers write roomId and the capacity first, since the record is saved here and the room is then
// generated anew.
void UpgradeRoomController::Rebuild() {
    DataBaseController::SaveLocalUser();
    RebuildRoom();
}

// Every refusal comes before the first change, so a failed purchase leaves money and rooms as they
// were. A successful one also moves the player in at once; SelectRoom is not needed afterwards.
void UpgradeRoomController::Buy() {
    auto user = Player();
    const RoomPreset* preset = Active();
    if (!user || !preset || !RoomHoldsComputers(*preset)) return;
    auto& currency = *user->currency;
    // A price equal to the balance is enough. The negated form also refuses a NaN price, for which
    // every such comparison is false.
    if (!(preset->price <= currency.USD())) {
        ErrorPopup("popupErrorNotEnoughMoney");
        return;
    }
    currency.SetUSD(currency.USD() - preset->price);
    user->property->roomId = activeRoomId;
    user->property->maxCapacityPC = preset->pcCapacity;
    Opened(user->openedRooms).insert(activeRoomId);
    Rebuild();
    Close();
}

// Takes no money, but tests the capacity again: the player may own more computers now than when
// the room was bought.
void UpgradeRoomController::SelectRoom() {
    auto user = Player();
    const RoomPreset* preset = Active();
    if (!user || !preset || !RoomHoldsComputers(*preset)) return;
    user->property->roomId = activeRoomId;
    user->property->maxCapacityPC = preset->pcCapacity;
    Rebuild();
    Close();
}

// The panel is only deactivated when no hide clip can be played, never destroyed, so it can be
// enabled again later. Otherwise the clip is left to hide it.
void UpgradeRoomController::Close() {
    auto* anim = GetComponent<rig::Animation>();
    if (!anim || !anim->Play(kHideClip)) gameObject()->SetActive(false);
    RayCastController::EnableRayCasts();
}

// ---------------------------------------------------------------- the monitor shop

std::string UpgradeMonitorController::FrequencyText(int frequencyLimit) {
    return frequencyLimit == 0 ? std::string("\u221E") : std::to_string(frequencyLimit) + "Hz";
}

// Unlike Opened this creates nothing: while the record has no set, no monitor counts as owned
// here.
bool UpgradeMonitorController::Owned(int index) const {
    auto user = Player();
    return user && user->openedMonitors && user->openedMonitors->count(index);
}

void UpgradeMonitorController::Start() {
    // Remembers that the shop has been opened; the blinking tip in the main room is hidden along
    // with it.
    rig::PlayerPrefs::SetInt(kOpenedKey, 1);
    if (MainController* m = MainController::Instance()) Show(m->MonitorTipBlinking, false);
    auto user = Player();
    // Offers the monitor after the player's own and stops at the last: with 4 presets and prefabId
    // 3, the index stays 3.
    if (user && !monitorPresets.empty())
        activeMonitorIndex = std::clamp(user->property->monitor.prefabId + 1, 0,
                                        static_cast<int>(monitorPresets.size()) - 1);
    GenerateUI();
    // The click handlers hold a Ref and test it at each click instead of capturing a bare this,
    // which could dangle if a click arrived after the window was gone.
    rig::Ref<UpgradeMonitorController> self(this);
    if (rig::Button* left = LeftButton.get())
        left->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Step(-1);
        });
    if (rig::Button* right = RightButton.get())
        right->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Step(+1);
        });
    RayCastController::DisableRayCasts();
}

// Both arrows come here with -1 or +1; the clamp holds the index at the ends.
void UpgradeMonitorController::Step(int by) {
    if (monitorPresets.empty()) return;
    activeMonitorIndex =
        std::clamp(activeMonitorIndex + by, 0, static_cast<int>(monitorPresets.size()) - 1);
    GenerateUI();
}

void UpgradeMonitorController::ShowMonitorByLvl(int lvl) {
    for (size_t i = 0; i < monitorPresets.size(); ++i)
        if (monitorPresets[i].minimumRequirementUserLevel == lvl) {
            activeMonitorIndex = static_cast<int>(i);
            break;
        }
    GenerateUI();
}

// A first pass that touches one button only. In GenerateUI the branch chosen at the end sets both
// buttons, so the final picture does not depend on this.
void UpgradeMonitorController::CheckMonitor() {
    if (Owned(activeMonitorIndex))
        Show(selectButton, true);
    else
        Show(BuyButton, false);
}

// Fills in the figures, then picks one of four states by order: the current monitor first, as it
// needs a dead button and its own label; then an owned one, so that a level requirement cannot
// lock it; then the level lock; what remains is for sale.
void UpgradeMonitorController::GenerateUI() {
    auto user = Player();
    if (!user || activeMonitorIndex < 0 ||
        activeMonitorIndex >= static_cast<int>(monitorPresets.size()))
        return;
    const Monitor& preset = monitorPresets[static_cast<size_t>(activeMonitorIndex)];
    if (rig::Button* b = selectButton.get()) b->SetInteractable(true);
    if (rig::Button* b = BuyButton.get()) b->SetInteractable(true);
    CheckMonitor();
    if (rig::GameObject* panel = MonitorsPanel.get()) {
        const auto children = panel->transform()->Children();
        // Pictures are matched by position, so a child beyond the last preset stays hidden.
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->gameObject()->SetActive(static_cast<int>(i) == activeMonitorIndex);
    }
    SetText(MonitorModel, preset.model);
    SetText(MonitorFrequency, FrequencyText(preset.frequencyLimit));
    SetText(MonitorResolution, preset.resolution);
    SetText(MonitorSize, std::to_string(preset.diagonal) + "\"");
    SetText(MonitorMatrix, preset.matrix);
    // Bitcoin prices are small fractions, hence five decimals: 0.0125 is shown as 0.01250.
    SetText(BuyPrice, fmt::format("{:.5f}", preset.price));
    // The arrow that would lead past an end is hidden; a single preset hides both.
    Show(LeftButton, activeMonitorIndex != 0);
    Show(RightButton, activeMonitorIndex != static_cast<int>(monitorPresets.size()) - 1);

    rig::Text* selectLabel = nullptr;
    // The label stays null when the button has no child, and the branches below then leave the
    // text alone. Calling front() on an empty list would be undefined.
    if (rig::Button* b = selectButton.get())
        if (!b->transform()->Children().empty())
            selectLabel =
                b->transform()->Children().front()->gameObject()->GetComponent<rig::Text>();
    if (activeMonitorIndex == user->property->monitor.prefabId) {
        if (selectLabel) selectLabel->SetText(LanguageTranslator::TranslateByKey("selected"));
        if (rig::Button* b = selectButton.get()) b->SetInteractable(false);
        Show(selectButton, true);
        Show(BuyButton, false);
        Show(RequirementPanel, false);
    } else if (Owned(activeMonitorIndex)) {
        if (selectLabel) selectLabel->SetText(LanguageTranslator::TranslateByKey("buildingSelect"));
        if (rig::Button* b = selectButton.get()) b->SetInteractable(true);
        Show(selectButton, true);
        Show(BuyButton, false);
        Show(RequirementPanel, false);
    } else if (user->stats->usrLvl.Level() < preset.minimumRequirementUserLevel) {
        Show(RequirementPanel, true);
        if (LockedByLvlHandler* badge = lockbyLvl.get()) {
            badge->Init(preset.minimumRequirementUserLevel);
            badge->gameObject()->SetActive(true);
        }
        // Comes after the badge has its level and is active, so the layout is worked out from the
        // final contents.
        if (LayoutRebuild* r = RequirementLayoutRebuild.get()) r->Rebuild();
        Show(selectButton, false);
        Show(BuyButton, false);
    } else {
        if (rig::Button* b = BuyButton.get()) {
            b->gameObject()->SetActive(true);
            // This branch runs at each redraw of a monitor for sale. Without the clearing,
            // listeners would pile up and one click would call Purchase several times.
            b->onClick.RemoveAllListeners();
            rig::Ref<UpgradeMonitorController> self(this);
            b->onClick.AddListener([self] {
                if (auto* c = self.get()) c->Purchase();
            });
        }
        Show(selectButton, false);
        Show(RequirementPanel, false);
        Show(AlreadyHavePanel, false);
    }
}

void UpgradeMonitorController::Purchase() {
    auto user = Player();
    if (!user || activeMonitorIndex < 0 ||
        activeMonitorIndex >= static_cast<int>(monitorPresets.size()))
        return;
    const Monitor& preset = monitorPresets[static_cast<size_t>(activeMonitorIndex)];
    auto& currency = *user->currency;
    // Nothing has changed up to here, so a refusal costs nothing; a balance equal to the price is
    // enough.
    if (!(currency.BTC() >= preset.price)) {
        ErrorPopup("buyShopErrorDescription");
        return;
    }
    currency.SetBTC(currency.BTC() - preset.price);
    // The record gets its own copy, so later changes to the player's monitor do not reach the
    // shop's preset.
    user->property->monitor = EditorHelper::CreateCloneObject(preset);
    Opened(user->openedMonitors).insert(activeMonitorIndex);
    DataBaseController::SaveLocalUser();
    RebuildRoom();
    // Drawn again before closing, because the window may stay visible while the hide clip plays.
    GenerateUI();
    Close();
}

// Takes no money and expects an owned preset: GenerateUI shows selectButton only for the current
// monitor or one in the opened set.
void UpgradeMonitorController::Select() {
    auto user = Player();
    if (!user || activeMonitorIndex < 0 ||
        activeMonitorIndex >= static_cast<int>(monitorPresets.size()))
        return;
    GenerateUI();
    user->property->monitor =
        EditorHelper::CreateCloneObject(monitorPresets[static_cast<size_t>(activeMonitorIndex)]);
    RebuildRoom();
    DataBaseController::SaveLocalUser();
    Close();
}

// Unlike the room browser, the window is destroyed, not deactivated, when its hide clip cannot be
// played.
void UpgradeMonitorController::Close() {
    RayCastController::EnableRayCasts();
    auto* anim = GetComponent<rig::Animation>();
    if (!anim || !anim->Play(kHideClip)) rig::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- registration

void UpgradeComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The strings are independent of the C++ names: when a method is renamed, its string must
    // stay, or lookups by the old name would fail.
    ComponentTypes::Register<UpgradeRoomController>();
    Methods::Register<UpgradeRoomController>("NextRoom", &UpgradeRoomController::NextRoom);
    Methods::Register<UpgradeRoomController>("PreviousRoom", &UpgradeRoomController::PreviousRoom);
    Methods::Register<UpgradeRoomController>("Buy", &UpgradeRoomController::Buy);
    Methods::Register<UpgradeRoomController>("SelectRoom", &UpgradeRoomController::SelectRoom);
    Methods::Register<UpgradeRoomController>("Close", &UpgradeRoomController::Close);
    Methods::Register<UpgradeRoomController>("ShowRoomByLvl",
                                             &UpgradeRoomController::ShowRoomByLvl);
    ComponentTypes::Register<UpgradeMonitorController>();
    Methods::Register<UpgradeMonitorController>("Select", &UpgradeMonitorController::Select);
    Methods::Register<UpgradeMonitorController>("Close", &UpgradeMonitorController::Close);
    Methods::Register<UpgradeMonitorController>("ShowMonitorByLvl",
                                                &UpgradeMonitorController::ShowMonitorByLvl);
    // The road map's jump into the room browser (MainController::OpenRoomUpgrade).
    MainController::showRoomByLvl = [](rig::GameObject* panel, int level) {
        // A null panel, or one without the browser component, is passed over silently.
        if (auto* c = panel ? panel->GetComponent<UpgradeRoomController>() : nullptr)
            c->ShowRoomByLvl(level);
    };
    HudComponents::Register();
}
