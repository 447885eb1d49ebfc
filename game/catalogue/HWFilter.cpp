#include "game/catalogue/HWFilter.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/HardWareDB.h"

namespace Caseworks::Data {

namespace {

using Options = HWFilter::KeyOptions;

void AddOption(Options& keys, const char* key, std::string text) {
    std::vector<std::string>& list = keys[key];
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// The category's entry in the table, created with its keys (empty option lists) in key
// order when missing.
Options& Entry(InsertionOrderedMap<HWCategory, Options>& table, const HWCategory& category) {
    Options& keys = table[category];
    for (const char* key : HWFilter::KeysOf(category)) keys[key];
    return keys;
}

std::string Decimal(int n) {
    return std::to_string(n);
}

}  // namespace

const std::vector<const char*>& HWFilter::KeysOf(const HWCategory& category) {
    static const std::vector<const char*> none;
    static const std::vector<std::pair<HWCategory, std::vector<const char*>>> table = {
        {HWCategory::MB, {MANUFACTURER, SOCKET, RAMTYPE, CHIPSET}},
        {HWCategory::CPU, {MANUFACTURER, SOCKET, COUNTCORES, IGPU}},
        {HWCategory::RAM, {MANUFACTURER, RAMTYPE, MEMORYSIZE}},
        {HWCategory::VC, {MANUFACTURER, MEMORYSIZE, POWERCONNECTORS}},
        {HWCategory::DRIVES, {MANUFACTURER, MEMORYSIZE}},
        {HWCategory::PS, {MANUFACTURER, POWER}},
        {HWCategory::COOLER, {MANUFACTURER, COOLERTYPE, MAXCOOLINGTDP}},
        {HWCategory::PCCase, {MANUFACTURER, FORMFACTOR}},
    };
    for (const auto& [c, keys] : table)
        if (c == category) return keys;
    return none;
}

void HWFilter::GenerateHWFilters() {
    InsertionOrderedMap<HWCategory, Options> table;
    for (const auto& r : HardWareDB::motherBoards) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::MB);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, SOCKET, EnumController::EnumToString(r->socket));
        AddOption(keys, RAMTYPE, r->ramType.ToString());
        AddOption(keys, CHIPSET, EnumController::EnumToString(r->chipset));
    }
    for (const auto& r : HardWareDB::cpus) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::CPU);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, SOCKET, EnumController::EnumToString(r->socket));
        AddOption(keys, COUNTCORES, Decimal(r->countOfCores));
        AddOption(keys, IGPU, EnumController::EnumToString(r->integratedGPU));
    }
    for (const auto& r : HardWareDB::RAMs) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::RAM);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, RAMTYPE, EnumName(r->ramType));
        AddOption(keys, MEMORYSIZE, r->sizeOfRAM.ToString());
    }
    for (const auto& r : HardWareDB::videoCards) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::VC);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, MEMORYSIZE, r->memorySize.ToString());
        AddOption(keys, POWERCONNECTORS, EnumController::EnumToString(r->vcPower));
    }
    for (const auto& r : HardWareDB::HDDs) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::DRIVES);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, MEMORYSIZE, r->size.ToString());
    }
    for (const auto& r : HardWareDB::SSDs) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::DRIVES);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, MEMORYSIZE, r->size.ToString());
    }
    for (const auto& r : HardWareDB::PowerSupplys) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::PS);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, POWER, Decimal(r->power));
    }
    for (const auto& r : HardWareDB::Coolers) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::COOLER);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        AddOption(keys, COOLERTYPE, EnumController::EnumToString(r->coolerType));
        AddOption(keys, MAXCOOLINGTDP, Decimal(r->maxCoolTDP));
    }
    for (const auto& r : HardWareDB::PCCases) {
        if (!r) continue;
        Options& keys = Entry(table, HWCategory::PCCase);
        AddOption(keys, MANUFACTURER, r->manufacturer);
        for (FormFactor ff : r->suppff)
            AddOption(keys, FORMFACTOR, EnumController::EnumToString(ff));
    }
    hwFilters = std::move(table);
}

HWFilter::HWFilter(const HWCategory& category) {
    if (!hwFilters || !hwFilters->ContainsKey(category)) {
        rig::Debug::LogError("[HWFilter] no filters for the category \"" + category.name + "\"");
        return;
    }
    for (const auto& [key, options] : *hwFilters->Find(category)) filters.emplace_back(key);
}

void HWFilter::SetFilterValue(const std::string& key, const std::string& value) {
    for (auto& element : filters) {
        if (element.key == key) {
            element.value = value;
            return;
        }
    }
    filters.emplace_back(key, value);
}

HWFilterElement HWFilter::GetFilterByKey(const std::string& key) const {
    for (const auto& element : filters)
        if (element.key == key) return element;
    return HWFilterElement(key);
}

}  // namespace Caseworks::Data
