#pragma once
// The outcome of Restore: the part brought back to the catalogue's current state of its
// model, or, when the catalogue no longer lists that model, an unchanged copy of the
// saved part together with found == false and the error text. `record` is never null,
// so nothing the player owns is lost.

#include <memory>
#include <string>

namespace Caseworks::Data {

template <class X>
struct Restored {
    std::shared_ptr<X> record;
    bool found = false;
    std::string error;

    explicit operator bool() const { return found; }
    X* operator->() const { return record.get(); }
    X& operator*() const { return *record; }
};

}  // namespace Caseworks::Data
