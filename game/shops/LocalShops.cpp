/*
 * Runs timed shops, each stocked at random from one manufacturer, and the screen that sells from
 * them. LocalShopsController keeps the shops across scene changes and ticks them; once a shop's
 * delay has passed it draws new stock and calls the single action the open screen has registered.
 * LocalShopController lays the offers out in boxes, and a tap leads through the detail card to a
 * purchase, which charges the player before the piece leaves the stock. Offers are matched by the
 * part's address, so a card opened before a restock cannot sell a piece that is gone.
 */
#include "game/shops/LocalShops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Physics.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/ButtonLoading.h"
#include "game/core/ui/Notifications.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/pcmodel/Inventory.h"
#include "game/shops/ShopComponents.h"
#include "game/user/DataBaseController.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Shops {

using Data::HWProduct;

namespace {

constexpr int kWorldMapScene = 5;

// A factor on the price, not an amount taken off: 0.8 turns 200 into 160. Without a game
// controller it is 1, the full price.
float WorldShopDiscount() {
    GameController* gc = GameController::GetGameControllerInstance();
    return gc ? gc->WorldShopDiscount : 1.0f;
}

// An owned copy of a catalogue entry: its current state, wear 100, a hash of its own.
template <class T>
std::shared_ptr<T> OwnedCopy(const std::shared_ptr<T>& entry) {
    // The copy passes through a throwaway inventory so that AddItem prepares it as it would a part
    // the player receives. The catalogue's entry is not touched, and an item that did not reach
    // the list gives null.
    Data::Inventory scratch;
    scratch.AddItem(std::make_shared<T>(*entry));
    auto& list = scratch.ListOf<T>();
    return list.empty() ? nullptr : list.back();
}

// A purchase is already complete when its notice opens, so a window that fails is logged and must
// not unwind the caller.
void Notify(void (*notice)()) {
    try {
        notice();
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("The local shop's notice cannot open: ") + e.what());
    }
}

std::string TwoDigits(long long v) {
    // Large enough for the longest 64-bit number with its sign and terminator, 21 characters. A
    // value of 7 becomes "07"; longer numbers are not cut.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

// ---- LocalShop

LocalShop::LocalShop(std::string manufacturer_, std::chrono::seconds delay, int limit)
    : manufacturer(std::move(manufacturer_)),
      lastRestoringTime(rig::Clock::Now()),
      timeRestoringDelay(delay),
      limitItemsCount(limit) {
    // The shop has stock as soon as it exists. No action can be registered yet, so this first fill
    // calls nobody.
    Restore();
}

void LocalShop::Restore() {
    ForEachList([](auto& list, int) { list.clear(); });
    const Data::ItemStack bag = Data::HardWareDB::GetItemsStackByManufacturer(manufacturer);
    // The nine drawable categories the bag holds; paste is never drawn.
    std::vector<int> kinds;
    Data::ForEachPartKind([&](const auto& kind) {
        // Only categories with at least one part are listed, so the draws below never index an
        // empty list.
        if (!(bag.*std::decay_t<decltype(kind)>::inStack).empty())
            kinds.push_back(static_cast<int>(kind.index));
    });
    // The upper bound is excluded, as the index draws below also rely on: a limit of 10 gives 0 to
    // 9 offers, so a restock can leave the shop empty. No parts or a limit of 0 or less also gives
    // none.
    const int n =
        kinds.empty() || limitItemsCount <= 0 ? 0 : rig::Random::Range(0, limitItemsCount);
    // The drawn entries per category, each the catalogue's object (one may come twice).
    Data::ItemStack drawn;
    for (int i = 0; i < n; ++i) {
        // The category is drawn first and the part second, so categories are equally likely
        // however many parts they hold. With three categories, a part in one that holds two has a
        // chance of 1/3 times 1/2, or 1/6, per draw.
        const int kind = kinds[static_cast<size_t>(rig::Random::Range(0, int(kinds.size())))];
        // Turns the drawn number back into a row of the kinds table, because the list's element
        // type must be known at compile time.
        Data::WithPartKind(static_cast<std::size_t>(kind), [&](const auto& row) {
            constexpr auto list = std::decay_t<decltype(row)>::inStack;
            const auto& from = bag.*list;
            (drawn.*list)
                .push_back(from[static_cast<size_t>(rig::Random::Range(0, int(from.size())))]);
        });
    }
    // Read once per restock, so prices stay fixed until the next one even if the factor changes.
    const float discount = WorldShopDiscount();
    Data::ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        auto& products = Products<T>();
        // Offers end up in the table's order of kinds, not the order drawn. An entry drawn twice
        // becomes two separate copies, which lets InStock and Take tell them apart by address.
        for (const auto& entry : drawn.*std::decay_t<decltype(kind)>::inStack)
            if (auto copy = OwnedCopy(entry))
                products.emplace_back(entry->factoryPrice * discount, std::move(copy));
    });
    // Called last, so the screen that redraws itself from here finds the new stock complete.
    if (restoreAction_) {
        auto action = restoreAction_;  // the action may clear itself
        action();
    }
}

