/*
 * Edits the software record of one of the local player's computers. Each change takes the
 * computer's hash and hands a small lambda to EditPC, which finds the computer in the player's
 * inventory and runs the lambda inside UserOperations::Edit. HasProgram stands apart: it reads a
 * computer the caller already holds.
 */
#include "game/os/DesktopOperations.h"

#include <algorithm>
#include <functional>

#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::OSProgram;
using Caseworks::Data::PC;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

namespace {

// Applies `change` to the computer `pcHash` of the local player in one edit.
bool EditPC(const std::string& pcHash,
            const std::function<void(PC&, Caseworks::Data::Inventory&)>& change) {
    auto user = DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    // No player, no inventory or an empty hash ends here, before any edit is opened.
    if (!inv || pcHash.empty()) return false;
    std::shared_ptr<PC> pc;
    // The loop doesn't stop at a match, so if two computers shared a hash the last one would be
    // edited. Computers without a hash are passed over.
    for (const auto& p : inv->pc)
        if (p && p->hwHash && *p->hwHash == pcHash) pc = p;
    if (!pc) return false;
    return UserOperations::Edit(*user, [&](Caseworks::User::User&) { change(*pc, *inv); }).ok();
}

}  // namespace

bool DesktopOperations::HasProgram(const PC& pc, const std::string& programName) {
    const auto& list = pc.softWare.programs;
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& p) { return p && p->programName == programName; });
}

bool DesktopOperations::InstallProgram(const std::string& pcHash,
                                       std::shared_ptr<OSProgram> program,
                                       const std::string& ownedHash) {
    // Refused before the edit, so a null program never uses up an owned copy.
    if (!program) return false;
    return EditPC(pcHash, [&](PC& pc, Caseworks::Data::Inventory& inv) {
        if (!ownedHash.empty())
            std::erase_if(inv.osP, [&](const std::shared_ptr<OSProgram>& p) {
                return p && p->hwHash == ownedHash;
            });
        // The list shares the caller's object: later changes made through that pointer show in the
        // installed program.
        pc.softWare.programs.push_back(program);
    });
}

bool DesktopOperations::RemovePrograms(const std::string& pcHash, const std::string& programName) {
    // True tells that the edit went through, even if no program had that name.
    return EditPC(pcHash, [&](PC& pc, Caseworks::Data::Inventory&) {
        std::erase_if(pc.softWare.programs, [&](const std::shared_ptr<OSProgram>& p) {
            return p && p->programName == programName;
        });
    });
}

bool DesktopOperations::AddLeftovers(const std::string& pcHash, int viruses, int trashMB) {
    return EditPC(pcHash, [&](PC& pc, Caseworks::Data::Inventory&) {
        // The inner max turns a negative amount into 0, so 3 stored and -5 given stays 3; the
        // outer one lifts a negative stored total to 0.
        pc.softWare.viruses = std::max(0, pc.softWare.viruses + std::max(0, viruses));
        pc.softWare.trashSize = std::max(0, pc.softWare.trashSize + std::max(0, trashMB));
    });
}

bool DesktopOperations::SetDrivers(const std::string& pcHash,
                                   Caseworks::Data::OSDriversRelevance state) {
    return EditPC(
        pcHash, [&](PC& pc, Caseworks::Data::Inventory&) { pc.softWare.driversRelevance = state; });
}

bool DesktopOperations::ClearTrash(const std::string& pcHash) {
    return EditPC(pcHash, [](PC& pc, Caseworks::Data::Inventory&) { pc.softWare.trashSize = 0; });
}

bool DesktopOperations::ClearViruses(const std::string& pcHash) {
    return EditPC(pcHash, [](PC& pc, Caseworks::Data::Inventory&) { pc.softWare.viruses = 0; });
}

bool DesktopOperations::SetWallpaper(const std::string& pcHash, int wallpaperId) {
    return EditPC(pcHash, [&](PC& pc, Caseworks::Data::Inventory&) {
        pc.softWare.wallpaperId = wallpaperId;
    });
}
