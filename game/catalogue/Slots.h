#pragma once
// Slots: the PCIe x16 slot count of a board.

namespace Caseworks::Data {

struct Slots {
    int PCIEx16 = 0;

    Slots() = default;
    explicit Slots(int pciex16) : PCIEx16(pciex16) {}

    template <class V>
    void Fields(V& v) {
        v("PCIEx16", PCIEx16);
    }
};

}  // namespace Caseworks::Data
