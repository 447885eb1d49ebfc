/*
 * Brings new orders into the player's record while the game runs and announces them. Start keeps
 * one instance alive across scenes, schedules the quantum order for after the tutorial, starts the
 * Arrival loop and installs the popup as the onOrderCome handler. Arrival waits, checks the limit
 * and calls AddOrder, which stores the order first and then calls the handler. RestoreDefaultEvent
 * puts the popup back once the handler has been replaced. A tap on the popup leads to the orders
 * panel, through a scene load if needed.
 */
#include "game/orders/OrderSystemController.h"

#include <string>
#include <type_traits>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/core/json/JSON.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/room/MainController.h"
#include "game/user/DataBaseController.h"
#include "game/user/GameLoading.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::HardWareDB;
using Caseworks::Data::Order;
using Caseworks::Data::OrdersSystem;
using Caseworks::Data::OrderType;
using Caseworks::Data::PC;
using Caseworks::Data::PCRequirementType;
using Caseworks::Data::Rarity;
using Caseworks::User::DataBaseController;

namespace {

// A fresh owned copy of the first catalogue entry of quantum rarity, or null.
template <class T>
std::shared_ptr<T> FirstQuantum(const std::vector<std::shared_ptr<T>>& list) {
    for (const auto& e : list)
        if (e && e->rarity == Rarity::Quantum) {
            // The trip through JSON makes a separate part, so the new hash and wear do not touch
            // the shared catalogue entry.
            auto copy = std::make_shared<T>(JSON::UFrom<T>(JSON::UTo(*e)));
            copy->hwHash = EditorHelper::createUserHash(5);
            copy->wear = 100;
            return copy;
        }
    return nullptr;
}

template <class T>
void AddQuantum(std::vector<std::shared_ptr<T>>& slots,
                const std::vector<std::shared_ptr<T>>& list) {
    // Adds nothing when the catalogue has no quantum part of this kind, so the list never receives
    // a null.
    if (auto part = FirstQuantum(list)) slots.push_back(part);
}

using CardParts::Child;

int ActiveScene() {
    return rig::SceneManager::GetActiveScene().buildIndex;
}

}  // namespace

// Comes already accepted, so it skips the Accept step. Its reward is zero because CompleteQuantum
// pays by itself, and its fixed hash lets Start see whether the record already holds it.
Order OrderSystemController::QuantumOrder() {
    Order order;
    order.accepted = true;
    order.customerName = "ARVO TANNIK";
    order.customerAvatarID = 25;
    order.orderType = OrderType::Quantum;
    order.orderHash = OrdersSystem::kQuantumOrderHash;
    auto pc = std::make_shared<PC>();
    // A single slot is one pointer and the others are lists, so the branch must be chosen at
    // compile time: neither assignment would compile for the other sort. A single slot becomes
    // null when the catalogue has no quantum part for it.
    Caseworks::Data::ForEachPartKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<typename K::Type, Caseworks::Data::HDD>)
            return;  // a quantum computer has no hard disk
        else if constexpr (K::single)
            (*pc).*K::inPC = FirstQuantum(*K::inCatalogue);
        else
            AddQuantum((*pc).*K::inPC, *K::inCatalogue);
    });
    order.pcObject = pc;
    order.requirements[PCRequirementType::Quantum] = "";
    order.reward = Caseworks::Data::RewardOrder(0, 0, 0);
    return order;
}

void OrderSystemController::Start() {
    // A second object with this tag removes itself before it starts an arrival loop; two loops
    // would bring orders twice as often. The count includes this object, hence more than 1.
    // Untagged objects skip the test, as that tag is shared by unrelated ones.
    const std::string& myTag = gameObject()->tag();
    if (!myTag.empty() && myTag != "Untagged" &&
        rig::GameObject::FindGameObjectsWithTag(myTag).size() > 1) {
        rig::Object::Destroy(gameObject());
        return;
    }
    // Orders go on arriving in every scene of the game.
    rig::Object::DontDestroyOnLoad(gameObject());
    auto user = DataBaseController::localUser();
    if (user && user->orders && !user->quantumOrderDone &&
        !user->orders->Find(OrdersSystem::kQuantumOrderHash)) {
        // Both functions fetch the local user anew, so a user replaced during the wait is not held
        // on to.
        TimeService::WaitUntil(
            [] {
                auto u = DataBaseController::localUser();
                return u && u->tutorialPassed;
            },
            [] {
                auto u = DataBaseController::localUser();
                // The checks from before the wait are repeated, because the order may have been
                // added or completed meanwhile; without them it could enter the list twice.
                if (!u || !u->orders || u->quantumOrderDone ||
                    u->orders->Find(OrdersSystem::kQuantumOrderHash))
                    return;
                Caseworks::User::UserOperations::Edit(*u, [](Caseworks::User::User& r) {
                    // Goes to the front, ahead of the orders AddOrder appends. It counts towards
                    // the concurrent limit like any other, as Arrival compares the size of the
                    // whole list.
                    r.orders->orders.insert(r.orders->orders.begin(), QuantumOrder());
                });
            });
    }
    StartCoroutine(Arrival());
    SetDefaultEvent();
}

