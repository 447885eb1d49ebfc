// The compatibility checks: every exception with its arguments, the order in which
// warnings reach the callback, and the re-check of whole computers.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/TestSupport.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/pcmodel/tests/PCParts.h"

namespace Caseworks::Data {
namespace {

using namespace Caseworks::Data::testing;

// One delivered report, as the callback saw it.
struct Report {
    // Together with the flags this tells a warning from an error of the same kind.
    BuildingException exception;
    bool completed, warning, error;
    // A task without arguments is stored as an empty list, so this field cannot tell absent
    // arguments from empty ones.
    std::vector<std::string> args;
    bool shared;  // the one COMPLETED task
    // Compares every field, so a completion reported through a separate but equal task still fails
    // on shared.
    bool operator==(const Report&) const = default;
};

// Lets googletest print readable reports when a comparison fails. The shared flag is not printed,
// so two reports that look alike in a failure message differ in that field.
std::ostream& operator<<(std::ostream& os, const Report& r) {
    os << EnumName(r.exception) << (r.completed ? " completed" : "")
       << (r.warning ? " warning" : "") << (r.error ? " error" : "") << " [";
    for (const auto& a : r.args) os << a << ";";
    return os << "]";
}

// Expects the common COMPLETED object itself, hence the last true.
Report Completed() {
    return {BuildingException::None, true, false, false, {}, true};
}
// A refusal: expected alone in the table below, because an error ends the check without a
// completion.
Report Err(BuildingException e, std::vector<std::string> args = {}) {
    return {e, false, false, true, std::move(args), false};
}
// A warning does not stop the part from being fitted, so the table expects a completion after it.
Report Warn(BuildingException e, std::vector<std::string> args = {}) {
    return {e, false, true, false, std::move(args), false};
}

// Runs one check and records its reports in the order they arrive. The list is returned as soon as
// AddHW returns, so the callback must have run by then.
template <class Part>
std::vector<Report> Check(const PC& pc, const std::shared_ptr<Part>& part) {
    std::vector<Report> seen;
    AddHW(pc, part, [&](const BuildingTask& t) {
        // The fields are copied and the address is compared inside the callback, where the task
        // reference is certain to be valid.
        seen.push_back({t.exception, t.isCompleted, t.isWarning, t.isError,
                        t.args.value_or(std::vector<std::string>{}),
                        &t == &BuildingTask::COMPLETED});
    });
    return seen;
}

// The usual starting point: a case, a board built from the given spec and one processor, with no
// memory, drives or cards. Cases override only the board limits they test; the expected texts
// below rely on the default socket LGA 1151 and the default memory limit of 32GB.
PC WithBoard(const BoardSpec& spec = {}) {
    PC pc;
    pc.pcCase = MakeCase();
    pc.motherBoard = MakeBoard(spec);
    pc.CPUs = {MakeCPU()};
    return pc;
}

// One row of the table: run builds its own computer and returns the reports, so rows share no
// state and can be added or reordered freely.
struct AddCase {
    const char* name;
    std::function<std::vector<Report>()> run;
    std::vector<Report> expected;
};

// The expected lists fix the order of the reports as well as their content, so swapping two checks
// inside AddHW makes this test fail.
TEST(AddHWTest, EveryCheckReportsItsOutcomeInOrder) {
    const std::vector<AddCase> cases = {
        {"a case always fits", [] { return Check(PC{}, MakeCase()); }, {Completed()}},
        {"board in a case of its size",
         [] {
             PC pc;
             pc.pcCase = MakeCase({FormFactor::FF_ATX, FormFactor::FF_MICRO_ATX});
             return Check(pc, MakeBoard({.ff = FormFactor::FF_MICRO_ATX}));
         },
         {Completed()}},
        {"board too big for the case",
         [] {
             // The case's forms are a list to be matched, not an upper size: a micro ATX board is
             // refused because only ATX is listed. The argument names the board's form.
             PC pc;
             pc.pcCase = MakeCase({FormFactor::FF_ATX});
             return Check(pc, MakeBoard({.ff = FormFactor::FF_MICRO_ATX}));
         },
         {Err(BuildingException::MotherBoardFormFactor, {"MICRO ATX"})}},
        {"CPU on its socket", [] { return Check(WithBoard(), MakeCPU()); }, {Completed()}},
        {"CPU on another socket",
         [] { return Check(WithBoard(), MakeCPU(Socket::AM4)); },
         {Err(BuildingException::WrongSocket, {"LGA 1151", "AM4"})}},
        {"second card of another model warns",
         [] {
             // One of two slots is free, so the different model only warns and the card is still
             // accepted.
             PC pc = WithBoard({.pcie = 2});
             pc.videoCards = {MakeCard("V1")};
             return Check(pc, MakeCard("V2"));
         },
         {Warn(BuildingException::VideoCardModelDifference), Completed()}},
        {"third card finds no slot",
         [] {
             // Both slots are taken. V2 also differs from the new card, yet no model warning is
             // expected: the slot error is the only report. Its argument is the board's slot
             // count.
             PC pc = WithBoard({.pcie = 2});
             pc.videoCards = {MakeCard("V1"), MakeCard("V2")};
             return Check(pc, MakeCard("V1"));
         },
         {Err(BuildingException::PCIESlotsLimit, {"2"})}},
        {"module over every limit and of another model: three warnings",
         [] {
             // The new 32 GB module alone exceeds both the board's 16 and the processor's 8, and
             // its model differs from R8. The order is board, processor, model, then completion,
             // and the arguments give the limits rather than the module's size.
             PC pc = WithBoard({.maxSizeRAM = {16, MemoryUnit::Gb}});
             pc.CPUs = {MakeCPU(Socket::LGA1151, 3450, IntegratedGPU::none, {8, MemoryUnit::Gb})};
             pc.RAMs = {MakeRAM("R8")};
             return Check(pc, MakeRAM("R32", RAMType::DDR4, {32, MemoryUnit::Gb}));
         },
         {Warn(BuildingException::MBRAMSizeLimit, {"16GB"}),
          Warn(BuildingException::CPURAMSizeLimit, {"8GB"}),
          Warn(BuildingException::RAMModelDifference), Completed()}},
        {"module with every slot taken",
         [] {
             // A full board is an error, unlike a size over the limit, which only warns.
             PC pc = WithBoard({.countRAM = 1});
             pc.RAMs = {MakeRAM()};
             return Check(pc, MakeRAM());
         },
         {Err(BuildingException::RAMCountLimit, {"1"})}},
        {"DDR3 module on a DDR3_4 board",
         [] { return Check(WithBoard({.ramType = RAMType::DDR3_4}), MakeRAM("R", RAMType::DDR3)); },
         {Completed()}},
        {"DDR2 module on a DDR3_4 board",
         [] { return Check(WithBoard({.ramType = RAMType::DDR3_4}), MakeRAM("R", RAMType::DDR2)); },
         {Err(BuildingException::MBRAMType, {"DDR3_4", "DDR2"})}},
        {"module with no CPU yet skips the CPU's limit",
         [] {
             // 1 TB is over the board's 32 GB, so that warning stays. Without a processor there is
             // no second limit to compare with, and without another module no model to differ
             // from.
             PC pc = WithBoard();
             pc.CPUs.clear();
             return Check(pc, MakeRAM("R", RAMType::DDR4, {1, MemoryUnit::Tb}));
         },
         {Warn(BuildingException::MBRAMSizeLimit, {"32GB"}), Completed()}},
        {"hard disks count only hard disks",
         [] {
             // Three hard disks and one SSD already make four drives on four ports, yet another
             // hard disk is accepted, because this check leaves SSDs out of the count.
             PC pc = WithBoard({.sataC = 4});
             pc.HDDs = {MakeHDD(), MakeHDD(), MakeHDD()};
             pc.SSDs = {MakeSSD()};
             return Check(pc, MakeHDD());
         },
         {Completed()}},
        {"hard disk past the SATA ports",
         [] {
             // Two hard disks fill both ports, so the third is refused and the argument gives the
             // port count.
             PC pc = WithBoard({.sataC = 2});
             pc.HDDs = {MakeHDD(), MakeHDD()};
             return Check(pc, MakeHDD());
         },
         {Err(BuildingException::HDDSATALimit, {"2"})}},
        {"SATA SSD beside three hard disks",
         [] {
             // The three hard disks leave one of the four ports free for the SSD.
             PC pc = WithBoard({.sataC = 4});
             pc.HDDs = {MakeHDD(), MakeHDD(), MakeHDD()};
             return Check(pc, MakeSSD());
         },
         {Completed()}},
        {"SATA SSD past the SATA ports",
         [] {
             // Unlike the hard disk check, this one counts both drive types: three hard disks and
             // one SATA SSD fill the four ports, even without the M.2 drive.
             PC pc = WithBoard({.sataC = 4});
             pc.HDDs = {MakeHDD(), MakeHDD(), MakeHDD()};
             pc.SSDs = {MakeSSD(), MakeSSD(CInterface::M2)};
             return Check(pc, MakeSSD());
         },
         {Err(BuildingException::SSDSATALimit, {"4"})}},
        {"M.2 SSD on a board without M.2",
         [] { return Check(WithBoard({.M2C = 0}), MakeSSD(CInterface::M2)); },
         {Err(BuildingException::SSDM2Limit, {"0"})}},
        {"SATA SSDs do not take M.2 slots",
         [] {
             // If the two SATA drives counted here, they would exceed the single M.2 slot and the
             // new drive would be refused.
             PC pc = WithBoard({.sataC = 8, .M2C = 1});
             pc.SSDs = {MakeSSD(), MakeSSD()};
             return Check(pc, MakeSSD(CInterface::M2));
         },
         {Completed()}},
        {"SSD of another interface always fits",
         [] {
             // With no SATA port and no M.2 slot, completion shows that this interface is held
             // against neither limit.
             PC pc = WithBoard({.sataC = 0, .M2C = 0});
             return Check(pc, MakeSSD(CInterface::PCIEx4_3_0));
         },
         {Completed()}},
        {"20-pin supply on a 24-pin board",
         [] { return Check(WithBoard({.mbPower = MBPower::MBP_24}), MakeSupply(MBPower::MBP_20)); },
         {Err(BuildingException::PSMBPowerError, {"24 pin"})}},
        {"20-pin supply on a 20+4 board",
         [] {
             // The argument names the connector the board needs, not the one the supply offers.
             return Check(WithBoard({.mbPower = MBPower::MBP_20_4}), MakeSupply(MBPower::MBP_20));
         },
         {Err(BuildingException::PSMBPowerError, {"20+4 pin"})}},
        {"20+4 supply fits a 24-pin board",
         [] {
             // The split 20+4 plug counts as a full 24-pin one.
             return Check(WithBoard({.mbPower = MBPower::MBP_24}), MakeSupply(MBPower::MBP_20_4));
         },
         {Completed()}},
        {"4+4 supply on an 8-pin board",
         [] {
             return Check(WithBoard({.cpuPower = CPUPower::CPUP_8}),
                          MakeSupply(MBPower::MBP_24, CPUPower::CPUP_4_4));
         },
         {Completed()}},
        {"4+4 supply on an 8+8 board",
         [] {
             // 4+4 makes one 8-pin plug, which is enough for the case above but only half of what
             // 8+8 needs.
             return Check(WithBoard({.cpuPower = CPUPower::CPUP_8_8}),
                          MakeSupply(MBPower::MBP_24, CPUPower::CPUP_4_4));
         },
         {Err(BuildingException::PSCPUPowerError, {"8+8 pin"})}},
        {"4-pin supply on a 4+4 board",
         [] {
             return Check(WithBoard({.cpuPower = CPUPower::CPUP_4_4}),
                          MakeSupply(MBPower::MBP_24, CPUPower::CPUP_4));
         },
         {Err(BuildingException::PSCPUPowerError, {"4+4 pin"})}},
        {"two connectors power two 8-pin cards",
         [] {
             // Each 8-pin card takes one connector, so the two cards use exactly the two
             // available.
             PC pc = WithBoard();
             pc.videoCards = {MakeCard("V", VCPower::VC8), MakeCard("V", VCPower::VC8)};
             return Check(pc, MakeSupply(MBPower::MBP_24, CPUPower::CPUP_8, 2));
         },
         {Completed()}},
        {"two connectors do not power an 8+8 card and a 6-pin card",
         [] {
             // The 8+8 card takes two connectors and the 6-pin card a third, one more than the
             // supply has. This error carries no arguments.
             PC pc = WithBoard();
             pc.videoCards = {MakeCard("V", VCPower::VC8_8), MakeCard("V", VCPower::VC6)};
             return Check(pc, MakeSupply(MBPower::MBP_24, CPUPower::CPUP_8, 2));
         },
         {Err(BuildingException::PSVCPowerError)}},
        {"more SATA drives than supply connectors",
         [] {
             // Two hard disks and one SATA SSD need three SATA plugs and the supply has two.
             PC pc = WithBoard();
             pc.HDDs = {MakeHDD(), MakeHDD()};
             pc.SSDs = {MakeSSD(), MakeSSD(CInterface::M2)};
             return Check(pc, MakeSupply(MBPower::MBP_24, CPUPower::CPUP_8, 2, 2));
         },
         {Err(BuildingException::PSSATAPowerError)}},
        {"cooler for the board's socket",
         [] {
             // The matching socket comes second, so the whole list has to be searched and not just
             // its first entry.
             return Check(WithBoard(), MakeCooler({Socket::AM4, Socket::LGA1151}));
         },
         {Completed()}},
        {"cooler for other sockets",
         [] { return Check(WithBoard(), MakeCooler({Socket::AM4})); },
         {Err(BuildingException::CoolerNotSupportedSocket, {"LGA 1151"})}},
        {"board without a case",
         [] { return Check(PC{}, MakeBoard()); },
         {Err(BuildingException::InstallComponentBeforeContinuing)}},
        {"CPU without a board",
         [] { return Check(PC{}, MakeCPU()); },
         {Err(BuildingException::InstallComponentBeforeContinuing)}},
        {"no part at all",
         [] { return Check(WithBoard(), std::shared_ptr<Cooler>()); },
         {Err(BuildingException::InstallComponentBeforeContinuing)}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure; the name tells which
    // row failed.
    for (const AddCase& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

// The parts hang on shared pointers, so a const computer could still have them altered. Comparing
// the saved text before and after catches that too.
TEST(AddHWTest, ACheckNeverChangesTheComputer) {
    PC pc = WithBoard();
    const std::string before = JSON::To(pc);
    Check(pc, MakeRAM());
    Check(pc, MakeCard());
    EXPECT_EQ(JSON::To(pc), before);
}

TEST(BuildingTaskTest, TextsNameTheOutcome) {
    EXPECT_EQ(BuildingTask::COMPLETED.ToString(), "[TASK COMPLETED]");
    EXPECT_EQ(BuildingTask(BuildingException::RAMModelDifference).SetWarning().ToString(),
              "[WARNING] RAMModelDifference");
    EXPECT_EQ(BuildingTask(BuildingException::GPUMissing).SetError().ToString(),
              "[ERROR] GPUMissing");
    // Neither a warning nor an error was set, so the text falls back to the task's JSON. It
    // contains the exception's number, 15, so renumbering the enumeration breaks this line.
    EXPECT_EQ(BuildingTask(BuildingException::SSDM2Limit).SetArgs({"0"}).ToString(),
              "[Unknown Task Result]{\"isCompleted\":false,\"isWarning\":false,\"isError\":false,"
              "\"exception\":15,\"args\":[\"0\"]}");
    EXPECT_TRUE(BuildingTask::COMPLETED.isCompleted);
    // A completion has no argument list at all, rather than an empty one.
    EXPECT_FALSE(BuildingTask::COMPLETED.args);
}

// Reduces the result to the kinds in order; arguments and the warning or error flag are dropped.
// It also checks that no completion slips into the list.
std::vector<BuildingException> Exceptions(const PC& pc) {
    std::vector<BuildingException> out;
    for (const BuildingTask& t : GetBuildingExceptions(pc)) {
        EXPECT_FALSE(t.isCompleted);
        out.push_back(t.exception);
    }
    return out;
}

TEST(GetBuildingExceptionsTest, WholeComputers) {
    using E = BuildingException;
    {
        SCOPED_TRACE("sound, graphics on the CPU");
        EXPECT_TRUE(Exceptions(MakeCompletePC()).empty());
    }
    {
        SCOPED_TRACE("no video card and no graphics on the CPU");
        PC pc = MakeCompletePC();
        // The complete computer draws its picture from the processor, so replacing that with one
        // without graphics leaves no video output.
        pc.CPUs = {MakeCPU()};
        EXPECT_EQ(Exceptions(pc), std::vector<E>{E::GPUMissing});
    }
    {
        SCOPED_TRACE("three modules, the second of another model");
        PC pc = MakeCompletePC();
        pc.motherBoard = MakeBoard({.countRAM = 3});
        pc.RAMs = {MakeRAM("A"), MakeRAM("B"), MakeRAM("A")};
        // One odd module gives two reports: B differs from the first A, and the last A differs
        // from B. The first module has nothing to be compared with.
        EXPECT_EQ(Exceptions(pc), (std::vector<E>{E::RAMModelDifference, E::RAMModelDifference}));
    }
    {
        SCOPED_TRACE("cards that need more connectors than the supply has");
        PC pc = MakeCompletePC();
        pc.videoCards = {MakeCard("V", VCPower::VC8_8), MakeCard("V", VCPower::VC8_8)};
        pc.powerSupply = MakeSupply(MBPower::MBP_24, CPUPower::CPUP_8, 2);
        // Two 8+8 cards need four connectors against two. The shortage is reported once, not once
        // per card.
        EXPECT_EQ(Exceptions(pc), std::vector<E>{E::PSVCPowerError});
    }
    {
        SCOPED_TRACE("failed parts still count against later ones");
        PC pc = MakeCompletePC();
        pc.motherBoard = MakeBoard({.countRAM = 1, .sataC = 1});
        // The processor has the wrong socket but keeps integrated graphics, and no GPUMissing is
        // expected: a refused part still counts as present for the later checks.
        pc.CPUs = {MakeCPU(Socket::AM4, 3000, IntegratedGPU::R7)};
        pc.RAMs = {MakeRAM(), MakeRAM()};
        // This disk takes the only SATA port, so the error falls on the SSD that the complete
        // computer already has.
        pc.HDDs = {MakeHDD()};
        // The cooler suits the AM4 processor but is judged by the board's socket, so it fails as
        // well.
        pc.cooler = MakeCooler({Socket::AM4});
        EXPECT_EQ(Exceptions(pc), (std::vector<E>{E::WrongSocket, E::RAMCountLimit, E::SSDSATALimit,
                                                  E::CoolerNotSupportedSocket}));
    }
    {
        SCOPED_TRACE("the computer is left as it was");
        PC pc = MakeCompletePC();
        // A processor without graphics makes the check report something, so the comparison covers
        // a computer with a fault and not just a sound one.
        pc.CPUs = {MakeCPU()};
        const std::string before = JSON::To(pc);
        (void)GetBuildingExceptions(pc);
        EXPECT_EQ(JSON::To(pc), before);
    }
}

TEST(GetBuildingExceptions, HoldsNoPartAfterTheCallAndForgetsTheLastComputer) {
    PC first = MakeCompletePC();
    first.videoCards = {MakeCard()};
    EXPECT_TRUE(GetBuildingExceptions(first).empty());
    // A count of 1 means the computer is again the sole owner of the part: the check left no
    // shared copy behind.
    EXPECT_EQ(first.videoCards[0].use_count(), 1);
    EXPECT_EQ(first.pcCase.use_count(), 1);
    // A second computer is judged on its own parts only: the card of the first is gone.
    PC second = MakeCompletePC();
    // With its graphics removed and no card, this computer can only seem to have video output if
    // the first one's card is still remembered.
    second.CPUs[0]->integratedGPU = IntegratedGPU::none;
    const auto found = GetBuildingExceptions(second);
    // ASSERT stops here on a wrong size, because the next line reads the first element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].exception, BuildingException::GPUMissing);
}

}  // namespace
}  // namespace Caseworks::Data
