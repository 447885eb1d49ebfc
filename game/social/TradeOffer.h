#pragma once
// TradeOffer: the offer composed in a code trade: what the local player gives
// (ownInventory) and what he asks of the partner (oponentInventory). The bags hold the very
// part objects the trading panel shows; parts are told apart by their hwHash only, within
// the list of their kind. Never saved, never sent whole.

#include <algorithm>
#include <memory>

#include "game/core/MiniUser.h"
#include "game/pcmodel/Inventory.h"

class TradeOffer {
public:
    struct Status {
        static constexpr int IDLE = 0;
        static constexpr int PENDING = 1;
        static constexpr int ACCEPTED = 2;
        static constexpr int ERROR = 3;
    };

    int status = Status::PENDING;
    std::shared_ptr<Caseworks::Data::Inventory> ownInventory =
        std::make_shared<Caseworks::Data::Inventory>();
    std::shared_ptr<Caseworks::Data::Inventory> oponentInventory =
        std::make_shared<Caseworks::Data::Inventory>();
    MiniUser sender;

    TradeOffer() = default;
    explicit TradeOffer(MiniUser card) : sender(std::move(card)) {}

    // For each part and software kind T of the inventory (computers have none).
    template <class T>
    bool HasOwnItem(const std::shared_ptr<T>& part) const {
        return Has(*ownInventory, part);
    }
    template <class T>
    bool HasOponentItem(const std::shared_ptr<T>& part) const {
        return Has(*oponentInventory, part);
    }
    // Appends the part itself; no test for duplicates.
    template <class T>
    void AddOwnItem(const std::shared_ptr<T>& part) {
        ownInventory->ListOf<T>().push_back(part);
    }
    template <class T>
    void AddOponentItem(const std::shared_ptr<T>& part) {
        oponentInventory->ListOf<T>().push_back(part);
    }
    // Removes every entry with the part's hash.
    template <class T>
    void RemoveOwnItem(const std::shared_ptr<T>& part) {
        Remove(*ownInventory, part);
    }
    template <class T>
    void RemoveOponentItem(const std::shared_ptr<T>& part) {
        Remove(*oponentInventory, part);
    }

private:
    template <class T>
    static bool Has(const Caseworks::Data::Inventory& bag, const std::shared_ptr<T>& part) {
        static_assert(!std::is_same_v<T, Caseworks::Data::PC>, "computers are not traded");
        if (!part) return false;
        const auto& list = bag.ListOf<T>();
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& held) { return held && held->hwHash == part->hwHash; });
    }
    template <class T>
    static void Remove(Caseworks::Data::Inventory& bag, const std::shared_ptr<T>& part) {
        static_assert(!std::is_same_v<T, Caseworks::Data::PC>, "computers are not traded");
        if (!part) return;
        auto& list = bag.ListOf<T>();
        std::erase_if(list, [&](const auto& held) { return held && held->hwHash == part->hwHash; });
    }
};
