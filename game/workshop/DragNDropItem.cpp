/*
 * Turns pointer events on a list card into list scrolling or into a 3D part under the finger. The
 * press stores its position and runs the card's own handler; later drag events ask IsDragging
 * afresh whether to pass the event to the scroll view or to lift the card. Once the card is off
 * the panel, OnDrag calls Spawn, and success deactivates the card and clears the shared canDrag.
 * Both stay that way until the OnEndDrag without arguments restores them, so whatever takes over
 * the part must see that it is called on a cancelled drop.
 */
#include "game/workshop/DragNDropItem.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/BuildingFlex.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/DragNDrop3D.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Transform;

namespace {

// The template and the record the last press chose for a category.
struct Current {
    GameObject* model = nullptr;
    std::shared_ptr<Item> record;
};

Current CurrentOf(BuildingController& bc, int category) {
    // An index outside the list gives an empty pair, which Spawn treats as nothing to make.
    if (category < 0 || category >= int(bc.chosen.size())) return {};
    const auto& chosen = bc.chosen[size_t(category)];
    return {chosen.model.get(), chosen.record};
}

}  // namespace

// Measured from the press, not from the last event. From (100,100) to (160,130) the move is
// (60,30), about 67 pixels long and mostly sideways, so it pulls; to (130,160) it scrolls. Moving
// back within 50 pixels makes it false again.
bool DragNDropItem::IsDragging() const {
    if (rig::Input::touchCount() != 1 || !pressed) return false;
    const glm::vec2 d = rig::Input::GetTouch(0).position - touchPosition;
    return glm::length(d) > 50.0f && std::abs(d.x) > std::abs(d.y);
}

void DragNDropItem::Start() {
    Bind();
    SetShadow(false);
}

// Does its work once and must do so while the card still sits in its list: the parent is taken as
// the content, two levels above that as the scroll view, and the sibling index read here is the
// one BackToList restores.
void DragNDropItem::Bind() {
    if (bound_) return;
    bound_ = true;
    if (!buildingFlex) buildingFlex = gameObject()->GetComponent<BuildingFlex>();
    Transform* t = transform();
    if (Transform* content = t->parent()) {
        contentTransform = content->gameObject();
        Transform* view = content->parent();
        Transform* scroll = view ? view->parent() : nullptr;
        if (scroll) scrollRect = scroll->gameObject()->GetComponent<rig::ScrollRect>();
    }
    siblingIndex = t->GetSiblingIndex();
    freeTransform = GameObject::Find("Canvas");
    // The camera's target distance replaces the default and becomes the depth at which Spawn
    // places the part in 3D mode.
    if (CameraMovement::Instance)
        distanceToCamera = CameraMovement::Instance->TargetCheckpoint.scale;
}

void DragNDropItem::Update() {
    // A tap that never became a drag: the press ends without a drag event.
    if (pressed && !rig::Input::GetMouseButton(0) && rig::Input::touchCount() == 0) Release();
}

void DragNDropItem::SetShadow(bool on) {
    if (buildingFlex && buildingFlex->shadow) buildingFlex->shadow->SetEnabled(on);
}

void DragNDropItem::Press(glm::vec2 position) {
    Bind();  // a press can come before the card's first frame
    touchPosition = position;
    pressed = true;
    // The first call fetches the handler and the second runs it, so an empty one is skipped.
    if (buildingFlex && buildingFlex->onMouseDown()) buildingFlex->onMouseDown()();
    SetShadow(true);
}

void DragNDropItem::Release() {
    pressed = false;
    BackToList();
}

// Can be called at any time: a card still in its list only loses its shadow. A lifted one gets its
// parent back first, because the sibling index and the anchored position count relative to that
// parent; the layout is then rebuilt at once.
void DragNDropItem::BackToList() {
    if (contentTransform && transform()->parent() != contentTransform->transform()) {
        transform()->SetParent(contentTransform->transform(), false);
        transform()->SetSiblingIndex(siblingIndex);
        if (auto* rt = dynamic_cast<rig::RectTransform*>(transform())) {
            rt->SetAnchoredPosition(restingPosition_);
            if (auto* content = dynamic_cast<rig::RectTransform*>(rt->parent()))
                rig::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        }
    }
    SetShadow(false);
}

// The resting position is read before the parent changes, while it is still relative to the list.
// The early return for a lifted card matters, since OnDrag calls this repeatedly and a second pass
// would store a canvas position instead.
void DragNDropItem::Lift() {
    if (!freeTransform || transform()->parent() == freeTransform->transform()) return;
    if (auto* rt = dynamic_cast<rig::RectTransform*>(transform()))
        restingPosition_ = rt->anchoredPosition();
    transform()->SetParent(freeTransform->transform(), true);
}

