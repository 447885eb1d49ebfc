#pragma once
// What the room tells the in-game operating system: the monitor window's computer and its
// index in the inventory's pc list (SoftwareController, on the window "OSPanel"), and the
// computer the overclocking scene (build index 7) works on. The rest belongs to the
// operating system's own screens.

#include <memory>

#include "engine/Component.h"
#include "game/catalogue/PC.h"

class SoftwareController : public rig::MonoBehaviour {
public:
    std::shared_ptr<Caseworks::Data::PC> pc;
    int pcReferenceID = -1;
};

class OverclockingController {
public:
    static inline std::shared_ptr<Caseworks::Data::PC> activePC;
    static inline int PCReferenceID = -1;
};

// Sets the main room's hooks for the monitor window and the overclocking scene.
class OSComponents {
public:
    static void Register();
};
