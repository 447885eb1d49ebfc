#include "game/catalogue/Software.h"

#include "game/catalogue/PartRecordTypes.h"

namespace Caseworks::Data {

namespace {
// Every software record links this file (its price rule), so the types are registered
// whenever records are in use.
const bool kRegistered = (RegisterPartRecordTypes(), true);
}  // namespace

float Software::GetPrice() const {
    return factoryPrice * 0.9f;
}

}  // namespace Caseworks::Data