void LocalShop::Tick(rig::WallTime now) {
    // However late the tick, there is one restock and the delay starts again from now: with a 60
    // second delay and 200 seconds gone, the shop restocks once and next in 60 seconds.
    if (now - lastRestoringTime < timeRestoringDelay) return;
    Restore();
    lastRestoringTime = now;
}

LocalShop::Seconds LocalShop::RemainingTimeToRestore(rig::WallTime now) const {
    const Seconds left = Seconds(timeRestoringDelay) - (now - lastRestoringTime);
    // An overdue shop reports zero until its next tick, never a negative time.
    return left.count() < 0 ? Seconds(0) : left;
}

int LocalShop::Count() const {
    int n = 0;
    // ForEachList is not const, hence the cast; the lambda takes each list as const and changes
    // nothing.
    const_cast<LocalShop*>(this)->ForEachList(
        [&](const auto& list, int) { n += int(list.size()); });
    return n;
}

bool LocalShop::InStock(const Data::Item* part) const {
    bool found = false;
    const_cast<LocalShop*>(this)->ForEachList([&](const auto& list, int) {
        // Compares addresses, not models, so an identical part from another draw does not count.
        // Null is never in stock.
        for (const auto& o : list) found = found || (part && o.hardWare.get() == part);
    });
    return found;
}

bool LocalShop::Take(const Data::Item* part) {
    bool taken = false;
    ForEachList([&](auto& list, int) {
        // The walk goes on through the other lists after a hit, so this test keeps it to one
        // removal. Erasing shifts the list's offers, so callers should hold copies, not references
        // into it.
        if (taken || !part) return;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& o) { return o.hardWare.get() == part; });
        if (it == list.end()) return;
        list.erase(it);
        taken = true;
    });
    return taken;
}

// ---- LocalShopsController

void LocalShopsController::Awake() {
    const std::string& myTag = gameObject()->tag();
    // The search counts this object too, so more than one means another is already there. The
    // duplicate leaves before InitializeShops, which would otherwise empty the shared map and
    // restart every timer. An untagged object skips this test.
    if (!myTag.empty() && myTag != "Untagged" &&
        rig::GameObject::FindGameObjectsWithTag(myTag).size() > 1) {
        rig::Object::Destroy(gameObject());
        return;
    }
    // One set of shops and timers for the whole run.
    rig::Object::DontDestroyOnLoad(gameObject());
    InitializeShops();
}

void LocalShopsController::InitializeShops() {
    localShops.clear();
    // A delay below one second is raised to one, since zero would restock on every update. Two
    // configs with the same manufacturer leave only the later shop.
    for (const auto& config : shopConfigs)
        localShops[config.manufacturer] = std::make_shared<LocalShop>(
            config.manufacturer, std::chrono::seconds(std::max(1, config.timeRestoringDelay)),
            config.limitItemsCount);
    running_ = true;
}

