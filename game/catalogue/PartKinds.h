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
// category and the category of its filters, the saved names and orders, the kind's names
// in the workshop's scene, its workshop step, the templates of the lines that list its
// parts on the screens and its cards. Thermal paste is a part the player owns but never fits into a
// computer as a part of its own (the processor carries its paste by value): it is the row
// kPaste, outside the nine.

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/catalogue/HWCategory.h"
#include "game/catalogue/HWFilter.h"
#include "game/catalogue/HWPattern.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartLists.h"

namespace Caseworks::Data {

// A kind's step in the workshop (see KindRow::step).
struct KindStep {
    std::string_view caption = "";
    bool needsPart = false;
};

// The fields of the templates of the lines that list a kind's parts: in the room's and the
// own shop's lists of a computer's parts (part), and in the workshop's progress list
// (progress). Rows that name one template share one line group (the drives); "" for none
// (the case). The own shop's sale view lists only the first part of a kind marked firstOnly
// (the processor).
struct KindLines {
    std::string_view part = "";
    std::string_view progress = "";
    bool firstOnly = false;
};

// A kind's small cards: the folder of its flat card's icons, the scene of the live view on
// its detail card ("" for none: the card shows the 2D icon), and whether the detail card has
// a purpose row.
struct KindCard {
    std::string_view icon = "";
    std::string_view scene = "";
    bool purposeRow = false;
};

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
    std::string_view pcKey;        // the name of the computer's member ("" for none)
    // The list's place among the parts of the inventory's saved form and of the catalogue,
    // which keep video cards before memory.
    std::size_t inventoryOrder;
    // The place in which a full set of the catalogue's models is drawn into an inventory
    // (each copy draws its hash, so this order fixes a seeded game's hashes).
    std::size_t drawOrder;
    // The place in which a computer's price and its changes visit the kind (the cooler
    // before the supply).
    std::size_t reportOrder;
    // The place in a friends' trade list and in the company's deposit panel (the cooler and
    // the paste before the supply).
    std::size_t tradeOrder;
    // The place among the cards of the company's view (the paste before the supply, the
    // cooler last).
    std::size_t companyOrder;
    const HWCategory* category;  // the catalogue's category of the kind
    // The category of the catalogue's filters and lists that show the kind (the drives
    // share one).
    const HWCategory* group;
    // The keys of the group's filters, in the order they are shown; unused places are null.
    // Rows of one group name the same keys.
    std::array<const char*, 4> filterKeys;
    // In the workshop's scene: the tag of the kind's models, the registry key of the part
    // that holds it ("" for the workbench), the installed object's name and registry key,
    // the name of its removal action.
    std::string_view sceneTag = "";
    std::string_view holderKey = "";
    std::string_view objectName = "";
    std::string_view sceneKey = "";
    std::string_view removal = "";
    // The workshop's step of the kind: its name in the word for an empty list ("You have no
    // {0}"), and whether it moves on only once the computer holds a part of the kind's group
    // (a drive of either kind for the drives' last step).
    KindStep step = {};
    // The lines that list the kind's parts on the screens.
    KindLines lines = {};
    // The kind's small cards and detail card.
    KindCard card = {};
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

// The keys of each group's filters.
using FilterKeys = std::array<const char*, 4>;
inline constexpr FilterKeys kCaseFilters{HWFilter::MANUFACTURER, HWFilter::FORMFACTOR};
inline constexpr FilterKeys kBoardFilters{HWFilter::MANUFACTURER, HWFilter::SOCKET,
                                          HWFilter::RAMTYPE, HWFilter::CHIPSET};
inline constexpr FilterKeys kCPUFilters{HWFilter::MANUFACTURER, HWFilter::SOCKET,
                                        HWFilter::COUNTCORES, HWFilter::IGPU};
inline constexpr FilterKeys kRAMFilters{HWFilter::MANUFACTURER, HWFilter::RAMTYPE,
                                        HWFilter::MEMORYSIZE};
inline constexpr FilterKeys kVideoCardFilters{HWFilter::MANUFACTURER, HWFilter::MEMORYSIZE,
                                              HWFilter::POWERCONNECTORS};
inline constexpr FilterKeys kDriveFilters{HWFilter::MANUFACTURER, HWFilter::MEMORYSIZE};
inline constexpr FilterKeys kSupplyFilters{HWFilter::MANUFACTURER, HWFilter::POWER};
inline constexpr FilterKeys kCoolerFilters{HWFilter::MANUFACTURER, HWFilter::COOLERTYPE,
                                           HWFilter::MAXCOOLINGTDP};

// The table.
inline constexpr std::tuple<PCCaseKind, MotherBoardKind, CPUKind, RAMKind, VideoCardKind, HDDKind,
                            SSDKind, PowerSupplyKind, CoolerKind>
    kPartKinds{
        // clang-format off
        PCCaseKind{0, "pcCase", "pcCaseList", "pcCase", 0, 0, 0, 0, 0, &HWCategory::PCCase,
                   &HWCategory::PCCase, kCaseFilters, "PC3DCase", "", "PCCASE", "PCCase", "",
                   {"PC CASE", true}, {}, {"CASE", "PCCase"}},
        MotherBoardKind{1, "mb", "motherBoardList", "motherBoard", 1, 2, 1, 1, 1, &HWCategory::MB,
                        &HWCategory::MB, kBoardFilters, "MB", "PCCase", "MOTHERBOARD",
                        "Motherboard", "RemoveMB",
                        {"MOTHERBOARD", true}, {"MBLinePrefab", "mbLinePrefab"},
                        {"MB", "MotherBoard", true}},
        CPUKind{2, "cpu", "cpuList", "CPUs", 2, 1, 2, 2, 2, &HWCategory::CPU, &HWCategory::CPU,
                kCPUFilters, "CPU", "Motherboard", "CPU", "CPU", "RemoveCPU",
                {"CPU", true}, {"CPULinePrefab", "cpuLinePrefab", true}, {"CPU", "CPU", true}},
        RAMKind{3, "ram", "ramList", "RAMs", 4, 4, 3, 3, 3, &HWCategory::RAM, &HWCategory::RAM,
                kRAMFilters, "RAM", "Motherboard", "RAM", "RAM", "RemoveRAM",
                {"RAM", true}, {"RAMLinePrefab", "ramLinePrefab"}, {"RAM", "RAM"}},
        VideoCardKind{4, "vc", "videoCardList", "videoCards", 3, 3, 4, 4, 4, &HWCategory::VC,
                      &HWCategory::VC, kVideoCardFilters, "VC", "Motherboard", "VIDEOCARD", "VC",
                      "RemoveVC",
                      {"VIDEO CARD", false}, {"GPULinePrefab", "gpuLinePrefab"},
                      {"GPU", "VideoCard", true}},
        HDDKind{5, "hdd", "hddList", "HDDs", 5, 5, 5, 5, 5, &HWCategory::HDD, &HWCategory::DRIVES,
                kDriveFilters, "HDD", "PCCase", "HDD", "HDD", "RemoveHDD",
                {"HDD", false}, {"DiskLinePrefab", "diskLinePrefab"}, {"HDD", "HDD"}},
        SSDKind{6, "ssd", "ssdList", "SSDs", 6, 6, 6, 6, 6, &HWCategory::SSD, &HWCategory::DRIVES,
                kDriveFilters, "SSD", "PCCase", "SSD", "SSD", "RemoveSSD",
                {"SSD", true}, {"DiskLinePrefab", "diskLinePrefab"}, {"SSD", "SSD"}},
        PowerSupplyKind{7, "ps", "powerSupplyList", "powerSupply", 7, 9, 8, 9, 8, &HWCategory::PS,
                        &HWCategory::PS, kSupplyFilters, "PS", "PCCase", "PS", "PS",
                        "RemovePowerSupply",
                        {"POWER SUPPLY", true}, {"PSLinePrefab", "psLinePrefab"},
                        {"PS", "PowerSupply"}},
        CoolerKind{8, "cool", "coolerList", "cooler", 8, 7, 7, 7, 9, &HWCategory::COOLER,
                   &HWCategory::COOLER, kCoolerFilters, "COOL", "Motherboard", "COOLER", "Cooler",
                   "RemoveCooler",
                   {"COOLER", true}, {"CoolerLinePrefab", "fanLinePrefab"},
                   {"Cooler", "Cooler"}}
        // clang-format on
    };
// clang-format off
inline constexpr PasteKind kPaste{
    9, "tg", "thermalGreaseList", "", 9, 8, 9, 8, 7, &HWCategory::TG, &HWCategory::TG, {},
    "", "", "", "", "", {}, {}, {"TG"}};
// clang-format on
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

// f(kind) for every owned kind (the rows and the paste) by the place order(kind) gives it:
// the kind in place 0 first.
template <class Order, class F>
constexpr void ForEachKindInOrder(Order&& order, F&& f) {
    for (std::size_t place = 0; place <= kPartKindCount; ++place)
        ForEachOwnedKind([&](const auto& kind) {
            if (order(kind) == place) f(kind);
        });
}

// f(kind) for every owned kind in the order of the inventory's saved form.
template <class F>
constexpr void ForEachKindInInventoryOrder(F&& f) {
    ForEachKindInOrder([](const auto& kind) { return kind.inventoryOrder; }, f);
}

// f(kind) for every owned kind in the order of a computer's price and changes.
template <class F>
constexpr void ForEachKindInReportOrder(F&& f) {
    ForEachKindInOrder([](const auto& kind) { return kind.reportOrder; }, f);
}

// f(kind) for every owned kind in the order a full set of the catalogue is drawn.
template <class F>
constexpr void ForEachKindInDrawOrder(F&& f) {
    ForEachKindInOrder([](const auto& kind) { return kind.drawOrder; }, f);
}

// f(kind) for every owned kind in the order of a trade's lists and of the deposit panel.
template <class F>
constexpr void ForEachKindInTradeOrder(F&& f) {
    ForEachKindInOrder([](const auto& kind) { return kind.tradeOrder; }, f);
}

// f(kind) for every owned kind in the order of the company view's cards.
template <class F>
constexpr void ForEachKindInCompanyOrder(F&& f) {
    ForEachKindInOrder([](const auto& kind) { return kind.companyOrder; }, f);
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

// The member of type Value that `fields` binds under `name` through its Fields walk (as a
// scene binds a screen's templates); null for "" or a name it does not bind. A screen finds
// the template a row names (lines.part, lines.progress) this way.
template <class Value, class C>
Value* BoundField(C& fields, std::string_view name) {
    Value* found = nullptr;
    if (name.empty()) return found;
    auto visit = [&](const char* field, auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, Value>)
            if (!found && name == field) found = &value;
    };
    fields.Fields(visit);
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

// The computer's parts, for PC::Fields: each fitted kind under its key, a slot as it is, a
// list through ReadPartList. The keys are literals, so their data ends in a zero.
template <class V>
void PartFields(V& v, PC& pc) {
    ForEachKindInInventoryOrder([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (K::single)
            v(kind.pcKey.data(), pc.*K::inPC);
        else if constexpr (K::fitted)
            ReadPartList(v, "PC", kind.pcKey.data(), pc.*K::inPC);
    });
}

// The catalogue document's lists of the kinds, for HWCatalogueFields::Fields.
template <class V>
void CatalogueListFields(V& v, HWCatalogueFields& fields) {
    ForEachKindInInventoryOrder([&](const auto& kind) {
        v(kind.documentKey.data(), fields.*std::decay_t<decltype(kind)>::inDocument);
    });
}

// The lists of a bag, of a stack of hashes and of the catalogue document are the rows' own,
// each named by exactly one row: no two rows share a record type or a list, and the structs
// hold no list that no row names. A new kind's list without its row fails to build here.
namespace kinds_check {

constexpr bool RowsNameDistinctLists() {
    bool distinct = true;
    std::size_t i = 0;
    ForEachOwnedKind([&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        std::size_t j = 0;
        ForEachOwnedKind([&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            if (i != j) {
                if constexpr (std::is_same_v<typename A::Type, typename B::Type>) distinct = false;
                if (A::inHashes == B::inHashes) distinct = false;
                if (a.key == b.key || a.documentKey == b.documentKey) distinct = false;
                if (A::fitted && a.pcKey == b.pcKey) distinct = false;
            }
            ++j;
        });
        ++i;
    });
    return distinct;
}

// The catalogue document's list names: the rows' own in the saved order, then the systems'
// and the programs'.
constexpr bool DocumentListsAreTheRows() {
    constexpr std::size_t kOwnLists = kPartKindCount + 1;
    constexpr std::size_t kNames = std::size(HWCatalogueFields::ListNames);
    bool same = kNames == kOwnLists + 2;
    std::size_t place = 0;
    ForEachKindInInventoryOrder([&](const auto& kind) {
        if (place < kNames && HWCatalogueFields::ListNames[place] != kind.documentKey) same = false;
        ++place;
    });
    return same && std::string_view(HWCatalogueFields::ListNames[kOwnLists]) == "osList" &&
           std::string_view(HWCatalogueFields::ListNames[kOwnLists + 1]) == "osPList";
}

// Every kind's computer member is named and saved under its own key; the paste has none.
constexpr bool FittedKindsHaveTheirMember() {
    bool named = true;
    ForEachOwnedKind([&](const auto& kind) {
        if (std::decay_t<decltype(kind)>::fitted == kind.pcKey.empty()) named = false;
    });
    return named;
}

// The row at place `place` of the inventory's order.
constexpr std::size_t RowAtInventoryPlace(std::size_t place) {
    std::size_t row = kPartKindCount, i = 0;
    ForEachPartKind([&](const auto& kind) {
        if (kind.inventoryOrder == place) row = i;
        ++i;
    });
    return row;
}
template <std::size_t Place>
using RowAtPlace =
    std::tuple_element_t<RowAtInventoryPlace(Place), std::remove_cv_t<decltype(kPartKinds)>>;
template <class Kind>
using MemberOf = std::remove_cvref_t<decltype(std::declval<PC&>().*Kind::inPC)>;

// The computer is built from its parts in the order of its saved form, one argument per
// fitted row, then its software and its mining state.
template <std::size_t... Place>
constexpr bool PCIsBuiltFromTheRows(std::index_sequence<Place...>) {
    return (RowAtPlace<Place>::fitted && ...) &&
           std::is_constructible_v<PC, MemberOf<RowAtPlace<Place>>..., SoftWare, MiningInfo>;
}

// The checks below compare addresses of distinct static objects, which not every build
// accepts as a constant expression (address sanitizing makes them run-time values): the
// tests run them.

// Every row names its own list of the catalogue's models.
inline bool RowsNameDistinctCatalogueLists() {
    bool distinct = true;
    std::size_t i = 0;
    ForEachOwnedKind([&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        std::size_t j = 0;
        ForEachOwnedKind([&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            if (i != j && static_cast<const void*>(A::inCatalogue) ==
                              static_cast<const void*>(B::inCatalogue))
                distinct = false;
            ++j;
        });
        ++i;
    });
    return distinct;
}

// Rows that share a group of filters name the same filter keys.
inline bool GroupsShareTheirFilterKeys() {
    bool same = true;
    ForEachOwnedKind([&](const auto& a) {
        ForEachOwnedKind([&](const auto& b) {
            if (a.group != b.group) return;
            for (std::size_t k = 0; k < a.filterKeys.size(); ++k)
                if (std::string_view(a.filterKeys[k] ? a.filterKeys[k] : "") !=
                    std::string_view(b.filterKeys[k] ? b.filterKeys[k] : ""))
                    same = false;
        });
    });
    return same;
}

static_assert(RowsNameDistinctLists(), "two rows of the kinds table name the same list");
static_assert(sizeof(PartLists) ==
                  (kPartKindCount + 1) * sizeof(std::vector<std::shared_ptr<PCCase>>),
              "PartLists holds a list that no row of the kinds table names");
static_assert(sizeof(PartHashLists) == (kPartKindCount + 1) * sizeof(std::vector<std::string>),
              "PartHashLists holds a list that no row of the kinds table names");
static_assert(DocumentListsAreTheRows(),
              "the catalogue document's lists are not the kinds table's rows in saved order");
static_assert(FittedKindsHaveTheirMember(), "a fitted kind has no computer member's key");
static_assert(PCIsBuiltFromTheRows(std::make_index_sequence<kPartKindCount>{}),
              "the computer's constructor does not take the kinds table's parts in saved order");

}  // namespace kinds_check

}  // namespace Caseworks::Data
