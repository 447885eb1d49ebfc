/*
 * Changes a player's record: balances, reputation, skill steps, loose parts and computers. Most
 * operations come in pairs: a Can method returns the reason to refuse, or none, and its partner
 * runs that same check before it touches anything. A change to a user ends in MarkChanged, which
 * counts it and saves the record if it is the local user's; the forms ending in "In" work on a
 * bare inventory and leave that to their caller. Money is computed in whole integer units and
 * written back as the nearest float. Parts are looked up in the lists, the stored computers and
 * the mining rack together, so that one part does not sit in two places.
 */
#include "game/user/UserOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <typeindex>
#include <utility>

#include "engine/Log.h"
#include "engine/serial/Serial.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PartKinds.h"
#include "game/user/DataBaseController.h"

namespace Caseworks::User {

using Data::Inventory;
using Data::Item;
using Data::PC;
using Rack = std::vector<std::shared_ptr<PC>>;

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// Refusal that has no name here.
const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "None";
        case Refusal::NoRecord:
            return "NoRecord";
        case Refusal::BadAmount:
            return "BadAmount";
        case Refusal::NotEnoughMoney:
            return "NotEnoughMoney";
        case Refusal::NotEnoughReputation:
            return "NotEnoughReputation";
        case Refusal::SkillComplete:
            return "SkillComplete";
        case Refusal::NoPart:
            return "NoPart";
        case Refusal::PartAlreadyHeld:
            return "PartAlreadyHeld";
        case Refusal::PartNotHeld:
            return "PartNotHeld";
        case Refusal::NoComputer:
            return "NoComputer";
        case Refusal::ComputerAlreadyStored:
            return "ComputerAlreadyStored";
        case Refusal::ComputerNotStored:
            return "ComputerNotStored";
        case Refusal::PartsNotFree:
            return "PartsNotFree";
    }
    // Reached just for a value that is none of the enumerators, such as a number cast to Refusal.
    return "?";
}

