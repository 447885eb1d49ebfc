#pragma once
// The row of category tabs above a list of parts (the inventory screen's and the online
// shop's). Each tab is a direct child of the row with a button, named after its category
// ("MotherBoard", "Drive", "Software", ...); the image on the tab's first child carries its
// tint. The row only marks the current tab: choosing the category is the tab's own binding
// to its screen. Main thread only.

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/Selectable.h"

class InventoryMenuController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "InventoryMenuController";

    std::vector<rig::Ref<rig::Button>> menuButtons;
    rig::Color ActiveColor = rig::Color::white();
    rig::Color IdleColor = rig::Color::white();

    template <class V>
    void Fields(V& v) {
        v("ActiveColor", ActiveColor);
        v("IdleColor", IdleColor);
    }

    // Collects the tabs, so a caller may highlight one right after opening the window.
    void Awake() override;
    void Start() override;
    // Highlights the tab whose object has exactly this name (not pressable, ActiveColor) and
    // releases every other one (pressable, IdleColor); a name no tab has releases them all.
    void SetActive(const std::string& name);

private:
    void CollectTabs();
};
