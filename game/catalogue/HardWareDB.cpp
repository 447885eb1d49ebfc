#include "game/catalogue/HardWareDB.h"

#include <fmt/format.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/catalogue/CatalogueHook.h"

namespace Caseworks::Data {

namespace {

template <class T>
void Join(HardWareDB::List<Item>& to, const HardWareDB::List<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

HardWareDB::List<Item> JoinAll() {
    HardWareDB::List<Item> all;
    Join(all, HardWareDB::PCCases);
    Join(all, HardWareDB::motherBoards);
    Join(all, HardWareDB::cpus);
    Join(all, HardWareDB::videoCards);
    Join(all, HardWareDB::RAMs);
    Join(all, HardWareDB::HDDs);
    Join(all, HardWareDB::SSDs);
    Join(all, HardWareDB::PowerSupplys);
    Join(all, HardWareDB::Coolers);
    Join(all, HardWareDB::ThermalGreases);
    Join(all, HardWareDB::OSs);
    Join(all, HardWareDB::OSPrograms);
    return all;
}

template <class T, class Pattern>
HardWareDB::List<T> Records(const std::vector<Pattern>& patterns, const char* listName) {
    HardWareDB::List<T> records;
    records.reserve(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i].obj) {
            records.push_back(patterns[i].obj);
        } else {
            rig::Debug::LogWarning(
                fmt::format("[HardWareDB] entry {} of {} (\"{}\") has no record; skipped", i,
                            listName, patterns[i].model));
        }
    }
    return records;
}

template <class T>
void Hook(const HardWareDB::List<T>& list) {
    CatalogueHook<T>::entries = [&list]() -> const HardWareDB::List<T>& { return list; };
}

// The records' Find reads the catalogue through these hooks. They are set when a catalogue
// is loaded (before that every list is empty, so there is nothing to find); not at static
// initialisation, whose order against the hooks' own is not fixed.
void ConnectHooks() {
    Hook(HardWareDB::PCCases);
    Hook(HardWareDB::motherBoards);
    Hook(HardWareDB::cpus);
    Hook(HardWareDB::videoCards);
    Hook(HardWareDB::RAMs);
    Hook(HardWareDB::HDDs);
    Hook(HardWareDB::SSDs);
    Hook(HardWareDB::PowerSupplys);
    Hook(HardWareDB::Coolers);
    Hook(HardWareDB::ThermalGreases);
    Hook(HardWareDB::OSs);
    Hook(HardWareDB::OSPrograms);
}

template <class T>
void TakeManufacturer(std::vector<std::shared_ptr<T>>& to, const HardWareDB::List<T>& from,
                      const std::string& manufacturer) {
    to.clear();
    for (const auto& entry : from)
        if (entry && entry->manufacturer == manufacturer && entry->rarity != Rarity::Exclusive)
            to.push_back(entry);
}

}  // namespace

const HardWareDB::List<Item>& HardWareDB::Items() {
    if (!items || items->empty()) items = JoinAll();
    return *items;
}

const HardWareDB::List<Item>& HardWareDB::GetItems() {
    if (_items.empty()) _items = JoinAll();
    return _items;
}

std::optional<HardWareDB::List<Item>> HardWareDB::GetItems(const HWCategory& hWCategory) {
    List<Item> result;
    if (hWCategory == HWCategory::PCCase)
        Join(result, PCCases);
    else if (hWCategory == HWCategory::MB)
        Join(result, motherBoards);
    else if (hWCategory == HWCategory::CPU)
        Join(result, cpus);
    else if (hWCategory == HWCategory::RAM)
        Join(result, RAMs);
    else if (hWCategory == HWCategory::VC)
        Join(result, videoCards);
    else if (hWCategory == HWCategory::DRIVES) {
        Join(result, HDDs);
        Join(result, SSDs);
    } else if (hWCategory == HWCategory::HDD)
        Join(result, HDDs);
    else if (hWCategory == HWCategory::SSD)
        Join(result, SSDs);
    else if (hWCategory == HWCategory::PS)
        Join(result, PowerSupplys);
    else if (hWCategory == HWCategory::COOLER)
        Join(result, Coolers);
    else if (hWCategory == HWCategory::TG)
        Join(result, ThermalGreases);
    else if (hWCategory == HWCategory::OS) {
        Join(result, OSs);
        Join(result, OSPrograms);
    } else
        return std::nullopt;
    return result;
}