void LocalShopsController::Update() {
    if (!running_) return;
    // One reading of the clock serves all shops, so they are judged at the same moment.
    const rig::WallTime now = rig::Clock::Now();
    // A restock may open a window and so change the map; step a snapshot.
    std::vector<std::shared_ptr<LocalShop>> shops;
    for (const auto& [name, shop] : localShops) shops.push_back(shop);
    for (const auto& shop : shops) shop->Tick(now);
}

std::shared_ptr<LocalShop> LocalShopsController::GetShopByManufacturer(
    const std::string& manufacturer) {
    // An unknown manufacturer gives null, and callers must cope: the screen then runs with zero
    // counters, empty boxes and a timer at "00:00".
    auto it = localShops.find(manufacturer);
    if (it != localShops.end()) return it->second;
    rig::Debug::Log("[Local Shops Controller] Shop <" + manufacturer + "> NOT FOUND!");
    return nullptr;
}

// ---- LocalShopController

void LocalShopController::Start() {
    // The shop must be found first, as the counters, the timer and the boxes all read it.
    shop_ = LocalShopsController::GetShopByManufacturer(activeManufacturer);
    UpdateManufacturerIcons();
    UpdateHWCounters();
    StartCoroutine(TimeUpdator());
    if (shop_) {
        // The shop outlives this screen, so its action holds a Ref and checks it instead of
        // keeping a bare pointer.
        rig::Ref<LocalShopController> self(this);
        shop_->OnShopRestore([self] {
            LocalShopController* c = self.get();
            if (!c) return;
            c->UpdateHWCounters();
            c->UpdateHWProducts();
            c->SetPurchaseResultShopRestored();
        });
    }
    UpdateHWProducts();
    auto user = User::DataBaseController::localUser();
    if (personImage && user)
        personImage->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Persons/" + std::to_string(user->avatarId));
}

void LocalShopController::Update() {
    if (rig::Input::GetKeyDown(rig::KeyCode::Escape)) LoadPreviousScene();
}

void LocalShopController::OnDestroy() {
    // Without this the shop would keep an action for a screen that no longer exists.
    if (shop_) shop_->ClearAction();
}

void LocalShopController::UpdateManufacturerIcons() {
    for (const auto* panel : {&MainManufacturerIconsPanel, &RoomManufacturerIcon}) {
        if (!*panel) continue;
        rig::Transform* t = (*panel)->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            rig::GameObject* child = t->GetChild(i)->gameObject();
            // Exactly the children named after the manufacturer are shown, so icon objects must
            // carry the same spelling as the shop's config.
            child->SetActive(child->name() == activeManufacturer);
        }
    }
}

rig::Ref<rig::Text>& LocalShopController::CounterOf(std::size_t index) {
    // The position is the kind's index in the table. Positions 5 and 6, hard disks and SSDs, share
    // one label. The index is not checked here, so it must come from the table.
    rig::Ref<rig::Text>* const labels[] = {&CounterCASE, &CounterMB,   &CounterCPU,  &CounterRAM,
                                           &CounterVC,   &CounterDISK, &CounterDISK, &CounterPS,
                                           &CounterCOOL, &CounterTG};
    static_assert(std::size(labels) == Data::kPartKindCount + 1,
                  "every kind and the paste has its counter");
    static_assert(Data::KindOf<Data::SSD>().index == Data::KindOf<Data::HDD>().index + 1 &&
                      Data::KindOf<Data::ThermalGrease>().index == Data::kPartKindCount,
                  "the counters follow the kinds table's categories");
    return *labels[index];
}

