/*
 * Runs the online shop window from opening to purchase. Open makes the window, SelectCategory sets
 * the category and its filter, and a coroutine replaces the old cards with new ones, one card a
 * frame. What a card offers depends on its entry's rarity: ordinary entries are sold for dollars,
 * while some others lead to the wheel or the Santa game. A purchase copies the catalogue entry,
 * has UserOperations::BuyParts charge the player, and only then touches the workshop's working
 * inventory. The opened flag and the taps on 3D objects are shared with other screens, so Start
 * and Close change them in pairs.
 */
#include "game/shops/OnlineShop.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/Hardware.h"
#include "game/catalogue/NumberFormat.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/catalogue/ui/MenuQuantityController.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/ShowObject.h"
#include "game/orders/HelpPanelFiller.h"
#include "game/room/MainController.h"
#include "game/shops/InventoryMenuController.h"
#include "game/shops/InventoryScreen.h"
#include "game/shops/OSSelection.h"
#include "game/shops/ShopComponents.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/workshop/BuildingController.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

namespace {

// What a player needs to choose a part before buying it: the socket of boards and processors,
// the memory type of boards and modules, the power of supplies, from the part's own rows.
std::string ChoosingFacts(const Caseworks::Data::Item& entry) {
    // The rows are matched by their displayed key, so the wanted keys go through the translator
    // first. Matches keep the order of the entry's own rows, and rows with an empty value are left
    // out; two matches read "key: value   key: value".
    std::vector<std::string> wanted;
    for (const char* key : {"hwPropertiesSocket", "hwPropertiesRAMType", "hwPropertiesPower"})
        wanted.push_back(LanguageTranslator::TranslateByKey(key));
    std::string facts;
    for (const auto& row : entry.SpecificationsList()) {
        if (row.value.empty() || std::find(wanted.begin(), wanted.end(), row.key) == wanted.end())
            continue;
        if (!facts.empty()) facts += "   ";
        facts += row.key + ": " + row.value;
    }
    return facts;
}

// The search goes on behind the inserted text, so an argument that itself contains "{0}" cannot
// loop forever. With "No {0} here" and "CPU", the match is at 3, the search resumes at 6, and the
// result is "No CPU here".
std::string Format(std::string pattern, const std::string& argument) {
    for (auto at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at))
        pattern.replace(at, 3, argument), at += argument.size();
    return pattern;
}

// The largest float needs 39 digits before the point, so with the dollar sign, a minus, ".00" and
// the terminator 45 characters are enough.
std::string Dollars(float amount) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "$%.2f", double(amount));
    return buf;
}

// A null child means the object itself carries the label. A missing object, child or text
// component is skipped silently, so windows may leave out labels.
void SetLabel(const rig::Ref<GameObject>& go, const char* child, const std::string& text) {
    if (!go) return;
    Transform* t = child ? go->transform()->Find(child) : go->transform();
    if (!t) return;
    if (auto* label = t->gameObject()->GetComponent<rig::Text>()) label->SetText(text);
}

// The entries a category lists, in catalogue order: through the filter where the category
// has one, without Santa and Quantum entries where the shop's table says so (SSDs and
// software are listed whole). A category outside the table lists nothing.
std::vector<std::shared_ptr<Item>> Entries(const std::string& category, const HWFilter& filter) {
    std::vector<std::shared_ptr<Item>> out;
    // Null entries are dropped whatever the flags. The filter applies only to entries that are
    // Hardware; anything else passes even when filtered is set.
    auto add = [&](const auto& list, bool filtered, bool cut) {
        for (const auto& e : list) {
            if (!e || (cut && (e->rarity == Rarity::Santa || e->rarity == Rarity::Quantum)))
                continue;
            if (filtered)
                if (auto* hw = dynamic_cast<const Hardware*>(e.get());
                    hw && !hw->ApplyFilter(filter))
                    continue;
            out.push_back(e);
        }
    };
    // A part kind lists its catalogue models under its category (disks and SSDs only together,
    // under "Drive"), filtered unless it is the paste; software lists systems and programs.
    Caseworks::Data::ForEachOwnedKind([&](const auto& kind) {
        // Example: for the drives category both the hard disk and the SSD kinds are added, the
        // disks without Santa and Quantum entries and the SSDs with them. Asking for the hard disk
        // category by its own name adds nothing, because drive kinds answer only to the shared
        // one.
        const std::string& own = kind.category->name;
        const bool drive = own == HWCategory::HDD.name || own == HWCategory::SSD.name;
        if (drive ? category != HWCategory::DRIVES.name : own != category) return;
        add(*std::decay_t<decltype(kind)>::inCatalogue, own != HWCategory::TG.name,
            own != HWCategory::SSD.name);
    });
    if (category == HWCategory::OS.name) {
        add(HardWareDB::OSs, false, false);
        add(HardWareDB::OSPrograms, false, false);
    }
    return out;
}

