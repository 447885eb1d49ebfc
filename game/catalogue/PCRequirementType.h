#pragma once
// The kinds of order and contract requirements, stored as their numbers.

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

}  // namespace Caseworks::Data