namespace {

// The number of decimals kept per coin, the same 2, 5 and 3 as the Currency setters. It sets both
// the size of a unit and the padding in FromUnits, so changing one value here changes how stored
// balances are read and written.
int Decimals(Coin coin) {
    switch (coin) {
        case Coin::USD:
            return 2;
        case Coin::BTC:
            return 5;
        case Coin::QBTC:
            return 3;
    }
    return 2;
}

// Returns a reference so that callers can assign the new balance through it. Whatever is neither
// USD nor BTC falls to the quantum balance.
float& BalanceOf(Currency& currency, Coin coin) {
    return coin == Coin::USD ? currency.usd : coin == Coin::BTC ? currency.btc : currency.qbtc;
}
float BalanceOf(const Currency& currency, Coin coin) {
    return coin == Coin::USD ? currency.usd : coin == Coin::BTC ? currency.btc : currency.qbtc;
}

// The amount in units, exactly when it is a whole number of units (up to the rounding of its
// decimal text), else the whole units in it.
int64_t ToUnits(Coin coin, double amount) {
    // -1 is the mark for a bad amount; the callers test for a negative result and refuse. Zero
    // passes and gives 0 units.
    if (!std::isfinite(amount) || amount < 0) return -1;
    // The amount's shortest decimal text: a price of 1600.45 is 1600.45, not the float's
    // 1600.449951...
    const double decimal = rig::serial::detail::FloatToDouble(static_cast<float>(amount));
    const double scaled = decimal * static_cast<double>(UserOperations::UnitsPerCoin(coin));
    // 9e18 lies just under the largest int64_t (about 9.22e18), so the casts below cannot
    // overflow.
    if (!std::isfinite(scaled) || scaled > 9e18) return -1;
    const double nearest = std::round(scaled);
    // The product may miss a whole number by a rounding error, so a value this close counts as
    // whole. The tolerance grows with the amount: at 160045 units it is about 0.016.
    if (std::abs(scaled - nearest) <= 1e-7 * std::max(1.0, nearest))
        return static_cast<int64_t>(nearest);
    // A real fraction of a unit is dropped. For BTC, 0.123456 scales to 12345.6, which is 0.4 away
    // from 12346 and so gives 12345 units.
    return static_cast<int64_t>(std::floor(scaled));
}

// Call it after the balance is written, so that the callback reads the new value. Where Apply is
// used, the callback runs before the change is marked and saved.
void Notify(Currency& currency, Coin coin) {
    if (coin == Coin::QBTC && currency.onQBTCChange) currency.onQBTCChange();
}

// The inventory list a loose part belongs in: the computer kinds' (with the paste), and the
// operating systems' and programs' lists. f(kind, typed part), kind naming its record Type.
template <class T>
struct ListKind {
    using Type = T;
};
template <class F>
bool WithOwnedList(const std::shared_ptr<Item>& part, F&& f) {
    // The first matching kind wins and f runs at most once. For a part of no listed kind f does
    // not run and the result is false, which CanAddPart uses as its test of the kind.
    if (Data::WithKindOf(part, [&](const auto& kind, const auto& typed) {
            f(ListKind<typename std::decay_t<decltype(kind)>::Type>{}, typed);
        }))
        return true;
    if (auto os = std::dynamic_pointer_cast<Data::OS>(part)) {
        f(ListKind<Data::OS>{}, os);
        return true;
    }
    if (auto program = std::dynamic_pointer_cast<Data::OSProgram>(part)) {
        f(ListKind<Data::OSProgram>{}, program);
        return true;
    }
    return false;
}

// Same object, or the same non-empty hash in the same kind.
bool SamePart(const std::shared_ptr<Item>& a, const std::shared_ptr<Item>& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    // typeid needs the object itself, not the pointer, to give the dynamic type; the references
    // supply it.
    const Item& itemA = *a;
    const Item& itemB = *b;
    // Two parts without a hash are different unless they are the same object; without the empty
    // test all such parts of one kind would count as one.
    return !a->hwHash.empty() && a->hwHash == b->hwHash &&
           std::type_index(typeid(itemA)) == std::type_index(typeid(itemB));
}

// Computers match by object or by a non-empty hash. The hash is optional here: if either side has
// none, the comparison fails and just the same object matches.
bool SameComputer(const std::shared_ptr<PC>& a, const std::shared_ptr<PC>& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    return a->hwHash && !a->hwHash->empty() && a->hwHash == b->hwHash;
}

// Every computer the player keeps: the list, then the rack.
template <class F>
void ForEachComputer(const Inventory& inventory, const Rack* rack, F&& f) {
    for (const auto& pc : inventory.pc)
        if (pc) f(pc);
    if (rack)
        for (const auto& pc : *rack)
            if (pc) f(pc);
}

// Looks in the list and in the rack, by SameComputer, so a second object carrying a stored
// computer's hash also counts as stored. A null rack limits the search to the list.
bool Stored(const Inventory& inventory, const Rack* rack, const std::shared_ptr<PC>& pc) {
    bool found = false;
    ForEachComputer(inventory, rack,
                    [&](const auto& kept) { found = found || SameComputer(kept, pc); });
    return found;
}

bool InLists(const Inventory& inventory, const std::shared_ptr<Item>& part) {
    bool found = false;
    WithOwnedList(part, [&](const auto& kind, const auto&) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        // Searches just the list of the part's own kind, which is enough because SamePart needs
        // equal types.
        for (const auto& held : inventory.ListOf<T>())
            if (SamePart(held, part)) found = true;
    });
    return found;
}

// Whether a computer other than `except` (and its replacement `alsoExcept`) holds the part.
bool InComputers(const Inventory& inventory, const Rack* rack, const std::shared_ptr<Item>& part,
                 const std::shared_ptr<PC>& except = nullptr,
                 const std::shared_ptr<PC>& alsoExcept = nullptr) {
    bool found = false;
    ForEachComputer(inventory, rack, [&](const std::shared_ptr<PC>& pc) {
        // The excepted computer is skipped by hash as well as by pointer, since the caller's
        // object may be a different one from the object the inventory holds.
        if (found || pc == except || pc == alsoExcept || (except && SameComputer(pc, except)))
            return;
        Data::ForEachPart(*pc, [&](const auto&, const auto& fitted) {
            if (SamePart(fitted, part)) found = true;
        });
    });
    return found;
}

// Takes the part out of its list: the same object first, else the first with its hash.
bool TakeFromLists(Inventory& inventory, const std::shared_ptr<Item>& part) {
    bool taken = false;
    WithOwnedList(part, [&](const auto& kind, const auto& typed) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        auto& list = inventory.ListOf<T>();
        // Several objects may match by hash, so the exact object is preferred; otherwise a twin
        // could leave the list while the given object stays in it.
        auto it = std::find(list.begin(), list.end(), typed);
        if (it == list.end())
            it = std::find_if(list.begin(), list.end(),
                              [&](const auto& held) { return SamePart(held, part); });
        if (it == list.end()) return;
        list.erase(it);
        taken = true;
    });
    return taken;
}