// Without a loaded filter table no category counts as having filters.
bool HasFilters(const HWCategory& category) {
    return HWFilter::hwFilters && HWFilter::hwFilters->ContainsKey(category);
}

// A notice the scene's window registry cannot open is logged; the purchase stands.
void Notify(void (*notice)()) {
    // The exception stops here so that the caller carries on: after a paid purchase BuyUnits must
    // still call onBought and return true.
    try {
        notice();
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("The shop's notice cannot open: ") + e.what());
    }
}

// The rarities sold for dollars. The card's buttons and BuyUnits both use this test, so what a
// card offers and what can be paid for stay in step.
bool Ordinary(Rarity r) {
    return r == Rarity::Ancient || r == Rarity::Normal || r == Rarity::Rare || r == Rarity::UnReal;
}

// A new owned copy of `entry` (of kind T) with its own hash, in the catalogue's state.
template <class T>
std::shared_ptr<Item> Fresh(const std::shared_ptr<Item>& entry) {
    // Null means the entry is not a T, which lets NewCopy try one type after another. The copy is
    // read back from the scratch inventory after AddItem has stored it, and the returned pointer
    // keeps it alive when the scratch inventory goes.
    auto typed = std::dynamic_pointer_cast<T>(entry);
    if (!typed) return nullptr;
    Inventory scratch;
    scratch.AddItem(std::make_shared<T>(*typed));
    auto& list = scratch.ListOf<T>();
    return list.empty() ? nullptr : list.back();
}

// The workshop's working copy of the inventory, which is not the record.
template <class T>
bool AddTo(const std::shared_ptr<Item>& copy, Inventory& working) {
    // The same object is pushed straight into the list, without AddItem, so the workshop holds the
    // very copy that was passed to BuyParts, with its hash unchanged.
    auto typed = std::dynamic_pointer_cast<T>(copy);
    if (!typed) return false;
    working.ListOf<T>().push_back(typed);
    return true;
}

}  // namespace

// ---- the window

OnlineShopController* OnlineShopController::Open() {
    // Callers must test for null: it is returned when the registry throws, when it gives no
    // window, and when the window lacks the controller component.
    rig::GameObject* window = nullptr;
    try {
        window = PrefabsController::GetUI(kAlias);
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("[") + kAlias + "] " + e.what());
        return nullptr;
    }
    if (!window) return nullptr;
    window->SetName(kAlias);
    auto* shop = window->GetComponent<OnlineShopController>();
    if (!shop) rig::Debug::LogError("The online shop's window has no OnlineShopController", window);
    return shop;
}

std::vector<std::shared_ptr<Item>> OnlineShopController::Listed(const std::string& category,
                                                                const HWFilter& filter) {
    return Entries(category, filter);
}

// An opener may call SelectCategory between Open and this method, so the category can already be
// set when Start runs. The translated patterns keep their "{0}" until GenerateHWList fills in the
// category name.
void OnlineShopController::Start() {
    // The empty notice speaks the player's language.
    NoItemPanelMainText = LanguageTranslator::TranslateOr("shopNoItemHeading", NoItemPanelMainText);
    NoItemPanelText = LanguageTranslator::TranslateOr("shopNoItemText", NoItemPanelText);
    // Cleared again in both Close and OnDestroy, so the flag does not stay set if the window is
    // destroyed without being closed.
    OnlineShopState::opened = true;
    RayCastController::DisableRayCasts();
    ShowBalance();
    // The lines below set up the state with no category. Running them after a choice would hide
    // the loader of a listing in progress and bring the hint back.
    if (activeCategory.name != "NONE") return;  // an opener chose a category already
    Show(NoItemPanel, false);
    Show(HWListLoader, false);
    Show(FiltersButton, false);
    Show(hintPanel, true);
}

