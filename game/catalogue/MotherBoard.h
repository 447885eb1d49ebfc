/*
 * Keeps a board's limits, counts and connectors as plain public fields with defaults, and presents
 * them to a visitor through one template. The specification rows, score and filter overrides read
 * those same fields directly, so a changed field shows in their next result without a refresh
 * step.
 */
#pragma once
// MotherBoard: socket, size, RAM kind and limits, slot counts and power connectors, on
// which the compatibility of a computer turns.

#include <memory>
#include <string>

#include "game/catalogue/MemorySize.h"
#include "game/catalogue/PartRecord.h"
#include "game/catalogue/Slots.h"
#include "game/catalogue/SupportedRAMType.h"

namespace Caseworks::Data {

class MotherBoard final : public PartRecord<MotherBoard, Hardware, "MB", "Prefabs/HWProducts/MB/"> {
    RIG_POLYMORPHIC_RECORD(MotherBoard)

    Purpose purpose = Purpose::Games;
    Socket socket = Socket::LGA775;
    FormFactor ff = FormFactor::FF_1_8;
    SupportedRAMType ramType;
    // Carries its own unit, so the number alone must not be compared or scored; the score converts
    // it to gigabytes first.
    MemorySize maxSizeRAM;
    Slots slots;
    MBPower mbPower = MBPower::MBP_20;
    CPUPower cpuPower = CPUPower::CPUP_4;
    Chipset chipset = Chipset::AMD760G;
    int countRAM = 0;
    // In MHz, as the specification row prints it.
    int maxFreqRAM = 0;
    int sataC = 0;
    int M2C = 0;
    bool SLI_CF = false;
    bool RAID = false;
    int cpuCount = 0;

    // Hardware's fields come first, then the board's own in this order. The visitor receives each
    // field by reference together with its quoted name, so renaming a key changes what the visitor
    // sees, and a member left out here is never shown to it.
    template <class V>
    void Fields(V& v) {
        Hardware::Fields(v);
        v("purpose", purpose);
        v("socket", socket);
        v("ff", ff);
        v("ramType", ramType);
        v("maxSizeRAM", maxSizeRAM);
        v("slots", slots);
        v("mbPower", mbPower);
        v("cpuPower", cpuPower);
        v("chipset", chipset);
        v("countRAM", countRAM);
        v("maxFreqRAM", maxFreqRAM);
        v("sataC", sataC);
        v("M2C", M2C);
        v("SLI_CF", SLI_CF);
        v("RAID", RAID);
        v("cpuCount", cpuCount);
    }

    std::vector<HWSpecification> SpecificationsList() const override;
    float GetBenchmarkEvaluation() const override;

protected:
    std::optional<bool> MatchFilterElement(const std::string& key,
                                           const std::string& value) const override;
};

}  // namespace Caseworks::Data
