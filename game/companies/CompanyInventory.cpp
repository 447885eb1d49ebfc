/*
 * Moves parts between the local player and the stack his company shares, and flattens a stack into
 * lists of items. Withdraw and Deposit follow one path: checks on the player, a transaction on the
 * company's node through ChangeStack, then the change to the player and a save. The company's side
 * goes first because the transaction settles who gets a part when members compete for it. If the
 * player's side then fails, a second transaction with the opposite change is sent. Both moves
 * share busy_, which refuses a new move while the first transaction of another is pending.
 */
#include "game/companies/CompanyInventory.h"

#include "engine/Log.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/json/JSON.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"
#include "game/user/records/companies/BattleService.h"
#include "services/CloudTree.h"

namespace Caseworks::Companies {

using Caseworks::Data::Item;
using Caseworks::Data::ItemStack;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

namespace {

// f(list) with the stack's list of the item's type; false for an item of no list.
template <class F>
bool WithList(ItemStack& stack, const std::shared_ptr<Item>& item, F&& f) {
    // inStack is a pointer to the ItemStack member for that kind, so f gets the stack's own list
    // and can change it. f has to be generic, as the lists differ in element type. The true
    // returned says that a list was found, not that f changed it, which is why TakeOne and PutOne
    // keep their own flags.
    if (Data::WithKindOf(item, [&](const auto& kind, const auto&) {
            f(stack.*std::decay_t<decltype(kind)>::inStack);
        }))
        return true;
    if (std::dynamic_pointer_cast<Data::OS>(item)) {
        f(stack.os);
        return true;
    }
    if (std::dynamic_pointer_cast<Data::OSProgram>(item)) {
        f(stack.osP);
        return true;
    }
    return false;
}

// The stack a transaction sees; nothing when the node holds something that is not one.
std::optional<ItemStack> Parse(const std::optional<nlohmann::json>& value) {
    // An absent node counts as an empty stack, so the first deposit can create it. Unreadable data
    // gives nullopt instead, which aborts the transaction and leaves that data as it is.
    if (!value) return ItemStack();
    return JSON::TryFrom<ItemStack>(rig::CloudExport(*value).dump());
}

nlohmann::json Stored(const ItemStack& stack) {
    return nlohmann::json::parse(JSON::To(stack));
}

// Takes the first record with the item's hash out of the stack; false when there is none.
bool TakeOne(ItemStack& stack, const std::shared_ptr<Item>& item) {
    bool taken = false;
    WithList(stack, item, [&](auto& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it && (*it)->hwHash == item->hwHash) {
                // Returning at once matters: erase invalidates the iterator, and one move takes
                // one record. Hashes a, b, a with a wanted become b, a.
                list.erase(it);
                taken = true;
                return;
            }
    });
    return taken;
}

bool PutOne(ItemStack& stack, const std::shared_ptr<Item>& item) {
    bool put = false;
    WithList(stack, item, [&](auto& list) {
        using P = typename std::decay_t<decltype(list)>::value_type::element_type;
        // The list holds pointers to its own element type, so the base pointer has to be cast. On
        // a mismatch put stays false and ChangeStack aborts.
        if (auto typed = std::dynamic_pointer_cast<P>(item)) {
            list.push_back(typed);
            put = true;
        }
    });
    return put;
}

// One transaction on the company's node: `change` applied to its stack, aborted when the
// stack cannot be read or the change does not apply.
void ChangeStack(const std::string& company, const std::shared_ptr<Item>& item,
                 bool (*change)(ItemStack&, const std::shared_ptr<Item>&),
                 rig::DatabaseCompletion then) {
    CompanyInventory::Node(company).RunTransaction(
        [item, change](std::optional<nlohmann::json>& value) {
            // Parsed afresh in each call, so if the transaction runs this again on a newer value,
            // the change applies to that value and not on top of the earlier try.
            auto stack = Parse(value);
            if (!stack || !change(*stack, item)) return false;
            value = Stored(*stack);
            return true;
        },
        std::move(then));
}

template <class List>
void Append(std::vector<std::shared_ptr<Item>>& out, const List& list) {
    // Null entries are dropped here, so users of the flattened lists need no check for them.
    for (auto& i : list)
        if (i) out.push_back(i);
}

}  // namespace

const char* InventoryMoveName(InventoryMove move) {
    switch (move) {
        case InventoryMove::Done:
            return "Done";
        case InventoryMove::Gone:
            return "Gone";
        case InventoryMove::NotHeld:
            return "NotHeld";
        case InventoryMove::Failed:
            return "Failed";
        case InventoryMove::Busy:
            return "Busy";
        case InventoryMove::InBattle:
            return "InBattle";
    }
    // Reached just for a value outside the enum. With no default case above, compilers can warn
    // when a new enumerator has no name here.
    return "?";
}

