/*
 * Lists the player's loose parts as cards and sells them. InventoryController rebuilds the list
 * for one category and gives each card a callback that repeats the rebuild; it travels through the
 * detail card and the sale panel to SellItem, which runs it once the sale has gone through. The
 * hardware filter acts while cards are made, so changing it takes a rebuild. The rarity bar only
 * hides and shows cards already made, and a rebuild puts it back to ALL. Listeners hold a Ref and
 * look it up when they run, because the screen or card may be gone by then.
 */
#include "game/shops/InventoryScreen.h"

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/Hardware.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/ShowObject.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using namespace Caseworks::Data;
using Caseworks::User::Coin;
using Caseworks::User::UserOperations;
using rig::GameObject;
using rig::Transform;

namespace {

// Null when no player is loaded; the list then stays empty. It is asked for again at each rebuild
// rather than kept.
std::shared_ptr<Inventory> PlayerInventory() {
    auto user = Caseworks::User::DataBaseController::localUser();
    return user ? user->GetInventory() : nullptr;
}

// A filter table that is not there counts as no filters, so the filter button is hidden instead of
// the lookup failing.
bool HasFilters(const HWCategory& category) {
    return HWFilter::hwFilters && HWFilter::hwFilters->ContainsKey(category);
}

// The result points into AllCategories, not at a copy; null means no category has exactly this
// name.
const HWCategory* Known(const std::string& name) {
    for (const HWCategory& c : HWCategory::AllCategories)
        if (c.name == name) return &c;
    return nullptr;
}

rig::Image* OwnImage(GameObject* go) {
    return go ? go->GetComponent<rig::Image>() : nullptr;
}

void SetChildActive(GameObject* go, const char* child, bool on) {
    if (!go) return;
    if (Transform* t = go->transform()->Find(child)) t->gameObject()->SetActive(on);
}

}  // namespace

// The first layout pass makes the preferred height current, the size call applies it on axis 1
// (vertical), and the second pass places the cards within the new height. Without the first pass
// the height would be measured from an outdated layout.
void FitToCards(GameObject* content) {
    auto* rt = content ? dynamic_cast<rig::RectTransform*>(content->transform()) : nullptr;
    if (!rt) return;
    rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    rt->SetSizeWithCurrentAnchors(1, rig::PreferredSizeOf(rt, 1));
    rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// ---- the card

void InventoryFlex::Init(std::shared_ptr<Caseworks::Data::Item> item, int, std::function<void()>,
                         std::function<void()>, std::function<void()> afterItemClick) {
    if (!item) {
        rig::Debug::LogError("An inventory card was given no item", gameObject());
        return;
    }
    FlexHWButton::Init(item);
    // The card's own image carries the rarity colour: the rarity bar compares it.
    if (rig::Image* own = OwnImage(gameObject())) own->color = item->RarityColor();
    if (rig::Button* b = itemBtn.get()) {
        // Earlier listeners go first, so one tap runs one action even if the card is set up again.
        b->onClick.RemoveAllListeners();
        rig::Ref<InventoryFlex> self(this);
        b->onClick.AddListener([self, afterItemClick] {
            if (auto* c = self.get()) c->OnItemClick(afterItemClick);
        });
    }
}

std::string InventoryFlex::SaleList(const Caseworks::Data::Item& item) {
    std::string list;
    Caseworks::Data::ForEachOwnedKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        // The walk over the kinds cannot be stopped early, so the empty test keeps the first match
        // and lets later kinds pass.
        if (list.empty() && dynamic_cast<const T*>(&item)) list = kind.key;
    });
    if (!list.empty()) return list;
    // Operating systems and their programs are told apart by type name after the kinds table has
    // no match: "OS" gives "os", "OSProgram" gives "osP". Anything else gives "", which
    // OnItemClick takes as not for sale.
    const std::string_view type = item.TypeName();
    if (type == "OS") return "os";
    if (type == "OSProgram") return "osP";
    return "";
}

float InventoryFlex::SalePrice(const Caseworks::Data::Item& item) {
    // What the sale pays is the resale price in whole cents (a fraction of a cent is not
    // paid), so the panel shows exactly that.
    const int64_t cents = UserOperations::EarningUnits(Coin::USD, item.GetPrice());
    // A price of 12.349 gives 1234 cents and so 12.34. A negative count of cents becomes 0, so the
    // panel never shows a negative price.
    return cents < 0 ? 0.0f : UserOperations::FromUnits(Coin::USD, cents);
}