// Appends without looking for a duplicate, so callers make sure with InLists or CanAddPart that
// the part is not there yet. A part of no listed kind is not stored.
void PutInLists(Inventory& inventory, const std::shared_ptr<Item>& part) {
    WithOwnedList(part, [&](const auto& kind, const auto& typed) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        inventory.ListOf<T>().push_back(typed);
    });
}

// Returns a list of its own that shares ownership of the parts, so callers can change the lists or
// drop the computer while they go through it.
std::vector<std::shared_ptr<Item>> PartsOf(const PC& pc) {
    std::vector<std::shared_ptr<Item>> parts;
    Data::ForEachPart(pc, [&](const auto&, const auto& part) { parts.push_back(part); });
    return parts;
}

bool Keeps(const PC& pc, const std::shared_ptr<Item>& part) {
    bool kept = false;
    Data::ForEachPart(
        pc, [&](const auto&, const auto& fitted) { kept = kept || SamePart(fitted, part); });
    return kept;
}

// Null without a mining room and also during a battle: the battle inventory is then in use, and
// computers in the saved rack must not block changes to it.
const Rack* RackOf(const User& user) {
    return user.miningRoom && !BattleService::IsBattleActive ? &user.miningRoom->miningPC : nullptr;
}

// The inventory in use (during a battle the battle inventory, made empty when missing, which
// changes nothing saved).
const Inventory* InventoryOf(const User& user) {
    // GetInventory is not const because it may create the battle inventory, hence the cast. The
    // raw pointer is good for as long as the record keeps that inventory.
    return const_cast<User&>(user).GetInventory().get();
}

// The check is an argument and so is complete before this body starts; on a refusal nothing is
// changed, counted or saved. Marking comes last so that the save contains the finished change.
OpResult Apply(User& user, OpResult check, const std::function<void()>& apply) {
    if (!check) return check;
    apply();
    UserOperations::MarkChanged(user);
    return check;
}

}  // namespace

// ---- units

int64_t UserOperations::UnitsPerCoin(Coin coin) {
    int64_t units = 1;
    for (int i = 0; i < Decimals(coin); ++i) units *= 10;
    return units;
}

// Rounds to the nearest unit instead of down, because a decimal times the scale can land just
// below a whole number: 0.29 x 100 gives 28.999999999999996, which must read as 29 units.
int64_t UserOperations::BalanceUnits(const Currency& currency, Coin coin) {
    const double value = rig::serial::detail::FloatToDouble(BalanceOf(currency, coin));
    return static_cast<int64_t>(std::llround(value * static_cast<double>(UnitsPerCoin(coin))));
}

float UserOperations::FromUnits(Coin coin, int64_t units) {
    // The nearest float to the decimal text, so the saved text is that decimal.
    const int64_t per = UnitsPerCoin(coin);
    // The sign is written apart from the digits, since the whole part of -5 units is 0 and would
    // lose it. The fraction is padded with zeros to the coin's decimals: 160045 USD units become
    // "1600.45", and 5 units become "0.05", not "0.5".
    const int64_t whole = std::llabs(units) / per;
    const int64_t fraction = std::llabs(units) % per;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%0*lld", units < 0 ? "-" : "",
                  static_cast<long long>(whole), Decimals(coin), static_cast<long long>(fraction));
    return std::strtof(text, nullptr);
}

// Part of a unit is not charged: a price of 10.999 USD scales to 1099.9 and costs 1099 units. A
// negative result means the amount is bad.
int64_t UserOperations::PaymentUnits(Coin coin, double amount) {
    return ToUnits(coin, amount);
}

// Same conversion as for a payment, so buying and selling at one price move the same number of
// units.
int64_t UserOperations::EarningUnits(Coin coin, double amount) {
    return ToUnits(coin, amount);
}

// A record without a currency reads as a balance of 0, while CanPay and CanEarn refuse it with
// NoRecord.
float UserOperations::Balance(const User& user, Coin coin) {
    return user.currency ? BalanceOf(*user.currency, coin) : 0.0f;
}

// ---- money

OpResult UserOperations::CanPay(const User& user, Coin coin, double amount) {
    if (!user.currency) return Refusal::NoRecord;
    const int64_t units = PaymentUnits(coin, amount);
    if (units < 0) return Refusal::BadAmount;
    // A price equal to the balance is accepted and leaves exactly 0. Both sides are integers, so
    // no float error can decide the comparison.
    if (units > BalanceUnits(*user.currency, coin)) return Refusal::NotEnoughMoney;
    return {};
}

