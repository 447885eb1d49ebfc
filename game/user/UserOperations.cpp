#include "game/user/UserOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
        case Refusal::BadCard:
            return "BadCard";
        case Refusal::CardAlreadyListed:
            return "CardAlreadyListed";
        case Refusal::BadReference:
            return "BadReference";
        case Refusal::NotEnoughGems:
            return "NotEnoughGems";
        case Refusal::AlreadyBought:
            return "AlreadyBought";
        case Refusal::NotBought:
            return "NotBought";
        case Refusal::CustomerComputer:
            return "CustomerComputer";
        case Refusal::NoFreeLot:
            return "NoFreeLot";
        case Refusal::LotNotListed:
            return "LotNotListed";
        case Refusal::RoomFull:
            return "RoomFull";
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
        case Refusal::BattleActive:
            return "BattleActive";
        case Refusal::InBattle:
            return "InBattle";
        case Refusal::NotInBattle:
            return "NotInBattle";
        case Refusal::BadKit:
            return "BadKit";
    }
    return "?";
}

namespace {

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

float& BalanceOf(Currency& currency, Coin coin) {
    return coin == Coin::USD ? currency.usd : coin == Coin::BTC ? currency.btc : currency.qbtc;
}
float BalanceOf(const Currency& currency, Coin coin) {
    return coin == Coin::USD ? currency.usd : coin == Coin::BTC ? currency.btc : currency.qbtc;
}

// The amount in units, exactly when it is a whole number of units (up to the rounding of its
// decimal text), else the whole units in it.
int64_t ToUnits(Coin coin, double amount) {
    if (!std::isfinite(amount) || amount < 0) return -1;
    // The amount's shortest decimal text: a price of 1600.45 is 1600.45, not the float's
    // 1600.449951...
    const double decimal = rig::serial::detail::FloatToDouble(static_cast<float>(amount));
    const double scaled = decimal * static_cast<double>(UserOperations::UnitsPerCoin(coin));
    if (!std::isfinite(scaled) || scaled > 9e18) return -1;
    const double nearest = std::round(scaled);
    if (std::abs(scaled - nearest) <= 1e-7 * std::max(1.0, nearest))
        return static_cast<int64_t>(nearest);
    return static_cast<int64_t>(std::floor(scaled));
}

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
    const Item& itemA = *a;
    const Item& itemB = *b;
    return !a->hwHash.empty() && a->hwHash == b->hwHash &&
           std::type_index(typeid(itemA)) == std::type_index(typeid(itemB));
}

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

void PutInLists(Inventory& inventory, const std::shared_ptr<Item>& part) {
    WithOwnedList(part, [&](const auto& kind, const auto& typed) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        inventory.ListOf<T>().push_back(typed);
    });
}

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

const Rack* RackOf(const User& user) {
    return user.miningRoom && !BattleService::IsBattleActive ? &user.miningRoom->miningPC : nullptr;
}

// The inventory in use (during a battle the battle inventory, made empty when missing, which
// changes nothing saved).
const Inventory* InventoryOf(const User& user) {
    return const_cast<User&>(user).GetInventory().get();
}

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

int64_t UserOperations::BalanceUnits(const Currency& currency, Coin coin) {
    const double value = rig::serial::detail::FloatToDouble(BalanceOf(currency, coin));
    return static_cast<int64_t>(std::llround(value * static_cast<double>(UnitsPerCoin(coin))));
}

float UserOperations::FromUnits(Coin coin, int64_t units) {
    // The nearest float to the decimal text, so the saved text is that decimal.
    const int64_t per = UnitsPerCoin(coin);
    const int64_t whole = std::llabs(units) / per;
    const int64_t fraction = std::llabs(units) % per;
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%0*lld", units < 0 ? "-" : "",
                  static_cast<long long>(whole), Decimals(coin), static_cast<long long>(fraction));
    return std::strtof(text, nullptr);
}

