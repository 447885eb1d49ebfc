#pragma once
// The PC model (subsystem 3): what a computer can take, what it is worth and how it
// scores, the player's inventory and room property. The computer record itself (PC) lives
// with the part records in game/catalogue, because part bags carry computers; this folder
// holds the operations that judge it. It may include the engine, game/core and
// game/catalogue.
//
// BuildingTask: the outcome of one compatibility check: completed, a warning or an error,
// with one BuildingException and the texts of its arguments. The one shared COMPLETED task
// stands for success; it is constant.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {

// Stored as its number; the workshop's panel picks the message by the value's name.
enum class BuildingException : int {
    None,
    MotherBoardFormFactor,             // error: board's form factor text
    WrongSocket,                       // error: board's socket text, CPU's socket text
    MBCPUSupportedRAMConflict,         // never raised
    MBRAMType,                         // error: board's memory type name, module's
    RAMCountLimit,                     // error: memory slots of the board
    MBRAMSizeLimit,                    // warning: board's maximum memory size text
    MBRAMFrequencyLimit,               // never raised
    CPURAMSizeLimit,                   // warning: CPU's maximum memory size text
    CPURAMFrequencyLimit,              // never raised
    RAMModelDifference,                // warning
    PCIESlotsLimit,                    // error: PCIe x16 slots of the board
    VideoCardModelDifference,          // warning
    HDDSATALimit,                      // error: SATA ports of the board
    SSDSATALimit,                      // error: SATA ports of the board
    SSDM2Limit,                        // error: M.2 slots of the board
    PSMBPowerError,                    // error: board's main connector as pin text ("24 pin")
    PSCPUPowerError,                   // error: board's CPU connector as pin text ("8+8 pin")
    PSVCPowerError,                    // error
    PSSATAPowerError,                  // error
    CoolerNotSupportedSocket,          // error: board's socket text
    InstallComponentBeforeContinuing,  // error: a part the check needs is not installed yet
    GPUMissing,                        // error: no video card and no integrated graphics
};

template <>
struct EnumNames<BuildingException> {
    static constexpr std::string_view list[] = {"None",
                                                "MotherBoardFormFactor",
                                                "WrongSocket",
                                                "MBCPUSupportedRAMConflict",
                                                "MBRAMType",
                                                "RAMCountLimit",
                                                "MBRAMSizeLimit",
                                                "MBRAMFrequencyLimit",
                                                "CPURAMSizeLimit",
                                                "CPURAMFrequencyLimit",
                                                "RAMModelDifference",
                                                "PCIESlotsLimit",
                                                "VideoCardModelDifference",
                                                "HDDSATALimit",
                                                "SSDSATALimit",
                                                "SSDM2Limit",
                                                "PSMBPowerError",
                                                "PSCPUPowerError",
                                                "PSVCPowerError",
                                                "PSSATAPowerError",
                                                "CoolerNotSupportedSocket",
                                                "InstallComponentBeforeContinuing",
                                                "GPUMissing"};
    static constexpr std::size_t count = sizeof(list) / sizeof(list[0]);
};
static_assert(EnumNames<BuildingException>::count == int(BuildingException::GPUMissing) + 1);

class BuildingTask {
public:
    bool isCompleted = false;
    bool isWarning = false;
    bool isError = false;
    BuildingException exception = BuildingException::None;
    std::optional<std::vector<std::string>> args;  // none when the exception has no arguments

    // The one shared completed task.
    static const BuildingTask COMPLETED;

    BuildingTask() = default;
    // Completed exactly when the exception is None; no flags, no arguments.
    explicit BuildingTask(BuildingException value)
        : isCompleted(value == BuildingException::None), exception(value) {}

    template <class V>
    void Fields(V& v) {
        v("isCompleted", isCompleted);
        v("isWarning", isWarning);
        v("isError", isError);
        v("exception", exception);
        v("args", args);
    }

    BuildingTask& SetArgs(std::vector<std::string> values) {
        args = std::move(values);
        return *this;
    }
    BuildingTask& SetWarning() {
        isWarning = true;
        return *this;
    }
    BuildingTask& SetError() {
        isError = true;
        return *this;
    }

    // "[TASK COMPLETED]", "[WARNING] <name>", "[ERROR] <name>", else "[Unknown Task Result]"
    // followed by the task's field-wise JSON.
    std::string ToString() const;
};

}  // namespace Caseworks::Data