OpResult UserOperations::Pay(User& user, Coin coin, double amount) {
    // CanPay has already shown that the currency exists and the amount is good, so the body does
    // not test again. With 500 USD and a price of 1.10 it computes 50000 - 110 = 49890 units and
    // stores 498.9.
    return Apply(user, CanPay(user, coin, amount), [&] {
        Currency& currency = *user.currency;
        BalanceOf(currency, coin) =
            FromUnits(coin, BalanceUnits(currency, coin) - PaymentUnits(coin, amount));
        Notify(currency, coin);
    });
}

OpResult UserOperations::CanEarn(const User& user, Coin coin, double amount) {
    if (!user.currency) return Refusal::NoRecord;
    if (EarningUnits(coin, amount) < 0) return Refusal::BadAmount;
    return {};
}

OpResult UserOperations::Earn(User& user, Coin coin, double amount) {
    return Apply(user, CanEarn(user, coin, amount), [&] {
        Currency& currency = *user.currency;
        // A balance below zero (a damaged record) counts from zero.
        const int64_t before = std::max<int64_t>(0, BalanceUnits(currency, coin));
        BalanceOf(currency, coin) = FromUnits(coin, before + EarningUnits(coin, amount));
        Notify(currency, coin);
    });
}

// Sets a negative, NaN or infinite balance to 0 and leaves the others as they are. It marks the
// record once, and just when something was reset; a record with nothing to repair also returns
// success.
OpResult UserOperations::RepairBalances(User& user) {
    if (!user.currency) return Refusal::NoRecord;
    bool changed = false;
    for (Coin coin : {Coin::USD, Coin::BTC, Coin::QBTC}) {
        float& balance = BalanceOf(*user.currency, coin);
        if (std::isfinite(balance) && balance >= 0) continue;
        balance = 0;
        changed = true;
    }
    if (changed) MarkChanged(user);
    return {};
}

OpResult UserOperations::CanChangeReputation(const User& user, int64_t amount) {
    if (!user.stats) return Refusal::NoRecord;
    // Added in 64 bits, so that a sum outside the int32_t range can be seen and refused instead of
    // wrapping. With a reputation of 30, -30 is accepted and -40 refused; with -20, a gain of 5
    // lands at -15.
    const int64_t after = static_cast<int64_t>(user.stats->reputation) + amount;
    // Spending is refused past zero; a gain always lands, also on a reputation a penalty left
    // below zero.
    if (amount < 0 && after < 0) return Refusal::NotEnoughReputation;
    if (after > INT32_MAX) return Refusal::BadAmount;
    return {};
}

OpResult UserOperations::ChangeReputation(User& user, int64_t amount) {
    return Apply(user, CanChangeReputation(user, amount), [&] {
        user.stats->reputation = static_cast<int32_t>(user.stats->reputation + amount);
    });
}

// Unlike spending, a penalty may take the reputation below zero: 10 less a penalty of 25 gives
// -15. It is refused just when negative or when the result would not fit the int32_t field.
OpResult UserOperations::CanChargeReputationPenalty(const User& user, int64_t penalty) {
    if (!user.stats) return Refusal::NoRecord;
    if (penalty < 0) return Refusal::BadAmount;
    if (static_cast<int64_t>(user.stats->reputation) - penalty < INT32_MIN)
        return Refusal::BadAmount;
    return {};
}

OpResult UserOperations::ChargeReputationPenalty(User& user, int64_t penalty) {
    return Apply(user, CanChargeReputationPenalty(user, penalty), [&] {
        user.stats->reputation = static_cast<int32_t>(user.stats->reputation - penalty);
    });
}

OpResult UserOperations::CanBuySkillStep(const User& user, SkillType skill, int64_t price) {
    if (!user.stats || !user.skills) return Refusal::NoRecord;
    // Must come before the price is negated below, or a negative price would turn into a gain of
    // reputation.
    if (price < 0) return Refusal::BadAmount;
    if (user.skills->IsMaximumSkill(skill)) return Refusal::SkillComplete;
    return CanChangeReputation(user, -price);
}

// Takes the price directly instead of through ChangeReputation, so that the payment and the skill
// step are marked and saved as one change.
OpResult UserOperations::BuySkillStep(User& user, SkillType skill, int64_t price) {
    return Apply(user, CanBuySkillStep(user, skill, price), [&] {
        user.stats->reputation = static_cast<int32_t>(user.stats->reputation - price);
        user.skills->UpdgradeSkill(skill);
    });
}

// The amount is not checked here; AddEXP keeps the floor at 0 and the level cap. Success therefore
// means that the call was made, not that the whole amount landed.
OpResult UserOperations::AddExperience(User& user, int64_t amount) {
    if (!user.stats) return Refusal::NoRecord;
    user.stats->usrLvl.AddEXP(amount);
    MarkChanged(user);
    return {};
}