// Called at the start and again through each card's onBought, so the label follows the player's
// record. Without a record or a currency the old text stays.
void OnlineShopController::ShowBalance() {
    auto user = Caseworks::User::DataBaseController::localUser();
    if (balanceText && user && user->currency)
        SetLabel(balanceText, nullptr, Dollars(user->currency->USD()));
}

void OnlineShopController::SelectCategory(const std::string& name) {
    const HWCategory* known = nullptr;
    // An unknown name is refused before anything changes, so the current category and its cards
    // stay as they are.
    for (const HWCategory& c : HWCategory::AllCategories)
        if (c.name == name) known = &c;
    if (!known) {
        rig::Debug::LogError("The online shop has no category " + name);
        return;
    }
    // Must be tested before activeCategory is assigned: "NONE" marks that nothing was chosen yet,
    // so the transition plays for the first choice only.
    if (activeCategory.name == "NONE" && ScreenPanel)
        if (auto* a = ScreenPanel->GetComponent<rig::Animation>()) a->Play("ScreenTransitionUp");
    activeCategory = HWCategory(name);
    Show(hintPanel, false);
    if (HasFilters(*known)) {
        Show(FiltersButton, true);
        // A new filter is made for each selection, so choices made for another category, or
        // earlier for this one, do not carry over.
        activeFilters = HWFilter(*known);
    } else {
        Show(FiltersButton, false);
    }
    StartListing();
}

// The panel is placed under the scene's Canvas rather than under the shop window, which is why the
// window keeps a handle to it and removes it in OnDestroy.
void OnlineShopController::FilterButton() {
    HWCategory category(activeCategory.name);
    if (!HasFilters(category)) return;
    GameObject* canvas = GameObject::Find("Canvas");
    if (!Filters || !canvas) {
        rig::Debug::LogError("The online shop's filter panel cannot open here");
        return;
    }
    // At most one panel belongs to the window: a second press replaces the open one.
    if (GameObject* old = filterPanel_.get()) Destroy(old);
    GameObject* panel = GameObject::Instantiate(Filters.get(), canvas->transform());
    panel->SetName("OnlineShopFilters");
    filterPanel_ = panel;
    auto* filters = panel->GetComponent<HWFiltersController>();
    if (!filters) return;
    // The panel is not a child of the window, so its callback holds a handle and does nothing when
    // the shop is already gone.
    rig::Ref<OnlineShopController> self(this);
    filters->Initialize(category, [self](std::shared_ptr<HWFilter> chosen) {
        OnlineShopController* shop = self.get();
        if (!shop) return;
        // A null choice means no restrictions: the default filter replaces the previous one before
        // the category is listed again.
        shop->activeFilters = chosen ? *chosen : HWFilter();
        shop->StartListing();
    });
}

void OnlineShopController::StartListing() {
    // The earlier listing, if it is still making cards, stops here: its cards go with the
    // list, and the new listing alone fills it.
    if (listing_.IsRunning()) StopCoroutine(listing_);
    // This check follows the stop above, so a hidden window is left with no listing running. The
    // chosen category and filter are already stored and are kept.
    if (!gameObject()->activeInHierarchy()) {
        rig::Debug::LogError("The online shop lists nothing while its window is hidden");
        return;
    }
    listing_ = StartCoroutine(GenerateHWList(activeCategory));
}