bool InventoryFlex::SellItem(const std::shared_ptr<Caseworks::Data::Item>& item,
                             const std::function<void()>& after) {
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!user || !item) return false;
    // The price is worked out again from the item instead of being passed in by the panel. Both
    // use SalePrice, so the sum paid equals the sum shown as long as the item's price has not
    // changed in between.
    const auto sold = UserOperations::SellPart(*user, item, SalePrice(*item));
    if (!sold) {
        rig::Debug::LogWarning(std::string("The sale was refused: ") +
                               Caseworks::User::RefusalName(sold.refusal));
        return false;
    }
    rig::Debug::Log("Sold " + item->ShortName() + " for $" + FormatFixed(SalePrice(*item), 2));
    // Reached only after a completed sale: a refused one returns earlier and leaves the list as it
    // is.
    if (after) after();
    return true;
}

// The callbacks capture the item and the follow-up action but not the card, so the sale still
// works if a rebuild destroys the card while the detail card or the sale panel is open.
void InventoryFlex::OnItemClick(std::function<void()> additionalAction) {
    const auto item = Item();
    if (!item || SaleList(*item).empty()) return;
    HWContextMenu(*item, HWContextMenuMode::Inventory, [item, additionalAction] {
        GameObject* window = nullptr;
        // A panel that cannot be created is logged here, so the exception does not escape into the
        // detail card's button handling; nothing is sold.
        try {
            window = PrefabsController::GetUI(HWSellController::kAlias);
        } catch (const std::exception& e) {
            rig::Debug::LogError(std::string("[") + HWSellController::kAlias + "] " + e.what());
            return;
        }
        auto* panel = window ? window->GetComponent<HWSellController>() : nullptr;
        if (!panel) return;
        window->SetName(HWSellController::kAlias);
        panel->Generate(item, [item, additionalAction] { SellItem(item, additionalAction); });
    });
}

void InventoryFlex::ToggleMark() {
    // The flag flips even when no animation is attached, so it can be read without regard to what
    // is on screen.
    marked = !marked;
    if (rig::Animation* a = mark.get()) a->Play(marked ? "CanvasGroupShow" : "CanvasGroupHide");
}

// ---- the sale panel

void HWSellController::ShowPrice(float value) {
    // The value is stored before the label is looked up, so price is right even if the button has
    // no child called "Text". A value of 12.5 is shown as "$12.50".
    price = value;
    if (GameObject* b = SellButton.get())
        if (Transform* t = b->transform()->Find("Text"))
            if (auto* label = t->gameObject()->GetComponent<rig::Text>())
                label->SetText("$" + FormatFixed(price, 2));
}

void HWSellController::Generate(const std::shared_ptr<Caseworks::Data::Item>& item,
                                std::function<void()> action) {
    if (!item) return;
    if (GameObject* parent = HWPanel.get()) {
        // The picture of the item is optional: if its tile cannot be made, the error is logged and
        // the price and the action below are still set, so the panel can sell without it.
        try {
            GameObject* tile =
                PrefabsController::GetUI("FlexHWButton_Overview", parent->transform());
            if (auto* flex = tile ? tile->GetComponent<OverviewFlex>() : nullptr) {
                flex->Init(std::vector<std::shared_ptr<Caseworks::Data::Item>>{item});
                // The tile is for show only here; a tap on it must not open another card over the
                // panel.
                if (rig::Button* b = flex->itemBtn.get()) b->SetInteractable(false);
            }
        } catch (const std::exception& e) {
            rig::Debug::LogError(std::string("[FlexHWButton_Overview] ") + e.what());
        }
    }
    ShowPrice(InventoryFlex::SalePrice(*item));
    onSell = std::move(action);
}

// Shows a copy of an existing card instead of a new tile. The price is taken as given, so the
// caller must pass the sum its own action will pay.
void HWSellController::Generate(GameObject* card, float shownPrice, std::function<void()> action) {
    if (card && HWPanel)
        if (GameObject* copy = GameObject::Instantiate(card, HWPanel->transform()))
            copy->transform()->SetLocalPosition({0, 0, 0});
    ShowPrice(shownPrice);
    onSell = std::move(action);
}

void HWSellController::Sell() {
    // Without an action the press does nothing at all; the panel does not even close.
    if (!onSell) return;
    // Moving the action into a local keeps its captures alive while it runs, and onSell is emptied
    // before the call, so a press arriving during the sale finds nothing to run.
    auto sale = std::move(onSell);
    onSell = nullptr;  // the panel sells at most once
    sale();
    // The panel may stay visible while its hide animation plays, so the button is switched off for
    // that time.
    if (GameObject* b = SellButton.get())
        if (auto* button = b->GetComponent<rig::Button>()) button->SetInteractable(false);
    Close();
}

