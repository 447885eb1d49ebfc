/*
 * Makes random customer orders for a player level and looks after the open ones. GenerateOrder
 * draws a customer and an order type, then lets Apply turn kinds from that type's Pool into
 * requirement values read off one random computer R, adding up what the work costs. A Create order
 * is paid by the price of R itself; the other types are paid by the summed work and hand over a
 * copy of R as the computer to work on. The numbers come from the shared random generator, so the
 * order of the draws decides what a given seed produces. Prices are looked up in the catalogue,
 * which has to be loaded first.
 */
#include "game/user/records/orders/OrdersSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/MemorySize.h"
#include "game/core/json/JSON.h"
#include "game/core/ui/EditorHelper.h"
#include "game/pcmodel/PCFigures.h"
#include "game/pcmodel/PCGenerator.h"

namespace Caseworks::Data {

namespace {

using Kind = PCRequirementType;
using rig::serial::Json;

// The kinds an order of this type may ask for. The lists are static, so the returned reference
// stays valid for the whole run. Quantum falls to the empty list, which ends the drawing loop at
// once.
const std::vector<Kind>& Pool(OrderType type) {
    static const std::vector<Kind> create = {
        Kind::Purpose, Kind::Socket, Kind::Chipset, Kind::CPUManufacturer, Kind::RAMType,
        Kind::RAMSize, Kind::SSD,    Kind::M2SSD,   Kind::PSPower,         Kind::WaterCooler};
    static const std::vector<Kind> upgrade = {Kind::CPUBenchmark,
                                              Kind::RAMSize,
                                              Kind::VideocardsBenchmark,
                                              Kind::TotalDriveMemorySize,
                                              Kind::SSD,
                                              Kind::M2SSD,
                                              Kind::PSPower,
                                              Kind::WaterCooler};
    static const std::vector<Kind> optimize = {Kind::InstallOS, Kind::Viruses, Kind::Drivers,
                                               Kind::TrashFiles, Kind::Games};
    static const std::vector<Kind> overclock = {Kind::OverclockingCPU, Kind::OverclockingRAM,
                                                Kind::OverclockingVC};
    static const std::vector<Kind> none;
    switch (type) {
        case OrderType::Create:
            return create;
        case OrderType::Upgrade:
            return upgrade;
        case OrderType::OptimizeOS:
            return optimize;
        case OrderType::Overclock:
            return overclock;
        default:
            return none;
    }
}

// Requirement values are untyped JSON, so a size is stored as an object with its size and unit
// rather than as a bare number.
Json Gb(float size) {
    return rig::serial::ToJson(MemorySize(size, MemoryUnit::Gb));
}

// Each part is converted to gigabytes before adding, so sizes kept in different units add up
// correctly. Empty slots count as nothing: two modules of 4 GB and a null give 8.
template <class T>
float TotalGb(const std::vector<std::shared_ptr<T>>& parts, MemorySize T::*member) {
    float total = 0;
    for (const auto& p : parts)
        if (p) total += ((*p).*member).ToGb().size;
    return total;
}

// Takes the first match in list order, not the cheapest or the closest, so the order of the
// catalogue decides which part sets a price. Null entries are skipped before the predicate sees
// them; null comes back when nothing fits.
template <class T, class Pred>
std::shared_ptr<T> First(const std::vector<std::shared_ptr<T>>& list, Pred pred) {
    for (const auto& e : list)
        if (e && pred(*e)) return e;
    return nullptr;
}

bool AnySSD(const PC& pc, FormFactor ff) {
    return std::any_of(pc.SSDs.begin(), pc.SSDs.end(),
                       [&](const auto& s) { return s && s->formFactor == ff; });
}

// One requirement kind applied to R: its value, and what the work adds to the running cost.
// None when the kind does not apply to R or the catalogue has nothing to price it with.
struct Drawn {
    Json value;
    float cost = 0;
};

// For a Create order the value is what R already has and the cost stays 0, since the reward comes
// from the whole computer. For an upgrade the value is what R has plus an improvement, and the
// cost is the factory price of a catalogue part. An empty result tells GenerateOrder to set the
// kind aside.
std::optional<Drawn> Apply(Kind kind, const Order& order, const PC& R) {
    const bool create = order.orderType == OrderType::Create;
    const auto& board = R.motherBoard;
    switch (kind) {
        case Kind::Purpose: {
            // The board, every CPU and every video card must be made for games. A null part fails
            // the test, while an empty card list passes it, because all_of is true for an empty
            // range.
            auto games = [](const auto& p) { return p && p->purpose == Purpose::Games; };
            if (!games(board) || !std::all_of(R.CPUs.begin(), R.CPUs.end(), games) ||
                !std::all_of(R.videoCards.begin(), R.videoCards.end(), games))
                return std::nullopt;
            return Drawn{static_cast<int>(Purpose::Games)};
        }
        case Kind::Socket:
            if (!board) return std::nullopt;
            return Drawn{static_cast<int>(board->socket)};
        case Kind::Chipset:
            if (!board) return std::nullopt;
            return Drawn{static_cast<int>(board->chipset)};
        case Kind::CPUManufacturer:
            if (R.CPUs.empty() || !R.CPUs[0]) return std::nullopt;
            return Drawn{R.CPUs[0]->manufacturer};
        case Kind::RAMType:
            if (!board) return std::nullopt;
            return Drawn{static_cast<int>(board->ramType.value)};
        case Kind::RAMSize: {
            const float total = TotalGb(R.RAMs, &RAM::sizeOfRAM);
            if (create) return Drawn{Gb(total)};
            // The shift gives 2, 4 or 8 GB. With 8 GB in R and a draw of 2, extra is 1 << 2 = 4
            // and the order asks for 12 GB, priced at the first catalogue module of exactly 4 GB.
            const MemorySize extra(float(1 << rig::Random::Range(1, 4)), MemoryUnit::Gb);
            auto module =
                First(HardWareDB::RAMs, [&](const RAM& r) { return r.sizeOfRAM == extra; });
            if (!module) return std::nullopt;
            return Drawn{Gb(total + extra.size), module->factoryPrice};
        }
        case Kind::CPUBenchmark: {
            if (R.CPUs.empty() || !R.CPUs[0]) return std::nullopt;
            // The score of the whole computer sets the target: at 3000 the order asks for 3500.
            const float score = GetBenchmarkEvaluation(R).cpu;
            rig::Debug::Log(R.CPUs[0]->ShortName() + "; " +
                            std::to_string(R.CPUs[0]->GetBenchmarkEvaluation()));
            // The CPU that sets the price must beat the target and share the socket of every CPU
            // in R, so that it fits the present board. A null CPU in R rules out every candidate.
            auto better = First(HardWareDB::cpus, [&](const CPU& c) {
                return c.GetBenchmarkEvaluation() > score + 500 &&
                       std::all_of(R.CPUs.begin(), R.CPUs.end(),
                                   [&](const auto& own) { return own && own->socket == c.socket; });
            });
            if (!better) return std::nullopt;
            return Drawn{score + 500, better->factoryPrice};
        }
        case Kind::VideocardsBenchmark: {
            const float score = GetBenchmarkEvaluation(R).vc;
            if (!First(HardWareDB::videoCards, [&](const VideoCard& c) {
                    return c.GetBenchmarkEvaluation() > score + 500;
                }))
                return std::nullopt;
            // The target rests on the computer's score, the price on the first card's own
            // benchmark, taken as 0 when there is no card. If no catalogue card beats that one by
            // more than 500, the kind stays in the order and adds nothing to the cost.
            const float own = !R.videoCards.empty() && R.videoCards[0]
                                  ? R.videoCards[0]->GetBenchmarkEvaluation()
                                  : 0.0f;
            auto card = First(HardWareDB::videoCards, [&](const VideoCard& c) {
                return c.GetBenchmarkEvaluation() - own > 500;
            });
            return Drawn{score + 500, card ? card->factoryPrice : 0.0f};
        }
        case Kind::TotalDriveMemorySize: {
            const float total = TotalGb(R.HDDs, &HDD::size) + TotalGb(R.SSDs, &SSD::size);
            // The order asks for 512 GB more than the hard disks and SSDs hold together, priced at
            // the first disk of at least that size. With 1000 GB in R the value is 1512.
            auto disk = First(HardWareDB::HDDs, [](const HDD& h) {
                return !(h.size < MemorySize(512, MemoryUnit::Gb));
            });
            if (!disk) return std::nullopt;
            return Drawn{Gb(total + 512), disk->factoryPrice};
        }
        case Kind::SSD: {
            if (create) {
                if (R.SSDs.empty()) return std::nullopt;
                return Drawn{""};
            }
            // An upgrade asks for a 2.5 inch SSD only if R has none yet; otherwise the requirement
            // would be met before any work.
            if (AnySSD(R, FormFactor::FF_2_5) || HardWareDB::SSDs.empty() || !HardWareDB::SSDs[0])
                return std::nullopt;
            return Drawn{"", HardWareDB::SSDs[0]->factoryPrice};
        }
        case Kind::M2SSD: {
            // Without an M.2 slot on the board the kind is out for both order types.
            if (!board || board->M2C < 1) return std::nullopt;
            if (create) {
                if (!AnySSD(R, FormFactor::FF_M2)) return std::nullopt;
                return Drawn{""};
            }
            if (AnySSD(R, FormFactor::FF_M2) || R.SSDs.empty() || HardWareDB::SSDs.empty() ||
                !HardWareDB::SSDs[0])
                return std::nullopt;
            return Drawn{"", HardWareDB::SSDs[0]->factoryPrice};
        }
        case Kind::PSPower: {
            if (!R.powerSupply) return std::nullopt;
            const int watts = R.powerSupply->power;
            if (create) return Drawn{watts};
            auto stronger = First(HardWareDB::PowerSupplys,
                                  [&](const PowerSupply& p) { return p.power > watts; });
            if (!stronger) return std::nullopt;
            return Drawn{watts + 100, stronger->factoryPrice};
        }
        case Kind::WaterCooler: {
            if (create) return Drawn{""};
            if (R.cooler && R.cooler->coolerType == CoolerType::WaterCooler) return std::nullopt;
            auto water = First(HardWareDB::Coolers, [](const Cooler& c) {
                return c.coolerType == CoolerType::WaterCooler;
            });
            if (!water) return std::nullopt;
            return Drawn{"", water->factoryPrice};
        }
        case Kind::InstallOS: {
            // Cannot fail, because GenerateOS has a system to offer even with an empty catalogue.
            // GenerateOrder relies on this when it adds InstallOS to every OptimizeOS order.
            const OS system = OrdersSystem::GenerateOS(order, R);
            return Drawn{system.ShortName(), system.factoryPrice + 25};
        }
        case Kind::Viruses:
            return Drawn{"", 60};
        case Kind::Drivers:
            return Drawn{"", 25};
        case Kind::TrashFiles:
            if (HardWareDB::OSPrograms.empty() || !HardWareDB::OSPrograms[0]) return std::nullopt;
            return Drawn{"", HardWareDB::OSPrograms[0]->factoryPrice + 25};
        case Kind::Games: {
            std::vector<std::shared_ptr<OSProgram>> games;
            // Two programs are kept out by name; one of the rest is drawn with equal chance.
            for (const auto& p : HardWareDB::OSPrograms)
                if (p && p->programName != "ESET" && p->programName != "AVAST") games.push_back(p);
            if (games.empty()) return std::nullopt;
            const auto& game = games[size_t(rig::Random::Range(0, int(games.size())))];
            return Drawn{game->programName, game->factoryPrice + 30};
        }
        case Kind::OverclockingCPU:
        case Kind::OverclockingRAM:
        case Kind::OverclockingVC:
            return Drawn{0.1};
        default:
            return std::nullopt;
    }
}

// Plain float parameters let callers pass whole-number bounds, which std::clamp would reject as
// mixed types.
float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

}  // namespace

// Walks the requirements in map order and appends the part categories each kind opens up.
// Categories are not merged, so SSD followed by M2SSD gives MB, SSD, MB, SSD. Kinds of system work
// add nothing, and an order made only of them returns an empty list.
std::vector<HWCategory> Order::GetAllowedChanges() const {
    std::vector<HWCategory> allowed;
    auto add = [&](std::initializer_list<HWCategory> kinds) {
        allowed.insert(allowed.end(), kinds.begin(), kinds.end());
    };
    for (const auto& [kind, value] : requirements) {
        (void)value;
        switch (kind) {
            case Kind::CPUBenchmark:
                add({HWCategory::MB, HWCategory::CPU, HWCategory::RAM});
                break;
            case Kind::RAMSize:
                add({HWCategory::MB, HWCategory::RAM, HWCategory::CPU});
                break;
            case Kind::VideocardsBenchmark:
                add({HWCategory::MB, HWCategory::CPU, HWCategory::VC});
                break;
            case Kind::TotalDriveMemorySize:
                add({HWCategory::MB, HWCategory::HDD, HWCategory::SSD});
                break;
            case Kind::SSD:
            case Kind::M2SSD:
                add({HWCategory::MB, HWCategory::SSD});
                break;
            case Kind::PSPower:
                add({HWCategory::PS});
                break;
            case Kind::WaterCooler:
                add({HWCategory::COOLER});
                break;
            default:
                break;
        }
    }
    return allowed;
}

// The pointer leads into the orders vector, so adding or removing orders can leave it dangling.
// Look the order up again after such a change.
Order* OrdersSystem::Find(const std::string& orderHash) {
    for (auto& o : orders)
        if (o.orderHash == orderHash) return &o;
    return nullptr;
}

// Erases every order with this hash; the change in size tells whether there was one. Pointers
// obtained from Find must not be kept across this call.
bool OrdersSystem::Remove(const std::string& orderHash) {
    const auto before = orders.size();
    std::erase_if(orders, [&](const Order& o) { return o.orderHash == orderHash; });
    return orders.size() != before;
}

// Draws evenly from the catalogue's systems, leaving out the macOS entry, which gets its own draw
// below. That second draw is made only for a computer whose first CPU is INTOL and whose graphics
// qualify.
OS OrdersSystem::GenerateOS(const Order& order, const PC& R) {
    (void)order;
    std::vector<OS> candidates;
    for (const auto& s : HardWareDB::OSs)
        if (s && s->ShortName() != "MACOS CATALINA") candidates.push_back(*s);
    // The built-in system is added whatever the catalogue holds, so the list has at least one
    // entry and the index below is valid.
    candidates.push_back(*OS::LINUX);
    const OS picked = candidates[size_t(rig::Random::Range(0, int(candidates.size())))];
    if (R.CPUs.empty() || !R.CPUs[0] || R.CPUs[0]->manufacturer != "INTOL") return picked;
    // The check for an empty list matters: all_of is true without cards, and a cardless computer
    // has to qualify through its CPU's integrated graphics instead.
    const bool rmdOnly = !R.videoCards.empty() &&
                         std::all_of(R.videoCards.begin(), R.videoCards.end(), [](const auto& c) {
                             return c && c->chipManufacturer == "RMD";
                         });
    const bool cpuGraphics =
        R.videoCards.empty() && R.CPUs[0]->integratedGPU != IntegratedGPU::none;
    if (!rmdOnly && !cpuGraphics) return picked;
    // Range excludes its upper bound, so a qualifying computer gets macOS one time in three.
    if (rig::Random::Range(0, 3) != 0) return picked;
    auto mac =
        First(HardWareDB::OSs, [](const OS& s) { return s.ShortName() == "MACOS CATALINA"; });
    // A catalogue without it offers the system already drawn.
    return mac ? *mac : picked;
}

// Draws a fresh random computer for the order; when none can be built there is no order either.
std::optional<Order> OrdersSystem::GenerateOrder(int level, const CustomerNames& names) const {
    auto R = GenerateRandom();
    if (!R) return std::nullopt;
    return GenerateOrder(level, names, *R);
}

// R is only read: the order gets its own copy, so the caller may change or drop R afterwards. Only
// an upgrade can come back empty, when no kind suits R, because the Create and OptimizeOS pools
// each hold a kind that applies to any computer.
std::optional<Order> OrdersSystem::GenerateOrder(int level, const CustomerNames& names,
                                                 const PC& R) {
    Order order;
    order.accepted = false;
    order.customerAvatarID = rig::Random::Range(0, 9);
    // The lower bound falls as the level rises and the upper bound is excluded. Level 1 draws from
    // 2 alone (OptimizeOS), level 2 from 1 and 2, level 3 and above from 0 to 2. Overclock and
    // Quantum lie beyond this range.
    order.orderType = static_cast<OrderType>(rig::Random::Range(3 - std::clamp(level, 1, 3), 3));
    const int avatar = order.customerAvatarID;
    const bool female = avatar == 3 || avatar == 4 || avatar == 8;
    // The name must suit the picture: avatars 3, 4 and 8 take a female name. An empty names
    // callback leaves the name blank.
    order.customerName = names ? names(female) : std::string();
    order.reward = RewardOrder(0, 0, 0);
    const int n = rig::Random::Range(1, 5);
    float cost = 0;

    // Kinds are drawn among those not in the map yet and not found unsuitable for R: the
    // loop ends with n kinds or when the pool has nothing left to offer.
    const auto& pool = Pool(order.orderType);
    std::vector<Kind> unsuitable;
    auto in = [](const std::vector<Kind>& list, Kind k) {
        return std::find(list.begin(), list.end(), k) != list.end();
    };
    while (int(order.requirements.size()) < n) {
        std::vector<Kind> open;
        for (Kind k : pool)
            if (!order.requirements.count(k) && !in(unsuitable, k)) open.push_back(k);
        if (open.empty()) break;
        const Kind kind = open[size_t(rig::Random::Range(0, int(open.size())))];
        if (auto drawn = Apply(kind, order, R)) {
            order.requirements[kind] = std::move(drawn->value);
            cost += drawn->cost;
        } else {
            // Without this list a kind that cannot apply would be drawn again and the loop might
            // not end. One failure is final for this order, even for RAMSize, whose next draw
            // could have been another size.
            unsuitable.push_back(kind);
        }
    }
    // System work must include a system, because the computer is handed over without one. Added
    // after the loop, it can bring the order to five requirements.
    if (order.orderType == OrderType::OptimizeOS && !order.requirements.count(Kind::InstallOS))
        if (auto drawn = Apply(Kind::InstallOS, order, R)) {
            order.requirements[Kind::InstallOS] = std::move(drawn->value);
            cost += drawn->cost;
        }
    if (order.requirements.empty()) return std::nullopt;

    if (order.orderType == OrderType::Create) {
        order.reward.USD = GetFactoryCost(R) * 1.2f;
    } else {
        order.reward.USD = cost * 1.35f;
        // The copy gets a new hash, so it is not mistaken for R, and is marked as belonging to the
        // task. An upgrade comes with a working system installed, an OptimizeOS order without one.
        auto copy = R.Copy();
        copy->CreateHWHash();
        copy->SetPCSource(HWSourceType::GivenByTask);
        if (order.orderType == OrderType::Upgrade) copy->softWare.InstallOS(GenerateOS(order, R));
        order.pcObject = copy;
    }
    const float usd = order.reward.USD;
    // Range gives 0 to 4 steps on top of the clamped base. At 1200 USD, EXP is 400 to 440 and REP
    // 600 to 660. The clamp comes before the steps, so EXP can reach 1540 and REP 1560.
    order.reward.EXP = Clamp(std::floor(usd / 3), 100, 1500) + 10.0f * rig::Random::Range(0, 5);
    order.reward.REP = Clamp(std::floor(usd * 0.5f), 150, 1500) + 15.0f * rig::Random::Range(0, 5);
    order.orderHash = EditorHelper::createUserHash(5);
    // Held in the JSON-read form, as every reader of the record sees it.
    return JSON::From<Order>(JSON::To(order));
}

}  // namespace Caseworks::Data
