/*
 * Collects the filter options that occur in the catalogue and manages a player's choices among
 * them. GenerateHWFilters walks the records of each part kind, finds the category's entry and lets
 * the AddOptions overload for the record's type add its texts. The category constructor takes its
 * keys from the resulting hwFilters table, so that table has to be generated first, and again when
 * the catalogue changes.
 */
#include "game/catalogue/HWFilter.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PartKinds.h"

namespace Caseworks::Data {

namespace {

using Options = HWFilter::KeyOptions;

// Options are distinct by their text, so two values that display alike share one entry.
void AddOption(Options& keys, const char* key, std::string text) {
    std::vector<std::string>& list = keys[key];
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// The category's entry in the table, created with its keys (empty option lists) in key
// order when missing.
Options& Entry(InsertionOrderedMap<HWCategory, Options>& table, const HWCategory& category) {
    // The reference points into the table's vector and may dangle once another category is added,
    // so it is meant for use straight away.
    Options& keys = table[category];
    // Indexing creates a missing key and leaves an existing one alone, so repeating this for each
    // record changes nothing. Creating the keys here fixes their order before AddOptions runs.
    for (const char* key : HWFilter::KeysOf(category)) keys[key];
    return keys;
}

std::string Decimal(int n) {
    return std::to_string(n);
}

// The options one catalogue entry gives its category's filters.
void AddOptions(Options& keys, const PCCase& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    // A case gives one option for each board size it supports.
    for (FormFactor ff : r.suppff)
        AddOption(keys, HWFilter::FORMFACTOR, EnumController::EnumToString(ff));
}
void AddOptions(Options& keys, const MotherBoard& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::SOCKET, EnumController::EnumToString(r.socket));
    AddOption(keys, HWFilter::RAMTYPE, r.ramType.ToString());
    AddOption(keys, HWFilter::CHIPSET, EnumController::EnumToString(r.chipset));
}
void AddOptions(Options& keys, const CPU& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::SOCKET, EnumController::EnumToString(r.socket));
    AddOption(keys, HWFilter::COUNTCORES, Decimal(r.countOfCores));
    AddOption(keys, HWFilter::IGPU, EnumController::EnumToString(r.integratedGPU));
}
void AddOptions(Options& keys, const RAM& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::RAMTYPE, EnumName(r.ramType));
    AddOption(keys, HWFilter::MEMORYSIZE, r.sizeOfRAM.ToString());
}
void AddOptions(Options& keys, const VideoCard& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::MEMORYSIZE, r.memorySize.ToString());
    AddOption(keys, HWFilter::POWERCONNECTORS, EnumController::EnumToString(r.vcPower));
}
void AddOptions(Options& keys, const HDD& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::MEMORYSIZE, r.size.ToString());
}
void AddOptions(Options& keys, const SSD& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::MEMORYSIZE, r.size.ToString());
}
void AddOptions(Options& keys, const PowerSupply& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::POWER, Decimal(r.power));
}
void AddOptions(Options& keys, const Cooler& r) {
    AddOption(keys, HWFilter::MANUFACTURER, r.manufacturer);
    AddOption(keys, HWFilter::COOLERTYPE, EnumController::EnumToString(r.coolerType));
    AddOption(keys, HWFilter::MAXCOOLINGTDP, Decimal(r.maxCoolTDP));
}

}  // namespace

const std::vector<const char*>& HWFilter::KeysOf(const HWCategory& category) {
    static const std::vector<const char*> none;
    // Each group's keys as its first row names them.
    static const std::vector<std::pair<const HWCategory*, std::vector<const char*>>> table = [] {
        std::vector<std::pair<const HWCategory*, std::vector<const char*>>> groups;
        ForEachOwnedKind([&](const auto& kind) {
            std::vector<const char*> keys;
            for (const char* key : kind.filterKeys)
                if (key) keys.push_back(key);
            // A kind without keys does not claim its group, so a later kind of the same group can
            // still supply them.
            if (keys.empty()) return;
            for (const auto& [group, known] : groups)
                if (*group == *kind.group) return;
            groups.emplace_back(kind.group, std::move(keys));
        });
        return groups;
    }();
    for (const auto& [group, keys] : table)
        if (*group == category) return keys;
    // The static empty vector lets this path return a lasting reference too.
    return none;
}

void HWFilter::GenerateHWFilters() {
    // The table is filled separately and moved in at the end, so options from an earlier run do
    // not linger.
    InsertionOrderedMap<HWCategory, Options> table;
    ForEachPartKind([&](const auto& kind) {
        // The catalogue must be loaded by now, because each kind's inCatalogue is dereferenced
        // here.
        for (const auto& r : *std::decay_t<decltype(kind)>::inCatalogue) {
            // Empty slots are skipped before Entry is called, so they cannot create a category
            // that has no records.
            if (!r) continue;
            AddOptions(Entry(table, *kind.group), *r);
        }
    });
    hwFilters = std::move(table);
}

HWFilter::HWFilter(const HWCategory& category) {
    // The optional is tested first because the second test reads through it.
    if (!hwFilters || !hwFilters->ContainsKey(category)) {
        rig::Debug::LogError("[HWFilter] no filters for the category \"" + category.name + "\"");
        return;
    }
    for (const auto& [key, options] : *hwFilters->Find(category)) filters.emplace_back(key);
}

// Passing "" as the value returns an element to all values; the element itself stays in the list.
void HWFilter::SetFilterValue(const std::string& key, const std::string& value) {
    for (auto& element : filters) {
        if (element.key == key) {
            element.value = value;
            return;
        }
    }
    filters.emplace_back(key, value);
}

// The result is a copy, so changing it leaves the filter as it was; SetFilterValue makes the
// change.
HWFilterElement HWFilter::GetFilterByKey(const std::string& key) const {
    for (const auto& element : filters)
        if (element.key == key) return element;
    return HWFilterElement(key);
}

}  // namespace Caseworks::Data
