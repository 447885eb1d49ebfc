#pragma once
// The kinds of order and contract requirements, stored as their numbers (and by name as the
// keys of a requirement map).

#include "engine/serial/EnumNames.h"

namespace Caseworks::Data {

enum class PCRequirementType : int {
    Purpose,
    Socket,
    Chipset,
    CPUManufacturer,
    CPUBenchmark,
    RAMType,
    RAMSize,
    VideocardsBenchmark,
    TotalDriveMemorySize,
    SSD,
    M2SSD,
    PSPower,
    WaterCooler,
    InstallOS,
    Viruses,
    Drivers,
    TrashFiles,
    Games,
    OverclockingCPU,
    OverclockingRAM,
    OverclockingVC,
    Quantum
};
RIG_ENUM_NAMES(PCRequirementType, Purpose, Socket, Chipset, CPUManufacturer, CPUBenchmark, RAMType,
               RAMSize, VideocardsBenchmark, TotalDriveMemorySize, SSD, M2SSD, PSPower, WaterCooler,
               InstallOS, Viruses, Drivers, TrashFiles, Games, OverclockingCPU, OverclockingRAM,
               OverclockingVC, Quantum)

}  // namespace Caseworks::Data
