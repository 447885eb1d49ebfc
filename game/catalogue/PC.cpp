/*
 * Builds, copies and inspects a computer record and sets its BIOS defaults. Those defaults are
 * derived from the parts present at the time of the call, so a later change of parts leaves them
 * as they were until the reset runs again. The overclocking checks guard the reset's reads of the
 * first memory module and video card.
 */
#include "game/catalogue/PC.h"

#include <algorithm>
#include <utility>

#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/RecordOps.h"

namespace Caseworks::Data {

namespace {

// True guarantees a first part that is not null, which ResetBIOSToDefault relies on. The empty
// list is refused explicitly because std::all_of would accept it; a null entry anywhere also gives
// false.
template <class T>
bool AllShareFirstName(const std::vector<std::shared_ptr<T>>& parts) {
    if (parts.empty() || !parts.front()) return false;
    const std::string first = parts.front()->ShortName();
    return std::all_of(parts.begin(), parts.end(),
                       [&](const auto& part) { return part && part->ShortName() == first; });
}

}  // namespace

// Source, hashes and BIOS are not parameters and keep their defaults, so the new computer has no
// BIOS until one of the two BIOS methods runs.
PC::PC(std::shared_ptr<PCCase> pcCase_, std::shared_ptr<MotherBoard> motherBoard_,
       std::vector<std::shared_ptr<CPU>> CPUs_, std::vector<std::shared_ptr<VideoCard>> videoCards_,
       std::vector<std::shared_ptr<RAM>> RAMs_, std::vector<std::shared_ptr<HDD>> HDDs_,
       std::vector<std::shared_ptr<SSD>> SSDs_, std::shared_ptr<PowerSupply> powerSupply_,
       std::shared_ptr<Cooler> cooler_, SoftWare softWare_, MiningInfo miningInfo_)
    : miningInfo(std::move(miningInfo_)),
      pcCase(std::move(pcCase_)),
      motherBoard(std::move(motherBoard_)),
      CPUs(std::move(CPUs_)),
      videoCards(std::move(videoCards_)),
      RAMs(std::move(RAMs_)),
      HDDs(std::move(HDDs_)),
      SSDs(std::move(SSDs_)),
      powerSupply(std::move(powerSupply_)),
      cooler(std::move(cooler_)),
      softWare(std::move(softWare_)) {}

PC& PC::CreateHWHash() {
    hwHash = detail::NewHWHash();
    return *this;
}

std::shared_ptr<PC> PC::Copy() const {
    return std::make_shared<PC>(rig::serial::Clone(*this));
}

PC& PC::SetPCSource(HWSourceType value) {
    source = value;
    return *this;
}

void PC::InitializeBIOS() {
    // Replaces any existing BIOS, whereas the reset alone keeps the object and overwrites its
    // fields.
    bios = BIOS{};
    ResetBIOSToDefault();
}

void PC::ResetBIOSToDefault() {
    if (!bios) bios = BIOS{};
    bios->cpuBaseClock = 100;
    // Integer division drops the last two digits: 3650 gives 36, which with the base clock of 100
    // stands for 3600.
    bios->cpuClockMultiplier = (!CPUs.empty() && CPUs.front()) ? CPUs.front()->frequency / 100 : 0;
    // The check must come before the read, since it is what proves that a first module exists.
    bios->ramFrequency = RAMOverclockingAllowed() ? RAMs.front()->frequencyOfRAM : -1;
    // One answer covers both video card clocks, so they are either both real values or both -1.
    const bool gpu = GPUOverclockingAllowed();
    bios->gpuFrequency = gpu ? videoCards.front()->coreFrequency : -1;
    bios->gpuMemoryFrequency = gpu ? videoCards.front()->memoryFrequency : -1;
    bios->ThemeColor = "#0F15B5";
}

bool PC::RAMOverclockingAllowed() const {
    return AllShareFirstName(RAMs);
}

bool PC::GPUOverclockingAllowed() const {
    return AllShareFirstName(videoCards);
}

ItemStack PC::GetItems() const {
    ItemStack stack;
    // Each kind names, at compile time, the stack list its parts belong to, so a single generic
    // lambda fills lists of different types. The pointers are shared, so changing a part through
    // the stack changes this computer.
    ForEachPart(*this, [&](const auto& kind, const auto& part) {
        (stack.*std::decay_t<decltype(kind)>::inStack).push_back(part);
    });
    return stack;
}

bool PC::isCompleted() const {
    // Null entries do not count, so a list holding nothing but empty pointers is treated like an
    // empty one.
    auto any = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& p) { return p != nullptr; });
    };
    return pcCase && motherBoard && any(CPUs) && any(RAMs) && (any(HDDs) || any(SSDs)) &&
           powerSupply && cooler;
}

rig::Color PC::GetRarityColor() const {
    return motherBoard ? motherBoard->RarityColor() : rig::Color::white();
}

}  // namespace Caseworks::Data
