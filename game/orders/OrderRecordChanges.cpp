/*
 * Applies accepting, delivering and declining an order to the player record. Each operation looks
 * the order up by its hash, makes its checks and then changes the record through UserOperations.
 * Verify and CompleteQuantum share the same gates: a usable computer, every requirement met, and a
 * stored computer with the same hash. Accept puts a copy of the order's computer into the
 * inventory, and Decline later compares the inventory's computer with the one the order kept.
 */
#include "game/orders/OrderRecordChanges.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "game/pcmodel/PCChanges.h"
#include "game/pcmodel/PCRequirements.h"
#include "game/user/UserOperations.h"

namespace Caseworks::Orders {

using Caseworks::Data::HWSourceType;
using Caseworks::Data::OrderType;
using Caseworks::User::Coin;
using Caseworks::User::User;
using Caseworks::User::UserOperations;

namespace {

// Stops at the first requirement that fails; an order without requirements is met by any computer.
bool MeetsAll(const Order& order, const PC& pc) {
    for (const auto& [kind, value] : order.requirements)
        if (!Caseworks::Data::CheckRequirement(pc, kind, value)) return false;
    return true;
}

// The inventory's computer with this hash, or null.
std::shared_ptr<PC> StoredWithHash(User& user, const std::optional<std::string>& hash) {
    // Without a hash the search ends here, so a missing hash is never taken as a match for a
    // stored computer.
    if (!hash) return nullptr;
    for (const auto& c : user.GetInventory()->pc)
        if (c && c->hwHash == hash) return c;
    return nullptr;
}

// Paid means only that the gate is open here; nothing has been paid yet, and the callers go on to
// their own checks.
VerifyResult CheckComputer(const PC* pc) {
    if (!pc) return VerifyResult::NoComputer;
    if (pc->miningInfo.active) return VerifyResult::Mining;
    return VerifyResult::Paid;
}

// The caller must have found the order first, as u.orders is not tested. Pointers into the order
// list must not be used afterwards, so callers copy what they still need.
void RemoveOrder(User& user, const std::string& orderHash) {
    UserOperations::Edit(user, [&](User& u) { u.orders->Remove(orderHash); });
}

}  // namespace

std::shared_ptr<PC> CustomerPCInInventory(User& user, const Order& order) {
    if (!order.accepted || !order.pcObject) return nullptr;
    return StoredWithHash(user, order.pcObject->hwHash);
}

AcceptResult Accept(User& user, const std::string& orderHash) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order || order->accepted) return AcceptResult::NoOrder;
    // Looks the order up again inside the edit instead of relying on the pointer found before the
    // inventory was changed.
    auto markAccepted = [&] {
        UserOperations::Edit(user, [&](User& u) { u.orders->Find(orderHash)->accepted = true; });
    };
    // These orders bring no computer into the room, so its capacity does not matter.
    if (order->orderType == OrderType::Create || !order->pcObject) {
        markAccepted();
        return AcceptResult::Accepted;
    }
    // A player without property has capacity 0 and gets RoomFull even with an empty inventory,
    // since 0 >= 0. With capacity 3, two stored computers leave room and three do not.
    const int capacity = user.property ? user.property->maxCapacityPC : 0;
    if (int(user.GetInventory()->pc.size()) >= capacity) return AcceptResult::RoomFull;
    // The inventory's computer is the player's to change; the order keeps the one handed over.
    auto copy = order->pcObject->Copy();
    copy->SetPCSource(HWSourceType::GivenByTask);
    // The order is marked only after the computer is in, so a refused add leaves it open to be
    // accepted again.
    if (!UserOperations::AddComputer(user, copy)) return AcceptResult::NoOrder;
    markAccepted();
    return AcceptResult::Accepted;
}

