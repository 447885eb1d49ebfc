#pragma once
// The seam between the part records and the hardware catalogue: the catalogue sets, for
// each record type, a function that gives its list of templates in catalogue order.
// The records' Find walks that list; while no list is set, nothing is found. A hook, as the
// catalogue includes the records' headers and so stands above them.

#include <functional>
#include <memory>
#include <vector>

namespace Caseworks::Data {

template <class T>
struct CatalogueHook {
    using List = std::vector<std::shared_ptr<T>>;
    static inline std::function<const List&()> entries;
};

}  // namespace Caseworks::Data
