#pragma once
// CompanyInventory: a company's shared inventory, one node "CompaniesInventoriesSystem/{company}"
// holding an ItemStack whole, and the moves of parts between it and the local player's
// inventory. Parts move as the records they are (same hash, wear and rarity).
//
// Each move is one transaction on the node: the node changes only when it still holds what the
// move read, so two members who withdraw the same part at once never both get it, and a
// deposit made meanwhile by another member is never lost. The player's inventory changes only
// after the node's change has been committed; a move whose write fails changes nothing of the
// player's. One move at a time; none while a benchmark battle's kit is in use (its parts are
// not the player's to share).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/ItemStack.h"
#include "services/CloudDatabase.h"

namespace Caseworks::Companies {

// How a move ended.
enum class InventoryMove {
    Done,
    Gone,      // the part is no longer in the company's inventory
    NotHeld,   // the part is no longer (or already) the player's
    Failed,    // the database did not take the change; nothing moved
    Busy,      // another move is on its way
    InBattle,  // the battle kit is in use
};
const char* InventoryMoveName(InventoryMove move);

class CompanyInventory {
public:
    static rig::DatabaseReference Node(const std::string& company);

    // The cards of the company view, in its order (cases, boards, processors, memory, video
    // cards, disks, SSDs, pastes, supplies, coolers, systems, programs); the deposit panel's
    // order puts coolers after SSDs. Computers are in neither.
    static std::vector<std::shared_ptr<Data::Item>> CompanyViewItems(const Data::ItemStack& stack);
    static std::vector<std::shared_ptr<Data::Item>> DepositItems(const Data::ItemStack& stack);

    // Reads the node: an absent node gives an empty stack and `present` false; nothing on a
    // failed read.
    static void Load(const std::string& company,
                     std::function<void(std::optional<Data::ItemStack>, bool present)> done);
    // Takes `item` (a record of the company's stack, by hash) into the player's inventory.
    static void Withdraw(const std::string& company, const std::shared_ptr<Data::Item>& item,
                         std::function<void(InventoryMove)> done);
    // Puts `item` of the player's inventory into the company's.
    static void Deposit(const std::string& company, const std::shared_ptr<Data::Item>& item,
                        std::function<void(InventoryMove)> done);

    static bool Busy() { return busy_; }
    static void Reset() { busy_ = false; }

private:
    static inline bool busy_ = false;
};

}  // namespace Caseworks::Companies
