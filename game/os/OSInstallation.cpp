/*
 * Sorts operating systems into families, picks the progress bars for a family, and changes the
 * software of a computer in the local player's inventory. Both record changes go the same way:
 * find the user, the inventory and the computer by hash, give up with false if one is absent, then
 * change the record inside a single UserOperations::Edit.
 */
#include "game/os/OSInstallation.h"

#include <algorithm>

#include "game/os/SoftwareController.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::OS;
using Caseworks::User::DataBaseController;

namespace {

std::shared_ptr<Caseworks::Data::PC> FindPC(Caseworks::Data::Inventory& inv,
                                            const std::string& hash) {
    // Computers may lack a hash, so an empty one is refused as a key instead of being compared.
    if (hash.empty()) return nullptr;
    for (const auto& pc : inv.pc)
        if (pc && pc->hwHash && *pc->hwHash == hash) return pc;
    return nullptr;
}

}  // namespace

std::optional<OSFamily> OSInstallation::FamilyOf(const OS& s) {
    // The order decides mixed cases: version "10 PRO" wins over the name, while the name "LINUX"
    // wins over version "7", which would otherwise give Windows 7.
    if (s.version == "10 PRO" || s.version == "10 HOME") return OSFamily::Windows10;
    if (s.osName == "LINUX") return OSFamily::Linux;
    if (s.version == "XP") return OSFamily::WindowsXP;
    if (s.version == "7") return OSFamily::Windows7;
    if (s.version == "11") return OSFamily::Windows11;
    if (s.osName == "MACOS") return OSFamily::Mac;
    return std::nullopt;
}

// Windows 10 and 11 share the first bar, but in Step2Bar Windows 11 shares with Windows 7, so the
// two switches must not be merged. Mac has no bar and gives null, which callers have to handle.
rig::Slider* OSInstallation::Step1Bar(SoftwareController& p, OSFamily f) {
    switch (f) {
        case OSFamily::Windows10:
        case OSFamily::Windows11:
            return p.WindowsInstallationsProgressBarStep1.get();
        case OSFamily::Linux:
            return p.LinuxInstallationsProgressBarStep1.get();
        case OSFamily::WindowsXP:
            return p.WindowsXPInstallationsProgressBarStep1.get();
        case OSFamily::Windows7:
            return p.Windows7InstallationsProgressBarStep1.get();
        case OSFamily::Mac:
            break;
    }
    return nullptr;
}

rig::Slider* OSInstallation::Step2Bar(SoftwareController& p, OSFamily f) {
    switch (f) {
        case OSFamily::Windows10:
            return p.WindowsInstallationsProgressBarStep2.get();
        case OSFamily::Linux:
            return p.LinuxInstallationsProgressBarStep2.get();
        case OSFamily::WindowsXP:
            return p.WindowsXPInstallationsProgressBarStep2.get();
        case OSFamily::Windows7:
        case OSFamily::Windows11:
            return p.Windows7InstallationsProgressBarStep2.get();
        case OSFamily::Mac:
            break;
    }
    return nullptr;
}

bool OSInstallation::Install(const std::string& pcHash, const OS& system) {
    auto user = DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    auto pc = inv ? FindPC(*inv, pcHash) : nullptr;
    // All checks come before the edit, so a false result means that neither the inventory nor the
    // computer was touched.
    if (!pc || system.IsNull()) return false;
    // Systems and programs carry none of the record's part invariants: one edit, one save.
    Caseworks::User::UserOperations::Edit(*user, [&](Caseworks::User::User&) {
        // Without this test, an empty hash would match each package that also has an empty hash
        // and remove them all.
        if (!system.hwHash.empty())
            std::erase_if(inv->os, [&](const std::shared_ptr<OS>& p) {
                return p && p->hwHash == system.hwHash;
            });
        pc->softWare.InstallOS(system);
    });
    return true;
}

bool OSInstallation::WipeSoftware(const std::string& pcHash) {
    auto user = DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    auto pc = inv ? FindPC(*inv, pcHash) : nullptr;
    if (!pc) return false;
    // The whole software record is replaced by a default one, so the installed system and
    // everything else stored in it go together.
    Caseworks::User::UserOperations::Edit(
        *user, [&](Caseworks::User::User&) { pc->softWare = Caseworks::Data::SoftWare{}; });
    return true;
}