// The category is taken by value because the coroutine outlives the call: its frame keeps its own
// copy, so a later change of activeCategory cannot alter the names or notices of this listing. The
// content stays hidden behind the loader until the cards are made.
rig::Routine OnlineShopController::GenerateHWList(HWCategory category) {
    if (!HWListContent) co_return;
    Show(HWListContent, false);
    Show(HWListLoader, true);
    Show(NoItemPanel, false);
    auto children = HWListContent->transform()->Children();
    // The old cards go at once, before the first wait, so cards of two listings do not stand in
    // the list together.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyImmediate((*it)->gameObject());
    co_await rig::EndOfFrame{};
    rig::Ref<OnlineShopController> self(this);
    // The list is taken once and holds shared pointers, so the entries stay valid across the
    // frames below. The filter is read here, after the wait, and later changes to it need a new
    // listing.
    const auto entries = Entries(category.name, activeFilters);
    // Without a card prefab the loop makes nothing, and the window ends on the empty notice.
    for (size_t i = 0; i < entries.size() && cardPrefab; ++i) {
        GameObject* go = GameObject::Instantiate(cardPrefab.get(), HWListContent->transform());
        go->SetName(category.name + " [" + std::to_string(i) + "]");
        if (auto* card = go->GetComponent<ShopFlex>()) {
            card->onBought = [self] {
                if (auto* s = self.get()) s->ShowBalance();
            };
            // This action closes the shop; the card runs it only once the wheel or the Santa game
            // has been opened, not after an ordinary purchase.
            card->Init(entries[i], [self] {
                if (auto* s = self.get()) s->Close();
            });
        }
        // One card is made per frame, which spreads the cost of a long category: 40 entries take
        // about 40 frames, during which the window still responds and StartListing can stop the
        // work.
        co_await rig::EndOfFrame{};
    }
    co_await rig::Wait{0.05f};
    co_await rig::EndOfFrame{};
    Show(HWListContent, true);
    FitToCards(HWListContent.get());
    Show(HWListLoader, false);
    // Counts the cards that were really made, not the entries, so the notice agrees with what the
    // player sees.
    const bool empty = HWListContent->transform()->childCount() == 0;
    Show(NoItemPanel, empty);
    if (empty) {
        SetLabel(NoItemPanel, "MainText", Format(NoItemPanelMainText, category.name));
        SetLabel(NoItemPanel, "Text", Format(NoItemPanelText, category.name));
    }
    rig::Debug::Log("The online shop lists " + std::to_string(entries.size()) + " entries of " +
                    category.name);
}

// Also covers a window destroyed without Close, for instance with its scene. The filter panel
// hangs under the Canvas and would otherwise outlive the shop.
void OnlineShopController::OnDestroy() {
    OnlineShopState::opened = false;
    if (GameObject* f = filterPanel_.get()) Destroy(f);
}

// The order matters to the openers: the flag is cleared and taps are switched on first, and
// onClose runs last, so an opener's callback has the final say and may switch taps off again.
void OnlineShopController::Close() {
    OnlineShopState::opened = false;
    // The window is destroyed here only when there is no animation component or the hide clip does
    // not play; otherwise the object still exists when the lines below run.
    if (auto* a = GetComponent<rig::Animation>(); !a || !a->Play("OnlineShopHide"))
        Destroy(gameObject());
    RayCastController::EnableRayCasts();
    // The callback may set a new one (an opener chaining back): take it first.
    if (auto action = std::move(onClose)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. This
        // happens before the call so that a callback set by the action is kept.
        onClose = nullptr;
        action();
    }
}

void OnlineShopController::ShowComingLater() {
    GameObject* canvas = GameObject::Find("Canvas");
    if (!comingLaterPrefab || !canvas) return;
    GameObject* notice =
        GameObject::Instantiate(comingLaterPrefab.get(), canvas->transform(), false);
    notice->SetName(comingLaterPrefab->name());
}

void OnlineShopController::SetPurchaseResultSuccess() {
    ShopFlex::SetPurchaseResultSuccess();
}

void OnlineShopController::SetPurchaseResultNoMoney() {
    ShopFlex::SetPurchaseResultNoMoney();
}

// ---- the card