// Chosen afresh before each wait: an empty list, or no user, gives the fixed first interval,
// otherwise a random one in the range. A list emptied during a wait affects only the next wait.
float OrderSystemController::NextWait() const {
    auto user = DataBaseController::localUser();
    const bool none = !user || !user->orders || user->orders->orders.empty();
    return none ? firstOrderInterval : rig::Random::Range(minOrderInterval, maxOrderInterval);
}

rig::Routine OrderSystemController::Arrival() {
    for (;;) {
        // Waiting comes first in each round, so the `continue` below costs one interval instead of
        // spinning without a pause.
        co_await rig::Wait{NextWait()};
        auto user = DataBaseController::localUser();
        if (!user || !user->orders) continue;
        // With a limit of 3, two orders let a third in; at three the round passes and a new wait
        // begins. Switching arrivals off skips rounds but does not end the loop.
        if (int(user->orders->orders.size()) < user->orders->concurrentOrdersLimit &&
            OrderComingEnabled)
            AddOrder();
    }
}

// Does not test the limit or OrderComingEnabled itself; Arrival does so before calling. False
// means that the record was not changed.
bool OrderSystemController::AddOrder() {
    auto user = DataBaseController::localUser();
    if (!user || !user->orders) return false;
    // A record without stats draws orders as for level 1.
    const int level = user->stats ? user->stats->usrLvl.Level() : 1;
    auto order = user->orders->GenerateOrder(level, [](bool female) {
        using Caseworks::User::RandomNameGenerator;
        using Caseworks::User::Sex;
        return RandomNameGenerator::Generate(female ? Sex::Female : Sex::Male, 1);
    });
    if (!order) {
        rig::Debug::LogWarning("No order could be drawn this round");
        return false;
    }
    // Kept in the record, which is written before the order is announced.
    Caseworks::User::UserOperations::Edit(
        *user, [&](Caseworks::User::User& r) { r.orders->orders.push_back(*order); });
    // The handler gets the local copy, not the list's element, so it may change the list without
    // losing the order it is reading.
    if (onOrderCome) onOrderCome(*order);
    return true;
}

void OrderSystemController::SetDefaultEvent() {
    // The handler may outlive this component, so it holds a reference that it tests at each call
    // instead of a bare `this`.
    rig::Ref<OrderSystemController> self(this);
    onOrderCome = [self](const Order& order) {
        if (OrderSystemController* c = self.get()) c->ShowOrderPopup(order);
    };
}

// Finds the controller by its object's name. With none present the handler is cleared, which
// AddOrder accepts by announcing nothing.
void OrderSystemController::RestoreDefaultEvent() {
    rig::GameObject* go = rig::GameObject::Find(kObjectName);
    auto* c = go ? go->GetComponent<OrderSystemController>() : nullptr;
    if (c)
        c->SetDefaultEvent();
    else
        onOrderCome = nullptr;
}

void OrderSystemController::ShowOrderPopup(const Order& order) {
    rig::GameObject* tpl = OrderEventPanel.get();
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    // Without a template or canvas the popup is left out; the order is already in the record by
    // then.
    if (!tpl || !canvas) return;
    rig::GameObject* popup = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
    popup->SetName(tpl->name());
    if (rig::GameObject* a = Child(popup, "Avatar"))
        if (auto* img = a->GetComponent<rig::Image>())
            img->sprite = rig::Resources::Load<rig::Sprite>("Sprites/Avatars/" +
                                                            std::to_string(order.customerAvatarID));
    if (rig::GameObject* n = Child(popup, "UserName"))
        if (auto* t = n->GetComponent<rig::Text>()) t->SetText(order.customerName);
    if (rig::GameObject* d = Child(popup, "ShortDescription"))
        if (auto* t = d->GetComponent<rig::Text>())
            t->SetText(OrdersSystemHandler::ShortDescriptionOf(order.orderType));
    auto* button = popup->GetComponent<rig::Button>();
    if (ActiveScene() == kWorkshopScene) {
        // In the workshop the popup only informs.
        if (rig::GameObject* tap = Child(popup, "TapToOpenText")) tap->SetActive(false);
        if (button) button->onClick.RemoveAllListeners();
        return;
    }
    if (!button) return;
    rig::Ref<rig::GameObject> me(popup);
    button->onClick.AddListener([me] {
        if (rig::GameObject* p = me.get()) rig::Object::Destroy(p);
        // The scene is read at the tap, not when the popup was made, as another may have become
        // active since.
        if (ActiveScene() == kMainScene) {
            if (rig::GameObject* sc = rig::GameObject::Find("Scene Controller"))
                if (auto* m = sc->GetComponent<MainController>()) m->OpenOrdersPanelInfo();
            return;
        }
        // The panel cannot be opened before its scene exists, so the wish is left in a flag, set
        // ahead of the load so that it is in place when the main scene starts.
        MainController::OpenOrdersPanelOnStart = true;
        rig::SceneManager::LoadScene(kMainScene);
    });
}