// ---- parts

OpResult UserOperations::CanAddPart(const User& user, const std::shared_ptr<Item>& part) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    // The empty function makes this a pure test of the kind: a part that has no list to go to is
    // refused here, before PutInLists would drop it.
    if (!part || !WithOwnedList(part, [](const auto&, const auto&) {})) return Refusal::NoPart;
    if (InLists(*inventory, part) || InComputers(*inventory, RackOf(user), part))
        return Refusal::PartAlreadyHeld;
    return {};
}

OpResult UserOperations::AddPart(User& user, const std::shared_ptr<Item>& part) {
    return Apply(user, CanAddPart(user, part), [&] { PutInLists(*user.GetInventory(), part); });
}

// A part fitted in a computer is not in the lists and gives PartNotHeld; the computer has to be
// disassembled or replaced first.
OpResult UserOperations::CanRemovePart(const User& user, const std::shared_ptr<Item>& part) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (!part) return Refusal::NoPart;
    if (!InLists(*inventory, part)) return Refusal::PartNotHeld;
    return {};
}

// Matches by hash too, so the object that leaves the list may be another one than the object
// passed in.
OpResult UserOperations::RemovePart(User& user, const std::shared_ptr<Item>& part) {
    return Apply(user, CanRemovePart(user, part),
                 [&] { TakeFromLists(*user.GetInventory(), part); });
}

// ---- computers

OpResult UserOperations::CanAddComputer(const User& user, const std::shared_ptr<PC>& pc) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (!pc) return Refusal::NoComputer;
    const Rack* rack = RackOf(user);
    if (Stored(*inventory, rack, pc)) return Refusal::ComputerAlreadyStored;
    // Stricter than CanStoreComputerIn: parts lying loose in the lists are refused as well,
    // because AddComputer just appends the computer and would leave such a part in two places.
    for (const auto& part : PartsOf(*pc))
        if (InLists(*inventory, part) || InComputers(*inventory, rack, part))
            return Refusal::PartsNotFree;
    return {};
}

OpResult UserOperations::AddComputer(User& user, const std::shared_ptr<PC>& pc) {
    return Apply(user, CanAddComputer(user, pc), [&] { user.GetInventory()->pc.push_back(pc); });
}

// Parts that lie loose in the lists are fine here, since StoreComputerIn takes them out. A part
// fitted in another computer is refused.
OpResult UserOperations::CanStoreComputerIn(const Inventory& inventory,
                                            const std::shared_ptr<PC>& pc, const Rack* rack) {
    if (!pc) return Refusal::NoComputer;
    if (Stored(inventory, rack, pc)) return Refusal::ComputerAlreadyStored;
    for (const auto& part : PartsOf(*pc))
        if (InComputers(inventory, rack, part)) return Refusal::PartsNotFree;
    return {};
}

// Moves the computer's loose parts out of the lists and then adds the computer, so each of those
// parts ends up in one place. It does not mark a change, having no user; StoreComputer does so
// afterwards.
OpResult UserOperations::StoreComputerIn(Inventory& inventory, const std::shared_ptr<PC>& pc,
                                         const Rack* rack) {
    OpResult check = CanStoreComputerIn(inventory, pc, rack);
    if (!check) return check;
    for (const auto& part : PartsOf(*pc)) TakeFromLists(inventory, part);
    inventory.pc.push_back(pc);
    return check;
}

OpResult UserOperations::CanStoreComputer(const User& user, const std::shared_ptr<PC>& pc) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    return CanStoreComputerIn(*inventory, pc, RackOf(user));
}

