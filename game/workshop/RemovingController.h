#pragma once
// RemovingController: an installed part can be picked by a tap and taken out. Every part
// template carries one, with the part's category (1 board .. 8 cooler; 0 on a case, which
// is never picked). A tap outlines the part, opens its category's list and wires the
// workshop's remove button to it; RemoveItem takes it out of the registry and, through its
// removal action, out of the working computer, and plays the clip that carries it off the
// workbench ("RemovingHWItemPC" out of the case, "RemovingHWItemMB" off the board). At the
// end of the clip the part's object is destroyed, so a later cascade, which finds parts by
// their names under the case and the board, never meets it again; a part once removed
// ignores further removals.
//
// While a part list is open, a tap picks the part of that list's category when one lies
// under the finger, even behind another part (a processor under its cooler).

#include <functional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/PointerEvents.h"

class RemovingController : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    static inline rig::Ref<rig::GameObject> removingButton;

    int categoryIndex = 0;
    std::function<void()> removeHWItemAction;
    // 0 installed .. 1 carried off; driven by the removal clips.
    float removal = 0;

    template <class V>
    void Fields(V& v) {
        v("categoryIndex", categoryIndex);
        v("removal", removal);
    }

    void Start() override;
    void Update() override;
    void OnMouseUpAsButton() override;

    // Picks the part: outline, its list open, the remove button wired to it.
    void Tap();
    void RemoveItem();
    // The end of a removal clip.
    void RemovedByClip();
    bool removed() const { return removed_; }

private:
    bool removed_ = false;
    bool carrying_ = false;
    glm::vec3 from_{0.0f};
    glm::vec3 away_{0.0f};
    glm::vec3 scale_{1.0f};
};
