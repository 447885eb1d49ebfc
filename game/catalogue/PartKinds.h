#pragma once
// PartKinds: the one table of the kinds of part a computer is built of, and the visitors over
// a computer's and a bag's parts by kind. A new kind is one row here; every list of kinds in
// the game (the inventory's lists, the workshop's categories, taking a computer apart) is
// written through this table.
//
// The rows, in the workshop's category order (the index is the category number): case,
// board, processors, memory, video cards, hard disks, SSDs, supply, cooler. Each row names
// the record type, the computer's member (one slot or a list) and the bag's list. Thermal
// paste is a part the player owns but never fits into a computer as a part of its own (the
// processor carries its paste by value): it is the row kPaste, outside the nine.

#include <cstddef>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PC.h"

namespace Caseworks::Data {

// One kind: T the record type, InPC the computer's member (nullptr for none), InStack the
// bag's list.
template <class T, auto InPC, auto InStack>
struct PartKind {
    using Type = T;
    static constexpr auto inPC = InPC;
    static constexpr auto inStack = InStack;
    // The computer holds at most one part of this kind.
    static constexpr bool single = std::is_same_v<decltype(InPC), std::shared_ptr<T> PC::*>;
    // The computer holds parts of this kind at all.
    static constexpr bool fitted = !std::is_same_v<decltype(InPC), std::nullptr_t>;
    std::size_t index;     // the category number
    std::string_view key;  // the name of the inventory's and the bag's list
};

using PCCaseKind = PartKind<PCCase, &PC::pcCase, &ItemStack::pcCase>;
using MotherBoardKind = PartKind<MotherBoard, &PC::motherBoard, &ItemStack::mb>;
using CPUKind = PartKind<CPU, &PC::CPUs, &ItemStack::cpu>;
using RAMKind = PartKind<RAM, &PC::RAMs, &ItemStack::ram>;
using VideoCardKind = PartKind<VideoCard, &PC::videoCards, &ItemStack::vc>;
using HDDKind = PartKind<HDD, &PC::HDDs, &ItemStack::hdd>;
using SSDKind = PartKind<SSD, &PC::SSDs, &ItemStack::ssd>;
using PowerSupplyKind = PartKind<PowerSupply, &PC::powerSupply, &ItemStack::ps>;
using CoolerKind = PartKind<Cooler, &PC::cooler, &ItemStack::cool>;
using PasteKind = PartKind<ThermalGrease, nullptr, &ItemStack::tg>;

// The table.
inline constexpr std::tuple<PCCaseKind, MotherBoardKind, CPUKind, RAMKind, VideoCardKind, HDDKind,
                            SSDKind, PowerSupplyKind, CoolerKind>
    kPartKinds{PCCaseKind{0, "pcCase"}, MotherBoardKind{1, "mb"}, CPUKind{2, "cpu"},
               RAMKind{3, "ram"},       VideoCardKind{4, "vc"},   HDDKind{5, "hdd"},
               SSDKind{6, "ssd"},       PowerSupplyKind{7, "ps"}, CoolerKind{8, "cool"}};
inline constexpr PasteKind kPaste{9, "tg"};
inline constexpr std::size_t kPartKindCount = std::tuple_size_v<decltype(kPartKinds)>;

// f(kind) for every row of the table, in order.
template <class F>
constexpr void ForEachPartKind(F&& f) {
    std::apply([&](const auto&... kind) { (f(kind), ...); }, kPartKinds);
}
// The rows and the paste.
template <class F>
constexpr void ForEachOwnedKind(F&& f) {
    ForEachPartKind(f);
    f(kPaste);
}

// f(kind) for the row of category `index`; false, calling nothing, for another number.
template <class F>
bool WithPartKind(std::size_t index, F&& f) {
    bool found = false;
    ForEachPartKind([&](const auto& kind) {
        if (kind.index == index && !found) {
            found = true;
            f(kind);
        }
    });
    return found;
}

// The computer's slot or list of a kind, as a list of what is present (a single empty slot
// gives no entry).
template <class Kind>
std::vector<std::shared_ptr<typename Kind::Type>> PartsOf(const PC& pc, const Kind&) {
    if constexpr (!Kind::fitted) {
        return {};
    } else if constexpr (Kind::single) {
        const auto& slot = pc.*Kind::inPC;
        if (slot) return {slot};
        return {};
    } else {
        return pc.*Kind::inPC;
    }
}

// f(kind, part) for every part of the computer, kind by kind in table order.
template <class F>
void ForEachPart(const PC& pc, F&& f) {
    ForEachPartKind([&](const auto& kind) {
        for (const auto& part : PartsOf(pc, kind))
            if (part) f(kind, part);
    });
}

// f(kind, part) for every part of the bag (computers, systems and programs aside), the paste
// last.
template <class F>
void ForEachPart(const ItemStack& stack, F&& f) {
    ForEachOwnedKind([&](const auto& kind) {
        for (const auto& part : stack.*std::decay_t<decltype(kind)>::inStack)
            if (part) f(kind, part);
    });
}

// f(kind, part) for the part whose record type is a kind's; false for a part of no kind.
template <class F>
bool WithKindOf(const std::shared_ptr<Item>& part, F&& f) {
    bool found = false;
    ForEachOwnedKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        if (found) return;
        if (auto typed = std::dynamic_pointer_cast<T>(part)) {
            found = true;
            f(kind, typed);
        }
    });
    return found;
}

}  // namespace Caseworks::Data
