/*
 * Builds shared parts whose default values agree with one another, and puts them together into one
 * finished computer. Board, CPU and cooler share a socket, board and memory a RAM type, board and
 * supply their power connectors, so a test states only the field it wants to break. Each call
 * creates a new object, but the hash is fixed per kind, so two parts from one maker have equal
 * hashes until a test changes them. Expected figures in the tests are worked out from these
 * defaults, so changing one here shifts results there.
 */
#pragma once
// Small owned parts for the computer tests: each maker builds one part with the fields
// the checks read and a hash of its own.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/PC.h"

namespace Caseworks::Data::testing {

inline std::shared_ptr<PCCase> MakeCase(std::vector<FormFactor> ff = {FormFactor::FF_ATX}) {
    auto c = std::make_shared<PCCase>();
    c->manufacturer = "BOXWORKS";
    c->model = "TOWER";
    c->suppff = std::move(ff);
    c->hwHash = "case1";
    c->wear = 100;
    return c;
}

// Each field has a default that fits the other makers, so a test can create a spec, change one
// field and keep the rest of the board compatible.
struct BoardSpec {
    FormFactor ff = FormFactor::FF_ATX;
    Socket socket = Socket::LGA1151;
    RAMType ramType = RAMType::DDR4;
    MemorySize maxSizeRAM{32, MemoryUnit::Gb};
    int countRAM = 4;
    int pcie = 2;
    int sataC = 4;
    int M2C = 1;
    MBPower mbPower = MBPower::MBP_24;
    CPUPower cpuPower = CPUPower::CPUP_8;
};

inline std::shared_ptr<MotherBoard> MakeBoard(const BoardSpec& s = {}) {
    auto b = std::make_shared<MotherBoard>();
    b->manufacturer = "BOARDCO";
    b->model = "B1";
    b->ff = s.ff;
    b->socket = s.socket;
    b->ramType = SupportedRAMType(s.ramType);
    b->maxSizeRAM = s.maxSizeRAM;
    b->countRAM = s.countRAM;
    b->slots = Slots(s.pcie);
    b->sataC = s.sataC;
    b->M2C = s.M2C;
    b->mbPower = s.mbPower;
    b->cpuPower = s.cpuPower;
    // The other makers leave the rarity at the default of its type; only the board states one.
    b->rarity = Rarity::Rare;
    b->hwHash = "mb001";
    b->wear = 100;
    return b;
}

// The default frequency is no multiple of 100 on purpose of the figures built on it: the BIOS test
// expects multiplier 34 from 3450, which shows the fraction being cut.
inline std::shared_ptr<CPU> MakeCPU(Socket socket = Socket::LGA1151, int frequency = 3450,
                                    IntegratedGPU gpu = IntegratedGPU::none,
                                    MemorySize maxMemory = {64, MemoryUnit::Gb}) {
    auto c = std::make_shared<CPU>();
    c->manufacturer = "INTOL";
    c->model = "C5";
    c->socket = socket;
    c->frequency = frequency;
    c->integratedGPU = gpu;
    c->maxSupportedMemorySize = maxMemory;
    c->maxTemperature = 100;
    c->hwHash = "cpu01";
    c->wear = 100;
    return c;
}

// Two calls without arguments give modules of the same model and frequency. A different model name
// is enough for the BIOS defaults to treat the pair as mixed.
inline std::shared_ptr<RAM> MakeRAM(std::string model = "R8", RAMType type = RAMType::DDR4,
                                    MemorySize size = {8, MemoryUnit::Gb}, int frequency = 2400) {
    auto r = std::make_shared<RAM>();
    r->manufacturer = "MEMCO";
    r->model = std::move(model);
    r->ramType = type;
    r->sizeOfRAM = size;
    r->frequencyOfRAM = frequency;
    r->hwHash = "ram01";
    r->wear = 100;
    return r;
}

inline std::shared_ptr<VideoCard> MakeCard(std::string model = "V1", VCPower power = VCPower::VC8) {
    auto v = std::make_shared<VideoCard>();
    v->manufacturer = "GFXCO";
    v->chipManufacturer = "CHIPCO";
    v->model = std::move(model);
    v->vcPower = power;
    // The BIOS defaults take these two frequencies over, so 1500 and 7000 turn up as expected
    // values in the record tests.
    v->coreFrequency = 1500;
    v->memoryFrequency = 7000;
    v->hwHash = "vc001";
    v->wear = 100;
    return v;
}

inline std::shared_ptr<HDD> MakeHDD() {
    auto h = std::make_shared<HDD>();
    h->manufacturer = "DISKCO";
    h->model = "H1";
    h->cInterface = CInterface::SATA;
    h->hwHash = "hdd01";
    h->wear = 100;
    return h;
}

// Only the interface follows the argument. The form factor and size keep their defaults, so a test
// that depends on them sets them itself.
inline std::shared_ptr<SSD> MakeSSD(CInterface i = CInterface::SATA) {
    auto s = std::make_shared<SSD>();
    s->manufacturer = "FLASHCO";
    s->model = "S1";
    s->cInterface = i;
    s->hwHash = "ssd01";
    s->wear = 100;
    return s;
}

// The connector defaults repeat those of BoardSpec; changing one side alone makes the complete
// computer inconsistent.
inline std::shared_ptr<PowerSupply> MakeSupply(MBPower mb = MBPower::MBP_24,
                                               CPUPower cpu = CPUPower::CPUP_8, int pcie = 2,
                                               int sata = 6) {
    auto p = std::make_shared<PowerSupply>();
    p->manufacturer = "VOLTCO";
    p->model = "P650";
    p->mbPower = mb;
    p->cpuPower = cpu;
    p->countOfPCIE_6_2 = pcie;
    p->countOfSATA = sata;
    p->hwHash = "ps001";
    p->wear = 100;
    return p;
}

inline std::shared_ptr<Cooler> MakeCooler(std::vector<Socket> sockets = {Socket::LGA1151}) {
    auto c = std::make_shared<Cooler>();
    c->manufacturer = "FANCO";
    c->model = "F1";
    c->suppSockets = std::move(sockets);
    c->hwHash = "cool1";
    c->wear = 100;
    return c;
}

// A complete, sound computer: case, board, CPU with integrated graphics (fully pasted), one
// module, an SSD, a supply and a cooler.
inline PC MakeCompletePC() {
    PC pc;
    pc.pcCase = MakeCase();
    pc.motherBoard = MakeBoard();
    // The integrated graphics matter because no video card is added below.
    pc.CPUs = {MakeCPU(Socket::LGA1151, 3450, IntegratedGPU::UHD630)};
    // Built with the paste spread over the whole processor: it never overheats running.
    pc.CPUs[0]->thermalGreaseArea = 1;
    pc.RAMs = {MakeRAM()};
    pc.SSDs = {MakeSSD()};
    pc.powerSupply = MakeSupply();
    pc.cooler = MakeCooler();
    // The computer is returned by value, but its parts are shared pointers created in this call,
    // so two complete computers have no part in common.
    return pc;
}

}  // namespace Caseworks::Data::testing
