#pragma once
// UserOperations: the only ways the game changes a player record. Each operation comes in two
// steps: Can... checks it against the record and answers why it would be refused, without
// changing anything; the apply step checks again, changes the record only when the check
// passes, and marks the record changed. A marked local record is written by the one save point
// (DataBaseController): once at the end of the frame in which it changed, and at once when the
// game ends or loses focus.
//
// The invariants the operations keep, and CheckInvariants reports:
//  - no balance is below zero, and every balance holds a whole number of its currency's
//    smallest unit (dollars in cents, bitcoin in 0.00001, quantum bitcoin in 0.001);
//  - a computer is stored once: no computer object, and no computer hash, stands twice among
//    the player's computers (the inventory's and the mining rack's);
//  - a part is never in two places: no part object, and no part hash of a kind, stands twice
//    among the inventory's part lists and the parts of the player's computers.
//
// Money is exact: amounts are turned into whole units first (the shortest decimal text of the
// amount, so 1600.45 is 160045 cents), added or taken in whole units, and the balance keeps
// the nearest value to that many units in its stored (single precision) form, so the saved
// text of a balance is its decimal amount. An amount with a fraction of a unit counts its whole
// units only: a payment never costs more than the price, an earning never pays more than it. Whole
// units are exact in the stored form up to 2^24 units ($167,772.16, 167 bitcoin, 16,777 quantum
// bitcoin); above that the stored form keeps the nearest value it can.
//
// Changes that carry none of these invariants (a chosen room, a monitor, a flag, a skill
// step) go through Edit, which applies them and marks the record.
//
// An operation on a record that lacks the sub-record it changes (a record read from storage
// before its repair) is refused with NoRecord. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/pcmodel/Inventory.h"
#include "game/user/User.h"

namespace Caseworks::User {

// The three balances.
enum class Coin { USD, BTC, QBTC };

// Why an operation was refused; None when it was allowed.
enum class Refusal {
    None,
    NoRecord,        // the record lacks the sub-record the operation changes
    BadAmount,       // negative, not a number or infinite
    NotEnoughMoney,  // the balance is below the payment
    NotEnoughReputation,
    NoPart,           // a null part
    PartAlreadyHeld,  // the part (object or hash of its kind) is already the player's
    PartNotHeld,      // the part is not in the inventory's lists
    NoComputer,       // a null computer
    ComputerAlreadyStored,
    ComputerNotStored,
    PartsNotFree,   // a part of the computer is elsewhere already (a list or another computer)
    SkillComplete,  // the skill is at its last step
};

// The refusal's name, for log lines and tests ("NotEnoughMoney").
const char* RefusalName(Refusal refusal);

class OpResult {
public:
    OpResult() = default;
    OpResult(Refusal r) : refusal(r) {}  // NOLINT: a refusal reads as its result

    Refusal refusal = Refusal::None;
    bool ok() const { return refusal == Refusal::None; }
    explicit operator bool() const { return ok(); }
};

class UserOperations {
public:
    // ---- units
    // Units in one coin: 100, 100000, 1000.
    static int64_t UnitsPerCoin(Coin coin);
    // The balance in whole units (its nearest).
    static int64_t BalanceUnits(const Currency& currency, Coin coin);
    // The stored value of a balance of `units` units.
    static float FromUnits(Coin coin, int64_t units);
    // An amount in whole units (a fraction of a unit is dropped); -1 when the amount is
    // negative or not finite.
    static int64_t PaymentUnits(Coin coin, double amount);
    static int64_t EarningUnits(Coin coin, double amount);
    static float Balance(const User& user, Coin coin);

    // ---- money
    static OpResult CanPay(const User& user, Coin coin, double amount);
    static OpResult Pay(User& user, Coin coin, double amount);
    static OpResult CanEarn(const User& user, Coin coin, double amount);
    static OpResult Earn(User& user, Coin coin, double amount);
    // A balance left below zero or not a number by an earlier version starts again from zero;
    // the others stay as they are.
    static OpResult RepairBalances(User& user);
    // Reputation up (amount >= 0) or down; a fall is refused when it would end below zero.
    static OpResult CanChangeReputation(const User& user, int64_t amount);
    static OpResult ChangeReputation(User& user, int64_t amount);
    // A penalty (a declined order's): reputation falls by `penalty`, below zero if it must; the
    // one way reputation turns negative. Refused for a negative penalty.
    static OpResult CanChargeReputationPenalty(const User& user, int64_t penalty);
    static OpResult ChargeReputationPenalty(User& user, int64_t penalty);

    // One step of a skill bought with reputation: refused when the skill is complete or the
    // reputation is below the price.
    static OpResult CanBuySkillStep(const User& user, SkillType skill, int64_t price);
    static OpResult BuySkillStep(User& user, SkillType skill, int64_t price);

    // Experience up (or down, never below 0) through the level's rules, which pay a level-up.
    static OpResult AddExperience(User& user, int64_t amount);

    // ---- parts of the inventory in use (User::GetInventory)
    static OpResult CanAddPart(const User& user, const std::shared_ptr<Data::Item>& part);
    static OpResult AddPart(User& user, const std::shared_ptr<Data::Item>& part);
    static OpResult CanRemovePart(const User& user, const std::shared_ptr<Data::Item>& part);
    static OpResult RemovePart(User& user, const std::shared_ptr<Data::Item>& part);

