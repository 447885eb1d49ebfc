#pragma once
// Customer orders as kept in the player record: the open orders and how many may be open at
// once (3 for a new player, raised with the level up to 12). Requirement values are held in
// their JSON-read form (whole numbers, reals, texts, objects), so a requirement map is a map
// to untyped JSON.
// This folder may include game/core, game/catalogue and game/pcmodel.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/serial/Serial.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PCRequirementType.h"

namespace Caseworks::Data {

enum class OrderType : int { Create, Upgrade, OptimizeOS, Overclock, Quantum };
RIG_ENUM_NAMES(OrderType, Create, Upgrade, OptimizeOS, Overclock, Quantum)

using Requirements = nlohmann::ordered_map<PCRequirementType, rig::serial::Json>;

class RewardOrder {
public:
    float USD = 0;
    float EXP = 0;
    float REP = 0;

    RewardOrder() = default;
    RewardOrder(float usd, float exp, float rep) : USD(usd), EXP(exp), REP(rep) {}

    template <class V>
    void Fields(V& v) {
        v("USD", USD);
        v("EXP", EXP);
        v("REP", REP);
    }
};

class Order {
public:
    bool accepted = false;
    std::string orderHash;
    std::string customerName;
    int32_t customerAvatarID = 0;
    OrderType orderType = OrderType::Create;
    Requirements requirements;
    std::shared_ptr<PC> pcObject;
    RewardOrder reward;

    template <class V>
    void Fields(V& v) {
        v("accepted", accepted);
        v("orderHash", orderHash);
        v("customerName", customerName);
        v("customerAvatarID", customerAvatarID);
        v("orderType", orderType);
        v("requirements", requirements);
        v("pcObject", pcObject);
        v("reward", reward);
    }
};

class OrdersSystem {
public:
    std::vector<Order> orders;
    int32_t concurrentOrdersLimit = 3;

    bool HasQuantumOrder() const {
        for (const auto& o : orders)
            if (o.orderType == OrderType::Quantum) return true;
        return false;
    }

    template <class V>
    void Fields(V& v) {
        v("orders", orders);
        v("concurrentOrdersLimit", concurrentOrdersLimit);
    }
};

}  // namespace Caseworks::Data
