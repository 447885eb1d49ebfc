#pragma once
// A small battle kit for the battle server's tests: one part of each kind and two processors,
// a weak one ("cpuWeak") and a strong one ("cpuStrong"), with the cards and computers the
// players report.

#include <string>

#include "engine/serial/Serial.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PartRecordTypes.h"
#include "game/user/records/companies/BattleService.h"

namespace rig::server::testing {

using Caseworks::Data::ItemStack;
using Caseworks::Data::PC;

inline rig::serial::WriteOptions Typed() {
    rig::serial::WriteOptions o;
    o.form = rig::serial::Form::Classified;
    return o;
}

template <class T>
std::shared_ptr<T> Part(const std::string& hash, float rating) {
    auto part = std::make_shared<T>();
    part->hwHash = hash;
    part->rating = rating;
    part->wear = 100;
    return part;
}

inline ItemStack Kit() {
    Caseworks::Data::RegisterPartRecordTypes();
    ItemStack kit;
    kit.pcCase.push_back(Part<Caseworks::Data::PCCase>("case1", 3));
    kit.mb.push_back(Part<Caseworks::Data::MotherBoard>("board1", 3));
    auto weak = Part<Caseworks::Data::CPU>("cpuWeak", 2);
    weak->countOfCores = 2;
    weak->countOfThreads = 2;
    weak->frequency = 2000;
    auto strong = Part<Caseworks::Data::CPU>("cpuStrong", 5);
    strong->countOfCores = 16;
    strong->countOfThreads = 32;
    strong->frequency = 4000;
    kit.cpu = {weak, strong};
    kit.ram.push_back(Part<Caseworks::Data::RAM>("ram1", 3));
    kit.ssd.push_back(Part<Caseworks::Data::SSD>("ssd1", 3));
    kit.ps.push_back(Part<Caseworks::Data::PowerSupply>("ps1", 3));
    kit.cool.push_back(Part<Caseworks::Data::Cooler>("cool1", 3));
    return kit;
}

inline std::string KitText() {
    return rig::serial::ToText(Kit(), Typed());
}

// A card whose kit is `kit` (typed JSON text).
inline std::string Card(const std::string& name, const std::string& kit = KitText()) {
    BattleMiniUser card;
    card.userName = name;
    card.avatarId = 3;
    card.skillFactor = 1;
    card.derivedData = kit;
    card.winsCount = 2;
    card.gameHistory = {true, false};
    card.level = "7";
    return rig::serial::ToText(card);
}

// The computer made of the kit's parts, with the processor `cpu`.
inline PC Computer(const std::string& cpu) {
    ItemStack kit = Kit();
    PC pc;
    pc.hwHash = "pc" + cpu;
    pc.pcCase = kit.pcCase[0];
    pc.motherBoard = kit.mb[0];
    for (const auto& c : kit.cpu)
        if (c->hwHash == cpu) pc.CPUs = {c};
    pc.RAMs = {kit.ram[0]};
    pc.SSDs = {kit.ssd[0]};
    pc.powerSupply = kit.ps[0];
    pc.cooler = kit.cool[0];
    return pc;
}

inline std::string ComputerText(const PC& pc) {
    return rig::serial::ToText(pc, Typed());
}

}  // namespace rig::server::testing
