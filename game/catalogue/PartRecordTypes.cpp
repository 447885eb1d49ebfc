/*
 * Ties sixteen record classes, concrete parts and abstract bases alike, to the text names that
 * stand for them in serialized data. One function does it all, and Software.cpp calls it while
 * initialising a namespace-scope constant.
 */
#include "game/catalogue/PartRecordTypes.h"

#include "engine/serial/Serial.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

// Because that call can run before main, code added here must not rely on globals that other
// source files initialise dynamically.
void RegisterPartRecordTypes() {
    using rig::serial::TypeRegistry;
    // The strings belong to the data format: renaming a C++ class is harmless, but changing its
    // string cuts off records already written under the old one.
    TypeRegistry::Register<Item>("Caseworks.Data.Item");
    TypeRegistry::Register<Hardware>("Caseworks.Data.Hardware");
    TypeRegistry::Register<Software>("Caseworks.Data.Software");
    TypeRegistry::Register<Drive>("Caseworks.Data.Drive");
    TypeRegistry::Register<CPU>("Caseworks.Data.CPU");
    TypeRegistry::Register<MotherBoard>("Caseworks.Data.MotherBoard");
    TypeRegistry::Register<RAM>("Caseworks.Data.RAM");
    TypeRegistry::Register<VideoCard>("Caseworks.Data.VideoCard");
    TypeRegistry::Register<HDD>("Caseworks.Data.HDD");
    TypeRegistry::Register<SSD>("Caseworks.Data.SSD");
    TypeRegistry::Register<PowerSupply>("Caseworks.Data.PowerSupply");
    TypeRegistry::Register<Cooler>("Caseworks.Data.Cooler");
    TypeRegistry::Register<ThermalGrease>("Caseworks.Data.ThermalGrease");
    TypeRegistry::Register<PCCase>("Caseworks.Data.PCCase");
    TypeRegistry::Register<OS>("Caseworks.Data.OS");
    TypeRegistry::Register<OSProgram>("Caseworks.Data.OSProgram");
}

}  // namespace Caseworks::Data
