#include "game/catalogue/HardWareDB.h"

#include <fmt/format.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Resources.h"
#include "game/catalogue/CatalogueHook.h"
#include "game/catalogue/PartKinds.h"

namespace Caseworks::Data {

namespace {

template <class T>
void Join(HardWareDB::List<Item>& to, const HardWareDB::List<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

HardWareDB::List<Item> JoinAll() {
    HardWareDB::List<Item> all;
    ForEachKindInInventoryOrder(
        [&](const auto& kind) { Join(all, *std::decay_t<decltype(kind)>::inCatalogue); });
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
    ForEachOwnedKind([](const auto& kind) { Hook(*std::decay_t<decltype(kind)>::inCatalogue); });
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

// The lists as the last load left them. The reset point puts them back, so a suite that
// loads a catalogue once keeps it for every one of its tests, while what a test adds to or
// takes from the lists does not reach the next test. The entries are shared, not copied.
struct Loaded {
    PartLists parts;
    HardWareDB::List<OS> systems;
    HardWareDB::List<OSProgram> programs;
};

Loaded& LastLoad() {
    static Loaded loaded;
    return loaded;
}

void KeepLoad() {
    Loaded& loaded = LastLoad();
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        loaded.parts.*K::inStack = *K::inCatalogue;
    });
    loaded.systems = HardWareDB::OSs;
    loaded.programs = HardWareDB::OSPrograms;
}

}  // namespace

void HardWareDB::ResetState() {
    const Loaded& loaded = LastLoad();
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        *K::inCatalogue = loaded.parts.*K::inStack;
    });
    OSs = loaded.systems;
    OSPrograms = loaded.programs;
    items.reset();
    _items.clear();
}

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
    bool known = false;
    ForEachOwnedKind([&](const auto& kind) {
        if (*kind.category != hWCategory && *kind.group != hWCategory) return;
        known = true;
        Join(result, *std::decay_t<decltype(kind)>::inCatalogue);
    });
    if (hWCategory == HWCategory::OS) {
        known = true;
        Join(result, OSs);
        Join(result, OSPrograms);
    }
    if (!known) return std::nullopt;
    return result;
}

std::shared_ptr<Item> HardWareDB::GetItem(const std::string& shortName) {
    for (const auto& entry : Items())
        if (entry && entry->ShortName() == shortName) return entry;
    return nullptr;
}

ItemStack HardWareDB::GetItemsStackByManufacturer(const std::string& manufacturer) {
    ItemStack bag;
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        TakeManufacturer(bag.*K::inStack, *K::inCatalogue, manufacturer);
    });
    return bag;
}

namespace {

// Which lists a shipped load left: each list's storage and size, with the asset it came from.
struct ShippedLists {
    std::string asset;
    long long load = 0;  // which LoadHWDB
    std::vector<std::pair<const void*, std::size_t>> lists;
};

long long g_loads = 0;

ShippedLists CurrentLists(const std::string& asset) {
    ShippedLists l{asset, g_loads, {}};
    auto add = [&l](const auto& list) { l.lists.emplace_back(list.data(), list.size()); };
    ForEachOwnedKind([&](const auto& kind) { add(*std::decay_t<decltype(kind)>::inCatalogue); });
    add(HardWareDB::OSs);
    add(HardWareDB::OSPrograms);
    return l;
}

std::optional<ShippedLists> g_shipped;

}  // namespace

void LoadHWDB(const HWPattern& HWDBPattern) {
    ConnectHooks();
    ++g_loads;
    // New lists in catalogue order; copies handed out earlier keep the old contents.
    ForEachKindInInventoryOrder([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        *K::inCatalogue =
            Records<typename K::Type>(HWDBPattern.*K::inDocument, kind.documentKey.data());
    });
    HardWareDB::OSs = Records<OS>(HWDBPattern.osList, "osList");
    HardWareDB::OSPrograms = Records<OSProgram>(HWDBPattern.osPList, "osPList");
    KeepLoad();
}

bool LoadShippedHardWareDB(const std::string& assetPath) {
    // The lists this asset gave, untouched since: nothing to read again (start-up asks twice).
    const ShippedLists now = CurrentLists(assetPath);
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
