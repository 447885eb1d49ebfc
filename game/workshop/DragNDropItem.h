#pragma once
// DragNDropItem: the drag behaviour of a card in the workshop's part list. A finger that
// moves on the card scrolls the list, unless it has moved more than 50 pixels from the
// press and more sideways than up or down: then the card is lifted onto the canvas and
// follows the finger. Once the finger leaves the list panel (the UI element tagged
// "HWPanel"), the card is hidden and a 3D copy of the pressed part's model appears on
// the camera ray under the finger, turned as its slot expects; DragNDrop3D drives it
// from there and hands the card back (OnEndDrag) when the drop is cancelled.
//
// Only one part is out at a time: canDrag, shared by all cards, is false from the moment a
// part appears until it is installed, refused or dropped.

#include <functional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

class BuildingFlex;
namespace rig {
class ScrollRect;
}

class DragNDropItem : public rig::MonoBehaviour,
                      public rig::IInitializePotentialDragHandler,
                      public rig::IBeginDragHandler,
                      public rig::IDragHandler,
                      public rig::IEndDragHandler {
public:
    static inline bool canDrag = true;
    // Whether the workshop runs in AR mode (parts come out 1 unit in front of the camera at
    // 0.05 of their scale); set by the session modes, false without them.
    static inline std::function<bool()> inAR;
    static bool InAR() { return inAR && inAR(); }

    float distanceToCamera = 17;
    // Added to the spawn point of a board or a case in 3D mode. The models are placed by
    // the middle of their collider under the finger, so none is needed by default.
    glm::vec3 MBOffset{0.0f};
    glm::vec3 PCCaseOffset{0.0f};
    bool choosenItem = false;
    rig::Ref<BuildingFlex> buildingFlex;
    rig::Ref<rig::GameObject> freeTransform;
    rig::Ref<rig::GameObject> contentTransform;
    rig::Ref<rig::ScrollRect> scrollRect;
    bool pressed = false;
    glm::vec2 touchPosition{0.0f};
    int siblingIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("distanceToCamera", distanceToCamera);
        v("MBOffset", MBOffset);
        v("PCCaseOffset", PCCaseOffset);
        v("choosenItem", choosenItem);
    }

    // The finger now pulls the part out rather than scrolling.
    bool IsDragging() const;
    // A cancelled drop: the card shows again at its place in the list, and another part may
    // be pulled out.
    void OnEndDrag();

    void Start() override;
    void Update() override;

    // The press reaches the card's button; the card learns of it here, as the object that
    // takes the drag.
    void OnInitializePotentialDrag(rig::PointerEventData& e) override;
    void OnBeginDrag(rig::PointerEventData& e) override;
    void OnDrag(rig::PointerEventData& e) override;
    void OnEndDrag(rig::PointerEventData& e) override;

private:
    bool bound_ = false;
    glm::vec2 restingPosition_{0.0f};  // the card's place in the list while it is lifted
    // Finds the card, its list, the scroll view and the canvas (when the card starts).
    void Bind();
    void Press(glm::vec2 position);
    void Release();
    void BackToList();
    void Lift();
    void SetShadow(bool on);
    void FollowPointer(glm::vec2 position);
    // Makes the 3D copy of the current part at the pointer; false when there is none to make.
    bool Spawn(glm::vec2 position);
};
