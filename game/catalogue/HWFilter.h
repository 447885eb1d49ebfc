#pragma once
// Hardware filters: the player's choice of one value (or all values) per property of a
// part category, and the table of filter options built from the whole catalogue, which
// says for each category which properties can be filtered and which values occur.
// Each part record tests itself against a filter with its own ApplyFilter.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/catalogue/HWCategory.h"

namespace Caseworks::Data {

// A dictionary that keeps its keys in the order they were first added.
template <class K, class V>
class InsertionOrderedMap {
public:
    bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
    const V* Find(const K& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    V* Find(const K& key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // The value of `key`, added with a default value at the end when missing.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<K, V>> entries_;
};

struct HWFilterElement {
    std::string key;
    // The chosen option's display text; "" stands for all values.
    std::string value;

    HWFilterElement() = default;
    explicit HWFilterElement(std::string key_, std::string value_ = "")
        : key(std::move(key_)), value(std::move(value_)) {}

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("value", value);
    }

    bool IsAllOption() const { return value.empty(); }
};

class HWFilter {
public:
    // The filter keys; each is also the translation key of the property's label.
    static constexpr const char* MANUFACTURER = "hwPropertiesManufacturer";
    static constexpr const char* FORMFACTOR = "hwPropertiesFormFactor";
    static constexpr const char* RAMTYPE = "hwPropertiesRAMType";
    static constexpr const char* SOCKET = "hwPropertiesSocket";
    static constexpr const char* CHIPSET = "hwPropertiesChipset";
    static constexpr const char* COUNTCORES = "hwPropertiesCountCores";
    static constexpr const char* IGPU = "iGPU";
    static constexpr const char* MEMORYSIZE = "hwPropertiesMemorySize";
    static constexpr const char* POWERCONNECTORS = "hwPropertiesPowerConnectors";
    static constexpr const char* POWER = "hwPropertiesPower";
    static constexpr const char* COOLERTYPE = "hwPropertiesCoolerType";
    static constexpr const char* MAXCOOLINGTDP = "hwPropertiesMaxCoolingTDP";

    // Key -> the distinct option texts in order of first appearance in the catalogue.
    using KeyOptions = InsertionOrderedMap<std::string, std::vector<std::string>>;
    // Category -> its keys. Absent until GenerateHWFilters has run; a category is present
    // only when the catalogue holds a record of it.
    static inline std::optional<InsertionOrderedMap<HWCategory, KeyOptions>> hwFilters;

    std::vector<HWFilterElement> filters;

    // Rebuilds hwFilters from the loaded catalogue.
    static void GenerateHWFilters();
    // The keys of a category in their order; empty for a category without filters.
    static const std::vector<const char*>& KeysOf(const HWCategory& category);

    HWFilter() = default;
    // One all-values element per key of the category, in key order. A category missing
    // from hwFilters (callers test first) gives an empty filter and one error line.
    explicit HWFilter(const HWCategory& category);
    // Keeps the given elements as `filters`.
    explicit HWFilter(std::vector<HWFilterElement> elements) : filters(std::move(elements)) {}

    template <class V>
    void Fields(V& v) {
        v("filters", filters);
    }

    // Sets the value of the element with `key`, appending a new element when none has it.
    void SetFilterValue(const std::string& key, const std::string& value);
    // The element with `key`; otherwise a new all-values element that is not added.
    HWFilterElement GetFilterByKey(const std::string& key) const;
};

}  // namespace Caseworks::Data
