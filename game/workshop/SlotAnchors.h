#pragma once
// Slot anchors: where each part sits in a case or on a board. A case or board model carries
// a child "Anchors" with one empty object per slot ("PCCase", "MB", "PS0", "HDD0".., "SSD0"..
// on a case; "CPU0", "COOLER0", "RAM0".., "VC0".. on a board), in filling order.
// PCCaseManager and MotherBoardController read them into HWItemTransform3D lists when they
// wake, or on demand from a template (Read), so the templates need not carry the lists.
//
// A part stands in its slot when, under the holder's root, its local position and rotation
// are the anchor's and its world scale is the anchor's world scale (every part root shares
// one scale). "PCCase" is the case's own pose on the workbench, local to it.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

struct HWItemTransform3D {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles, degrees
    glm::vec3 pivot{0.0f};     // carried, not read
    glm::vec3 scale{1.0f};

    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("rotation", rotation);
        v("pivot", pivot);
        v("scale", scale);
    }

    // position = the anchor's local position, rotation its local Euler angles, scale its
    // world scale.
    static HWItemTransform3D FromAnchor(const rig::Transform* anchor);
    // Puts `part` (already a child of the holder) into the slot: local position and
    // rotation, and the slot's scale as its world scale.
    void Apply(rig::Transform* part) const;
};

// The slots of a case, read from its anchors.
struct CaseSlots {
    HWItemTransform3D PCCase;
    HWItemTransform3D MB;
    std::vector<HWItemTransform3D> HDD, SSD, PS;
};
// The slots of a board, read from its anchors.
struct BoardSlots {
    std::vector<HWItemTransform3D> CPU, RAM, VC, COOLER;
};

class PCCaseManager : public rig::MonoBehaviour {
public:
    HWItemTransform3D PCCase;
    HWItemTransform3D MB;
    std::vector<HWItemTransform3D> HDD;
    std::vector<HWItemTransform3D> SSD;
    std::vector<HWItemTransform3D> PS;

    template <class V>
    void Fields(V& v) {
        v("PCCase", PCCase);
        v("MB", MB);
        v("HDD", HDD);
        v("SSD", SSD);
        v("PS", PS);
    }

    // The anchors of a case object or template; "PCCase" is the root's own local pose.
    static CaseSlots Read(const rig::GameObject* caseRoot);
    // The case object's manager, added and filled from its anchors when it has none.
    static PCCaseManager* Of(rig::GameObject* caseObject);
};

class MotherBoardController : public rig::MonoBehaviour {
public:
    std::vector<HWItemTransform3D> CPU;
    std::vector<HWItemTransform3D> RAM;
    std::vector<HWItemTransform3D> VC;
    std::vector<HWItemTransform3D> COOLER;

    template <class V>
    void Fields(V& v) {
        v("CPU", CPU);
        v("RAM", RAM);
        v("VC", VC);
        v("COOLER", COOLER);
    }

    static BoardSlots Read(const rig::GameObject* boardRoot);
    static MotherBoardController* Of(rig::GameObject* boardObject);
};
