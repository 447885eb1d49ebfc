#pragma once
// Order arrival (the scene object "OrderSystem"): an endless timed routine that waits, and
// while fewer orders are open than the player's limit and arrival is on, draws a new order,
// keeps it in the player record, saves, and announces it with the incoming-order popup (or
// with what the open orders panel put in its place). A round whose draw gives no order adds
// nothing and the routine goes on. Once the player has passed the tutorial the one quantum
// order is put at the top of the list, until it is completed.
//
// One arrival object exists at a time: a second one (by tag) removes itself. Main thread only.

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "game/user/records/orders/OrdersSystem.h"

class OrderSystemController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OrderSystemController";
    static constexpr const char* kObjectName = "OrderSystem";
    static constexpr int kWorkshopScene = 10;
    static constexpr int kMainScene = 1;

    float firstOrderInterval = 20;
    float minOrderInterval = 40;
    float maxOrderInterval = 90;
    rig::Ref<rig::GameObject> OrderEventPanel;

    static inline std::function<void(const Caseworks::Data::Order&)> onOrderCome;
    static inline bool OrderComingEnabled = true;
    static inline const bool kReset = rig::ProcessState::OnReset("OrderSystemController", [] {
        onOrderCome = nullptr;
        OrderComingEnabled = true;
    });

    template <class V>
    void Fields(V& v) {
        v("firstOrderInterval", firstOrderInterval);
        v("minOrderInterval", minOrderInterval);
        v("maxOrderInterval", maxOrderInterval);
        v("OrderEventPanel", OrderEventPanel);
    }

    void Start() override;

    // A new order for the local player into the open list, saved, then announced; false when
    // the draw gave none.
    bool AddOrder();
    // The announcement is this object's popup again.
    void SetDefaultEvent();
    // The incoming-order popup for an order, under "Canvas".
    void ShowOrderPopup(const Caseworks::Data::Order& order);

    static void OnOrderCome(std::function<void(const Caseworks::Data::Order&)> action) {
        onOrderCome = std::move(action);
    }
    // SetDefaultEvent on the object "OrderSystem"; without one, no announcement.
    static void RestoreDefaultEvent();
    static void DisableComing() { OrderComingEnabled = false; }
    static void EnableComing() { OrderComingEnabled = true; }

    // The quantum order: accepted, customer "ARVO TANNIK" with avatar 25, a computer of the
    // first quantum part of each list, one requirement and no reward of its own.
    static Caseworks::Data::Order QuantumOrder();
    // The wait before the next round: the first interval with no open order, else a random
    // time between the two bounds.
    float NextWait() const;

private:
    rig::Routine Arrival();
};
