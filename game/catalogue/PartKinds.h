#pragma once
// PartKinds: the one table of the kinds of part a computer is built of, and the visitors over
// a computer's and a bag's parts by kind. A new kind is one row here; every list of kinds in
// the game (the inventory's lists, the workshop's categories, taking a computer apart) is
// written through this table.
//
// The rows, in the workshop's category order (the index is the category number): case,
// board, processors, memory, video cards, hard disks, SSDs, supply, cooler. Each row names
// the record type, the computer's member (one slot or a list), the list of a bag and of an
// inventory, of a stack of hashes and of the catalogue document, the catalogue's list, the
// category and the category of its filters, the saved names and orders, and the kind's names
// in the workshop's scene. Thermal paste is a part the player owns but never fits into a
// computer as a part of its own (the processor carries its paste by value): it is the row
// kPaste, outside the nine.

#include <cstddef>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/catalogue/HWCategory.h"
#include "game/catalogue/HWPattern.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartLists.h"

namespace Caseworks::Data {

// One kind: T the record type, InPC the computer's member (nullptr for none), InStack the
// list of a bag and of an inventory, InCatalogue the catalogue's list of its models,
// InHashes the list of a stack of hashes, InDocument the catalogue document's list.
template <class T, auto InPC, auto InStack, auto InCatalogue, auto InHashes, auto InDocument>
struct KindRow {
    using Type = T;
    static constexpr auto inPC = InPC;
    static constexpr auto inStack = InStack;
    static constexpr auto inCatalogue = InCatalogue;
    static constexpr auto inHashes = InHashes;
    static constexpr auto inDocument = InDocument;
    // The computer holds at most one part of this kind.
    static constexpr bool single = std::is_same_v<decltype(InPC), std::shared_ptr<T> PC::*>;
    // The computer holds parts of this kind at all.
    static constexpr bool fitted = !std::is_same_v<decltype(InPC), std::nullptr_t>;
    std::size_t index;             // the category number
    std::string_view key;          // the name of the inventory's and the bag's list
    std::string_view documentKey;  // the name of the catalogue document's list
    // The list's place among the parts of the inventory's saved form and of the catalogue,
    // which keep video cards before memory.
    std::size_t inventoryOrder;
    // The place in which a full set of the catalogue's models is drawn into an inventory
    // (each copy draws its hash, so this order fixes a seeded game's hashes).
    std::size_t drawOrder;
    // The place in which a computer's price and its changes visit the kind (the cooler
    // before the supply).
    std::size_t reportOrder;
    const HWCategory* category;  // the catalogue's category of the kind
    // The category of the catalogue's filters and lists that show the kind (the drives
    // share one).
    const HWCategory* group;
    // In the workshop's scene: the tag of the kind's models, the registry key of the part
    // that holds it ("" for the workbench), the installed object's name and registry key,
    // the name of its removal action.
    std::string_view sceneTag = "";
    std::string_view holderKey = "";
    std::string_view objectName = "";
    std::string_view sceneKey = "";
    std::string_view removal = "";
};

using PCCaseKind = KindRow<PCCase, &PC::pcCase, &PartLists::pcCase, &HardWareDB::PCCases,
                           &PartHashLists::pcCase, &HWCatalogueFields::pcCaseList>;
using MotherBoardKind =
    KindRow<MotherBoard, &PC::motherBoard, &PartLists::mb, &HardWareDB::motherBoards,
            &PartHashLists::mb, &HWCatalogueFields::motherBoardList>;
using CPUKind = KindRow<CPU, &PC::CPUs, &PartLists::cpu, &HardWareDB::cpus, &PartHashLists::cpu,
                        &HWCatalogueFields::cpuList>;
using RAMKind = KindRow<RAM, &PC::RAMs, &PartLists::ram, &HardWareDB::RAMs, &PartHashLists::ram,
                        &HWCatalogueFields::ramList>;
using VideoCardKind = KindRow<VideoCard, &PC::videoCards, &PartLists::vc, &HardWareDB::videoCards,
                              &PartHashLists::vc, &HWCatalogueFields::videoCardList>;
using HDDKind = KindRow<HDD, &PC::HDDs, &PartLists::hdd, &HardWareDB::HDDs, &PartHashLists::hdd,
                        &HWCatalogueFields::hddList>;
using SSDKind = KindRow<SSD, &PC::SSDs, &PartLists::ssd, &HardWareDB::SSDs, &PartHashLists::ssd,
                        &HWCatalogueFields::ssdList>;
using PowerSupplyKind =
    KindRow<PowerSupply, &PC::powerSupply, &PartLists::ps, &HardWareDB::PowerSupplys,
            &PartHashLists::ps, &HWCatalogueFields::powerSupplyList>;
using CoolerKind = KindRow<Cooler, &PC::cooler, &PartLists::cool, &HardWareDB::Coolers,
                           &PartHashLists::cool, &HWCatalogueFields::coolerList>;
using PasteKind = KindRow<ThermalGrease, nullptr, &PartLists::tg, &HardWareDB::ThermalGreases,
                          &PartHashLists::tg, &HWCatalogueFields::thermalGreaseList>;

// The table.
inline constexpr std::tuple<PCCaseKind, MotherBoardKind, CPUKind, RAMKind, VideoCardKind, HDDKind,
                            SSDKind, PowerSupplyKind, CoolerKind>
    kPartKinds{
        PCCaseKind{0, "pcCase", "pcCaseList", 0, 0, 0, &HWCategory::PCCase, &HWCategory::PCCase,
                   "PC3DCase", "", "PCCASE", "PCCase", ""},
        MotherBoardKind{1, "mb", "motherBoardList", 1, 2, 1, &HWCategory::MB, &HWCategory::MB, "MB",
                        "PCCase", "MOTHERBOARD", "Motherboard", "RemoveMB"},
        CPUKind{2, "cpu", "cpuList", 2, 1, 2, &HWCategory::CPU, &HWCategory::CPU, "CPU",
                "Motherboard", "CPU", "CPU", "RemoveCPU"},
        RAMKind{3, "ram", "ramList", 4, 4, 3, &HWCategory::RAM, &HWCategory::RAM, "RAM",
                "Motherboard", "RAM", "RAM", "RemoveRAM"},
        VideoCardKind{4, "vc", "videoCardList", 3, 3, 4, &HWCategory::VC, &HWCategory::VC, "VC",
                      "Motherboard", "VIDEOCARD", "VC", "RemoveVC"},
        HDDKind{5, "hdd", "hddList", 5, 5, 5, &HWCategory::HDD, &HWCategory::DRIVES, "HDD",
                "PCCase", "HDD", "HDD", "RemoveHDD"},
        SSDKind{6, "ssd", "ssdList", 6, 6, 6, &HWCategory::SSD, &HWCategory::DRIVES, "SSD",
                "PCCase", "SSD", "SSD", "RemoveSSD"},
        PowerSupplyKind{7, "ps", "powerSupplyList", 7, 9, 8, &HWCategory::PS, &HWCategory::PS, "PS",
                        "PCCase", "PS", "PS", "RemovePowerSupply"},
        CoolerKind{8, "cool", "coolerList", 8, 7, 7, &HWCategory::COOLER, &HWCategory::COOLER,
                   "COOL", "Motherboard", "COOLER", "Cooler", "RemoveCooler"}};
inline constexpr PasteKind kPaste{9, "tg", "thermalGreaseList", 9,
                                  8, 9,    &HWCategory::TG,     &HWCategory::TG};
inline constexpr std::size_t kPartKindCount = std::tuple_size_v<decltype(kPartKinds)>;

// The row of record type T (the paste's for ThermalGrease).
template <class T, std::size_t I = 0>
constexpr const auto& KindOf() {
    if constexpr (I == kPartKindCount) {
        static_assert(std::is_same_v<T, ThermalGrease>, "no kind of part has this record type");
        return kPaste;
    } else if constexpr (std::is_same_v<typename std::tuple_element_t<
                                            I, std::remove_cv_t<decltype(kPartKinds)>>::Type,
                                        T>) {
        return std::get<I>(kPartKinds);
    } else {
        return KindOf<T, I + 1>();
    }
}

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

// The list of a bag or an inventory that holds parts of type T; nullptr for a type of no kind.
template <class T>
constexpr std::vector<std::shared_ptr<T>> PartLists::*ListOfKind() {
    std::vector<std::shared_ptr<T>> PartLists::*member = nullptr;
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<typename K::Type, T>) member = K::inStack;
    });
    return member;
}
template <class T>
constexpr bool IsPartKind() {
    return ListOfKind<T>() != nullptr;
}

// f(kind) for every owned kind (the rows and the paste) in the order of the inventory's
// saved form.
template <class F>
void ForEachKindInInventoryOrder(F&& f) {
    for (std::size_t order = 0; order <= kPartKindCount; ++order)
        ForEachOwnedKind([&](const auto& kind) {
            if (kind.inventoryOrder == order) f(kind);
        });
}

// f(kind) for every owned kind in the order of a computer's price and changes.
template <class F>
void ForEachKindInReportOrder(F&& f) {
    for (std::size_t order = 0; order <= kPartKindCount; ++order)
        ForEachOwnedKind([&](const auto& kind) {
            if (kind.reportOrder == order) f(kind);
        });
}

// f(kind) for every owned kind in the order a full set of the catalogue is drawn.
template <class F>
void ForEachKindInDrawOrder(F&& f) {
    for (std::size_t order = 0; order <= kPartKindCount; ++order)
        ForEachOwnedKind([&](const auto& kind) {
            if (kind.drawOrder == order) f(kind);
        });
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
void ForEachPart(const PartLists& stack, F&& f) {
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