namespace {

// The shop window holding a card, for the coming-later notice of a route not made yet.
OnlineShopController* ShopOf(rig::Component* card) {
    // The search starts at the card itself and climbs through its parents; null means the card is
    // used outside a shop window, and callers then show no notice.
    for (Transform* t = card->transform(); t; t = t->parent())
        if (auto* shop = t->gameObject()->GetComponent<OnlineShopController>()) return shop;
    return nullptr;
}

// Opens a window of the registry; false (logged) when it has no template yet.
bool OpenWindow(const std::string& alias) {
    // A thrown error and a null window both count as not opened, so a caller can fall back to the
    // coming-later notice.
    try {
        return PrefabsController::GetUI(alias) != nullptr;
    } catch (const std::exception& e) {
        rig::Debug::LogError("[" + alias + "] " + e.what());
        return false;
    }
}

}  // namespace

void ShopFlex::Init(const std::shared_ptr<Caseworks::Data::Item>& entry,
                    std::function<void()> afterClick) {
    if (!entry) {
        rig::Debug::LogError("A shop card was given no entry", gameObject());
        return;
    }
    // The base goes first because ButtonsDueToRarity, called at the end, reads the entry back
    // through Item().
    FlexHWButton::Init(entry);
    if (rig::Text* name = nameText.get()) name->SetText(entry->ShortName());
    // The details line is optional: a card template without that child simply shows no facts.
    if (Transform* t = transform()->Find("Details"))
        if (auto* label = t->gameObject()->GetComponent<rig::Text>())
            label->SetText(ChoosingFacts(*entry));
    if (rig::Button* b = itemBtn.get()) {
        // Earlier listeners are removed so that a card initialised twice does not open its menu
        // twice for one click.
        b->onClick.RemoveAllListeners();
        rig::Ref<ShopFlex> self(this);
        b->onClick.AddListener([self, afterClick] {
            if (auto* c = self.get()) c->OnItemClick(afterClick);
        });
    }
    // The callback can be moved only here, as the listener above has already taken its own copy.
    ButtonsDueToRarity(std::move(afterClick));
}

// Sets the label and action of the small buy button, which skips the context menu. An ordinary
// entry is bought as a single unit at once; the larger quantities go through OnItemClick.
void ShopFlex::ButtonsDueToRarity(std::function<void()> afterClick) {
    const auto& entry = Item();
    if (!entry || !buyBtn) return;
    rig::Ref<ShopFlex> self(this);
    const Rarity r = entry->rarity;
    if (Ordinary(r)) {
        if (buyBtnText)
            buyBtnText->SetText("<sprite name=\"USD\" tint=0> " +
                                FormatGeneral(entry->factoryPrice));
        buyBtn->onClick.RemoveAllListeners();
        buyBtn->onClick.AddListener([self] {
            if (auto* c = self.get()) c->Buy();
        });
    } else if (r == Rarity::Exclusive || r == Rarity::Innovation) {
        if (buyBtnText) buyBtnText->SetText("<sprite name=\"FortuneWheel\" tint=0>");
        buyBtn->onClick.RemoveAllListeners();
        buyBtn->onClick.AddListener([self, afterClick] {
            if (auto* c = self.get()) c->OpenWheel(afterClick);
        });
    } else if (r == Rarity::Santa) {
        // A Santa entry gets an empty label and no listener here; its way to the game is a click
        // on the card, handled in OnItemClick.
        if (buyBtnText) buyBtnText->SetText("");
    }
    // A Quantum entry keeps the template's label and no action.
}

void ShopFlex::OnItemClick(std::function<void()> additionalAction) {
    // The pointer is copied, not referenced, so the entry stays alive while the menu is built from
    // it.
    const auto entry = Item();
    if (!entry) return;
    rig::Ref<ShopFlex> self(this);
    const Rarity r = entry->rarity;
    // Each rarity group opens the menu in its own mode with a matching action. A Quantum entry
    // falls through all the branches, so clicking it does nothing.
    if (Ordinary(r)) {
        HWContextMenu(*entry, HWContextMenuMode::Purchase, [self] {
            ShopFlex* c = self.get();
            // The quantity is read when the player confirms, not when the menu opens, so it is the
            // number chosen last. Without a quantity control one unit is bought.
            MenuQuantityController* q = MenuQuantityController::Instance.get();
            if (c) c->BuyQuantity(q ? q->Quantity : 1);
        });
    } else if (r == Rarity::Exclusive || r == Rarity::Innovation) {
        HWContextMenu(*entry, HWContextMenuMode::GetInWheel, [self, additionalAction] {
            if (auto* c = self.get()) c->OpenWheel(additionalAction);
        });
    } else if (r == Rarity::Santa) {
        HWContextMenu(*entry, HWContextMenuMode::Santa, [self, additionalAction] {
            if (auto* c = self.get()) c->OpenSanta(additionalAction);
        });
    }
}