void HWSellController::Close() {
    // When the hide clip starts, the method leaves the object alone so that the animation can be
    // seen. Only without an animation, or when the clip does not play, is the panel destroyed at
    // once.
    if (auto* a = GetComponent<rig::Animation>(); a && a->Play("HWSellPanelHide")) return;
    Destroy(gameObject());
}

// ---- the rarity bar

void InventoryRaritySelector::Start() {
    // The scene's own link wins; the search is only for a bar that was placed without one.
    if (!Inventory)
        if (auto* found = GameObject::FindObjectOfType<InventoryController>()) Inventory = found;
    ButtonList.clear();
    GameController* colours = GameController::GetGameControllerInstance();
    // The rarity's number drives the loop, from 0 up to and including Quantum, so a rarity added
    // after Quantum would get no button until this bound is moved.
    for (int r = 0; r <= static_cast<int>(Rarity::Quantum); ++r) {
        if (!colorButtonPrefab || !ColorsPanel) break;
        GameObject* b = GameObject::Instantiate(colorButtonPrefab.get(), ColorsPanel->transform());
        b->SetActive(true);
        b->SetName("Rarity" + std::to_string(r));
        if (rig::Image* image = OwnImage(b))
            image->color = colours ? colours->RarityColor(r) : GameController::NeutralColor();
        if (auto* button = b->GetComponent<rig::Button>()) {
            rig::Ref<InventoryRaritySelector> self(this);
            rig::Ref<GameObject> ref(b);
            button->onClick.RemoveAllListeners();
            // The rarity number is captured by value, so each button keeps its own; the button
            // itself is held as a Ref because the listener lives on it.
            button->onClick.AddListener([self, ref, r] {
                if (auto* s = self.get()) s->ShowRarity(static_cast<Rarity>(r), ref.get());
            });
        }
        // The list opens unfiltered by rarity, so no colour starts out checked.
        HideCheck(b);
        ButtonList.emplace_back(b);
    }
}

// The check mark is taken to be the button's first child, so the prefab's child order matters.
void InventoryRaritySelector::HideCheck(GameObject* button) {
    if (button && button->transform()->childCount() > 0)
        button->transform()->GetChild(0)->gameObject()->SetActive(false);
}

// Clears every mark before setting one, so at most one colour is checked. The ALL button swaps its
// parts too: "Check" goes off and "Text" comes on. A null button leaves nothing checked.
void InventoryRaritySelector::CheckOnly(GameObject* button) {
    for (const auto& b : ButtonList) HideCheck(b.get());
    SetChildActive(ButtonAll.get(), "Check", false);
    SetChildActive(ButtonAll.get(), "Text", true);
    if (button && button->transform()->childCount() > 0)
        button->transform()->GetChild(0)->gameObject()->SetActive(true);
}

void InventoryRaritySelector::ShowRarity(Rarity rarity, GameObject* button) {
    if (auto* screen = Inventory.get()) screen->ShowItemsByRarity(rarity);
    CheckOnly(button);
}

// For a button known only by its colour: the colour of its image picks the cards. Without an image
// neither the list nor the marks change.
void InventoryRaritySelector::ShowRarity(GameObject* button) {
    rig::Image* image = OwnImage(button);
    if (!image) return;
    if (auto* screen = Inventory.get()) screen->ShowItemsByRarity(image->color);
    CheckOnly(button);
}

// Changes only how the bar looks. The screen calls this during a rebuild, so it must not call back
// into the screen; ButtonAllPressed does both.
void InventoryRaritySelector::ResetToAll() {
    for (const auto& b : ButtonList) HideCheck(b.get());
    SetChildActive(ButtonAll.get(), "Check", true);
    SetChildActive(ButtonAll.get(), "Text", false);
}

void InventoryRaritySelector::ButtonAllPressed() {
    ResetToAll();
    if (auto* screen = Inventory.get()) screen->ShowAllItems();
}

// ---- the screen

