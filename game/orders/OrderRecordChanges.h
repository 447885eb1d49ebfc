#pragma once
// What taking, delivering and declining a customer order changes in the player record, each a
// check and then the change through the record's operations (which mark it for the one save
// point), in one place: the orders panel calls these. Nothing here touches a window or a scene.
//
//   Accept   a creation order is marked accepted; any other brings the customer's computer
//            into the inventory as a copy of its own (the order keeps the computer as handed
//            over, which a decline compares against), when the room has space.
//   Verify   an accepted order with every requirement met on the given computer: the
//            computer leaves the inventory, the reward is paid (dollars, experience,
//            reputation, a fifth of a company gem and a little more) and the order is gone.
//   Decline  costs a tenth of the order's reputation before accepting, half after, four
//            times that when the customer's computer comes back with parts swapped that the
//            order did not ask to change; an accepted customer's computer leaves the inventory.
//            A computer no longer in the inventory counts as not swapped. The record keeps
//            reputation at zero or more, so a decline takes at most what is left.
//   CompleteQuantum  the quantum order on a computer of quantum parts pays 20 bitcoin, once.
// Main thread only.

#include <memory>
#include <string>

#include "game/user/User.h"

namespace Caseworks::Orders {

using Caseworks::Data::Order;
using Caseworks::Data::PC;

enum class AcceptResult { Accepted, RoomFull, NoOrder };
AcceptResult Accept(Caseworks::User::User& user, const std::string& orderHash);

enum class VerifyResult { Paid, NoComputer, Mining, Unmet, NoOrder };
// `pc` is the computer the player chose (or the customer's computer in the inventory).
VerifyResult Verify(Caseworks::User::User& user, const std::string& orderHash, const PC* pc);

struct DeclineResult {
    bool declined = false;
    bool swapped = false;
    int penalty = 0;  // the reputation the decline costs (taken down to zero at most)
};
DeclineResult Decline(Caseworks::User::User& user, const std::string& orderHash);

// The customer's computer of an accepted order in the inventory, found by its hash; null when
// the order is not accepted, carries no computer or the computer is gone.
std::shared_ptr<PC> CustomerPCInInventory(Caseworks::User::User& user, const Order& order);

// The reputation a decline costs: REP x 0.5 accepted, x 0.1 not yet, x 4 swapped, truncated.
int DeclinePenalty(const Order& order, bool swapped);

// The quantum order: when every requirement holds on `pc`, the computer leaves the inventory,
// the order is removed, 20 bitcoin are added and quantumOrderDone is set.
VerifyResult CompleteQuantum(Caseworks::User::User& user, const std::string& orderHash,
                             const PC* pc);

}  // namespace Caseworks::Orders
