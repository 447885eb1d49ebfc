#pragma once
// PC: one computer of the player, finished or still being assembled: its parts, software
// state, BIOS settings, mining state, where it came from and its own hash. A plain record:
// its saved form is the object of its sixteen members below, in this order, wherever a
// computer is kept or sent (the inventory, own-shop lots, orders, trades, part bags).
//
// The record sits beside the part records because bags of parts carry computers; the
// operations that judge a computer (compatibility checks, figures, requirements) live in
// game/pcmodel and take the record as their first argument.
//
// Parts are owned part records held by shared pointer: a computer copied or saved takes its
// parts with it. An empty single slot is null; the lists never hold null after reading
// (a null entry in a save is dropped with a warning). Every operation here copes with a
// computer that lacks parts: none reads a slot that is empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/ReadParts.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/VideoCard.h"
#include "game/core/time/GameDateTime.h"

namespace Caseworks::Data {

class ItemStack;

enum class OSDriversRelevance : int { NotInstalled, OutDated, Fresh };

// The computer's software: its system, programs, desktop and upkeep state.
class SoftWare {
public:
    OS os;  // empty osName: no system installed
    std::vector<std::shared_ptr<OSProgram>> programs;
    int wallpaperId = 0;
    int viruses = 0;
    int trashSize = 0;  // MB of junk files
    OSDriversRelevance driversRelevance = OSDriversRelevance::NotInstalled;
    bool OSInstalled = false;  // kept and saved; nothing reads it

    template <class V>
    void Fields(V& v) {
        v("os", os);
        ReadPartList(v, "SoftWare", "programs", programs);
        v("wallpaperId", wallpaperId);
        v("viruses", viruses);
        v("trashSize", trashSize);
        v("driversRelevance", driversRelevance);
        v("OSInstalled", OSInstalled);
    }

    bool InstallOS(const OS& system) {
        os = system;
        return true;
    }
};

// BIOS settings. A new record has every number 0 and no theme colour; -1 in a frequency
// means that clock cannot be changed.
class BIOS {
public:
    std::optional<std::string> ThemeColor;
    int cpuBaseClock = 0;
    int cpuClockMultiplier = 0;
    int ramFrequency = 0;
    int gpuFrequency = 0;
    int gpuMemoryFrequency = 0;

    template <class V>
    void Fields(V& v) {
        v("ThemeColor", ThemeColor);
        v("cpuBaseClock", cpuBaseClock);
        v("cpuClockMultiplier", cpuClockMultiplier);
        v("ramFrequency", ramFrequency);
        v("gpuFrequency", gpuFrequency);
        v("gpuMemoryFrequency", gpuMemoryFrequency);
    }
};

// Mining state: whether the computer mines, since when (device time) and at which chosen
// performance (0 to 1).
class MiningInfo {
public:
    bool active = false;
    GameDateTime startDateTime;
    float perfomance = 0;

    // Inactive, starting now.
    MiningInfo() = default;
    MiningInfo(bool active_, const rig::DateTime& start) : active(active_), startDateTime(start) {}

    template <class V>
    void Fields(V& v) {
        v("active", active);
        v("startDateTime", startDateTime);
        v("perfomance", perfomance);
    }

    MiningInfo& SetPerfomance(float value) {
        perfomance = value;
        return *this;
    }
    // Active from now on, keeping the performance.
    void StartMining() {
        active = true;
        startDateTime = GameDateTime();
    }
};

class PC;
// The computer's parts, kind by kind in the saved order of the kinds table (PartKinds.h,
// which this header brings in after the class).
template <class V>
void PartFields(V& v, PC& pc);

class PC {
public:
    HWSourceType source = HWSourceType::Created;
    std::optional<std::string> hwHash;
    std::optional<std::string> pcPaintHash;   // kept and saved; paint is keyed by the case's own
    std::optional<std::string> cupPaintHash;  // hashes
    MiningInfo miningInfo;
    std::shared_ptr<PCCase> pcCase;
    std::shared_ptr<MotherBoard> motherBoard;
    std::vector<std::shared_ptr<CPU>> CPUs;  // CPUs[0] is the one every check reads
    std::vector<std::shared_ptr<VideoCard>> videoCards;
    std::vector<std::shared_ptr<RAM>> RAMs;
    std::vector<std::shared_ptr<HDD>> HDDs;
    std::vector<std::shared_ptr<SSD>> SSDs;
    std::shared_ptr<PowerSupply> powerSupply;
    std::shared_ptr<Cooler> cooler;
    SoftWare softWare;
    std::optional<BIOS> bios;

    // Source Created, no hash, no parts, new software and mining state, no BIOS.
    PC() = default;
    // Keeps the given values as they are (the lists' objects are shared).
    PC(std::shared_ptr<PCCase> pcCase, std::shared_ptr<MotherBoard> motherBoard,
       std::vector<std::shared_ptr<CPU>> CPUs, std::vector<std::shared_ptr<VideoCard>> videoCards,
       std::vector<std::shared_ptr<RAM>> RAMs, std::vector<std::shared_ptr<HDD>> HDDs,
       std::vector<std::shared_ptr<SSD>> SSDs, std::shared_ptr<PowerSupply> powerSupply,
       std::shared_ptr<Cooler> cooler, SoftWare softWare, MiningInfo miningInfo);

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("hwHash", hwHash);
        v("pcPaintHash", pcPaintHash);
        v("cupPaintHash", cupPaintHash);
        v("miningInfo", miningInfo);
        PartFields(v, *this);
        v("softWare", softWare);
        v("bios", bios);
    }

    // A new 5-character hash for the computer; the parts keep theirs.
    PC& CreateHWHash();
    // A deep copy sharing no object with this one: same hashes, same wear.
    std::shared_ptr<PC> Copy() const;
    PC& SetPCSource(HWSourceType value);

    // A new BIOS with the defaults.
    void InitializeBIOS();
    // The defaults, in this order: base clock 100; multiplier CPUs[0].frequency / 100 (0
    // without a CPU); memory clock of RAMs[0] when RAM may be overclocked, else -1; core and
    // memory clock of videoCards[0] when the video card may be overclocked, else -1; theme
    // colour "#0F15B5". Makes the BIOS first when there is none.
    void ResetBIOSToDefault();
    // Every module has the short name of RAMs[0]; false without modules.
    bool RAMOverclockingAllowed() const;
    // Every card has the short name of videoCards[0]; false without cards.
    bool GPUOverclockingAllowed() const;

    // The computer's own part objects (not copies) by kind; software and the CPU's paste
    // are not included, and the bag's pc, tg, os and osP lists stay empty.
    ItemStack GetItems() const;

    // A case, a board, a CPU, a memory module, a drive (hard disk or SSD), a supply and a
    // cooler; a video card, a system and a BIOS are not needed.
    bool isCompleted() const;

    // The rarity colour of the board; white without a board.
    rig::Color GetRarityColor() const;
};

}  // namespace Caseworks::Data

// The parts are saved through the kinds table.
#include "game/catalogue/PartKinds.h"  // IWYU pragma: export