std::shared_ptr<Item> HardWareDB::GetItem(const std::string& shortName) {
    for (const auto& entry : Items())
        if (entry && entry->ShortName() == shortName) return entry;
    return nullptr;
}

ItemStack HardWareDB::GetItemsStackByManufacturer(const std::string& manufacturer) {
    ItemStack bag;
    TakeManufacturer(bag.pcCase, PCCases, manufacturer);
    TakeManufacturer(bag.mb, motherBoards, manufacturer);
    TakeManufacturer(bag.cpu, cpus, manufacturer);
    TakeManufacturer(bag.ram, RAMs, manufacturer);
    TakeManufacturer(bag.vc, videoCards, manufacturer);
    TakeManufacturer(bag.hdd, HDDs, manufacturer);
    TakeManufacturer(bag.ssd, SSDs, manufacturer);
    TakeManufacturer(bag.ps, PowerSupplys, manufacturer);
    TakeManufacturer(bag.cool, Coolers, manufacturer);
    TakeManufacturer(bag.tg, ThermalGreases, manufacturer);
    return bag;
}

namespace {

// Which lists a shipped load left: each list's storage and size, with the asset it came from.
struct Loaded {
    std::string asset;
    long long load = 0;  // which LoadHWDB
    std::vector<std::pair<const void*, std::size_t>> lists;
};

long long g_loads = 0;

Loaded CurrentLists(const std::string& asset) {
    Loaded l{asset, g_loads, {}};
    auto add = [&l](const auto& list) { l.lists.emplace_back(list.data(), list.size()); };
    add(HardWareDB::PCCases);
    add(HardWareDB::motherBoards);
    add(HardWareDB::cpus);
    add(HardWareDB::videoCards);
    add(HardWareDB::RAMs);
    add(HardWareDB::HDDs);
    add(HardWareDB::SSDs);
    add(HardWareDB::PowerSupplys);
    add(HardWareDB::Coolers);
    add(HardWareDB::ThermalGreases);
    add(HardWareDB::OSs);
    add(HardWareDB::OSPrograms);
    return l;
}

std::optional<Loaded> g_shipped;

}  // namespace

void LoadHWDB(const HWPattern& HWDBPattern) {
    ConnectHooks();
    ++g_loads;
    // New lists in catalogue order; copies handed out earlier keep the old contents.
    HardWareDB::PCCases = Records<PCCase>(HWDBPattern.pcCaseList, "pcCaseList");
    HardWareDB::motherBoards = Records<MotherBoard>(HWDBPattern.motherBoardList, "motherBoardList");
    HardWareDB::cpus = Records<CPU>(HWDBPattern.cpuList, "cpuList");
    HardWareDB::videoCards = Records<VideoCard>(HWDBPattern.videoCardList, "videoCardList");
    HardWareDB::RAMs = Records<RAM>(HWDBPattern.ramList, "ramList");
    HardWareDB::HDDs = Records<HDD>(HWDBPattern.hddList, "hddList");
    HardWareDB::SSDs = Records<SSD>(HWDBPattern.ssdList, "ssdList");
    HardWareDB::PowerSupplys = Records<PowerSupply>(HWDBPattern.powerSupplyList, "powerSupplyList");
    HardWareDB::Coolers = Records<Cooler>(HWDBPattern.coolerList, "coolerList");
    HardWareDB::ThermalGreases =
        Records<ThermalGrease>(HWDBPattern.thermalGreaseList, "thermalGreaseList");
    HardWareDB::OSs = Records<OS>(HWDBPattern.osList, "osList");
    HardWareDB::OSPrograms = Records<OSProgram>(HWDBPattern.osPList, "osPList");
}

bool LoadShippedHardWareDB(const std::string& assetPath) {
    // The lists this asset gave, untouched since: nothing to read again (start-up asks twice).
    const Loaded now = CurrentLists(assetPath);
    if (g_shipped && g_shipped->asset == now.asset && g_shipped->load == now.load &&
        g_shipped->lists == now.lists && !HardWareDB::cpus.empty())
        return true;
    std::optional<std::string> text = rig::Resources::LoadText(assetPath);
    if (!text) {
        rig::Debug::LogError("[HardWareDB] the catalogue asset \"" + assetPath +
                             "\" is missing; the catalogue stays as it was");
        return false;
    }
    LoadHWDB(HWPattern::FromJson(*text));
    g_shipped = CurrentLists(assetPath);
    return true;
}

}  // namespace Caseworks::Data
