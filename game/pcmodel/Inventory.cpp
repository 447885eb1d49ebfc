/*
 * Moves items between a player's lists and the bags that carry them, always keeping each kind in
 * its own list. Bags go in and out through Append, which shares the objects, while AddItem goes
 * through AddFresh and stores a catalogue copy instead. Withdrawals look items up by hash.
 * WithdrawItems does not call CanWithdraw, so a caller that needs all or nothing has to ask first.
 */
#include "game/pcmodel/Inventory.h"
#include "game/catalogue/PartKinds.h"

#include <algorithm>

namespace Caseworks::Data {

namespace {

template <class T>
void Append(std::vector<std::shared_ptr<T>>& to, const std::vector<std::shared_ptr<T>>& from) {
    // Copy first: `from` may be `to` itself.
    std::vector<std::shared_ptr<T>> copy = from;
    for (auto& item : copy)
        if (item) to.push_back(std::move(item));
}

// True means the kind matched, even if the catalogue had no such model and nothing was stored, so
// the caller tries no further kind.
template <class X>
bool AddFresh(const std::shared_ptr<Item>& item, std::vector<std::shared_ptr<X>>& list) {
    auto part = std::dynamic_pointer_cast<X>(item);
    if (!part) return false;
    std::shared_ptr<X> hashed = part->CreateHWHash();
    auto restored = hashed->Restore();
    if (restored.found) list.push_back(std::move(restored.record));
    return true;
}

template <class T>
bool HasAll(const Inventory& inventory, const std::vector<std::string>& hashes) {
    return std::all_of(hashes.begin(), hashes.end(),
                       [&](const std::string& hash) { return inventory.HasItemByHash<T>(hash); });
}

// Each find is erased before the next hash is searched, so hashes A, A take two items from a list
// A, A, B but only one from A, B.
template <class T>
void Withdraw(Inventory& inventory, const std::vector<std::string>& hashes,
              std::vector<std::shared_ptr<T>>& into) {
    auto& list = inventory.ListOf<T>();
    for (const std::string& hash : hashes) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& item) { return item && item->hwHash == hash; });
        if (it == list.end()) continue;
        // The pointer is copied out before the erase, which invalidates the iterator and drops the
        // list's own reference.
        into.push_back(*it);
        list.erase(it);
    }
}

}  // namespace

int ItemHashesStack::ItemsCount() const {
    std::size_t n = pc.size() + os.size() + osP.size();
    ForEachOwnedKind(
        [&](const auto& kind) { n += (this->*std::decay_t<decltype(kind)>::inHashes).size(); });
    return static_cast<int>(n);
}

std::vector<std::shared_ptr<Item>> Inventory::Items() const {
    std::vector<std::shared_ptr<Item>> items;
    auto add = [&](const auto& list) {
        for (const auto& item : list)
            if (item) items.push_back(item);
    };
    ForEachOwnedKind(
        [&](const auto& kind) { add(ListOf<typename std::decay_t<decltype(kind)>::Type>()); });
    return items;
}

void Inventory::AddItem(const std::shared_ptr<Item>& item) {
    if (!item) return;
    // Exact kinds; any other kind is not stored.
    bool stored = false;
    ForEachOwnedKind([&](const auto& kind) {
        // The loop still visits the remaining kinds after a match; the short circuit keeps them
        // from running AddFresh again.
        stored = stored || AddFresh(item, this->*std::decay_t<decltype(kind)>::inStack);
    });
    (void)(stored || AddFresh(item, os) || AddFresh(item, osP));
}

void Inventory::AddItems(const ItemStack& itemStack) {
    Append(pc, itemStack.pc);
    ForEachOwnedKind([&](const auto& kind) {
        constexpr auto list = std::decay_t<decltype(kind)>::inStack;
        Append(this->*list, itemStack.*list);
    });
    Append(os, itemStack.os);
    Append(osP, itemStack.osP);
}

// The inventory keeps its entries, so handing this bag back to AddItems would list the same
// objects twice.
ItemStack Inventory::GetItemStack() const {
    ItemStack stack;
    ForEachOwnedKind([&](const auto& kind) {
        constexpr auto list = std::decay_t<decltype(kind)>::inStack;
        Append(stack.*list, this->*list);
    });
    Append(stack.os, os);
    Append(stack.osP, osP);
    return stack;
}

bool Inventory::CanWithdraw(const ItemHashesStack& s) const {
    bool all = HasAll<PC>(*this, s.pc);
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        // Once one kind has failed, the later kinds are no longer searched.
        all = all && HasAll<typename K::Type>(*this, s.*K::inHashes);
    });
    return all && HasAll<OS>(*this, s.os) && HasAll<OSProgram>(*this, s.osP);
}

ItemStack Inventory::WithdrawItems(const ItemHashesStack& s) {
    ItemStack taken;
    Withdraw(*this, s.pc, taken.pc);
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        Withdraw(*this, s.*K::inHashes, taken.*K::inStack);
    });
    Withdraw(*this, s.os, taken.os);
    Withdraw(*this, s.osP, taken.osP);
    return taken;
}

}  // namespace Caseworks::Data