OpResult UserOperations::StoreComputer(User& user, const std::shared_ptr<PC>& pc) {
    OpResult check = CanStoreComputer(user, pc);
    if (!check) return check;
    StoreComputerIn(*user.GetInventory(), pc, RackOf(user));
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanReplaceComputerIn(const Inventory& inventory,
                                              const std::shared_ptr<PC>& old,
                                              const std::shared_ptr<PC>& replacement,
                                              const Rack* rack) {
    if (!old || !replacement) return Refusal::NoComputer;
    // Looks in the list alone, so a computer that stands in the rack gives ComputerNotStored. The
    // match found here also guarantees that the search for the stored object below succeeds.
    const bool inList = std::any_of(inventory.pc.begin(), inventory.pc.end(),
                                    [&](const auto& pc) { return SameComputer(pc, old); });
    if (!inList) return Refusal::ComputerNotStored;
    // The replacement may carry the old one's hash (an edited computer keeps it), but no
    // other stored computer's.
    bool elsewhere = false;
    ForEachComputer(inventory, rack, [&](const auto& kept) {
        if (!SameComputer(kept, old) && SameComputer(kept, replacement)) elsewhere = true;
    });
    if (elsewhere) return Refusal::ComputerAlreadyStored;
    // Only the parts it brings in must be free; those the old one had stay where they were.
    const auto stored = std::find_if(inventory.pc.begin(), inventory.pc.end(),
                                     [&](const auto& pc) { return SameComputer(pc, old); });
    // Compares with the object the list holds, which may differ from the one passed as old. New
    // parts lying loose do not refuse the exchange; ReplaceComputerIn takes them out of the lists.
    for (const auto& part : PartsOf(*replacement))
        if (!Keeps(**stored, part) && InComputers(inventory, rack, part, old, replacement))
            return Refusal::PartsNotFree;
    return {};
}

// Swaps a stored computer in its own list position and settles the parts. If the old one holds A
// and B, and the new one A and C with C lying loose, then B is noted as freed, C leaves its list,
// the slot is overwritten and B goes to its list.
OpResult UserOperations::ReplaceComputerIn(Inventory& inventory, const std::shared_ptr<PC>& old,
                                           const std::shared_ptr<PC>& replacement,
                                           const Rack* rack) {
    OpResult check = CanReplaceComputerIn(inventory, old, replacement, rack);
    if (!check) return check;
    auto it = std::find_if(inventory.pc.begin(), inventory.pc.end(),
                           [&](const auto& pc) { return SameComputer(pc, old); });
    const std::shared_ptr<PC> stored = *it;  // the object the list holds
    // The parts the old computer had that the replacement does not keep go back to the lists;
    // read before the replacement changes a shared object.
    std::vector<std::shared_ptr<Item>> freed;
    // If the list already holds the replacement object itself, it is compared with itself and
    // nothing is freed.
    for (const auto& part : PartsOf(*stored))
        if (!Keeps(*replacement, part)) freed.push_back(part);
    for (const auto& part : PartsOf(*replacement)) TakeFromLists(inventory, part);
    *it = replacement;
    // The lists are checked first, so a freed part whose twin by hash is already loose is not
    // added a second time.
    for (const auto& part : freed)
        if (!InLists(inventory, part)) PutInLists(inventory, part);
    return check;
}

OpResult UserOperations::CanReplaceComputer(const User& user, const std::shared_ptr<PC>& old,
                                            const std::shared_ptr<PC>& replacement) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    return CanReplaceComputerIn(*inventory, old, replacement, RackOf(user));
}

// Marks once, after the computer and its parts have both been moved, so no half-finished exchange
// is saved.
OpResult UserOperations::ReplaceComputer(User& user, const std::shared_ptr<PC>& old,
                                         const std::shared_ptr<PC>& replacement) {
    OpResult check = CanReplaceComputer(user, old, replacement);
    if (!check) return check;
    ReplaceComputerIn(*user.GetInventory(), old, replacement, RackOf(user));
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanRemoveComputer(const User& user, const std::shared_ptr<PC>& pc) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (!pc) return Refusal::NoComputer;
    const bool inList = std::any_of(inventory->pc.begin(), inventory->pc.end(),
                                    [&](const auto& kept) { return SameComputer(kept, pc); });
    if (!inList) return Refusal::ComputerNotStored;
    return {};
}

// The fitted parts leave together with the computer; DisassembleComputer is the operation that
// returns them to the lists.
OpResult UserOperations::RemoveComputer(User& user, const std::shared_ptr<PC>& pc) {
    return Apply(user, CanRemoveComputer(user, pc), [&] {
        auto& list = user.GetInventory()->pc;
        auto it = std::find(list.begin(), list.end(), pc);
        if (it == list.end())
            it = std::find_if(list.begin(), list.end(),
                              [&](const auto& kept) { return SameComputer(kept, pc); });
        // The check has found a match in this same list, so the iterator is valid here.
        list.erase(it);
    });
}

// Needs no test of the parts: those already loose are skipped when the others are put back.
OpResult UserOperations::CanDisassembleComputer(const User& user, const std::shared_ptr<PC>& pc) {
    return CanRemoveComputer(user, pc);
}

