/*
 * Judges whether a part fits a computer, and re-checks whole computers by replaying their
 * assembly. An AddHW overload first looks for missing prerequisites, then runs its rules in order,
 * stopping at an error but going on past warnings, and hands its findings to the callback through
 * Report. GetBuildingExceptions runs the same overloads against a scratch computer that fills up
 * kind by kind, and keeps what did not complete. The order matters there: the supply's check, for
 * one, counts the cards and drives already placed.
 */
#include "game/pcmodel/PCBuilding.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "game/catalogue/EnumDisplayNames.h"
#include "game/catalogue/PartKinds.h"

namespace Caseworks::Data {

namespace {

// Arguments are set only when there are some; otherwise the task keeps what its constructor gave
// it.
BuildingTask Error(BuildingException e, std::vector<std::string> args = {}) {
    BuildingTask task(e);
    if (!args.empty()) task.SetArgs(std::move(args));
    task.SetError();
    return task;
}

BuildingTask Warning(BuildingException e, std::vector<std::string> args = {}) {
    BuildingTask task(e);
    if (!args.empty()) task.SetArgs(std::move(args));
    task.SetWarning();
    return task;
}

void Report(const BuildingResult& result, const BuildingTask& task) {
    // An empty std::function would throw when called, so without a callback the finding is simply
    // dropped.
    if (result) result(task);
}

void Missing(const BuildingResult& result) {
    Report(result, Error(BuildingException::InstallComponentBeforeContinuing));
}

// "MBP_20_4" without its first `prefix` characters, underscores as plus signs, then " pin".
template <class E>
std::string PinText(E value, std::size_t prefix) {
    // With prefix 4, "MBP_20_4" becomes "20+4 pin". A name no longer than the prefix leaves just "
    // pin", since substr would throw on a start beyond the end.
    std::string name = EnumName(value);
    name = name.size() > prefix ? name.substr(prefix) : std::string();
    std::replace(name.begin(), name.end(), '_', '+');
    return name + " pin";
}

// One installed part with a different short name is enough. Empty entries are skipped, and an
// empty list gives false, so the first part of a kind never draws the warning.
template <class T>
bool AnyOtherModel(const std::vector<std::shared_ptr<T>>& installed, const T& part) {
    const std::string name = part.ShortName();
    return std::any_of(installed.begin(), installed.end(),
                       [&](const auto& p) { return p && p->ShortName() != name; });
}

// Counted apart from the M2 ones because these take SATA ports on the board and SATA plugs on the
// supply, both shared with the hard disks.
int SataSSDs(const PC& pc) {
    return static_cast<int>(std::count_if(pc.SSDs.begin(), pc.SSDs.end(), [](const auto& s) {
        return s && s->cInterface == CInterface::SATA;
    }));
}

// M2 drives are held only against the board's M2C limit and do not enter the supply's SATA count.
int M2SSDs(const PC& pc) {
    return static_cast<int>(std::count_if(pc.SSDs.begin(), pc.SSDs.end(), [](const auto& s) {
        return s && s->cInterface == CInterface::M2;
    }));
}

// How many of the supply's countOfPCIE_6_2 connectors a card takes up; 6 and 8 pin cards count
// alike. The return after the switch covers a value outside the enumeration.
int PCIEConnectorsNeeded(VCPower power) {
    switch (power) {
        case VCPower::VC6:
        case VCPower::VC8:
            return 1;
        case VCPower::VC8_8:
            return 2;
        case VCPower::None:
            return 0;
    }
    return 0;
}

// Supplies are ranked by the numeric order of CPUPower, so reordering its values changes what
// fits. The split 4+4 plug is accepted for an 8 pin board whatever that order says.
bool CPUConnectorFits(CPUPower supply, CPUPower board) {
    if (supply == CPUPower::CPUP_4_4 && board == CPUPower::CPUP_8) return true;
    return static_cast<int>(supply) >= static_cast<int>(board);
}

// Delivers to the caller and keeps every task that is not completed.
struct Collector {
    // A pointer rather than a vector, because std::function stores its own copy of the collector
    // and that copy must write to the caller's list. The list has to outlive the callback.
    std::vector<BuildingTask>* out;
    void operator()(const BuildingTask& task) const {
        if (!task.isCompleted) out->push_back(task);
    }
};

template <class T>
void CheckList(PC& temp, std::vector<std::shared_ptr<T>>& into,
               const std::vector<std::shared_ptr<T>>& parts, const BuildingResult& collect) {
    for (const auto& part : parts) {
        // Empty entries are left out, so they neither raise an error nor use up a slot in the
        // counts of later checks.
        if (!part) continue;
        // Checked before it is added, so a part is not counted against its own limit. It is added
        // even when refused: with three modules on a board for two, the third meets two installed
        // and is reported, and a fourth would be too.
        AddHW(temp, part, collect);
        into.push_back(part);
    }
}

}  // namespace

// The case is the base of the build, so it needs no other part and is refused only when absent.
void AddHW(const PC&, const std::shared_ptr<PCCase>& part, const BuildingResult& result) {
    if (!part) return Missing(result);
    Report(result, BuildingTask::COMPLETED);
}

void AddHW(const PC& pc, const std::shared_ptr<MotherBoard>& part, const BuildingResult& result) {
    if (!part || !pc.pcCase) return Missing(result);
    const auto& ff = pc.pcCase->suppff;
    if (std::find(ff.begin(), ff.end(), part->ff) != ff.end())
        return Report(result, BuildingTask::COMPLETED);
    Report(result, Error(BuildingException::MotherBoardFormFactor,
                         {EnumController::EnumToString(part->ff)}));
}

void AddHW(const PC& pc, const std::shared_ptr<CPU>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    // The board's socket comes first in the error's arguments and the CPU's second; the message
    // depends on that order.
    if (part->socket == pc.motherBoard->socket) return Report(result, BuildingTask::COMPLETED);
    Report(result, Error(BuildingException::WrongSocket,
                         {EnumController::EnumToString(pc.motherBoard->socket),
                          EnumController::EnumToString(part->socket)}));
}

void AddHW(const PC& pc, const std::shared_ptr<VideoCard>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const int slots = pc.motherBoard->slots.PCIEx16;
    // The count is taken before the new card goes in, so a full board already refuses: with 2
    // slots, a third card meets 2 >= 2.
    if (static_cast<int>(pc.videoCards.size()) >= slots)
        return Report(result, Error(BuildingException::PCIESlotsLimit, {std::to_string(slots)}));
    if (AnyOtherModel(pc.videoCards, *part))
        Report(result, Warning(BuildingException::VideoCardModelDifference));
    Report(result, BuildingTask::COMPLETED);
}

void AddHW(const PC& pc, const std::shared_ptr<RAM>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const MotherBoard& board = *pc.motherBoard;
    if (static_cast<int>(pc.RAMs.size()) >= board.countRAM)
        return Report(result,
                      Error(BuildingException::RAMCountLimit, {std::to_string(board.countRAM)}));
    // A wrong memory type ends the check, while the size limits below only warn and may both be
    // reported for one module.
    if (SupportedRAMType(part->ramType) != board.ramType)
        return Report(result, Error(BuildingException::MBRAMType,
                                    {board.ramType.ToString(), EnumName(part->ramType)}));
    if (part->sizeOfRAM > board.maxSizeRAM)
        Report(result, Warning(BuildingException::MBRAMSizeLimit, {board.maxSizeRAM.ToString()}));
    // Only the first CPU sets the limit, and an empty first entry is passed over like a missing
    // CPU.
    if (!pc.CPUs.empty() && pc.CPUs.front() &&
        part->sizeOfRAM > pc.CPUs.front()->maxSupportedMemorySize)
        Report(result, Warning(BuildingException::CPURAMSizeLimit,
                               {pc.CPUs.front()->maxSupportedMemorySize.ToString()}));
    if (AnyOtherModel(pc.RAMs, *part))
        Report(result, Warning(BuildingException::RAMModelDifference));
    Report(result, BuildingTask::COMPLETED);
}

void AddHW(const PC& pc, const std::shared_ptr<HDD>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const int sata = pc.motherBoard->sataC;
    if (static_cast<int>(pc.HDDs.size()) < sata) return Report(result, BuildingTask::COMPLETED);
    Report(result, Error(BuildingException::HDDSATALimit, {std::to_string(sata)}));
}

void AddHW(const PC& pc, const std::shared_ptr<SSD>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const MotherBoard& board = *pc.motherBoard;
    if (part->cInterface == CInterface::SATA) {
        // Hard disks and SATA SSDs draw on the same ports: on a board with 4, three disks and one
        // SSD leave no room for another.
        if (static_cast<int>(pc.HDDs.size()) + SataSSDs(pc) >= board.sataC)
            return Report(result,
                          Error(BuildingException::SSDSATALimit, {std::to_string(board.sataC)}));
    } else if (part->cInterface == CInterface::M2) {
        if (M2SSDs(pc) >= board.M2C)
            return Report(result,
                          Error(BuildingException::SSDM2Limit, {std::to_string(board.M2C)}));
    }
    Report(result, BuildingTask::COMPLETED);
}

void AddHW(const PC& pc, const std::shared_ptr<PowerSupply>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const MotherBoard& board = *pc.motherBoard;
    // Only a plain 20 pin supply on a board that wants something else is refused here; other
    // pairings pass. The argument names the plug the board needs.
    if (part->mbPower == MBPower::MBP_20 && board.mbPower != MBPower::MBP_20)
        return Report(result,
                      Error(BuildingException::PSMBPowerError, {PinText(board.mbPower, 4)}));
    if (!CPUConnectorFits(part->cpuPower, board.cpuPower))
        return Report(result,
                      Error(BuildingException::PSCPUPowerError, {PinText(board.cpuPower, 5)}));
    // What remains after the installed cards have taken their share; 0 is still enough. With 2
    // connectors, a VC8_8 card and a VC6 card leave -1, which is an error.
    int connectors = part->countOfPCIE_6_2;
    for (const auto& card : pc.videoCards)
        if (card) connectors -= PCIEConnectorsNeeded(card->vcPower);
    if (connectors < 0) return Report(result, Error(BuildingException::PSVCPowerError));
    // Drives may use up the supply's SATA plugs exactly; only one more than that is an error.
    if (static_cast<int>(pc.HDDs.size()) + SataSSDs(pc) > part->countOfSATA)
        return Report(result, Error(BuildingException::PSSATAPowerError));
    Report(result, BuildingTask::COMPLETED);
}

void AddHW(const PC& pc, const std::shared_ptr<Cooler>& part, const BuildingResult& result) {
    if (!part || !pc.motherBoard) return Missing(result);
    const auto& sockets = part->suppSockets;
    if (std::find(sockets.begin(), sockets.end(), pc.motherBoard->socket) != sockets.end())
        return Report(result, BuildingTask::COMPLETED);
    Report(result, Error(BuildingException::CoolerNotSupportedSocket,
                         {EnumController::EnumToString(pc.motherBoard->socket)}));
}

std::vector<BuildingTask> GetBuildingExceptions(const PC& pc) {
    std::vector<BuildingTask> found;
    const BuildingResult collect = Collector{&found};
    // The parts themselves go into the scratch computer: the checks only read them, and
    // the scratch computer holds none of them after this call. It is kept between calls,
    // one per thread: a new computer reads and formats the clock for its mining record,
    // which costs more than all the checks together.
    thread_local PC temp;
    // Empties the scratch computer on entry and again on the way out, exceptions included. Without
    // this, parts of one computer would count in the next check, and the shared pointers would
    // keep them alive between calls.
    struct Emptied {
        PC& pc;
        explicit Emptied(PC& p) : pc(p) { Empty(); }
        ~Emptied() { Empty(); }
        void Empty() {
            ForEachPartKind([&](const auto& kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (K::single)
                    (pc.*K::inPC).reset();
                else if constexpr (K::fitted)
                    (pc.*K::inPC).clear();
            });
        }
    } emptied(temp);
    // Kind by kind in the inventory's order: each check sees the parts checked before it.
    ForEachKindInInventoryOrder([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        // An empty slot is not reported by itself. A missing board still shows, because the parts
        // that need it each report InstallComponentBeforeContinuing.
        if constexpr (K::single) {
            const auto& part = pc.*K::inPC;
            if (!part) return;
            AddHW(temp, part, collect);
            // Installed whatever the check said, so that one bad part does not make the later ones
            // look as if it were missing.
            temp.*K::inPC = part;
        } else if constexpr (K::fitted) {
            CheckList(temp, temp.*K::inPC, pc.*K::inPC, collect);
        }
    });
    // CheckList adds no empty entries, so the first CPU can be read without a null test.
    const bool integrated =
        !temp.CPUs.empty() && temp.CPUs.front()->integratedGPU != IntegratedGPU::none;
    if (temp.videoCards.empty() && !integrated)
        found.push_back(BuildingTask(BuildingException::GPUMissing).SetError());
    return found;
}

}  // namespace Caseworks::Data
