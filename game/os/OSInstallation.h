#pragma once
// What the system panel changes in the player record, and which family a system belongs
// to (the family picks the installation's screens, rows and progress bars).
//
// The record changes are whole: the install takes the package out of the inventory and
// writes the system into the computer in one change and one save, so nothing is lost
// whatever happens to the panel afterwards. Computers are named by their hash.

#include <optional>
#include <string>

#include "game/catalogue/OS.h"

namespace rig {
class Slider;
}
class SoftwareController;
enum class OSFamily;

class OSInstallation {
public:
    // The first family that holds, in this order: Windows 10 ("10 PRO", "10 HOME"), Linux
    // (name "LINUX"), Windows XP, 7 and 11 (by version), Mac (name "MACOS"); none for any
    // other system.
    static std::optional<OSFamily> FamilyOf(const Caseworks::Data::OS& system);
    // The progress bars each family's steps move.
    static rig::Slider* Step1Bar(SoftwareController& panel, OSFamily family);
    static rig::Slider* Step2Bar(SoftwareController& panel, OSFamily family);

    // Removes every inventory package with the system's hash (a system without a hash,
    // the free Linux, takes none) and installs a copy of it on the computer `pcHash`; then
    // saves. False, and nothing changed, when the computer is not in the inventory.
    static bool Install(const std::string& pcHash, const Caseworks::Data::OS& system);
    // Gives the computer a new, empty software record and saves. False when it is gone.
    static bool WipeSoftware(const std::string& pcHash);
};
