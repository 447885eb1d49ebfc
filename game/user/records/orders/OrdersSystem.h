#pragma once
// Customer orders as kept in the player record: the open orders and how many may be open at
// once (3 for a new player, raised with the level up to 12). Requirement values are held in
// their JSON-read form (whole numbers, reals, texts, objects), so a requirement map is a map
// to untyped JSON.
//
// GenerateOrder draws a new order for a player of a given level: its type by the level, a
// customer, one to four requirements read off a random computer of the catalogue and a reward
// priced from that computer or from the work asked. The record sits below the player record,
// so the level and the customer's first name come from the caller.
// This folder may include game/core, game/catalogue and game/pcmodel.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/Serial.h"
#include "game/catalogue/HWCategory.h"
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

    // The part kinds that this order's requirements let the player replace in the
    // customer's computer, kind by kind in map order (a kind may come more than once).
    std::vector<HWCategory> GetAllowedChanges() const;
};

// A first name for a customer of the given sex.
using CustomerNames = std::function<std::string(bool female)>;

class OrdersSystem {
public:
    static constexpr const char* kQuantumOrderHash = "QUANTUM_ORDER_QO";

    std::vector<Order> orders;
    int32_t concurrentOrdersLimit = 3;

    // A new order for a player of `level`, in no list yet and sharing nothing with what it was
    // made from (a JSON write and read), or none when the catalogue gives no random computer.
    // Always ends: a requirement kind that cannot apply to the computer, or whose catalogue
    // lookup finds nothing, is left out, and the order may then carry fewer kinds; when no
    // kind at all applies there is no order either.
    std::optional<Order> GenerateOrder(int level, const CustomerNames& names) const;
    // The same on a given random computer R.
    static std::optional<Order> GenerateOrder(int level, const CustomerNames& names, const PC& R);
    // The system an order asks for or an upgrade customer's computer runs: one of the
    // catalogue's systems or the built-in Linux, at random, except MACOS CATALINA, which an
    // INTOL computer without RMD-free graphics gets one time in three (when the catalogue has
    // it).
    static OS GenerateOS(const Order& order, const PC& R);

    // The open order with this hash, or null.
    Order* Find(const std::string& orderHash);
    // Removes every open order with this hash; whether one was there.
    bool Remove(const std::string& orderHash);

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
