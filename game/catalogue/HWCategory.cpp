/*
 * Turns a category name into a run-time type test and draws random categories. ToType looks the
 * name up in a fixed table whose rows each carry a cast check, while the two draws collect
 * pointers into Categories and return a copy of the one Pick chooses.
 */
#include "game/catalogue/HWCategory.h"

#include "engine/Random.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/Drive.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/Software.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

namespace {

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. It also accepts
// derived types, so an HDD passes both the "HDD" and the "Drive" rows.
template <class T>
bool Admits(const Item& record) {
    return dynamic_cast<const T*>(&record) != nullptr;
}

struct NamedType {
    const char* name;
    bool (*admits)(const Item&);
};

// The part-record types a category can name: the ten hardware kinds and the two bases.
const NamedType kRecordTypes[] = {
    {"PCCase", &Admits<PCCase>},
    {"MotherBoard", &Admits<MotherBoard>},
    {"CPU", &Admits<CPU>},
    {"RAM", &Admits<RAM>},
    {"Drive", &Admits<Drive>},
    {"VideoCard", &Admits<VideoCard>},
    {"HDD", &Admits<HDD>},
    {"SSD", &Admits<SSD>},
    {"PowerSupply", &Admits<PowerSupply>},
    {"ThermalGrease", &Admits<ThermalGrease>},
    {"Software", &Admits<Software>},
    {"Cooler", &Admits<Cooler>},
};

// Relies on Range leaving out its upper bound: ten entries must give 0 to 9. `from` must not be
// empty.
const HWCategory& Pick(const std::vector<const HWCategory*>& from) {
    return *from[static_cast<std::size_t>(rig::Random::Range(0, static_cast<int>(from.size())))];
}

}  // namespace

std::optional<HWCategory::RecordType> HWCategory::ToType() const {
    for (const auto& type : kRecordTypes)
        if (name == type.name) return RecordType{name, type.admits};
    return std::nullopt;
}

HWCategory HWCategory::GetRandomCategory() {
    std::vector<const HWCategory*> all;
    for (const auto& c : Categories) all.push_back(&c);
    return Pick(all);
}

HWCategory HWCategory::GetFortuneWheelRandomCategory() {
    std::vector<const HWCategory*> remaining;
    for (const auto& c : Categories)
        if (c.name != "HDD") remaining.push_back(&c);
    return Pick(remaining);
}

}  // namespace Caseworks::Data