int64_t UserOperations::PaymentUnits(Coin coin, double amount) {
    return ToUnits(coin, amount);
}

int64_t UserOperations::EarningUnits(Coin coin, double amount) {
    return ToUnits(coin, amount);
}

float UserOperations::Balance(const User& user, Coin coin) {
    return user.currency ? BalanceOf(*user.currency, coin) : 0.0f;
}

// ---- money

OpResult UserOperations::CanPay(const User& user, Coin coin, double amount) {
    if (!user.currency) return Refusal::NoRecord;
    const int64_t units = PaymentUnits(coin, amount);
    if (units < 0) return Refusal::BadAmount;
    if (units > BalanceUnits(*user.currency, coin)) return Refusal::NotEnoughMoney;
    return {};
}

OpResult UserOperations::Pay(User& user, Coin coin, double amount) {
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

int64_t UserOperations::ExchangeUnits(Coin from, double amount, Coin to, double rate) {
    if (!std::isfinite(amount) || amount <= 0 || !std::isfinite(rate) || rate < 0) return -1;
    const int64_t paid = PaymentUnits(from, amount);
    if (paid <= 0) return -1;
    // Exact decimal arithmetic on the units: value = paid / per(from) * rate * per(to).
    const double rateDecimal = rig::serial::detail::FloatToDouble(static_cast<float>(rate));
    const double value = static_cast<double>(paid) * rateDecimal *
                         static_cast<double>(UnitsPerCoin(to)) /
                         static_cast<double>(UnitsPerCoin(from));
    if (!std::isfinite(value) || value > 9e18) return -1;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) <= 1e-7 * std::max(1.0, nearest))
        return static_cast<int64_t>(nearest);
    return static_cast<int64_t>(std::floor(value));
}

OpResult UserOperations::CanExchange(const User& user, Coin from, double amount, Coin to,
                                     double rate) {
    if (!user.currency) return Refusal::NoRecord;
    if (ExchangeUnits(from, amount, to, rate) < 0) return Refusal::BadAmount;
    if (PaymentUnits(from, amount) > BalanceUnits(*user.currency, from))
        return Refusal::NotEnoughMoney;
    return {};
}

OpResult UserOperations::Exchange(User& user, Coin from, double amount, Coin to, double rate) {
    return Apply(user, CanExchange(user, from, amount, to, rate), [&] {
        Currency& currency = *user.currency;
        const int64_t earned = ExchangeUnits(from, amount, to, rate);
        BalanceOf(currency, from) =
            FromUnits(from, BalanceUnits(currency, from) - PaymentUnits(from, amount));
        const int64_t before = std::max<int64_t>(0, BalanceUnits(currency, to));
        BalanceOf(currency, to) = FromUnits(to, before + earned);
        Notify(currency, from);
        Notify(currency, to);
    });
}

OpResult UserOperations::CanPayGems(const User& user, double gems) {
    if (!user.stats) return Refusal::NoRecord;
    if (!std::isfinite(gems) || gems < 0) return Refusal::BadAmount;
    if (!(static_cast<double>(user.stats->companyGems) >= gems)) return Refusal::NotEnoughGems;
    return {};
}

OpResult UserOperations::PayGems(User& user, double gems) {
    return Apply(user, CanPayGems(user, gems), [&] {
        user.stats->companyGems = static_cast<float>(user.stats->companyGems - gems);
    });
}

OpResult UserOperations::CanBuyPartWithGems(const User& user, double gems,
                                            const std::shared_ptr<Item>& part) {
    if (OpResult check = CanAddPart(user, part); !check) return check;
    return CanPayGems(user, gems);
}

OpResult UserOperations::BuyPartWithGems(User& user, double gems,
                                         const std::shared_ptr<Item>& part) {
    OpResult check = CanBuyPartWithGems(user, gems, part);
    if (!check) return check;
    PayGems(user, gems);
    AddPart(user, part);
    return check;
}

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