VerifyResult Verify(User& user, const std::string& orderHash, const PC* pc) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    // An order is delivered only once taken.
    if (!order || !order->accepted) return VerifyResult::NoOrder;
    if (auto gate = CheckComputer(pc); gate != VerifyResult::Paid) return gate;
    if (!MeetsAll(*order, *pc)) return VerifyResult::Unmet;
    // Copied because the order is removed before its experience is paid.
    const auto reward = order->reward;
    // The removal needs the inventory's own shared pointer, which the raw `pc` cannot give.
    const auto delivered = StoredWithHash(user, pc->hwHash);
    const auto reputation = static_cast<int64_t>(reward.REP);
    // Everything that can be refused is asked before the first change, so a refusal leaves the
    // record untouched instead of taking the computer without paying. Any refusal is returned as
    // NoComputer.
    if (!delivered || !UserOperations::CanRemoveComputer(user, delivered) ||
        !UserOperations::CanEarn(user, Coin::USD, reward.USD) ||
        !UserOperations::CanChangeReputation(user, reputation))
        return VerifyResult::NoComputer;
    UserOperations::RemoveComputer(user, delivered);
    UserOperations::Earn(user, Coin::USD, reward.USD);
    UserOperations::ChangeReputation(user, reputation);
    UserOperations::Edit(user, [](User& u) { u.stats->companyGems += 0.200001f; });
    RemoveOrder(user, orderHash);
    // Last: a level reached pays its own reward and raises the order limit.
    UserOperations::AddExperience(user, static_cast<int64_t>(reward.EXP));
    return VerifyResult::Paid;
}

int DeclinePenalty(const Order& order, bool swapped) {
    // Truncation comes last: REP 25 accepted gives 12.5 and costs 12, while swapped it costs 50,
    // not 4 x 12 = 48.
    float penalty = order.reward.REP * (order.accepted ? 0.5f : 0.1f);
    if (swapped) penalty *= 4;
    return static_cast<int>(penalty);
}

DeclineResult Decline(User& user, const std::string& orderHash) {
    DeclineResult result;
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order) return result;
    // A full copy, since the accepted flag is still read after the order has left the list.
    const Order declined = *order;
    auto own = CustomerPCInInventory(user, declined);
    // Creation orders never count as swapped. For the others the changes the order allows are
    // passed along, so that requested work is not taken for a swap.
    if (declined.orderType != OrderType::Create && own && declined.pcObject)
        result.swapped =
            Caseworks::Data::IsStolenParts(*own, *declined.pcObject, declined.GetAllowedChanges());
    result.penalty = DeclinePenalty(declined, result.swapped);
    // The whole penalty is taken, even where it leaves the reputation below zero.
    UserOperations::ChargeReputationPenalty(user, result.penalty);
    RemoveOrder(user, orderHash);
    // The customer takes the computer back, with whatever was put into it.
    if (declined.accepted && own) UserOperations::RemoveComputer(user, own);
    result.declined = true;
    return result;
}

// Works like Verify but does not look at the accepted flag, and pays a fixed 20 bitcoin in place
// of the order's own reward.
VerifyResult CompleteQuantum(User& user, const std::string& orderHash, const PC* pc) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order) return VerifyResult::NoOrder;
    if (auto gate = CheckComputer(pc); gate != VerifyResult::Paid) return gate;
    if (!MeetsAll(*order, *pc)) return VerifyResult::Unmet;
    const auto delivered = StoredWithHash(user, pc->hwHash);
    if (!delivered || !UserOperations::CanRemoveComputer(user, delivered) ||
        !UserOperations::CanEarn(user, Coin::BTC, 20))
        return VerifyResult::NoComputer;
    UserOperations::RemoveComputer(user, delivered);
    RemoveOrder(user, orderHash);
    UserOperations::Earn(user, Coin::BTC, 20);
    // With the order gone from the list, this flag is what keeps OrderSystemController::Start from
    // adding it again.
    UserOperations::Edit(user, [](User& u) { u.quantumOrderDone = true; });
    return VerifyResult::Paid;
}

}  // namespace Caseworks::Orders
