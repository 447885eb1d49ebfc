/*
 * Answers one requirement through a switch on its kind. Where a kind carries a value, a small
 * reader turns the JSON into a number, a whole number, a text or gigabytes, and gives nothing for
 * the wrong form, which the case turns into false. The benchmark kinds pass the computer's
 * overclocking multiplier to the component score, so BIOS settings count towards them, and the
 * software kinds also require an installed operating system. Nothing is kept between calls, so
 * requirements can be checked in any order.
 */
#include "game/pcmodel/PCRequirements.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartKinds.h"
#include "game/pcmodel/PCFigures.h"

namespace Caseworks::Data {

namespace {

using rig::serial::Json;

// Texts, booleans and null give nothing rather than being converted, so "500" in quotes is not a
// score. Infinity and NaN are refused too.
std::optional<double> Number(const Json& arg) {
    if (!arg.is_number()) return std::nullopt;
    const double value = arg.get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The number of an enumeration value, or a count: a whole number.
std::optional<long long> Whole(const Json& arg) {
    if (arg.is_number_integer()) return arg.get<long long>();
    if (arg.is_number_unsigned()) {
        const auto value = arg.get<unsigned long long>();
        if (value > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
        return static_cast<long long>(value);
    }
    // A whole number written with a fraction part (500.0).
    const auto value = Number(arg);
    // 500.0 passes and 500.5 does not. The bound lies just under 2^53, up to which a double holds
    // every whole number exactly, so the cast below can neither round nor overflow.
    if (!value || std::trunc(*value) != *value || std::fabs(*value) > 9.0e15) return std::nullopt;
    return static_cast<long long>(*value);
}

// Compares as whole numbers instead of casting the argument to E, so a number that names no
// enumerator simply fails to match.
template <class E>
bool EnumEquals(E value, const Json& arg) {
    const auto number = Whole(arg);
    return number && *number == static_cast<long long>(value);
}

// Points into arg without copying, so the result lives only as long as arg does; null when arg is
// not a text.
const std::string* Text(const Json& arg) {
    return arg.is_string() ? arg.get_ptr<const std::string*>() : nullptr;
}

// A size in gigabytes, from an object with a numeric "size" and a known "unit".
std::optional<float> Gigabytes(const Json& arg) {
    if (!arg.is_object()) return std::nullopt;
    const auto size = arg.find("size");
    const auto unit = arg.find("unit");
    if (size == arg.end() || unit == arg.end() || !size->is_number()) return std::nullopt;
    const auto unitNumber = Whole(*unit);
    // The range is checked before the cast, so ToGb never sees a unit outside Kb to Tb.
    if (!unitNumber || *unitNumber < static_cast<long long>(MemoryUnit::Kb) ||
        *unitNumber > static_cast<long long>(MemoryUnit::Tb))
        return std::nullopt;
    const MemorySize required(size->get<float>(), static_cast<MemoryUnit>(*unitNumber));
    return required.ToGb().size;
}

// The member pointer lets modules, hard disks and SSDs share one sum. Each size is converted
// before it is added, so parts given in different units can be mixed; an empty list gives 0.
template <class T>
float TotalGb(const std::vector<std::shared_ptr<T>>& parts, MemorySize T::*member) {
    float total = 0;
    for (const auto& part : parts) total += ((*part).*member).ToGb().size;
    return total;
}

// Goes by the drive's form factor, not by its connector interface.
bool AnySSD(const PC& pc, FormFactor ff) {
    return std::any_of(pc.SSDs.begin(), pc.SSDs.end(),
                       [&](const auto& s) { return s->formFactor == ff; });
}

// Guards the software kinds: a computer without a system has no viruses or junk to show, yet must
// not pass as a clean one.
bool OSInstalled(const PC& pc) {
    return pc.softWare.os.IsOSInstalled();
}

// (set - stock) / stock in real numbers is at least the required fraction.
bool OverclockedBy(double set, double stock, const Json& arg) {
    const auto fraction = Number(arg);
    // The stock clock is the divisor, hence the test for 0. With stock 2400 and set 3000 the gain
    // is 600 / 2400 = 0.25, which meets a required 0.25 but not 0.3.
    if (!fraction || stock == 0) return false;
    return (set - stock) / stock >= *fraction;
}

// True for an empty list, so a computer without video cards can still be all quantum; a null entry
// makes it false.
template <class T>
bool AllQuantum(const std::vector<std::shared_ptr<T>>& parts) {
    return std::all_of(parts.begin(), parts.end(),
                       [](const auto& p) { return p && p->rarity == Rarity::Quantum; });
}

// Every slot filled with a quantum part, every list all quantum, and no hard disk at all.
bool Quantum(const PC& pc) {
    bool all = true;
    ForEachPartKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        // inPC is a member pointer: it yields one part pointer for a single kind and a list for
        // the others, which is why the branches below are chosen at compile time.
        const auto& parts = pc.*K::inPC;
        if constexpr (std::is_same_v<typename K::Type, HDD>)
            all = all && parts.empty();
        else if constexpr (K::single)
            all = all && parts && parts->rarity == Rarity::Quantum;
        else
            all = all && AllQuantum(parts);
    });
    return all;
}

// Only board, processors and video cards are compared. An empty list agrees with any purpose, so a
// computer on integrated graphics can match, but one without a board cannot.
bool PurposeMatches(const PC& pc, const Json& arg) {
    const auto number = Whole(arg);
    if (!pc.motherBoard || !number) return false;
    auto same = [&](const auto& part) { return static_cast<long long>(part->purpose) == *number; };
    return same(pc.motherBoard) && std::all_of(pc.CPUs.begin(), pc.CPUs.end(), same) &&
           std::all_of(pc.videoCards.begin(), pc.videoCards.end(), same);
}

}  // namespace

bool CheckRequirement(const PC& pc, PCRequirementType type, const Json& arg) {
    switch (type) {
        case PCRequirementType::Purpose:
            return PurposeMatches(pc, arg);
        case PCRequirementType::Socket:
            return pc.motherBoard && EnumEquals(pc.motherBoard->socket, arg);
        case PCRequirementType::Chipset:
            return pc.motherBoard && EnumEquals(pc.motherBoard->chipset, arg);
        case PCRequirementType::CPUManufacturer: {
            const std::string* maker = Text(arg);
            return maker && !pc.CPUs.empty() && pc.CPUs[0]->manufacturer == *maker;
        }
        case PCRequirementType::CPUBenchmark: {
            const auto score = Number(arg);
            return score && CPUsBenchmark(pc, GetOveclockingPerfomanceMultiplier(pc)) >= *score;
        }
        case PCRequirementType::RAMType:
            // Asks for the board's memory type, not the modules'. The match is exact: a DDR3_4
            // board does not meet a request for DDR3.
            return pc.motherBoard && EnumEquals(pc.motherBoard->ramType.value, arg);
        case PCRequirementType::RAMSize: {
            const auto required = Gigabytes(arg);
            return required && TotalGb(pc.RAMs, &RAM::sizeOfRAM) >= *required;
        }
        case PCRequirementType::VideocardsBenchmark: {
            const auto score = Number(arg);
            return score &&
                   VideoCardsBenchmark(pc, GetOveclockingPerfomanceMultiplier(pc)) >= *score;
        }
        case PCRequirementType::TotalDriveMemorySize: {
            const auto required = Gigabytes(arg);
            // M.2 drives count here as well, since the sum runs over all SSDs whatever their form.
            return required &&
                   TotalGb(pc.HDDs, &HDD::size) + TotalGb(pc.SSDs, &SSD::size) >= *required;
        }
        case PCRequirementType::SSD:
            return AnySSD(pc, FormFactor::FF_2_5);
        case PCRequirementType::M2SSD:
            return AnySSD(pc, FormFactor::FF_M2);
        case PCRequirementType::PSPower: {
            const auto watts = Number(arg);
            return watts && pc.powerSupply && pc.powerSupply->power >= *watts;
        }
        case PCRequirementType::WaterCooler:
            return pc.cooler && pc.cooler->coolerType == CoolerType::WaterCooler;
        case PCRequirementType::InstallOS: {
            const std::string* name = Text(arg);
            return name && OSInstalled(pc) && pc.softWare.os.ShortName() == *name;
        }
        case PCRequirementType::Viruses:
            return OSInstalled(pc) && pc.softWare.viruses == 0;
        case PCRequirementType::Drivers:
            return OSInstalled(pc) && pc.softWare.driversRelevance == OSDriversRelevance::Fresh;
        case PCRequirementType::TrashFiles:
            return OSInstalled(pc) && pc.softWare.trashSize == 0;
        case PCRequirementType::Games: {
            const std::string* name = Text(arg);
            const auto& programs = pc.softWare.programs;
            return name && OSInstalled(pc) &&
                   std::any_of(programs.begin(), programs.end(),
                               [&](const auto& p) { return p && p->programName == *name; });
        }
        case PCRequirementType::OverclockingCPU:
            if (pc.CPUs.empty() || !pc.bios) return false;
            // The stock multiplier is taken as frequency / 100: a 3000 processor has 30, so a set
            // multiplier of 36 is a gain of 0.2. The BIOS base clock plays no part here, although
            // it does raise the benchmark multiplier.
            return OverclockedBy(pc.bios->cpuClockMultiplier, pc.CPUs[0]->frequency / 100, arg);
        case PCRequirementType::OverclockingRAM:
            if (pc.RAMs.empty() || !pc.bios) return false;
            // Only the first module supplies the stock clock, as only the first card does below.
            return OverclockedBy(pc.bios->ramFrequency, pc.RAMs[0]->frequencyOfRAM, arg);
        case PCRequirementType::OverclockingVC:
            if (pc.videoCards.empty() || !pc.bios) return false;
            return OverclockedBy(pc.bios->gpuFrequency, pc.videoCards[0]->coreFrequency, arg);
        case PCRequirementType::Quantum:
            return Quantum(pc);
    }
    // Reached only by a kind with no case above, since every case returns.
    return false;
}

}  // namespace Caseworks::Data