// The callback, which closes the shop, runs only when the wheel's window has opened. Otherwise the
// shop stays and shows the coming-later notice, so the player is not left without a window.
void ShopFlex::OpenWheel(const std::function<void()>& afterClick) {
    if (!OpenWindow("FortuneWheelPanel")) {
        if (auto* shop = ShopOf(this)) shop->ShowComingLater();
        return;
    }
    if (afterClick) afterClick();
}

void ShopFlex::OpenSanta(const std::function<void()>& afterClick) {
    GameObject* sc = GameObject::Find("Scene Controller");
    // The room controller is looked up at each click, and its absence is how any scene other than
    // the main room is recognised. As with the wheel, the shop then stays open.
    MainController* room = sc ? sc->GetComponent<MainController>() : nullptr;
    if (!room) {
        // Only the main room runs the Santa game.
        rig::Debug::Log("The Santa game opens from the main room only");
        if (auto* shop = ShopOf(this)) shop->ShowComingLater();
        return;
    }
    room->OpenSantaGamePanel();
    if (afterClick) afterClick();
}

void ShopFlex::SetPurchaseResultSuccess() {
    Notify(&Notifications::SuccessPurchase);
}

void ShopFlex::SetPurchaseResultNoMoney() {
    Notify(&Notifications::NoMoney);
}

bool ShopFlex::Buy() {
    return BuyUnits(1);
}

bool ShopFlex::BuyQuantity(int quantity) {
    // Keeps the count within 1 to 99: 0 becomes 1 and 150 becomes 99, so BuyUnits gets at least
    // one unit to sell.
    return BuyUnits(std::clamp(quantity, 1, 99));
}

// The entry's concrete type is known only at run time, so the stored types are tried in turn. The
// first one that fits makes the copy and the rest are skipped; null means that no stored type
// fits.
std::shared_ptr<Caseworks::Data::Item> ShopFlex::NewCopy() const {
    const auto& entry = Item();
    if (!entry) return nullptr;
    std::shared_ptr<Caseworks::Data::Item> copy;
    Caseworks::Data::ForEachStoredType([&](auto type) {
        if (!copy) copy = Fresh<typename decltype(type)::type>(entry);
    });
    return copy;
}

