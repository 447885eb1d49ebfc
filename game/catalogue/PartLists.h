#pragma once
// PartLists: one list per kind of part of the kinds table (PartKinds.h), the nine kinds and
// the paste, in the table's order. A bag (ItemStack) and an inventory both keep their parts
// in these lists, so the table names each list once for both; PartHashLists is the same set
// of lists naming parts by hash.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"

namespace Caseworks::Data {

struct PartLists {
    std::vector<std::shared_ptr<PCCase>> pcCase;
    std::vector<std::shared_ptr<MotherBoard>> mb;
    std::vector<std::shared_ptr<CPU>> cpu;
    std::vector<std::shared_ptr<RAM>> ram;
    std::vector<std::shared_ptr<VideoCard>> vc;
    std::vector<std::shared_ptr<HDD>> hdd;
    std::vector<std::shared_ptr<SSD>> ssd;
    std::vector<std::shared_ptr<PowerSupply>> ps;
    std::vector<std::shared_ptr<Cooler>> cool;
    std::vector<std::shared_ptr<ThermalGrease>> tg;
};

// The same lists naming the parts by hash (a trade offer's, a withdrawal's).
struct PartHashLists {
    std::vector<std::string> pcCase;
    std::vector<std::string> mb;
    std::vector<std::string> cpu;
    std::vector<std::string> ram;
    std::vector<std::string> vc;
    std::vector<std::string> hdd;
    std::vector<std::string> ssd;
    std::vector<std::string> ps;
    std::vector<std::string> cool;
    std::vector<std::string> tg;
};

}  // namespace Caseworks::Data