void InventoryController::Start() {
    if (!filterPanel && filtersPrefab)
        if (GameObject* canvas = GameObject::Find("Canvas")) {
            GameObject* panel = GameObject::Instantiate(filtersPrefab.get(), canvas->transform());
            panel->SetName("FilterPanel");
            panel->SetActive(false);
            filterPanel = panel;
            // The list inside the new panel is remembered because InitFilterPanel empties it
            // before filling it for another category.
            if (auto* c = panel->GetComponent<HWFiltersController>()) filterList = c->FilterPanel;
        }
    if (GameObject* c = CloseButton.get())
        if (auto* button = c->GetComponent<rig::Button>()) {
            rig::Ref<InventoryController> self(this);
            // The close control loads the room in the background and is spent after its
            // first tap, so the room is requested once.
            button->onClick.AddListener([self] {
                InventoryController* s = self.get();
                if (!s || s->closing_) return;
                s->closing_ = true;
                if (GameObject* c = s->CloseButton.get())
                    if (auto* b = c->GetComponent<rig::Button>()) b->SetInteractable(false);
                rig::SceneManager::LoadSceneAsync(kMainRoom);
            });
        }
    DisplayItemsForCategory(HWCategory::MB);
    InitFilterPanel(HWCategory::MB);
    Show(FiltersButton, HasFilters(HWCategory::MB));
}

void InventoryController::InitFilterPanel(const HWCategory& category) {
    // The old rows are destroyed at once, before Initialize adds the new ones, and also when the
    // category turns out to have no filters.
    if (GameObject* list = filterList.get())
        for (Transform* c : list->transform()->Children()) DestroyImmediate(c->gameObject());
    if (!HasFilters(category)) return;
    auto* panel = filterPanel ? filterPanel->GetComponent<HWFiltersController>() : nullptr;
    if (!panel) return;
    rig::Ref<InventoryController> self(this);
    panel->Initialize(category, [self](std::shared_ptr<HWFilter> chosen) {
        InventoryController* s = self.get();
        if (!s) return;
        // The choice is copied, so later changes in the panel do not reach the list until it
        // reports again. A null choice becomes a default filter.
        s->activeFilters = chosen ? *chosen : HWFilter();
        s->DisplayItemsForCategory(s->activeCategory);
    });
}

void InventoryController::SetCategory(const std::string& name) {
    // An unknown name is refused before anything is touched, so the current category, filter and
    // cards stay as they are.
    const HWCategory* known = Known(name);
    if (!known) {
        rig::Debug::LogError("The inventory has no category " + name);
        return;
    }
    if (HasFilters(*known)) {
        Show(FiltersButton, true);
        // The new category's filter replaces the previous choice before the list is built below,
        // since the build reads activeFilters.
        activeFilters = HWFilter(*known);
        InitFilterPanel(*known);
    } else {
        Show(FiltersButton, false);
    }
    Show(filterPanel, false);
    DisplayItemsForCategory(HWCategory(name));
}

void InventoryController::FilterButton() {
    Show(filterPanel, true);
    // The panel's own close hides its window, not the panel: show that again too.
    if (auto* c = filterPanel ? filterPanel->GetComponent<HWFiltersController>() : nullptr)
        Show(c->Filters, true);
}

// Shares closing_ with the close control's listener, so whichever runs first is the only one to
// request the room. This path loads it directly, the listener in the background.
void InventoryController::Close() {
    if (closing_) return;  // the room was requested already
    closing_ = true;
    rig::SceneManager::LoadScene(kMainRoom);
}

// Cards are destroyed immediately, not later, because the layout pass and the child counts that
// follow would otherwise still include them.
void InventoryController::ClearInventory() {
    if (GameObject* content = ItemsContent.get())
        for (Transform* c : content->transform()->Children()) DestroyImmediate(c->gameObject());
    spawnedItems.clear();
}

