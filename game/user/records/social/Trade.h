#pragma once
// Trade: a friend-trade offer as a dialog message carries it: the hashes of the parts the
// offering player gives (inItems) and asks for (outItems), and the offer's state. A stored
// offer is never changed: its answer is a new message with a fresh trade of status Accepted
// or Declined and empty lists.
// This folder may include game/pcmodel.

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "game/pcmodel/Inventory.h"

namespace Caseworks::Data {

enum class TradeStatus { Waiting = 0, Accepted = 1, Declined = 2 };

// The hash list of kind T in a stack (computers, the nine part kinds, paste, systems).
template <class T>
std::vector<std::string>& HashListOf(ItemHashesStack& s) {
    if constexpr (std::is_same_v<T, PC>) {
        return s.pc;
    } else if constexpr (std::is_same_v<T, OS>) {
        return s.os;
    } else {
        static_assert(IsPartKind<T>(), "a trade names parts, computers and systems only");
        return s.*std::decay_t<decltype(KindOf<T>())>::inHashes;
    }
}
template <class T>
const std::vector<std::string>& HashListOf(const ItemHashesStack& s) {
    return HashListOf<T>(const_cast<ItemHashesStack&>(s));
}

class Trade {
public:
    TradeStatus status = TradeStatus::Waiting;
    ItemHashesStack inItems;   // given by the offering player
    ItemHashesStack outItems;  // asked of the partner

    Trade() = default;
    explicit Trade(TradeStatus s) : status(s) {}

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("inItems", inItems);
        v("outItems", outItems);
    }

    template <class T>
    bool HasIncomingItem(const T& part) const {
        return Has(HashListOf<T>(inItems), HashOf(part));
    }
    template <class T>
    bool HasOutcomingItem(const T& part) const {
        return Has(HashListOf<T>(outItems), HashOf(part));
    }
    template <class T>
    void AddIncomingItem(const T& part) {
        HashListOf<T>(inItems).push_back(HashOf(part));
    }
    template <class T>
    void AddOutcomingItem(const T& part) {
        HashListOf<T>(outItems).push_back(HashOf(part));
    }
    template <class T>
    void RemoveIncomingItem(const T& part) {
        std::erase(HashListOf<T>(inItems), HashOf(part));
    }
    template <class T>
    void RemoveOutcomingItem(const T& part) {
        std::erase(HashListOf<T>(outItems), HashOf(part));
    }

private:
    template <class T>
    static std::string HashOf(const T& part) {
        if constexpr (std::is_same_v<T, PC>)
            return part.hwHash.value_or("");
        else
            return part.hwHash;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& hash) {
        return std::find(list.begin(), list.end(), hash) != list.end();
    }
};

}  // namespace Caseworks::Data
