#pragma once
// Inventory: what a player owns, one list per kind: computers, then the twelve part and
// software kinds. Every owned item carries its own 5-character hwHash, and lookups,
// trades and withdrawals go by that hash within the list of the item's own kind (exact
// text equality, first in list order; nothing enforces unique hashes).
//
// Items move between inventories as the same objects (WithdrawItems on one, AddItems on
// the other); only AddItem stores a copy (the catalogue's, new, with a new hash). The saved
// form is the object of the thirteen lists below in this order; a list missing when
// reading stays empty and a null entry is dropped with a warning.
//
// ItemHashesStack names items by hash, one list of texts per kind (ram before vc here); a
// trade offer carries two of them.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/PartLists.h"
#include "game/catalogue/ReadParts.h"

namespace Caseworks::Data {

// f(std::type_identity<T>{}) for every record type an inventory keeps apart from computers:
// the kinds table's, in its order, then systems and programs.
template <class F>
void ForEachStoredType(F&& f) {
    ForEachOwnedKind([&](const auto& kind) {
        f(std::type_identity<typename std::decay_t<decltype(kind)>::Type>{});
    });
    f(std::type_identity<OS>{});
    f(std::type_identity<OSProgram>{});
}

// f(list) for each list a code trade moves, in the trade's order: cases, boards, CPUs, RAM,
// video cards, hard disks, SSDs, supplies, coolers, systems, programs (no computers, no
// thermal paste). `Lists` is an Inventory or an ItemStack, const or not.
template <class Lists, class F>
void ForEachTradableList(Lists& lists, F&& f) {
    ForEachPartKind([&](const auto& kind) { f(lists.*std::decay_t<decltype(kind)>::inStack); });
    f(lists.os);
    f(lists.osP);
}

class ItemHashesStack : public PartHashLists {
public:
    std::vector<std::string> pc;
    std::vector<std::string> os;
    std::vector<std::string> osP;

    // Saved as computers, the parts in the table's order and the paste, systems, programs.
    template <class V>
    void Fields(V& v) {
        v("pc", pc);
        ForEachOwnedKind([&](const auto& kind) {
            v(kind.key.data(), this->*std::decay_t<decltype(kind)>::inHashes);
        });
        v("os", os);
        v("osP", osP);
    }

    // The sum of the thirteen list lengths.
    int ItemsCount() const;
};

class Inventory : public PartLists {
public:
    std::vector<std::shared_ptr<PC>> pc;
    std::vector<std::shared_ptr<OS>> os;
    std::vector<std::shared_ptr<OSProgram>> osP;

    // Saved as computers, the parts in the inventory's own order (video cards before
    // memory), systems, programs.
    template <class V>
    void Fields(V& v) {
        ReadPartList(v, "Inventory", "pc", pc);
        ForEachKindInInventoryOrder([&](const auto& kind) {
            ReadPartList(v, "Inventory", kind.key.data(),
                         this->*std::decay_t<decltype(kind)>::inStack);
        });
        ReadPartList(v, "Inventory", "os", os);
        ReadPartList(v, "Inventory", "osP", osP);
    }

    // The same part objects of ten lists, in the order cases, boards, CPUs, RAM, video
    // cards, hard disks, SSDs, supplies, coolers, pastes; computers and software left out.
    std::vector<std::shared_ptr<Item>> Items() const;

    // Stores the catalogue's current, new (wear 100) copy of `item`'s model under a new
    // hash, which `item` receives too. Nothing is stored for a kind the inventory does not
    // hold or a model the catalogue does not list (its error is logged).
    void AddItem(const std::shared_ptr<Item>& item);

    // Appends every entry of the bag, computers included, as the same objects.
    void AddItems(const ItemStack& itemStack);

    // A bag of the inventory's own part and software objects; no computers.
    ItemStack GetItemStack() const;

    // The first stored item of kind T with the hash; none for another hash or kind.
    template <class T>
    std::shared_ptr<T> GetItemByHash(const std::string& hwHash) const {
        if constexpr (HoldsKind<T>()) {
            for (const auto& item : ListOf<T>())
                if (item && item->hwHash == hwHash) return item;
        }
        return nullptr;
    }
    template <class T>
    bool HasItemByHash(const std::string& hwHash) const {
        return GetItemByHash<T>(hwHash) != nullptr;
    }

    // Whether every hash of the stack is held in the list of its kind (a hash listed twice
    // passes with one item).
    bool CanWithdraw(const ItemHashesStack& hashesStack) const;

    // Takes out, for each hash in turn, the first item of its kind with that hash, and
    // returns those objects; exactly the objects returned leave the inventory. A hash not
    // held (or no longer held, when it is listed more often than its items) adds nothing.
    ItemStack WithdrawItems(const ItemHashesStack& hashesStack);

    template <class T>
    static constexpr bool HoldsKind() {
        return std::is_same_v<T, PC> || IsPartKind<T>() || std::is_same_v<T, OS> ||
               std::is_same_v<T, OSProgram>;
    }

    // The list of kind T.
    template <class T>
    std::vector<std::shared_ptr<T>>& ListOf() {
        return const_cast<std::vector<std::shared_ptr<T>>&>(std::as_const(*this).ListOf<T>());
    }
    template <class T>
    const std::vector<std::shared_ptr<T>>& ListOf() const {
        static_assert(HoldsKind<T>(), "the inventory holds no list of this kind");
        if constexpr (std::is_same_v<T, PC>)
            return pc;
        else if constexpr (std::is_same_v<T, OS>)
            return os;
        else if constexpr (std::is_same_v<T, OSProgram>)
            return osP;
        else
            return this->*ListOfKind<T>();
    }
};

}  // namespace Caseworks::Data
