/*
 * Builds a random company contract around one computer. Random takes the computer from the
 * randomPC hook, draws requirement kinds from a weighted pool and asks ValueOf for the value each
 * kind has on that computer. A kind that gives no value is skipped and another is drawn. The
 * finished contract is passed through JSON once before it is returned.
 */
#include "game/user/records/orders/Contract.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/MemorySize.h"
#include "game/core/json/JSON.h"
#include "game/pcmodel/PCFigures.h"

namespace Caseworks::Data {

namespace {

using Kind = PCRequirementType;
using rig::serial::Json;

// The creation orders' kinds followed by the upgrade orders': the kinds in both stand twice
// and are drawn twice as often.
const std::vector<Kind>& KindPool() {
    // The pool has 18 entries for 13 kinds, so a first draw gives RAMSize 2 times in 18 and Socket
    // once in 18. Adding an entry again raises its kind's weight.
    static const std::vector<Kind> pool = {Kind::Purpose,
                                           Kind::Socket,
                                           Kind::Chipset,
                                           Kind::CPUManufacturer,
                                           Kind::RAMType,
                                           Kind::RAMSize,
                                           Kind::SSD,
                                           Kind::M2SSD,
                                           Kind::PSPower,
                                           Kind::WaterCooler,
                                           Kind::CPUBenchmark,
                                           Kind::RAMSize,
                                           Kind::VideocardsBenchmark,
                                           Kind::TotalDriveMemorySize,
                                           Kind::SSD,
                                           Kind::M2SSD,
                                           Kind::PSPower,
                                           Kind::WaterCooler};
    return pool;
}

Json Gb(float size) {
    return rig::serial::ToJson(MemorySize(size, MemoryUnit::Gb));
}

template <class T>
float TotalGb(const std::vector<std::shared_ptr<T>>& parts, MemorySize T::*member) {
    // Each size is converted to gigabytes before it is added, as parts may state theirs in
    // different units. Null parts are skipped and an empty list gives 0.
    float total = 0;
    for (const auto& p : parts)
        if (p) total += ((*p).*member).ToGb().size;
    return total;
}

template <class T>
bool Games(const std::shared_ptr<T>& part) {
    // A null part counts as not made for games, so one empty entry in a list fails the Purpose
    // kind.
    return part && part->purpose == Purpose::Games;
}

// The value a kind takes from the contract's computer, or none when the kind's condition does
// not hold for it (or the part the value is read from is missing).
std::optional<Json> ValueOf(Kind kind, const PC& pc) {
    const auto& board = pc.motherBoard;
    switch (kind) {
        case Kind::Purpose:
            // all_of is true for an empty list, so a games board alone is enough when the computer
            // has no processors or video cards.
            if (!Games(board) ||
                !std::all_of(pc.CPUs.begin(), pc.CPUs.end(),
                             [](const auto& c) { return Games(c); }) ||
                !std::all_of(pc.videoCards.begin(), pc.videoCards.end(),
                             [](const auto& v) { return Games(v); }))
                return std::nullopt;
            return Json(static_cast<int>(Purpose::Games));
        case Kind::Socket:
            if (!board) return std::nullopt;
            return Json(static_cast<int>(board->socket));
        case Kind::Chipset:
            if (!board) return std::nullopt;
            return Json(static_cast<int>(board->chipset));
        case Kind::CPUManufacturer:
            if (pc.CPUs.empty() || !pc.CPUs[0]) return std::nullopt;
            return Json(pc.CPUs[0]->manufacturer);
        case Kind::RAMType:
            if (!board) return std::nullopt;
            return Json(static_cast<int>(board->ramType.value));
        case Kind::RAMSize:
            // There is no condition here: a computer without memory gives 0 Gb.
            return Gb(TotalGb(pc.RAMs, &RAM::sizeOfRAM));
        case Kind::CPUBenchmark: {
            if (pc.CPUs.empty() || !pc.CPUs[0]) return std::nullopt;
            const float score = GetBenchmarkEvaluation(pc).cpu;
            rig::Debug::Log(pc.CPUs[0]->ShortName() + "; " +
                            std::to_string(pc.CPUs[0]->GetBenchmarkEvaluation()));
            // The demand is 500 above the present score, and it is made only if the catalogue has
            // a processor beyond it that fits the socket of every processor in the computer. With
            // a score of 3000 the demand is 3500, and a catalogue processor at exactly 3500 does
            // not count because the comparison is strict.
            const bool better =
                std::any_of(HardWareDB::cpus.begin(), HardWareDB::cpus.end(), [&](const auto& c) {
                    return c && c->GetBenchmarkEvaluation() > score + 500 &&
                           std::all_of(pc.CPUs.begin(), pc.CPUs.end(), [&](const auto& own) {
                               return own && own->socket == c->socket;
                           });
                });
            if (!better) return std::nullopt;
            return Json(score + 500);
        }
        case Kind::VideocardsBenchmark:
            return Json(GetBenchmarkEvaluation(pc).vc + 500);
        case Kind::TotalDriveMemorySize:
            // Asks for 512 Gb more than all drives hold together: a 1024 Gb HDD and a 256 Gb SSD
            // give 1792.
            return Gb(TotalGb(pc.HDDs, &HDD::size) + TotalGb(pc.SSDs, &SSD::size) + 512);
        case Kind::SSD:
            if (pc.SSDs.empty()) return std::nullopt;
            return Json("");
        case Kind::M2SSD:
            // Needs both an M.2 slot on the board and at least one M.2 drive in the computer. The
            // board is tested first because the slot count is read from it.
            if (!board || board->M2C < 1 ||
                std::none_of(pc.SSDs.begin(), pc.SSDs.end(),
                             [](const auto& s) { return s && s->formFactor == FormFactor::FF_M2; }))
                return std::nullopt;
            return Json("");
        case Kind::PSPower:
            if (!pc.powerSupply) return std::nullopt;
            return Json(pc.powerSupply->power);
        case Kind::WaterCooler:
            return Json("");
        default:
            return std::nullopt;
    }
}

}  // namespace

const std::vector<std::string>& Contract::CompanyNames() {
    static const std::vector<std::string> names = {
        "AEROCOL", "ASOS",     "ASROOK",  "AVIDIA", "COOLERMOSTER", "DEEPCOL",
        "DW",      "GIGABATE", "GODRAM",  "HVPERX", "INTOL",        "NSI",
        "NZXN",    "RMD",      "SAMSANG", "SGATE",  "ZALMVN"};
    return names;
}

std::shared_ptr<Contract> Contract::Random() {
    auto contract = std::make_shared<Contract>();
    const auto& names = CompanyNames();
    // The index is valid only because the integer Range leaves out its upper bound.
    contract->companyName = names[static_cast<size_t>(rig::Random::Range(0, int(names.size())))];
    contract->pcObject = randomPC ? randomPC() : std::make_shared<PC>();
    // The hook may be set and still return null. An empty computer takes its place, so the
    // dereference below holds and ValueOf sees missing parts instead.
    if (!contract->pcObject) contract->pcObject = std::make_shared<PC>();
    const PC& pc = *contract->pcObject;
    // Four distinct kinds that hold for the computer, each drawn by its weight in the pool. A
    // kind whose condition failed fails again for the same computer, so the draw ends when every
    // kind of the pool is either taken or known to fail, whatever the computer lacks.
    const auto& pool = KindPool();
    const std::set<Kind> distinct(pool.begin(), pool.end());
    std::set<Kind> failed;
    Requirements drawn;
    // RAMSize, VideocardsBenchmark, TotalDriveMemorySize and WaterCooler give a value for any
    // computer, so four kinds are reached even for an empty one. Putting a condition on one of
    // them would allow shorter contracts.
    while (drawn.size() < 4 && drawn.size() + failed.size() < distinct.size()) {
        const Kind kind = pool[static_cast<size_t>(rig::Random::Range(0, int(pool.size())))];
        // A kind already taken is drawn again without effect, so its double weight does not lead
        // to a second requirement.
        if (drawn.count(kind)) continue;
        if (auto value = ValueOf(kind, pc))
            drawn[kind] = std::move(*value);
        else
            failed.insert(kind);
    }
    contract->requirements = std::move(drawn);
    // The upper bound is left out, so the count runs from 5 to 14.
    contract->pcCount = rig::Random::Range(5, 15);
    contract->activePCCount = 0;
    // Integer division rounds down: 9 computers give 4, and the range above gives 2 to 7.
    contract->adsLeft = contract->pcCount / 2;
    // Held in the JSON-read form, as every reader of the record sees it.
    *contract = JSON::From<Contract>(JSON::To(*contract));
    return contract;
}

}  // namespace Caseworks::Data
