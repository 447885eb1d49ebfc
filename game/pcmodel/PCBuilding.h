#pragma once
// The compatibility checks of a computer. AddHW asks whether a part may go into `pc` as it
// is now; it never changes the computer (the caller installs the part when the report
// allows it). Every report reaches `buildingResult` before AddHW returns:
//   success   COMPLETED once;
//   warnings  one call per warning, in the order of the rules, then COMPLETED;
//   an error  one call with the error task, and nothing else.
// A warning's task has isCompleted false.
//
// A check that needs a part the computer lacks (a board for anything but the case, a case
// for the board) or that is given no part reports the error
// InstallComponentBeforeContinuing rather than reading the empty slot. The memory check
// without a CPU skips the CPU's size warning.
//
// GetBuildingExceptions re-checks a whole computer part by part (case, board, CPUs, video
// cards, modules, hard disks, SSDs, supply, cooler), each against the parts before it, and
// lists every task that is not completed; then GPUMissing when there is no video card and
// the first CPU has no integrated graphics. Empty when the computer is sound.

#include <functional>
#include <memory>
#include <vector>

#include "game/catalogue/PC.h"
#include "game/pcmodel/BuildingTask.h"

namespace Caseworks::Data {

using BuildingResult = std::function<void(const BuildingTask&)>;

void AddHW(const PC& pc, const std::shared_ptr<PCCase>& part, const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<MotherBoard>& part,
           const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<CPU>& part, const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<VideoCard>& part,
           const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<RAM>& part, const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<HDD>& part, const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<SSD>& part, const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<PowerSupply>& part,
           const BuildingResult& buildingResult);
void AddHW(const PC& pc, const std::shared_ptr<Cooler>& part, const BuildingResult& buildingResult);

std::vector<BuildingTask> GetBuildingExceptions(const PC& pc);

}  // namespace Caseworks::Data
