#pragma once
// Software: operating systems and programs. No fields of its own, no wear; the resale
// price is 0.9 of the list price.

#include "game/catalogue/Item.h"

namespace Caseworks::Data {

class Software : public Item {
    RIG_POLYMORPHIC_RECORD(Software)

    template <class V>
    void Fields(V& v) {
        Item::Fields(v);
    }

    float GetPrice() const override;

protected:
    Software() = default;
    Software(const Software&) = default;
    Software& operator=(const Software&) = default;
};

}  // namespace Caseworks::Data
