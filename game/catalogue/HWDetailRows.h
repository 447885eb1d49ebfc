#pragma once
// The (label, value) rows of a part that its card shows. A row list is built with Add:
// a label already in the list is shown as "" (the row continues the previous label, as
// in a list of sockets), and a value of blanks only is shown as "No".

#include <string>
#include <utility>
#include <vector>

namespace Caseworks::Data {

struct HWSpecification {
    std::string key;
    std::string value;

    HWSpecification() = default;
    HWSpecification(std::string key_, std::string value_)
        : key(std::move(key_)), value(std::move(value_)) {}

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("value", value);
    }

    bool operator==(const HWSpecification&) const = default;
};

struct HWSpecificationsList {
    std::vector<HWSpecification> specifications;

    HWSpecificationsList() = default;

    template <class V>
    void Fields(V& v) {
        v("specifications", specifications);
    }

    void Add(const std::string& key, const std::string& value);
    const std::vector<HWSpecification>& GetSpecificationsList() const { return specifications; }
};

}  // namespace Caseworks::Data
