#pragma once
// The assembled-computer record as far as the part bags need it: bags hold computers by
// shared pointer and write each as its own JSON object. The computer model completes
// this record (its parts, software and BIOS members) where it is built.

namespace Caseworks::Data {

class PC {
public:
    virtual ~PC() = default;

    template <class V>
    void Fields(V&) {}
};

}  // namespace Caseworks::Data