const std::vector<rig::Ref<rig::GameObject>>& LocalShopController::ModelsOf(
    std::size_t index) const {
    // Uses the same positions as CounterOf, but the two kinds of drive have separate models.
    const std::vector<rig::Ref<rig::GameObject>>* const models[] = {
        &caseModels, &mbModels,  &cpuModels, &ramModels,  &vcModels,
        &hddModels,  &ssdModels, &psModels,  &coolModels, &tgModels};
    static_assert(std::size(models) == Data::kPartKindCount + 1,
                  "every kind and the paste has its shelf's models");
    return *models[index];
}

void LocalShopController::UpdateHWCounters() {
    // Each label shows the offers of its kinds, the drives' together, in the table's order.
    std::vector<std::pair<rig::Ref<rig::Text>*, size_t>> shown;
    auto add = [&](std::size_t index, size_t n) {
        rig::Ref<rig::Text>* label = &CounterOf(index);
        // Labels are compared by address and their counts added up: two hard disks and three SSDs
        // give one entry of 5. Writing each kind straight to its label would leave only the last
        // count.
        for (auto& [known, count] : shown)
            if (known == label) {
                count += n;
                return;
            }
        shown.emplace_back(label, n);
    };
    if (shop_)
        shop_->ForEachList([&](auto& list, int category) { add(size_t(category), list.size()); });
    else
        Data::ForEachOwnedKind([&](const auto& kind) { add(kind.index, 0); });
    for (const auto& [label, count] : shown)
        if (*label) (*label)->SetText(std::to_string(count));
}

rig::Routine LocalShopController::TimeUpdator() {
    for (;;) {
        if (TimeCounter) {
            const long long left =
                shop_ ? static_cast<long long>(shop_->RemainingTimeToRestore().count()) : 0;
            // With 125 seconds left the label reads "02:05". Fractions of a second were dropped by
            // the cast above.
            TimeCounter->SetText(TwoDigits(left / 60 % 60) + ":" + TwoDigits(left % 60));
        }
        co_await rig::Wait{0.5f};
    }
}

void LocalShopController::UpdateHWProducts() {
    // Every box is emptied first, its click handler as well as its model, so a box left without an
    // offer cannot open the card of a piece already sold.
    for (auto& box : productBoxes) {
        if (!box) continue;
        if (auto* c = box->GetComponent<ProductBoxController>()) c->onMouseClick = nullptr;
        if (box->transform()->childCount() > 0)
            rig::Object::DestroyImmediate(box->transform()->GetChild(0)->gameObject());
    }
    if (!shop_) return;
    size_t next = 0;
    rig::Ref<LocalShopController> self(this);
    shop_->ForEachList([&](auto& list, int category) {
        for (const auto& offer : list) {
            // The position runs on across all the lists, so once the boxes are used up each
            // remaining list returns at once and its offers are not displayed, though they stay in
            // stock.
            if (next >= productBoxes.size()) return;
            rig::GameObject* box = productBoxes[next++].get();
            if (!box || !offer.hardWare) continue;
            const auto& templates = ModelsOf(size_t(category));
            const int index = offer.hardWare->prefabIndex;
            // The part's model number is checked against the templates; a bad or empty one only
            // costs the model, and the box can still be tapped.
            if (index >= 0 && size_t(index) < templates.size() && templates[size_t(index)]) {
                rig::GameObject* model =
                    rig::GameObject::Instantiate(templates[size_t(index)].get(), box->transform());
                const float scale =
                    size_t(category) < modelScales.size() ? modelScales[size_t(category)] : 1.0f;
                model->transform()->SetLocalScale(model->transform()->localScale() * scale);
                // The box takes the taps, not the model's own colliders.
                for (auto* collider : model->GetComponentsInChildren<rig::Collider>(true))
                    collider->SetEnabled(false);
            } else {
                rig::Debug::LogWarning("The local shop has no model " + std::to_string(index) +
                                       " for " + offer.hardWare->ShortName());
            }
            if (auto* c = box->GetComponent<ProductBoxController>()) {
                // The handler needs its own copy because a restock or sale can change the list
                // while the card is open. The copy points to the same part, so the stock check by
                // address still works.
                const auto held = offer;  // the offer itself, shared
                c->onMouseClick = [self, held] {
                    if (!self) return;
                    // Taps must not reach the boxes behind the open card; BuyPart turns them on
                    // again.
                    RayCastController::DisableRayCasts();
                    HWContextMenu(held, [self, held] {
                        if (LocalShopController* s = self.get()) s->Buy(held);
                    });
                };
            }
        }
    });
}