    // ---- computers of the inventory in use
    // Adds a computer whose parts are all free (none in a list or another computer).
    static OpResult CanAddComputer(const User& user, const std::shared_ptr<Data::PC>& pc);
    static OpResult AddComputer(User& user, const std::shared_ptr<Data::PC>& pc);
    // Stores a computer built from the inventory's parts: its parts leave the part lists (by
    // object, else by hash of their kind) and the computer joins the list. Refused when the
    // computer is stored already (a second finish) or a part of it is in another computer.
    static OpResult CanStoreComputer(const User& user, const std::shared_ptr<Data::PC>& pc);
    static OpResult StoreComputer(User& user, const std::shared_ptr<Data::PC>& pc);
    // Puts `replacement` in the place of the stored `old`: the parts of `old` that the
    // replacement does not keep go back to the part lists, the replacement's parts taken from
    // the lists leave them.
    static OpResult CanReplaceComputer(const User& user, const std::shared_ptr<Data::PC>& old,
                                       const std::shared_ptr<Data::PC>& replacement);
    static OpResult ReplaceComputer(User& user, const std::shared_ptr<Data::PC>& old,
                                    const std::shared_ptr<Data::PC>& replacement);
    // Takes a stored computer out of the list, with its parts (sold, given away).
    static OpResult CanRemoveComputer(const User& user, const std::shared_ptr<Data::PC>& pc);
    static OpResult RemoveComputer(User& user, const std::shared_ptr<Data::PC>& pc);

    // Takes a stored computer apart: it leaves the list, its parts join the part lists.
    static OpResult CanDisassembleComputer(const User& user, const std::shared_ptr<Data::PC>& pc);
    static OpResult DisassembleComputer(User& user, const std::shared_ptr<Data::PC>& pc);

    // ---- both at once: each checks both steps before it applies either
    // Sells a stored computer: it leaves with its parts, the price is earned in dollars.
    static OpResult CanSellComputer(const User& user, const std::shared_ptr<Data::PC>& pc,
                                    double price);
    static OpResult SellComputer(User& user, const std::shared_ptr<Data::PC>& pc, double price);
    // Buys a part: the price is paid, the part joins its list.
    static OpResult CanBuyPart(const User& user, Coin coin, double price,
                               const std::shared_ptr<Data::Item>& part);
    static OpResult BuyPart(User& user, Coin coin, double price,
                            const std::shared_ptr<Data::Item>& part);
    // Buys several parts at one unit price (a quantity of one catalogue entry): the unit
    // price in whole units times the number of parts is paid in one step, so either every
    // part joins its list or none does. Refused with NoPart for an empty list or a null part,
    // PartAlreadyHeld when a part is held or stands twice in the list.
    static OpResult CanBuyParts(const User& user, Coin coin, double unitPrice,
                                const std::vector<std::shared_ptr<Data::Item>>& parts);
    static OpResult BuyParts(User& user, Coin coin, double unitPrice,
                             const std::vector<std::shared_ptr<Data::Item>>& parts);
    // Sells a loose part of the lists: the part (that object, else the first with its hash)
    // leaves its list, the price is earned in dollars.
    static OpResult CanSellPart(const User& user, const std::shared_ptr<Data::Item>& part,
                                double price);
    static OpResult SellPart(User& user, const std::shared_ptr<Data::Item>& part, double price);

    // ---- the same on an inventory that is not a record's (the workshop's while it is open);
    // `rack` is the mining rack's computers, which count as stored too. The caller marks the
    // record the inventory belongs to.
    static OpResult CanStoreComputerIn(
        const Data::Inventory& inventory, const std::shared_ptr<Data::PC>& pc,
        const std::vector<std::shared_ptr<Data::PC>>* rack = nullptr);
    static OpResult StoreComputerIn(Data::Inventory& inventory, const std::shared_ptr<Data::PC>& pc,
                                    const std::vector<std::shared_ptr<Data::PC>>* rack = nullptr);
    static OpResult CanReplaceComputerIn(
        const Data::Inventory& inventory, const std::shared_ptr<Data::PC>& old,
        const std::shared_ptr<Data::PC>& replacement,
        const std::vector<std::shared_ptr<Data::PC>>* rack = nullptr);
    static OpResult ReplaceComputerIn(Data::Inventory& inventory,
                                      const std::shared_ptr<Data::PC>& old,
                                      const std::shared_ptr<Data::PC>& replacement,
                                      const std::vector<std::shared_ptr<Data::PC>>* rack = nullptr);

    // ---- the first-run tutorial
    // The tutorial's start state: the record's orders and the inventory in use become the
    // given ones (the first order and the starter kit). Refused with NoRecord when either is
    // missing, and with PartAlreadyHeld when the inventory holds a part (object or hash of
    // its kind) twice.
    static OpResult CanGiveTutorialStart(const User& user,
                                         const std::shared_ptr<OrdersSystem>& orders,
                                         const std::shared_ptr<Data::Inventory>& inventory);
    static OpResult GiveTutorialStart(User& user, const std::shared_ptr<OrdersSystem>& orders,
                                      const std::shared_ptr<Data::Inventory>& inventory);
    // The tutorial is over (finished or skipped); it does not start again.
    static OpResult PassTutorial(User& user);

    // ---- anything else
    // Applies `change` to the record and marks it; for members that carry no invariant above.
    static OpResult Edit(User& user, const std::function<void(User&)>& change);

    // Marks the record changed: the local record is written at the end of the frame; another
    // record (a test's, a tool's) counts the change in Changes().
    static void MarkChanged(const User& user);
    static long long Changes() { return changes_; }

    // "" when the record keeps every invariant above, else the first fault found.
    static std::string CheckInvariants(const User& user);

private:
    static inline long long changes_ = 0;
};

}  // namespace Caseworks::User
