#include "game/pcmodel/PCGenerator.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/Random.h"
#include "game/catalogue/HardWareDB.h"
#include "game/pcmodel/PCBuilding.h"

namespace Caseworks::Data {

namespace {

// A set of admitted rarity tiers.
class Tiers {
public:
    constexpr Tiers(std::initializer_list<Rarity> excluded) {
        for (Rarity r : excluded) bits_ &= ~(1u << static_cast<unsigned>(r));
    }
    static constexpr Tiers Only(std::initializer_list<Rarity> admitted) {
        Tiers t{};
        t.bits_ = 0;
        for (Rarity r : admitted) t.bits_ |= 1u << static_cast<unsigned>(r);
        return t;
    }
    constexpr bool Admits(Rarity r) const { return (bits_ >> static_cast<unsigned>(r)) & 1u; }

private:
    unsigned bits_ = 0xFFu;
};

constexpr Tiers kCaseTiers =
    Tiers::Only({Rarity::Ancient, Rarity::Normal, Rarity::Rare, Rarity::UnReal});
constexpr Tiers kCommonTiers{Rarity::Exclusive, Rarity::Quantum};  // board, RAM, SSD, cooler
constexpr Tiers kCPUTiers{Rarity::Exclusive, Rarity::Innovation, Rarity::Quantum};
constexpr Tiers kVideoTiers{Rarity::Exclusive, Rarity::Santa, Rarity::Quantum};
constexpr Tiers kOpenTiers{Rarity::Exclusive};  // hard disk, supply

// A uniform pick among the catalogue entries of an admitted tier that pass `test`; null
// when there are none. The candidate list is kept between calls (main thread only), so a
// pick allocates nothing once it has grown.
template <class T, class Test>
const T* Pick(const HardWareDB::List<T>& list, Tiers tiers, const Test& test) {
    static std::vector<const T*> candidates;
    candidates.clear();
    for (const auto& entry : list)
        if (entry && tiers.Admits(entry->rarity) && test(*entry)) candidates.push_back(entry.get());
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(
        rig::Random::Range(0, static_cast<int>(candidates.size())))];
}

template <class T>
const T* Pick(const HardWareDB::List<T>& list, Tiers tiers) {
    return Pick(list, tiers, [](const T&) { return true; });
}

// A new copy of a catalogue entry, new (wear 100), with a hash of its own (a case also new
// paint hashes). The entry is the catalogue's own template, so one deep copy of it is
// already the catalogue's current state of that model: copying, then restoring through a
// search of the catalogue and a second copy, would give the same record at three times the
// cost.
template <class T>
std::shared_ptr<T> Fresh(const T& entry) {
    std::shared_ptr<T> part = entry.CloneRecord();
    part->wear = 100;
    part->CreateHWHash();
    return part;
}

float Gb(const MemorySize& size) {
    return size.ToGb().size;
}

// One draw; nothing when a pick has no candidate.
std::optional<PC> Draw() {
    PC pc;
    const PCCase* pcCase = Pick(HardWareDB::PCCases, kCaseTiers);
    if (!pcCase) return std::nullopt;
    pc.pcCase = Fresh(*pcCase);
    pc.pcCase->color = static_cast<PCCaseColor>(rig::Random::Range(0, 7));

    const auto& ff = pc.pcCase->suppff;
    const MotherBoard* board = Pick(
        HardWareDB::motherBoards, kCommonTiers,
        [&](const MotherBoard& b) { return std::find(ff.begin(), ff.end(), b.ff) != ff.end(); });
    if (!board) return std::nullopt;
    pc.motherBoard = Fresh(*board);

    const CPU* cpu =
        Pick(HardWareDB::cpus, kCPUTiers, [&](const CPU& c) { return c.socket == board->socket; });
    if (!cpu) return std::nullopt;
    pc.CPUs.push_back(Fresh(*cpu));

    const int attempts = rig::Random::Range(1, board->countRAM);
    const float cpuClock = cpu->supportedRAM.value == RAMType::DDR3
                               ? cpu->maxSupportedDDR3Frequency
                               : cpu->maxSupportedDDR4Frequency;
    const RAM* ram = Pick(HardWareDB::RAMs, kCommonTiers, [&](const RAM& r) {
        return r.ramType == board->ramType.value && r.frequencyOfRAM <= board->maxFreqRAM &&
               static_cast<float>(r.frequencyOfRAM) <= cpuClock;
    });
    if (!ram) return std::nullopt;

    pc.softWare.viruses += rig::Random::Range(0, 250);
    pc.softWare.trashSize += rig::Random::Range(0, 250);

    const float boardMax = Gb(board->maxSizeRAM);
    const float cpuMax = Gb(cpu->maxSupportedMemorySize);
    const float moduleGb = Gb(ram->sizeOfRAM);
    float total = 0;
    for (int i = 0; i < attempts; ++i) {
        if (total + moduleGb <= boardMax && total + moduleGb <= cpuMax) {
            pc.RAMs.push_back(Fresh(*ram));
            total += moduleGb;
        }
    }

    const int lowest = cpu->integratedGPU != IntegratedGPU::none ? 0 : 1;
    const int cards = rig::Random::Range(lowest, board->slots.PCIEx16);
    const VideoCard* card = Pick(HardWareDB::videoCards, kVideoTiers);
    if (!card && cards > 0) return std::nullopt;
    for (int i = 0; i < cards; ++i) pc.videoCards.push_back(Fresh(*card));

    const int sata = rig::Random::Range(1, board->sataC);
    const int hdds = rig::Random::Range(0, sata);
    const int m2 = rig::Random::Range(0, board->M2C);
    for (int i = 0; i < hdds; ++i) {
        const HDD* hdd = Pick(HardWareDB::HDDs, kOpenTiers);
        if (!hdd) return std::nullopt;
        pc.HDDs.push_back(Fresh(*hdd));
    }
    auto addSSDs = [&](int count, FormFactor form) {
        for (int i = 0; i < count; ++i) {
            const SSD* ssd = Pick(HardWareDB::SSDs, kCommonTiers,
                                  [&](const SSD& s) { return s.formFactor == form; });
            if (!ssd) return false;
            pc.SSDs.push_back(Fresh(*ssd));
        }
        return true;
    };
    if (!addSSDs(sata - hdds, FormFactor::FF_2_5) || !addSSDs(m2, FormFactor::FF_M2))
        return std::nullopt;

    for (const auto& supply : HardWareDB::PowerSupplys) {
        if (!supply || supply->rarity == Rarity::Exclusive) continue;
        bool passes = false;
        AddHW(pc, supply, [&](const BuildingTask& task) { passes = task.isCompleted; });
        if (passes) {
            pc.powerSupply = Fresh(*supply);
            break;
        }
    }

    const Cooler* cooler = Pick(HardWareDB::Coolers, kCommonTiers, [&](const Cooler& c) {
        return std::find(c.suppSockets.begin(), c.suppSockets.end(), board->socket) !=
               c.suppSockets.end();
    });
    if (!cooler) return std::nullopt;
    pc.cooler = Fresh(*cooler);

    pc.CreateHWHash();
    pc.InitializeBIOS();
    return pc;
}

}  // namespace

std::optional<PC> GenerateRandom() {
    for (int attempt = 0; attempt < kGenerateAttempts; ++attempt) {
        std::optional<PC> pc = Draw();
        if (pc && pc->isCompleted() && GetBuildingExceptions(*pc).empty()) return pc;
    }
    return std::nullopt;
}

}  // namespace Caseworks::Data