OpResult UserOperations::CanChangeCompanyGems(const User& user, double amount) {
    if (!user.stats) return Refusal::NoRecord;
    if (!std::isfinite(amount)) return Refusal::BadAmount;
    if (amount < 0 && static_cast<double>(user.stats->companyGems) + amount < 0)
        return Refusal::NotEnoughGems;
    return {};
}

OpResult UserOperations::ChangeCompanyGems(User& user, double amount) {
    return Apply(user, CanChangeCompanyGems(user, amount), [&] {
        const float after = static_cast<float>(user.stats->companyGems + amount);
        user.stats->companyGems = after < 0 ? 0.0f : after;
    });
}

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
    if (price < 0) return Refusal::BadAmount;
    if (user.skills->IsMaximumSkill(skill)) return Refusal::SkillComplete;
    return CanChangeReputation(user, -price);
}

OpResult UserOperations::BuySkillStep(User& user, SkillType skill, int64_t price) {
    return Apply(user, CanBuySkillStep(user, skill, price), [&] {
        user.stats->reputation = static_cast<int32_t>(user.stats->reputation - price);
        user.skills->UpdgradeSkill(skill);
    });
}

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
    if (!part || !WithOwnedList(part, [](const auto&, const auto&) {})) return Refusal::NoPart;
    if (InLists(*inventory, part) || InComputers(*inventory, RackOf(user), part))
        return Refusal::PartAlreadyHeld;
    return {};
}

OpResult UserOperations::AddPart(User& user, const std::shared_ptr<Item>& part) {
    return Apply(user, CanAddPart(user, part), [&] { PutInLists(*user.GetInventory(), part); });
}

OpResult UserOperations::CanRemovePart(const User& user, const std::shared_ptr<Item>& part) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (!part) return Refusal::NoPart;
    if (!InLists(*inventory, part)) return Refusal::PartNotHeld;
    return {};
}

OpResult UserOperations::RemovePart(User& user, const std::shared_ptr<Item>& part) {
    return Apply(user, CanRemovePart(user, part),
                 [&] { TakeFromLists(*user.GetInventory(), part); });
}

// ---- computers

OpResult UserOperations::CanAddComputer(const User& user, const std::shared_ptr<PC>& pc) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (BattleService::IsBattleActive) return Refusal::InBattle;
    if (!pc) return Refusal::NoComputer;
    const Rack* rack = RackOf(user);
    if (Stored(*inventory, rack, pc)) return Refusal::ComputerAlreadyStored;
    for (const auto& part : PartsOf(*pc))
        if (InLists(*inventory, part) || InComputers(*inventory, rack, part))
            return Refusal::PartsNotFree;
    return {};
}

OpResult UserOperations::AddComputer(User& user, const std::shared_ptr<PC>& pc) {
    return Apply(user, CanAddComputer(user, pc), [&] { user.GetInventory()->pc.push_back(pc); });
}

OpResult UserOperations::CanStoreComputerIn(const Inventory& inventory,
                                            const std::shared_ptr<PC>& pc, const Rack* rack) {
    if (!pc) return Refusal::NoComputer;
    if (Stored(inventory, rack, pc)) return Refusal::ComputerAlreadyStored;
    for (const auto& part : PartsOf(*pc))
        if (InComputers(inventory, rack, part)) return Refusal::PartsNotFree;
    return {};
}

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
    for (const auto& part : PartsOf(*replacement))
        if (!Keeps(**stored, part) && InComputers(inventory, rack, part, old, replacement))
            return Refusal::PartsNotFree;
    return {};
}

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
    for (const auto& part : PartsOf(*stored))
        if (!Keeps(*replacement, part)) freed.push_back(part);
    for (const auto& part : PartsOf(*replacement)) TakeFromLists(inventory, part);
    *it = replacement;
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

