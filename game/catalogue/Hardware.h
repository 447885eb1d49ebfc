#pragma once
// Hardware: the ten physical part kinds. Adds the maker, the model and the wear
// (condition 0 to 100, 100 = new), the resale price rule and the benchmark value.
//
// ApplyFilter takes any filter whose `filters` hold elements with a `key` and a `value`
// ("" standing for all values): the result is the AND over every element whose key the
// record knows; elements for all values, without a key, or with a key the record does
// not know are skipped. A value that cannot be read in the form its key needs matches
// nothing.

#include <optional>
#include <string>

#include "game/catalogue/Item.h"

namespace Caseworks::Data {

class Hardware : public Item {
    RIG_POLYMORPHIC_RECORD(Hardware)

    std::string manufacturer;
    std::string model;
    float wear = 0;  // read clamped to 0-100, a value that is not finite as 0

    template <class V>
    void Fields(V& v) {
        Item::Fields(v);
        v("manufacturer", manufacturer);
        v("model", model);
        ReadPercent(v, "Hardware", "wear", wear);
    }

    std::string ShortName() const override { return manufacturer + " " + model; }
    // factoryPrice x 0.9 x (0.5 + wear x 0.5 x 0.01): 0.9 of the list price when new,
    // 0.45 when worn out.
    float GetPrice() const override;
    virtual float GetBenchmarkEvaluation() const = 0;

    template <class Filter>
    bool ApplyFilter(const Filter& filter) const {
        bool result = true;
        for (const auto& element : filter.filters) {
            if (element.value.empty() || element.key.empty()) continue;
            if (std::optional<bool> match = MatchFilterElement(element.key, element.value))
                result = *match && result;
        }
        return result;
    }

protected:
    Hardware() = default;
    Hardware(const Hardware&) = default;
    Hardware& operator=(const Hardware&) = default;

    // Whether the record matches one filter element; nothing when the key is not one of
    // the record's filter keys. The base knows the manufacturer key.
    virtual std::optional<bool> MatchFilterElement(const std::string& key,
                                                   const std::string& value) const;
};

}  // namespace Caseworks::Data
