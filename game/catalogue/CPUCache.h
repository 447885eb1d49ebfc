#pragma once
// CPUCache: cache sizes in kilobytes. No part field uses it (a processor keeps its cache
// as a MemorySize); its text is the L3 size followed by "KB".

#include <string>

namespace Caseworks::Data {

struct CPUCache {
    int l1 = 0;
    int l2 = 0;
    int l3 = 0;

    CPUCache() = default;
    CPUCache(int l1_, int l2_, int l3_) : l1(l1_), l2(l2_), l3(l3_) {}

    template <class V>
    void Fields(V& v) {
        v("l1", l1);
        v("l2", l2);
        v("l3", l3);
    }

    std::string ToString() const { return std::to_string(l3) + "KB"; }
};

}  // namespace Caseworks::Data