OpResult UserOperations::DisassembleComputer(User& user, const std::shared_ptr<PC>& pc) {
    OpResult check = CanDisassembleComputer(user, pc);
    if (!check) return check;
    Inventory& inventory = *user.GetInventory();
    auto it = std::find_if(inventory.pc.begin(), inventory.pc.end(),
                           [&](const auto& kept) { return SameComputer(kept, pc); });
    // Keeps the computer alive after the erase, which may drop the last other reference to it. Its
    // parts are read from this stored object, not from pc, which may be another object with the
    // same hash.
    const std::shared_ptr<PC> stored = *it;
    inventory.pc.erase(it);
    for (const auto& part : PartsOf(*stored))
        if (!InLists(inventory, part)) PutInLists(inventory, part);
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanSellComputer(const User& user, const std::shared_ptr<PC>& pc,
                                         double price) {
    if (OpResult check = CanRemoveComputer(user, pc); !check) return check;
    return CanEarn(user, Coin::USD, price);
}

// Removal and payment are both checked before either runs. Without that, a bad price would be
// noticed just after the computer was gone. Each of the two steps marks its own change.
OpResult UserOperations::SellComputer(User& user, const std::shared_ptr<PC>& pc, double price) {
    OpResult check = CanSellComputer(user, pc, price);
    if (!check) return check;
    RemoveComputer(user, pc);
    Earn(user, Coin::USD, price);
    return check;
}

// The part is tested before the money, so a part already held is reported even when the balance is
// also too low.
OpResult UserOperations::CanBuyPart(const User& user, Coin coin, double price,
                                    const std::shared_ptr<Item>& part) {
    if (OpResult check = CanAddPart(user, part); !check) return check;
    return CanPay(user, coin, price);
}

// Payment and delivery were checked together, so the money does not go out for a part that is then
// refused.
OpResult UserOperations::BuyPart(User& user, Coin coin, double price,
                                 const std::shared_ptr<Item>& part) {
    OpResult check = CanBuyPart(user, coin, price, part);
    if (!check) return check;
    Pay(user, coin, price);
    AddPart(user, part);
    return check;
}

OpResult UserOperations::CanBuyParts(const User& user, Coin coin, double unitPrice,
                                     const std::vector<std::shared_ptr<Item>>& parts) {
    if (!InventoryOf(user) || !user.currency) return Refusal::NoRecord;
    if (parts.empty()) return Refusal::NoPart;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (OpResult check = CanAddPart(user, parts[i]); !check) return check;
        // CanAddPart compares with what the player holds now and cannot see a repeat inside the
        // batch, so each part is also compared with the ones before it.
        for (size_t j = 0; j < i; ++j)
            if (SamePart(parts[j], parts[i])) return Refusal::PartAlreadyHeld;
    }
    const int64_t units = PaymentUnits(coin, unitPrice);
    // Guards the multiplication below against overflow. The division is valid because an empty
    // batch has already been refused.
    if (units < 0 || units > INT64_MAX / static_cast<int64_t>(parts.size()))
        return Refusal::BadAmount;
    if (units * static_cast<int64_t>(parts.size()) > BalanceUnits(*user.currency, coin))
        return Refusal::NotEnoughMoney;
    return {};
}

