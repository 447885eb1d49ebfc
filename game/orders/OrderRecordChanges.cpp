#include "game/orders/OrderRecordChanges.h"

#include <cstdint>

#include "game/pcmodel/PCChanges.h"
#include "game/pcmodel/PCRequirements.h"

namespace Caseworks::Orders {

using Caseworks::Data::HWSourceType;
using Caseworks::Data::OrderType;
using Caseworks::User::User;

namespace {

bool MeetsAll(const Order& order, const PC& pc) {
    for (const auto& [kind, value] : order.requirements)
        if (!Caseworks::Data::CheckRequirement(pc, kind, value)) return false;
    return true;
}

// Takes the hash by value: it may belong to a computer this removes.
void RemoveComputer(User& user, const std::string hash) {
    auto inv = user.GetInventory();
    std::erase_if(inv->pc, [&](const auto& c) { return c && c->hwHash && *c->hwHash == hash; });
}

VerifyResult CheckComputer(const PC* pc) {
    if (!pc) return VerifyResult::NoComputer;
    if (pc->miningInfo.active) return VerifyResult::Mining;
    return VerifyResult::Paid;
}

}  // namespace

std::shared_ptr<PC> CustomerPCInInventory(User& user, const Order& order) {
    if (!order.accepted || !order.pcObject || !order.pcObject->hwHash) return nullptr;
    for (const auto& c : user.GetInventory()->pc)
        if (c && c->hwHash == order.pcObject->hwHash) return c;
    return nullptr;
}

AcceptResult Accept(User& user, const std::string& orderHash) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order || order->accepted) return AcceptResult::NoOrder;
    if (order->orderType == OrderType::Create || !order->pcObject) {
        order->accepted = true;
        return AcceptResult::Accepted;
    }
    auto inv = user.GetInventory();
    const int capacity = user.property ? user.property->maxCapacityPC : 0;
    if (int(inv->pc.size()) >= capacity) return AcceptResult::RoomFull;
    // The inventory's computer is the player's to change; the order keeps the one handed over.
    auto copy = order->pcObject->Copy();
    copy->SetPCSource(HWSourceType::GivenByTask);
    inv->pc.push_back(copy);
    order->accepted = true;
    return AcceptResult::Accepted;
}

VerifyResult Verify(User& user, const std::string& orderHash, const PC* pc) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    // An order is delivered only once taken.
    if (!order || !order->accepted) return VerifyResult::NoOrder;
    if (auto gate = CheckComputer(pc); gate != VerifyResult::Paid) return gate;
    if (!MeetsAll(*order, *pc)) return VerifyResult::Unmet;
    const auto reward = order->reward;
    if (pc->hwHash) RemoveComputer(user, *pc->hwHash);
    if (user.currency) user.currency->SetUSD(user.currency->USD() + reward.USD);
    if (user.stats) {
        user.stats->reputation += static_cast<int32_t>(reward.REP);
        user.stats->companyGems += 0.200001f;
    }
    user.orders->Remove(orderHash);
    // Last: a level reached pays its own reward and raises the order limit.
    if (user.stats) user.stats->usrLvl.AddEXP(static_cast<int64_t>(reward.EXP));
    return VerifyResult::Paid;
}

int DeclinePenalty(const Order& order, bool swapped) {
    float penalty = order.reward.REP * (order.accepted ? 0.5f : 0.1f);
    if (swapped) penalty *= 4;
    return static_cast<int>(penalty);
}

DeclineResult Decline(User& user, const std::string& orderHash) {
    DeclineResult result;
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order) return result;
    const Order declined = *order;
    auto own = CustomerPCInInventory(user, declined);
    if (declined.orderType != OrderType::Create && own && declined.pcObject)
        result.swapped =
            Caseworks::Data::IsStolenParts(*own, *declined.pcObject, declined.GetAllowedChanges());
    result.penalty = DeclinePenalty(declined, result.swapped);
    if (user.stats) user.stats->reputation -= result.penalty;
    user.orders->Remove(orderHash);
    // The customer takes the computer back, with whatever was put into it.
    if (declined.accepted && declined.orderType != OrderType::Create && declined.pcObject &&
        declined.pcObject->hwHash)
        RemoveComputer(user, *declined.pcObject->hwHash);
    result.declined = true;
    return result;
}

VerifyResult CompleteQuantum(User& user, const std::string& orderHash, const PC* pc) {
    Order* order = user.orders ? user.orders->Find(orderHash) : nullptr;
    if (!order) return VerifyResult::NoOrder;
    if (auto gate = CheckComputer(pc); gate != VerifyResult::Paid) return gate;
    if (!MeetsAll(*order, *pc)) return VerifyResult::Unmet;
    if (pc->hwHash) RemoveComputer(user, *pc->hwHash);
    user.orders->Remove(orderHash);
    if (user.currency) user.currency->SetBTC(user.currency->BTC() + 20);
    user.quantumOrderDone = true;
    return VerifyResult::Paid;
}

}  // namespace Caseworks::Orders
