/*
 * Turns the empty objects under a model's "Anchors" child into slot poses and fits parts into
 * them. Of serves live objects: it hands back the manager already present, or adds one and copies
 * in what Read finds. Read changes nothing on the object, so it also works on templates. Apply is
 * the other end of the path, placing a part from a pose that FromAnchor recorded.
 */
#include "game/workshop/SlotAnchors.h"

#include "engine/Transform.h"

using rig::GameObject;
using rig::Transform;

// A null anchor gives the default pose (origin, no rotation, unit scale), so a case without an
// "MB" anchor still gets a usable value.
HWItemTransform3D HWItemTransform3D::FromAnchor(const Transform* anchor) {
    HWItemTransform3D t;
    if (!anchor) return t;
    t.position = anchor->localPosition();
    t.rotation = anchor->localEulerAngles();
    t.scale = anchor->lossyScale();
    return t;
}

void HWItemTransform3D::Apply(Transform* part) const {
    part->SetLocalPosition(position);
    part->SetLocalEulerAngles(rotation);
    // World scale = scale: measure the parent's scale with a unit local scale.
    part->SetLocalScale(glm::vec3(1.0f));
    glm::vec3 world = part->lossyScale();
    glm::vec3 local(1.0f);
    // With a parent scaled by 2 and a slot scale of 1, world is 2 and local becomes 0.5. An axis
    // whose world scale is 0 takes the slot's scale unchanged, which avoids dividing by zero.
    for (int i = 0; i < 3; ++i) local[i] = world[i] != 0 ? scale[i] / world[i] : scale[i];
    part->SetLocalScale(local);
}

namespace {

// The anchors named prefix0, prefix1, ... in order, up to the first missing index.
std::vector<HWItemTransform3D> Numbered(const Transform* anchors, const std::string& prefix) {
    std::vector<HWItemTransform3D> out;
    if (!anchors) return out;
    // List index and anchor number stay equal because a gap ends the scan: HDD0, HDD1, HDD3 yields
    // two slots.
    for (int i = 0;; ++i) {
        const Transform* a = anchors->Find(prefix + std::to_string(i));
        if (!a) break;
        out.push_back(HWItemTransform3D::FromAnchor(a));
    }
    return out;
}

}  // namespace

CaseSlots PCCaseManager::Read(const GameObject* caseRoot) {
    CaseSlots m;
    if (!caseRoot) return m;
    const Transform* root = caseRoot->transform();
    m.PCCase.position = root->localPosition();
    m.PCCase.rotation = root->localEulerAngles();
    // Local scale here, unlike the world scale FromAnchor takes, because this pose is relative to
    // the workbench.
    m.PCCase.scale = root->localScale();
    const Transform* anchors = root->Find("Anchors");
    if (!anchors) return m;
    m.MB = HWItemTransform3D::FromAnchor(anchors->Find("MB"));
    m.HDD = Numbered(anchors, "HDD");
    m.SSD = Numbered(anchors, "SSD");
    m.PS = Numbered(anchors, "PS");
    return m;
}

PCCaseManager* PCCaseManager::Of(GameObject* caseObject) {
    if (!caseObject) return nullptr;
    // An existing manager is returned as it stands; its anchors are not read again.
    if (auto* m = caseObject->GetComponent<PCCaseManager>()) return m;
    CaseSlots read = Read(caseObject);
    auto* m = caseObject->AddComponent<PCCaseManager>();
    m->PCCase = read.PCCase;
    m->MB = read.MB;
    m->HDD = read.HDD;
    m->SSD = read.SSD;
    m->PS = read.PS;
    return m;
}

BoardSlots MotherBoardController::Read(const GameObject* boardRoot) {
    BoardSlots m;
    if (!boardRoot) return m;
    // A board without "Anchors" passes null on, and Numbered turns that into empty lists.
    const Transform* anchors = boardRoot->transform()->Find("Anchors");
    m.CPU = Numbered(anchors, "CPU");
    m.RAM = Numbered(anchors, "RAM");
    m.VC = Numbered(anchors, "VC");
    m.COOLER = Numbered(anchors, "COOLER");
    return m;
}

MotherBoardController* MotherBoardController::Of(GameObject* boardObject) {
    if (!boardObject) return nullptr;
    if (auto* m = boardObject->GetComponent<MotherBoardController>()) return m;
    BoardSlots read = Read(boardObject);
    auto* m = boardObject->AddComponent<MotherBoardController>();
    m->CPU = read.CPU;
    m->RAM = read.RAM;
    m->VC = read.VC;
    m->COOLER = read.COOLER;
    return m;
}