OpResult UserOperations::ReplaceComputer(User& user, const std::shared_ptr<PC>& old,
                                         const std::shared_ptr<PC>& replacement) {
    OpResult check = CanReplaceComputer(user, old, replacement);
    if (!check) return check;
    ReplaceComputerIn(*user.GetInventory(), old, replacement, RackOf(user));
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanRemoveComputer(const User& user, const std::shared_ptr<PC>& pc) {
    if (BattleService::IsBattleActive) return Refusal::InBattle;
    return CanDisassembleComputer(user, pc);
}

// Taking a computer apart keeps its parts where they are, so a battle allows it.
OpResult UserOperations::CanDisassembleComputer(const User& user, const std::shared_ptr<PC>& pc) {
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (!pc) return Refusal::NoComputer;
    const bool inList = std::any_of(inventory->pc.begin(), inventory->pc.end(),
                                    [&](const auto& kept) { return SameComputer(kept, pc); });
    if (!inList) return Refusal::ComputerNotStored;
    return {};
}

OpResult UserOperations::RemoveComputer(User& user, const std::shared_ptr<PC>& pc) {
    return Apply(user, CanRemoveComputer(user, pc), [&] {
        auto& list = user.GetInventory()->pc;
        auto it = std::find(list.begin(), list.end(), pc);
        if (it == list.end())
            it = std::find_if(list.begin(), list.end(),
                              [&](const auto& kept) { return SameComputer(kept, pc); });
        list.erase(it);
    });
}

OpResult UserOperations::DisassembleComputer(User& user, const std::shared_ptr<PC>& pc) {
    OpResult check = CanDisassembleComputer(user, pc);
    if (!check) return check;
    Inventory& inventory = *user.GetInventory();
    auto it = std::find_if(inventory.pc.begin(), inventory.pc.end(),
                           [&](const auto& kept) { return SameComputer(kept, pc); });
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

OpResult UserOperations::SellComputer(User& user, const std::shared_ptr<PC>& pc, double price) {
    OpResult check = CanSellComputer(user, pc, price);
    if (!check) return check;
    RemoveComputer(user, pc);
    Earn(user, Coin::USD, price);
    return check;
}

OpResult UserOperations::CanBuyPart(const User& user, Coin coin, double price,
                                    const std::shared_ptr<Item>& part) {
    if (OpResult check = CanReceivePart(user, part); !check) return check;
    return CanPay(user, coin, price);
}

OpResult UserOperations::BuyPart(User& user, Coin coin, double price,
                                 const std::shared_ptr<Item>& part) {
    OpResult check = CanBuyPart(user, coin, price, part);
    if (!check) return check;
    Pay(user, coin, price);
    ReceivePart(user, part);
    return check;
}

OpResult UserOperations::CanBuyParts(const User& user, Coin coin, double unitPrice,
                                     const std::vector<std::shared_ptr<Item>>& parts) {
    if (!InventoryOf(user) || !user.currency) return Refusal::NoRecord;
    if (parts.empty()) return Refusal::NoPart;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (OpResult check = CanReceivePart(user, parts[i]); !check) return check;
        for (size_t j = 0; j < i; ++j)
            if (SamePart(parts[j], parts[i])) return Refusal::PartAlreadyHeld;
    }
    const int64_t units = PaymentUnits(coin, unitPrice);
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
    const int64_t total = PaymentUnits(coin, unitPrice) * static_cast<int64_t>(parts.size());
    BalanceOf(currency, coin) = FromUnits(coin, BalanceUnits(currency, coin) - total);
    Notify(currency, coin);
    for (const auto& part : parts) PutInLists(*user.inventory, part);
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanSellPart(const User& user, const std::shared_ptr<Item>& part,
                                     double price) {
    if (BattleService::IsBattleActive) return Refusal::InBattle;
    if (OpResult check = CanRemovePart(user, part); !check) return check;
    return CanEarn(user, Coin::USD, price);
}

OpResult UserOperations::SellPart(User& user, const std::shared_ptr<Item>& part, double price) {
    OpResult check = CanSellPart(user, part, price);
    if (!check) return check;
    RemovePart(user, part);
    Earn(user, Coin::USD, price);
    return check;
}

// ---- a code trade

OpResult UserOperations::CanTradeParts(const User& user, const Inventory& given,
                                       const Inventory& received) {
    if (BattleService::IsBattleActive) return Refusal::BattleActive;
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    OpResult result;
    std::vector<std::shared_ptr<Item>> seen;
    Data::ForEachTradableList(given, [&](const auto& list) {
        for (const auto& part : list) {
            if (!result) return;
            if (!part) {
                result = Refusal::NoPart;
                return;
            }
            const bool twice = std::any_of(
                seen.begin(), seen.end(), [&](const auto& other) { return SamePart(other, part); });
            if (twice || !InLists(*inventory, part)) result = Refusal::PartNotHeld;
            seen.push_back(part);
        }
    });
    Data::ForEachTradableList(received, [&](const auto& list) {
        for (const auto& part : list)
            if (result && !part) result = Refusal::NoPart;
    });
    return result;
}

OpResult UserOperations::TradeParts(User& user, const Inventory& given, const Inventory& received,
                                    int* dropped) {
    if (dropped) *dropped = 0;
    return Apply(user, CanTradeParts(user, given, received), [&] {
        Inventory& inventory = *user.GetInventory();
        Data::ForEachTradableList(given, [&](const auto& list) {
            for (const auto& part : list) TakeFromLists(inventory, part);
        });
        const Rack* rack = RackOf(user);
        Data::ForEachTradableList(received, [&](const auto& list) {
            for (const auto& part : list) {
                auto restored = part->Restore();
                if (!restored) {
                    rig::Debug::LogWarning(
                        "A traded part the catalogue does not list was not stored: " +
                        restored.error);
                    if (dropped) ++*dropped;
                    continue;
                }
                auto fresh = restored.record;
                if constexpr (std::is_base_of_v<Data::Hardware,
                                                typename std::decay_t<decltype(*fresh)>>)
                    fresh->wear =
                        std::isfinite(part->wear) ? std::clamp(part->wear, 0.0f, 100.0f) : 0.0f;
                if (fresh->hwHash.empty() || InLists(inventory, fresh) ||
                    InComputers(inventory, rack, fresh))
                    fresh->CreateHWHash();
                PutInLists(inventory, fresh);
            }
        });
    });
}

// ---- company gems

// ---- the own shop

namespace {

using Data::OwnShop;
using Data::PCLot;

bool ValidPrice(double price) {
    return std::isfinite(price) && price >= 0 && price <= double(std::numeric_limits<float>::max());
}

const PCLot* FindLot(const OwnShop& shop, const std::string& hwHash) {
    for (const auto& lot : shop.pcLots)
        if (lot.obj.hwHash && *lot.obj.hwHash == hwHash) return &lot;
    return nullptr;
}

void RemoveLots(OwnShop& shop, const std::string& hwHash) {
    std::erase_if(shop.pcLots,
                  [&](const PCLot& lot) { return lot.obj.hwHash && *lot.obj.hwHash == hwHash; });
}

}  // namespace

OpResult UserOperations::CanBuyOwnShop(const User& user, double cost) {
    if (!user.ownShop) return Refusal::NoRecord;
    if (user.ownShop->status.bought) return Refusal::AlreadyBought;
    return CanPay(user, Coin::USD, cost);
}

OpResult UserOperations::BuyOwnShop(User& user, double cost) {
    OpResult check = CanBuyOwnShop(user, cost);
    if (!check) return check;
    Pay(user, Coin::USD, cost);
    user.ownShop->status.bought = true;
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanListComputer(const User& user, const std::shared_ptr<PC>& pc,
                                         double price) {
    if (!user.ownShop) return Refusal::NoRecord;
    if (!ValidPrice(price)) return Refusal::BadAmount;
    if (!user.ownShop->status.bought) return Refusal::NotBought;
    if (OpResult check = CanRemoveComputer(user, pc); !check) return check;
    if (pc->source == Data::HWSourceType::GivenByTask) return Refusal::CustomerComputer;
    if (!pc->hwHash || pc->hwHash->empty()) return Refusal::NoComputer;
    if (static_cast<int>(user.ownShop->pcLots.size()) >= user.ownShop->parameters.lotsLimit)
        return Refusal::NoFreeLot;
    if (FindLot(*user.ownShop, *pc->hwHash)) return Refusal::ComputerAlreadyStored;
    return {};
}

OpResult UserOperations::ListComputer(User& user, const std::shared_ptr<PC>& pc, double price) {
    return Apply(user, CanListComputer(user, pc, price), [&] {
        const std::string hash = *pc->hwHash;
        user.ownShop->pcLots.emplace_back(*pc, static_cast<float>(price));
        std::erase_if(user.GetInventory()->pc,
                      [&](const auto& kept) { return kept && kept->hwHash == hash; });
    });
}

OpResult UserOperations::CanChangeLotPrice(const User& user, const std::string& hwHash,
                                           double price) {
    if (!user.ownShop) return Refusal::NoRecord;
    if (!ValidPrice(price)) return Refusal::BadAmount;
    if (!FindLot(*user.ownShop, hwHash)) return Refusal::LotNotListed;
    return {};
}

OpResult UserOperations::ChangeLotPrice(User& user, const std::string& hwHash, double price) {
    return Apply(user, CanChangeLotPrice(user, hwHash, price), [&] {
        const_cast<PCLot*>(FindLot(*user.ownShop, hwHash))->price = static_cast<float>(price);
    });
}

OpResult UserOperations::CanWithdrawLot(const User& user, const std::string& hwHash) {
    if (!user.ownShop || !user.property) return Refusal::NoRecord;
    const PCLot* lot = FindLot(*user.ownShop, hwHash);
    if (!lot) return Refusal::LotNotListed;
    const Inventory* inventory = InventoryOf(user);
    if (!inventory) return Refusal::NoRecord;
    if (static_cast<int64_t>(inventory->pc.size()) >= user.property->maxCapacityPC)
        return Refusal::RoomFull;
    return CanAddComputer(user, std::make_shared<PC>(lot->obj));
}

OpResult UserOperations::WithdrawLot(User& user, const std::string& hwHash) {
    return Apply(user, CanWithdrawLot(user, hwHash), [&] {
        user.GetInventory()->pc.push_back(
            std::make_shared<PC>(FindLot(*user.ownShop, hwHash)->obj));
        RemoveLots(*user.ownShop, hwHash);
    });
}

OpResult UserOperations::CanSellLot(const User& user, const std::string& hwHash) {
    if (!user.ownShop) return Refusal::NoRecord;
    const PCLot* lot = FindLot(*user.ownShop, hwHash);
    if (!lot) return Refusal::LotNotListed;
    return CanEarn(user, Coin::USD, lot->price);
}

OpResult UserOperations::SellLot(User& user, const std::string& hwHash) {
    OpResult check = CanSellLot(user, hwHash);
    if (!check) return check;
    const float price = FindLot(*user.ownShop, hwHash)->price;
    Earn(user, Coin::USD, price);
    RemoveLots(*user.ownShop, hwHash);
    user.ownShop->parameters.totalEarnedMoney += price;
    MarkChanged(user);
    return check;
}

int64_t UserOperations::OwnShopUpgradePrice(const User& user) {
    return user.ownShop ? int64_t(user.ownShop->parameters.shopLevel) * 250 : 0;
}

OpResult UserOperations::CanUpgradeOwnShop(const User& user) {
    if (!user.ownShop || !user.stats) return Refusal::NoRecord;
    if (user.ownShop->parameters.shopLevel >= std::numeric_limits<int32_t>::max() / 250)
        return Refusal::BadAmount;
    return CanChangeReputation(user, -OwnShopUpgradePrice(user));
}

OpResult UserOperations::UpgradeOwnShop(User& user) {
    OpResult check = CanUpgradeOwnShop(user);
    if (!check) return check;
    const int64_t price = OwnShopUpgradePrice(user);
    ChangeReputation(user, -price);
    auto& p = user.ownShop->parameters;
    p.shopReputation = static_cast<int32_t>(p.shopReputation + price);
    p.shopLevel += 1;
    if (p.shopLevel == 6) p.lotsLimit = 10;
    MarkChanged(user);
    return check;
}

OpResult UserOperations::CanReceivePart(const User& user, const std::shared_ptr<Item>& part) {
    const Inventory* inventory = user.inventory.get();
    if (!inventory) return Refusal::NoRecord;
    if (!part || !WithOwnedList(part, [](const auto&, const auto&) {})) return Refusal::NoPart;
    const Rack* rack = user.miningRoom ? &user.miningRoom->miningPC : nullptr;
    if (InLists(*inventory, part) || InComputers(*inventory, rack, part))
        return Refusal::PartAlreadyHeld;
    return {};
}

OpResult UserOperations::ReceivePart(User& user, const std::shared_ptr<Item>& part) {
    return Apply(user, CanReceivePart(user, part), [&] { PutInLists(*user.inventory, part); });
}

// ---- the battle

OpResult UserOperations::CanStartBattle(const User& user, double fee, const Data::ItemStack& kit) {
    if (!user.inventory) return Refusal::NoRecord;
    if (BattleService::IsBattleActive) return Refusal::InBattle;
    if (!kit.pc.empty() || !kit.os.empty() || !kit.osP.empty()) return Refusal::BadKit;
    bool parts = false;
    Data::ForEachOwnedKind([&](const auto& kind) {
        for (const auto& part : kit.*std::decay_t<decltype(kind)>::inStack)
            if (part) parts = true;
    });
    if (!parts) return Refusal::BadKit;
    return CanPay(user, Coin::BTC, fee);
}

OpResult UserOperations::StartBattle(User& user, double fee, const Data::ItemStack& kit) {
    return Apply(user, CanStartBattle(user, fee, kit), [&] {
        Pay(user, Coin::BTC, fee);
        BattleService::IsBattleActive = true;
        auto battle = std::make_shared<Inventory>();
        Data::ForEachOwnedKind([&](const auto& kind) {
            for (const auto& part : kit.*std::decay_t<decltype(kind)>::inStack)
                if (part) PutInLists(*battle, part);
        });
        user.SetInventory(battle);
    });
}

OpResult UserOperations::EndBattle(User& user) {
    if (!BattleService::IsBattleActive) return Refusal::NotInBattle;
    user.SetInventory(nullptr);
    BattleService::IsBattleActive = false;
    MarkChanged(user);
    return {};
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
    if (!CheckInvariants(probe).empty()) return Refusal::PartAlreadyHeld;
    (void)user;
    return {};
}

OpResult UserOperations::GiveTutorialStart(User& user, const std::shared_ptr<OrdersSystem>& orders,
                                           const std::shared_ptr<Inventory>& inventory) {
    return Apply(user, CanGiveTutorialStart(user, orders, inventory), [&] {
        user.orders = orders;
        user.SetInventory(inventory);
    });
}

OpResult UserOperations::PassTutorial(User& user) {
    return Edit(user, [](User& u) { u.tutorialPassed = true; });
}

// ---- friends and dialog references

namespace {

bool GoodCard(const MiniUser& card) {
    return !card.userName.empty() && !card.userHash.empty();
}

bool GoodReference(const DialogReference& entry) {
    if (entry.userName.empty()) return false;
    return entry.reference >= 0 || entry.userName == "System";
}

}  // namespace

OpResult UserOperations::CanSetFriends(const User& user, const Friends& friends) {
    if (!user.friends) return Refusal::NoRecord;
    for (auto* list : {&friends.friends, &friends.inputFriends, &friends.outputFriends})
        for (const MiniUser& card : *list)
            if (!GoodCard(card)) return Refusal::BadCard;
    return {};
}

OpResult UserOperations::SetFriends(User& user, Friends friends) {
    if (auto r = CanSetFriends(user, friends); !r) return r;
    *user.friends = std::move(friends);
    MarkChanged(user);
    return {};
}

OpResult UserOperations::CanAddSentRequest(const User& user, const MiniUser& card) {
    if (!user.friends) return Refusal::NoRecord;
    if (!GoodCard(card)) return Refusal::BadCard;
    if (Friends::FindCard(user.friends->outputFriends, card)) return Refusal::CardAlreadyListed;
    return {};
}

OpResult UserOperations::AddSentRequest(User& user, const MiniUser& card) {
    if (auto r = CanAddSentRequest(user, card); !r) return r;
    user.friends->outputFriends.push_back(card);
    MarkChanged(user);
    return {};
}

OpResult UserOperations::CanSetDialogReferences(const User& user,
                                                const DialogReferences& references) {
    if (!user.dialogReferences) return Refusal::NoRecord;
    for (const DialogReference& entry : references.dialogReference)
        if (!GoodReference(entry)) return Refusal::BadReference;
    return {};
}

OpResult UserOperations::SetDialogReferences(User& user, DialogReferences references) {
    if (auto r = CanSetDialogReferences(user, references); !r) return r;
    *user.dialogReferences = std::move(references);
    MarkChanged(user);
    return {};
}

OpResult UserOperations::CanAddDialogReference(const User& user, const DialogReference& entry) {
    if (!user.dialogReferences) return Refusal::NoRecord;
    return GoodReference(entry) ? OpResult() : OpResult(Refusal::BadReference);
}

OpResult UserOperations::AddDialogReference(User& user, const DialogReference& entry) {
    if (auto r = CanAddDialogReference(user, entry); !r) return r;
    user.dialogReferences->AddNewReference(entry);
    MarkChanged(user);
    return {};
}

OpResult UserOperations::Edit(User& user, const std::function<void(User&)>& change) {
    if (change) change(user);
    MarkChanged(user);
    return {};
}

void UserOperations::MarkChanged(const User& user) {
    ++changes_;
    if (DataBaseController::localUser().get() == &user) DataBaseController::SaveLocalUser();
}

std::string UserOperations::CheckInvariants(const User& user) {
    if (user.currency) {
        for (Coin coin : {Coin::USD, Coin::BTC, Coin::QBTC}) {
            const float value = BalanceOf(*user.currency, coin);
            const char* name = coin == Coin::USD ? "usd" : coin == Coin::BTC ? "btc" : "qbtc";
            if (!std::isfinite(value) || value < 0)
                return std::string("the balance ") + name + " is below zero or not a number";
            if (FromUnits(coin, BalanceUnits(*user.currency, coin)) != value)
                return std::string("the balance ") + name + " is not a whole number of units";
        }
    }
    if (!user.inventory) return "";
    const Inventory& inventory = *user.inventory;
    const Rack* rack = user.miningRoom ? &user.miningRoom->miningPC : nullptr;

    std::vector<std::shared_ptr<PC>> computers;
    std::string fault;
    ForEachComputer(inventory, rack, [&](const std::shared_ptr<PC>& pc) {
        for (const auto& seen : computers)
            if (fault.empty() && SameComputer(seen, pc))
                fault = "the computer " + pc->hwHash.value_or("(no hash)") + " is stored twice";
        computers.push_back(pc);
    });
    if (!fault.empty()) return fault;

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
    for (const auto& part : inventory.Items()) place(part);
    for (const auto& pc : computers)
        Data::ForEachPart(*pc, [&](const auto&, const auto& part) { place(part); });
    return fault;
}

}  // namespace Caseworks::User