bool LocalShopController::BuyPart(const Data::Item* offered, float price,
                                  std::shared_ptr<Data::Item> bought) {
    // Done before any check, so every way out of the purchase leaves the boxes tappable.
    RayCastController::EnableRayCasts();
    if (!shop_ || !shop_->InStock(offered)) {
        // A card left open after its piece was sold (or restocked away) sells nothing.
        rig::Debug::LogWarning("The local shop's piece is sold out");
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("localShopSoldOut"));
        return false;
    }
    auto user = User::DataBaseController::localUser();
    if (!user) {
        rig::Debug::LogError("The local shop has no player record to sell to");
        return false;
    }
    if (!bought) return false;
    const auto result = User::UserOperations::BuyPart(*user, User::Coin::USD, price, bought);
    if (!result) {
        // Only a lack of money is told to the player; other refusals go to the log. In both cases
        // the piece stays in stock.
        if (result.refusal == User::Refusal::NotEnoughMoney) {
            SetPurchaseResultNoMoney();
        } else {
            rig::Debug::LogWarning(std::string("The local shop's sale was refused: ") +
                                   User::RefusalName(result.refusal));
        }
        return false;
    }
    // Taken only after the payment succeeded, and before the boxes are rebuilt, or the sold piece
    // would be put on display again.
    shop_->Take(offered);
    rig::Debug::Log("Bought in the local shop: " + bought->ShortName());
    UpdateHWProducts();
    SetPurchaseResultSuccess();
    return true;
}

void LocalShopController::Restore() {
    // Without a connection the button is left untouched, so the player can press it again later.
    if (!GameController::InternetIsAvailable()) {
        PopupDialog::Show(PopupType::Error, LanguageTranslator::TranslateByKey("noInternetError"));
        return;
    }
    if (!RestoreButton) return;
    if (auto* loading = RestoreButton->GetComponent<ButtonLoading>()) loading->StartLoading();
    if (auto* b = RestoreButton->GetComponent<rig::Button>()) b->SetInteractable(false);
}

void LocalShopController::LoadPreviousScene() {
    // Cleared before the load begins, so a restock during the change of scene does not redraw a
    // screen that is going away.
    if (shop_) shop_->ClearAction();
    rig::SceneManager::LoadScene(kWorldMapScene);
}

void LocalShopController::SetPurchaseResultLoading() {
    RayCastController::EnableRayCasts();
}

void LocalShopController::SetPurchaseResultSuccess() {
    RayCastController::EnableRayCasts();
    Notify(&Notifications::SuccessPurchase);
}

void LocalShopController::SetPurchaseResultNoMoney() {
    RayCastController::EnableRayCasts();
    Notify(&Notifications::NoMoney);
}

void LocalShopController::SetPurchaseResultShopRestored() {
    // Unlike the purchase results, this leaves ray casts alone: a restock can happen while a card
    // is open, and the boxes behind it must stay out of reach.
    Notify(&Notifications::ShopRestored);
}

void LocalShopsComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    ComponentTypes::Register<LocalShopsController>();
    ComponentTypes::Register<LocalShopController>();
    // Only these two are reachable by name; purchases start from the click handlers set in
    // UpdateHWProducts.
    Methods::Register<LocalShopController>("Restore", &LocalShopController::Restore);
    Methods::Register<LocalShopController>("LoadPreviousScene",
                                           &LocalShopController::LoadPreviousScene);
}

}  // namespace Caseworks::Shops
