#pragma once
// The shop shortcuts: buttons that open the online shop on the software category from the
// operating system's package picker and program installer, and on the current part category
// from the building workshop, and that give the player their screen back when the shop closes.
// The component keeps nothing; the return action lives in the shop window's onClose, which
// the action clears when it runs. Main thread only.

#include "engine/Component.h"

class SoftwareController;
class OnlineShopController;

class OSSelection : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OSSelection";

    // The package picker's shop button: the OS panel hides while the shop is open and comes
    // back on the picker, rebuilt with the packages just bought.
    void OpenShopForOS();
    // The program installer's shop button: the panel comes back on the desktop it was on.
    void OpenShopForOSProgram();
    // The workshop's shop button: the shop on the workshop's category ("Drive" for hard
    // disks and SSDs); nothing of the workshop is hidden, and its taps on 3D objects are on
    // again once the shop closes.
    void OpenShopFor3DBuilding();

    // The category name the workshop's shortcut opens for a workshop category.
    static std::string ShopCategoryFor(const std::string& workshopCategory);

private:
    // The OS panel that is showing: the one this component is on, else the first active one.
    SoftwareController* ShowingPanel() const;
    OnlineShopController* OpenOnSoftware(SoftwareController* panel);
};