rig::DatabaseReference CompanyInventory::Node(const std::string& company) {
    return rig::CloudDatabase::DefaultInstance()
        ->GetReference("CompaniesInventoriesSystem")
        .Child(company);
}

// The result shares its items with the stack instead of copying them, so a change to an item shows
// in both.
std::vector<std::shared_ptr<Item>> CompanyInventory::CompanyViewItems(const ItemStack& s) {
    std::vector<std::shared_ptr<Item>> out;
    Data::ForEachKindInCompanyOrder(
        [&](const auto& kind) { Append(out, s.*std::decay_t<decltype(kind)>::inStack); });
    Append(out, s.os);
    Append(out, s.osP);
    return out;
}

// The same flattening with the kinds in trade order; os and osP again come last.
std::vector<std::shared_ptr<Item>> CompanyInventory::DepositItems(const ItemStack& s) {
    std::vector<std::shared_ptr<Item>> out;
    Data::ForEachKindInTradeOrder(
        [&](const auto& kind) { Append(out, s.*std::decay_t<decltype(kind)>::inStack); });
    Append(out, s.os);
    Append(out, s.osP);
    return out;
}

void CompanyInventory::Load(const std::string& company,
                            std::function<void(std::optional<ItemStack>, bool)> done) {
    Node(company).GetValueAsync([done](const rig::DatabaseResult& r) {
        // The bool tells whether the node exists. A failed read and an absent node both give
        // false, so the optional separates them: nullopt for the failure, an empty stack for the
        // absent node.
        if (!r.success) return done(std::nullopt, false);
        if (!r.snapshot.Exists()) return done(ItemStack(), false);
        done(JSON::From<ItemStack>(r.snapshot.GetRawJsonValue()), true);
    });
}

void CompanyInventory::Withdraw(const std::string& company, const std::shared_ptr<Item>& item,
                                std::function<void(InventoryMove)> done) {
    auto user = DataBaseController::localUser();
    if (BattleService::IsBattleActive) return done(InventoryMove::InBattle);
    if (busy_) return done(InventoryMove::Busy);
    // Asked before the transaction, so a part the player cannot take does not leave the company.
    // AddPart still decides again afterwards, as things may change meanwhile.
    if (!user || !item || !UserOperations::CanAddPart(*user, item))
        return done(InventoryMove::NotHeld);
    busy_ = true;
    ChangeStack(company, item, &TakeOne, [company, item, done](const rig::DatabaseResult& r) {
        // Cleared ahead of the exits below, so a failed move does not block later ones and done
        // may start another.
        busy_ = false;
        if (!r.success) return done(InventoryMove::Failed);
        // An abort means that TakeOne found no such hash, for example because another member took
        // the part first, or that the stack could not be read.
        if (!r.committed) return done(InventoryMove::Gone);
        // Fetched again because the local user may have changed while the transaction ran; the
        // pointer from before served the checks.
        auto player = DataBaseController::localUser();
        if (player && UserOperations::AddPart(*player, item)) {
            DataBaseController::SaveLocalUser();
            return done(InventoryMove::Done);
        }
        // The player can no longer take it: it goes back where it was.
        rig::Debug::LogWarning("A withdrawn part goes back to the company: " + item->hwHash);
        ChangeStack(company, item, &PutOne,
                    [done](const rig::DatabaseResult&) { done(InventoryMove::NotHeld); });
    });
}

void CompanyInventory::Deposit(const std::string& company, const std::shared_ptr<Item>& item,
                               std::function<void(InventoryMove)> done) {
    auto user = DataBaseController::localUser();
    if (BattleService::IsBattleActive) return done(InventoryMove::InBattle);
    if (busy_) return done(InventoryMove::Busy);
    if (!user || !item || !UserOperations::CanRemovePart(*user, item))
        return done(InventoryMove::NotHeld);
    busy_ = true;
    ChangeStack(company, item, &PutOne, [company, item, done](const rig::DatabaseResult& r) {
        busy_ = false;
        // An abort here means an unreadable stack or an item that fits no list. The player still
        // holds the part in either case, since RemovePart comes later, so there is nothing to
        // undo.
        if (!r.success || !r.committed) return done(InventoryMove::Failed);
        auto player = DataBaseController::localUser();
        if (player && UserOperations::RemovePart(*player, item)) {
            DataBaseController::SaveLocalUser();
            return done(InventoryMove::Done);
        }
        // The part left the player meanwhile: the company does not keep a copy of it.
        ChangeStack(company, item, &TakeOne,
                    [done](const rig::DatabaseResult&) { done(InventoryMove::NotHeld); });
    });
}

}  // namespace Caseworks::Companies