// Moves the card by the pixel distance from its pivot to the pointer, converted into the parent's
// units: 30 pixels at a pixel scale of 1.5 are 20 units. A zero scale is skipped to avoid the
// division.
void DragNDropItem::FollowPointer(glm::vec2 position) {
    auto* rt = dynamic_cast<rig::RectTransform*>(transform());
    auto* parent = rt ? dynamic_cast<rig::RectTransform*>(rt->parent()) : nullptr;
    if (!rt || !parent) return;
    glm::vec2 scale = parent->pixelScale();
    glm::vec2 d = position - rt->pivotScreenPosition();
    if (scale.x != 0 && scale.y != 0) rt->SetAnchoredPosition(rt->anchoredPosition() + d / scale);
}

// Clearing pressed makes IsDragging false, so the finger that dropped the part cannot lift the
// card again without a new press.
void DragNDropItem::OnEndDrag() {
    gameObject()->SetActive(true);
    canDrag = true;
    choosenItem = false;
    pressed = false;
    BackToList();
}

// The scroll view is told as well, because at the press it is still open whether the gesture will
// scroll or pull.
void DragNDropItem::OnInitializePotentialDrag(rig::PointerEventData& e) {
    Press(e.pressPosition);
    if (scrollRect) scrollRect->OnInitializePotentialDrag(e);
}

void DragNDropItem::OnBeginDrag(rig::PointerEventData& e) {
    e.eligibleForClick = false;
    if (!IsDragging()) {
        if (scrollRect) scrollRect->OnBeginDrag(e);
        return;
    }
    Lift();
}

void DragNDropItem::OnEndDrag(rig::PointerEventData& e) {
    if (!IsDragging()) {
        if (scrollRect) scrollRect->OnEndDrag(e);
        return;
    }
    BackToList();
}

void DragNDropItem::OnDrag(rig::PointerEventData& e) {
    if (!IsDragging()) {
        if (scrollRect) scrollRect->OnDrag(e);
        BackToList();
        return;
    }
    rig::Debug::Log("ONDRAG");
    if (!canDrag || choosenItem || rig::Input::touchCount() > 1) return;
    Lift();
    FollowPointer(e.position);
    for (const auto& hit : rig::EventSystem::RaycastAll(e.position))
        if (hit.tag == "HWPanel") return;  // over the list: the card follows the finger
    // When no part can be made, the card stays visible under the finger and the next drag event
    // tries again.
    if (Spawn(e.position)) {
        gameObject()->SetActive(false);
        canDrag = false;
    }
}

// Model, record, slot and holder are all checked before anything is instantiated, so these early
// returns leave no object behind.
bool DragNDropItem::Spawn(glm::vec2 position) {
    BuildingController* bc = BuildingController::Instance.get();
    rig::Camera* cam = rig::Camera::main();
    if (!bc || !cam || !bc->ActivePC) return false;
    if (bc->removeItemBtn) bc->removeItemBtn->SetActive(false);
    const PartKind* kind = PartKinds::OfCategory(bc->currentActiveIndex);
    if (!kind) return false;
    Current current = CurrentOf(*bc, kind->category);
    if (!current.model || !current.record) return false;
    auto slot = PartKinds::NextSlot(*kind, *bc);
    GameObject* holder = PartKinds::Holder(*kind, *bc);
    if (!slot || !holder) {
        rig::Debug::LogWarning(std::string("No free slot for another ") + kind->key);
        return false;
    }
    const bool ar = InAR();
    glm::vec3 at = cam->ScreenToWorldPoint({position.x, position.y, ar ? 1.0f : distanceToCamera});
    if (!ar && kind->category == 0) at += PCCaseOffset;
    if (!ar && kind->category == 1) at += MBOffset;

    GameObject* go = GameObject::Instantiate(current.model, nullptr);
    Transform* t = go->transform();
    // Turned as it will stand in its slot; sized as the slot (a case keeps its own size).
    t->SetRotation(holder->transform()->rotation() * Transform::Euler(slot->rotation));
    if (kind->category != 0) t->SetLocalScale(slot->scale);
    if (ar) t->SetLocalScale(t->localScale() * 0.05f);
    // The middle of its collider under the finger, so the pointer's ray passes through it.
    t->SetPosition(glm::vec3(0.0f));
    // With the part at the origin, its collider's centre in world space is the offset to subtract.
    // Rotation and scale must be set before this: a centre of (0,1,0) at scale 2 and no rotation
    // gives (0,2,0), so the part is placed 2 units below the target point.
    glm::vec3 middle(0.0f);
    if (auto* c = go->GetComponent<rig::Collider>()) middle = t->TransformPoint(c->center());
    t->SetPosition(at - middle);

    auto* drag = go->GetComponent<DragNDrop3D>();
    if (!drag) {
        GameObject::Destroy(go);
        return false;
    }
    drag->hwButton = this;
    drag->record = current.record;
    return true;
}