OpResult UserOperations::BuyParts(User& user, Coin coin, double unitPrice,
                                  const std::vector<std::shared_ptr<Item>>& parts) {
    OpResult check = CanBuyParts(user, coin, unitPrice, parts);
    if (!check) return check;
    Currency& currency = *user.currency;
    // The unit price is converted first and then multiplied, as in the check: three parts at 19.99
    // cost 1999 x 3 = 5997 units. Any part of a unit is dropped per part, so ten at 0.999 cost 990
    // units, not 999.
    const int64_t total = PaymentUnits(coin, unitPrice) * static_cast<int64_t>(parts.size());
    BalanceOf(currency, coin) = FromUnits(coin, BalanceUnits(currency, coin) - total);
    Notify(currency, coin);
    // The parts go straight into the lists instead of through AddPart, so the whole batch is one
    // payment, one notification and one marked change.
    for (const auto& part : parts) PutInLists(*user.GetInventory(), part);
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanSellPart(const User& user, const std::shared_ptr<Item>& part,
                                     double price) {
    if (OpResult check = CanRemovePart(user, part); !check) return check;
    return CanEarn(user, Coin::USD, price);
}

// Just a loose part can be sold, as the removal check does not look inside computers. The price is
// checked before the part leaves its list.
OpResult UserOperations::SellPart(User& user, const std::shared_ptr<Item>& part, double price) {
    OpResult check = CanSellPart(user, part, price);
    if (!check) return check;
    RemovePart(user, part);
    Earn(user, Coin::USD, price);
    return check;
}

// ---- anything else

// ---- the first-run tutorial

OpResult UserOperations::CanGiveTutorialStart(const User& user,
                                              const std::shared_ptr<OrdersSystem>& orders,
                                              const std::shared_ptr<Inventory>& inventory) {
    if (!orders || !inventory) return Refusal::NoRecord;
    // The new inventory on a bare record of its own: the part rules of CheckInvariants apply.
    User probe;
    probe.inventory = inventory;
    // Whatever fault is found, a computer stored twice included, is reported as PartAlreadyHeld;
    // the text itself is not passed on.
    if (!CheckInvariants(probe).empty()) return Refusal::PartAlreadyHeld;
    (void)user;
    return {};
}

OpResult UserOperations::GiveTutorialStart(User& user, const std::shared_ptr<OrdersSystem>& orders,
                                           const std::shared_ptr<Inventory>& inventory) {
    // Orders and inventory are set together before the one mark, so a save does not hold one
    // without the other. What the player had before does not affect the check.
    return Apply(user, CanGiveTutorialStart(user, orders, inventory), [&] {
        user.orders = orders;
        user.SetInventory(inventory);
    });
}

OpResult UserOperations::PassTutorial(User& user) {
    return Edit(user, [](User& u) { u.tutorialPassed = true; });
}

// Applies a change without a check of its own, so the caller's function must itself keep the rules
// that CheckInvariants tests. An empty function changes nothing but still counts as a change.
OpResult UserOperations::Edit(User& user, const std::function<void(User&)>& change) {
    if (change) change(user);
    MarkChanged(user);
    return {};
}

// The counter rises for any user, but saving depends on the address: a copy of the local record or
// another player's record is counted and not written.
void UserOperations::MarkChanged(const User& user) {
    ++changes_;
    if (DataBaseController::localUser().get() == &user) DataBaseController::SaveLocalUser();
}

// Returns a description of the first fault found, or an empty text when the rules hold. It reads
// the record and repairs nothing.
std::string UserOperations::CheckInvariants(const User& user) {
    if (user.currency) {
        for (Coin coin : {Coin::USD, Coin::BTC, Coin::QBTC}) {
            const float value = BalanceOf(*user.currency, coin);
            const char* name = coin == Coin::USD ? "usd" : coin == Coin::BTC ? "btc" : "qbtc";
            if (!std::isfinite(value) || value < 0)
                return std::string("the balance ") + name + " is below zero or not a number";
            // A balance must survive the trip to units and back unchanged. 0.125 USD is 12.5
            // units, rounds to 13 and comes back as 0.13, so it is reported.
            if (FromUnits(coin, BalanceUnits(*user.currency, coin)) != value)
                return std::string("the balance ") + name + " is not a whole number of units";
        }
    }
    if (!user.inventory) return "";
    const Inventory& inventory = *user.inventory;
    // Uses the record's own inventory and rack directly, not InventoryOf and RackOf, so the saved
    // data is what gets checked even during a battle.
    const Rack* rack = user.miningRoom ? &user.miningRoom->miningPC : nullptr;

    std::vector<std::shared_ptr<PC>> computers;
    std::string fault;
    ForEachComputer(inventory, rack, [&](const std::shared_ptr<PC>& pc) {
        // The walk over the computers cannot stop early, so the test for an empty fault keeps the
        // first one from being overwritten.
        for (const auto& seen : computers)
            if (fault.empty() && SameComputer(seen, pc))
                fault = "the computer " + pc->hwHash.value_or("(no hash)") + " is stored twice";
        computers.push_back(pc);
    });
    if (!fault.empty()) return fault;

    // Two records of what was seen: the addresses catch one object in two places, and the pairs of
    // type and hash catch two objects that stand for the same part. As in SamePart, equal hashes
    // in different kinds are allowed, and a part without a hash is tracked by address alone.
    std::set<const Item*> objects;
    std::set<std::pair<std::type_index, std::string>> hashes;
    auto place = [&](const std::shared_ptr<Item>& part) {
        if (!fault.empty() || !part) return;
        const Item& item = *part;
        if (!objects.insert(part.get()).second ||
            (!part->hwHash.empty() &&
             !hashes.emplace(std::type_index(typeid(item)), part->hwHash).second))
            fault = "the part " + part->hwHash + " is in two places";
    };
    // Loose parts and fitted parts go through the same sets, so a part that is both in a list and
    // in a computer is found as well as one fitted twice.
    for (const auto& part : inventory.Items()) place(part);
    for (const auto& pc : computers)
        Data::ForEachPart(*pc, [&](const auto&, const auto& part) { place(part); });
    return fault;
}

}  // namespace Caseworks::User