void InventoryController::DisplayItemsForCategory(const HWCategory& category) {
    ClearInventory();
    if (auto* bar = RaritySelector.get()) bar->ResetToAll();
    // The callbacks pass activeCategory itself by reference, so this can be a self-assignment; the
    // name read further down is right either way. It is set before the early return, so the choice
    // holds even without an inventory.
    activeCategory = category;
    auto inventory = PlayerInventory();
    if (!inventory || !ItemsContent) return;

    std::vector<std::shared_ptr<Caseworks::Data::Item>> shown;
    bool anyOwned = false;
    auto take = [&](const auto& list, bool filtered) {
        // Ownership is noted before filtering: with three boards owned and all three rejected,
        // nothing is shown but anyOwned is true. Parts that are not Hardware skip the filter test
        // and are kept.
        anyOwned = anyOwned || !list.empty();
        for (const auto& part : list) {
            if (!part) continue;
            if (filtered)
                if (auto* hw = dynamic_cast<const Hardware*>(part.get());
                    hw && !hw->ApplyFilter(activeFilters))
                    continue;
            shown.push_back(part);
        }
    };
    const std::string& n = category.name;
    // A part kind lists under the category of its filters (the drives together, hard disks
    // first); the paste is not filtered.
    bool known = false;
    // Every row is visited because several kinds can share a category. inStack is a pointer to
    // member that picks the kind's list in the inventory, and fitted says whether the filter
    // applies to it.
    Caseworks::Data::ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if (kind.group->name != n) return;
        known = true;
        take((*inventory).*K::inStack, K::fitted);
    });
    if (n == HWCategory::OS.name) {
        known = true;
        take(inventory->os, false);
        take(inventory->osP, false);
    }
    if (!known) return;  // the notice stays as it was
    // The notice follows the unfiltered lists: a filter that rejects everything shows none.
    Show(EmptyInventoryPanel, !anyOwned);
    rig::Ref<InventoryController> self(this);
    for (size_t i = 0; i < shown.size() && cardPrefab; ++i) {
        GameObject* go = GameObject::Instantiate(cardPrefab.get(), ItemsContent->transform());
        go->SetActive(true);
        go->SetName(n + " [" + std::to_string(i) + "]");
        auto* card = go->GetComponent<InventoryFlex>();
        if (!card) continue;
        // The callback reads activeCategory when it runs, not now, so the rebuild after a sale
        // shows the category and filter in force at that moment.
        card->Init(shown[i], 0, nullptr, nullptr, [self] {
            if (auto* s = self.get()) s->DisplayItemsForCategory(s->activeCategory);
        });
        spawnedItems.emplace_back(card);
    }
    // Done once after the last card, and also for an empty list, so the area shrinks as well as
    // grows.
    FitToCards(ItemsContent.get());
}

void InventoryController::CountHidden(int hidden) {
    const int children =
        ItemsContent ? static_cast<int>(ItemsContent->transform()->childCount()) : 0;
    // With five cards the notice appears when all five are hidden, not when three are. An empty
    // list counts as all hidden, as 0 equals 0.
    Show(EmptyInventoryPanel, hidden == children);
}

void InventoryController::ShowItemsByRarity(Rarity rarity) {
    int hidden = 0;
    for (const auto& ref : spawnedItems) {
        InventoryFlex* card = ref.get();
        if (!card || !card->Item()) continue;
        // Each card is switched on or off afresh, so going from one rarity to another needs no
        // return to ALL in between.
        const bool on = card->Item()->rarity == rarity;
        card->gameObject()->SetActive(on);
        if (!on) ++hidden;
    }
    CountHidden(hidden);
}

void InventoryController::ShowItemsByRarity(const rig::Color& color) {
    int hidden = 0;
    if (GameObject* content = ItemsContent.get())
        for (Transform* c : content->transform()->Children()) {
            rig::Image* image = OwnImage(c->gameObject());
            // Exact colour equality works because Init gave each card's own image its item's
            // rarity colour; tinting that image elsewhere would break the match. A child without
            // an image is hidden.
            const bool on = image && image->color == color;
            c->gameObject()->SetActive(on);
            if (!on) ++hidden;
        }
    CountHidden(hidden);
}

void InventoryController::ShowAllItems() {
    // The children of the list area decide here, not what the player owns.
    if (!ItemsContent || ItemsContent->transform()->childCount() == 0) {
        Show(EmptyInventoryPanel, true);
        return;
    }
    Show(EmptyInventoryPanel, false);
    for (const auto& ref : spawnedItems)
        if (InventoryFlex* card = ref.get()) card->gameObject()->SetActive(true);
}

// ---- registration

void InventoryComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // Method names are registered as text, so renaming a C++ method does not rename what is looked
    // up. The colour buttons need no entry: they get their listeners in the bar's Start.
    ComponentTypes::Register<InventoryController>("InventoryController");
    Methods::Register<InventoryController>("InventoryController", "SetCategory",
                                           &InventoryController::SetCategory);
    Methods::Register<InventoryController>("InventoryController", "FilterButton",
                                           &InventoryController::FilterButton);
    Methods::Register<InventoryController>("InventoryController", "Close",
                                           &InventoryController::Close);
    ComponentTypes::Register<InventoryRaritySelector>("InventoryRaritySelector");
    Methods::Register<InventoryRaritySelector>("InventoryRaritySelector", "ButtonAllPressed",
                                               &InventoryRaritySelector::ButtonAllPressed);
    ComponentTypes::Register<InventoryFlex>("InventoryFlex");
    Methods::Register<InventoryFlex>("InventoryFlex", "ToggleMark", &InventoryFlex::ToggleMark);
    ComponentTypes::Register<HWSellController>("HWSellController");
    Methods::Register<HWSellController>("HWSellController", "Sell", &HWSellController::Sell);
    Methods::Register<HWSellController>("HWSellController", "Close", &HWSellController::Close);
}