// All or nothing: the checks and the copying come before the payment, and every return of false
// leaves the workshop's inventory untouched. Only after BuyParts accepts do the workshop, the
// notice and onBought follow.
bool ShopFlex::BuyUnits(int quantity) {
    using Caseworks::User::UserOperations;
    const auto& entry = Item();
    // Repeats the rarity test of the buttons, so an entry meant for the wheel or the Santa game is
    // not sold for dollars whichever way this is reached.
    if (!entry || !Ordinary(entry->rarity)) return false;
    auto user = Caseworks::User::DataBaseController::localUser();
    if (!user || !user->currency || !user->GetInventory()) {
        rig::Debug::LogError("The shop has no player record to sell to");
        return false;
    }
    // Each unit is a separate copy with its own hash, so three units of one model are three
    // distinct parts in the inventory.
    std::vector<std::shared_ptr<Caseworks::Data::Item>> copies;
    for (int i = 0; i < quantity; ++i)
        if (auto copy = NewCopy()) copies.push_back(std::move(copy));
    // If the entry fits no stored type, NewCopy gives null each time: for a quantity of 3 the list
    // holds 0 copies, 0 differs from 3, and the purchase ends before any money moves.
    if (copies.size() != static_cast<size_t>(quantity)) {
        rig::Debug::LogError("The shop does not sell " + entry->ShortName());
        return false;
    }
    const auto bought =
        UserOperations::BuyParts(*user, Caseworks::User::Coin::USD, entry->factoryPrice, copies);
    if (!bought) {
        // Only a short balance is shown to the player; other refusals go to the log by name.
        if (bought.refusal == Caseworks::User::Refusal::NotEnoughMoney) {
            SetPurchaseResultNoMoney();
        } else {
            rig::Debug::LogWarning(std::string("The purchase was refused: ") +
                                   Caseworks::User::RefusalName(bought.refusal));
        }
        return false;
    }
    // In the workshop the parts join its working inventory too, unless that is already the
    // player's own (once a step-by-step build was stored): then once is enough.
    std::shared_ptr<Inventory> player = user->GetInventory();
    BuildingController* bc = BuildingController::Instance.get();
    // The scene name is checked as well as the instance, so a controller found outside the
    // building scene does not receive parts.
    const bool inWorkshop = bc && rig::World::Current().activeScene().name == "3DBuilding";
    Inventory* working =
        inWorkshop && &bc->Working() != player.get() ? &bc->ActiveInventory : nullptr;
    if (working)
        for (const auto& copy : copies)
            Caseworks::Data::ForEachStoredType([&, added = false](auto type) mutable {
                // The flag starts as false for each copy, since the lambda is made anew in the
                // outer loop. Once a list has accepted the part, the short circuit keeps it out of
                // the others.
                added = added || AddTo<typename decltype(type)::type>(copy, *working);
            });
    // Runs even when nothing was added above: if the workshop already works on the player's own
    // inventory, BuyParts has changed what it shows.
    if (inWorkshop) bc->ChangeActiveCategory();
    rig::Debug::Log("Bought " + std::to_string(quantity) + " x " + entry->ShortName());
    if (quantity == 1) rig::Debug::Log("Bought " + entry->ShortName());
    SetPurchaseResultSuccess();
    // Comes after the payment, so the window's callback reads the new balance from the player's
    // record.
    if (onBought) onBought();
    return true;
}

// ---- registration

void ShopsComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // Component and method names are registered as plain strings, apart from the C++ names.
    // Renaming a method in code does not rename it here, and whatever looks it up by name depends
    // on the string staying the same.
    ComponentTypes::Register<OnlineShopController>("OnlineShopController");
    Methods::Register<OnlineShopController>("OnlineShopController", "SelectCategory",
                                            &OnlineShopController::SelectCategory);
    Methods::Register<OnlineShopController>("OnlineShopController", "FilterButton",
                                            &OnlineShopController::FilterButton);
    Methods::Register<OnlineShopController>("OnlineShopController", "Close",
                                            &OnlineShopController::Close);
    ComponentTypes::Register<ShopFlex>("ShopFlex");
    ComponentTypes::Register<InventoryMenuController>();
    Methods::Register<InventoryMenuController>("InventoryMenuController", "SetActive",
                                               &InventoryMenuController::SetActive);
    ComponentTypes::Register<OSSelection>();
    Methods::Register<OSSelection>("OSSelection", "OpenShopForOS", &OSSelection::OpenShopForOS);
    Methods::Register<OSSelection>("OSSelection", "OpenShopForOSProgram",
                                   &OSSelection::OpenShopForOSProgram);
    Methods::Register<OSSelection>("OSSelection", "OpenShopFor3DBuilding",
                                   &OSSelection::OpenShopFor3DBuilding);
    InventoryComponents::Register();
    Caseworks::Shops::ShopComponents::Register();
    // The requirement help's shortcut: a new shop window on the category that helps, its tab
    // highlighted; with no category the shop opens with none chosen.
    HelpItem::shopOpener = [](const std::string& tab, const std::string& category) {
        // The list and the highlighted tab come from two separate arguments: category decides what
        // is listed, tab only which button is marked. The category is applied right after opening,
        // which Start allows for.
        OnlineShopController* shop = OnlineShopController::Open();
        if (!shop || category.empty()) return;
        shop->SelectCategory(category);
        if (auto* row = shop->gameObject()->GetComponentInChildren<InventoryMenuController>())
            row->SetActive(tab);
    };
}
