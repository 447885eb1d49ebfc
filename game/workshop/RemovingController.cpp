/*
 * Lets a tap select an installed part and the remove button take it out. OnMouseUpAsButton decides
 * which part the tap means, and Tap highlights it and points the one shared button at its
 * RemoveItem. RemoveItem unregisters the part, runs its removal action and starts a clip; the clip
 * drives the removal value, which Update turns into position and scale until RemovedByClip
 * destroys the object. DisableHighlite holds the actions that undo the current highlight and is
 * run before another part is highlighted or this one leaves.
 */
#include "game/workshop/RemovingController.h"

#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Animation.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/DragNDrop3D.h"

using rig::GameObject;
using rig::Ref;
using rig::Transform;

namespace {

// An installed part: not on its way in by a drag, not a ghost, not already taken out.
bool Installed(const RemovingController* r) {
    if (!r || !r->isActiveAndEnabled() || r->removed()) return false;
    auto* drag = r->gameObject()->GetComponent<DragNDrop3D>();
    return !drag || !drag->enabled();
}

// The list is moved out and emptied before the actions run, so an action that adds to it cannot
// disturb the loop, and none runs twice.
void RunDisableHighlite() {
    auto actions = std::move(BuildingController::DisableHighlite);
    BuildingController::DisableHighlite = {};
    for (auto& a : actions)
        if (a) a();
}

}  // namespace

void RemovingController::Start() {
    if (BuildingController* bc = BuildingController::Instance.get())
        removingButton = bc->removeItemBtn;
}

void RemovingController::OnMouseUpAsButton() {
    if (!Installed(this) || !RayCastController::RayCastsEnabled) return;
    BuildingController* bc = BuildingController::Instance.get();
    rig::Camera* cam = rig::Camera::main();
    RemovingController* picked = this;
    // With a part list open, the part of that category under the finger, if there is one.
    if (bc && cam && bc->currentActiveIndex >= 1 && categoryIndex != bc->currentActiveIndex) {
        const glm::vec2 p = rig::Input::mousePosition();
        // The first installed part of the open category on the ray takes the tap. With list 8
        // open, a tap on a board (category 1) goes to a cooler on the same ray, or stays with the
        // board if there is none.
        for (const auto& hit : rig::Physics::RaycastAll(cam->ScreenPointToRay({p, 0.0f}))) {
            GameObject* go = hit.gameObject();
            auto* other = go ? go->GetComponent<RemovingController>() : nullptr;
            if (Installed(other) && other->categoryIndex == bc->currentActiveIndex) {
                picked = other;
                break;
            }
        }
    }
    picked->Tap();
}

void RemovingController::Tap() {
    BuildingController* bc = BuildingController::Instance.get();
    if (!bc || TutorialController::isPlaying || categoryIndex < 1) return;
    if (auto* es = rig::EventSystem::current(); es && es->IsPointerOverGameObject()) return;
    RunDisableHighlite();
    Ref<rig::Outline> outline(gameObject()->GetComponent<rig::Outline>());
    if (!outline) outline = gameObject()->AddComponent<rig::Outline>();
    outline->SetEnabled(true);
    if (removingButton) removingButton->SetActive(true);
    // The category change can be refused, so the index is compared afterwards instead of assuming
    // that the list opened.
    bc->ChangeActiveCategory(categoryIndex);
    if (bc->currentActiveIndex != categoryIndex) {
        // The list stayed closed (the cover is on, a part it needs is missing): nothing is
        // picked.
        if (outline) Destroy(outline.get());
        if (removingButton) removingButton->SetActive(false);
        return;
    }
    if (removingButton)
        if (auto* button = removingButton->GetComponent<rig::Button>()) {
            // Every part shares this button, so the listeners of the part picked before must go,
            // or one press would remove both. The listener holds a Ref and checks it, as the part
            // may be destroyed while the button is still wired to it.
            button->onClick.RemoveAllListeners();
            Ref<RemovingController> self(this);
            button->onClick.AddListener([self] {
                if (RemovingController* r = self.get()) r->RemoveItem();
            });
        }
    // Registered only once the list is open; the refused path above destroys the outline itself.
    BuildingController::DisableHighlite.push_back([outline] {
        if (outline) Destroy(outline.get());
    });
    bc->onItemClick();
}

// The flag is set before anything else, so a call that comes back here through the removal action
// returns at once. The object leaves the registry before that action runs.
void RemovingController::RemoveItem() {
    if (removed_) return;
    removed_ = true;
    BuildingController* bc = BuildingController::Instance.get();
    GameObject* self = gameObject();
    if (bc)
        for (auto& [key, list] : bc->ActivePC3DItems) {
            auto it = std::find_if(list.begin(), list.end(),
                                   [&](const Ref<GameObject>& o) { return o.get() == self; });
            if (it != list.end()) {
                // The key stays in the registry even when its list becomes empty, so readers must
                // check the list as well as the key. The loop ends here because the iterator is no
                // longer valid.
                list.erase(it);
                break;
            }
        }
    RunDisableHighlite();
    // Out of reach of taps and drops while it leaves.
    for (auto* c : self->GetComponentsInChildren<rig::Collider>(true)) c->SetEnabled(false);
    if (removeHWItemAction) removeHWItemAction();
    if (bc) {
        bc->NotePlaced();
        bc->onItemRemove();
    }

    Transform* t = transform();
    Transform* parent = t->parent();
    const bool inCase = parent && parent->gameObject()->name() == "PCCASE";
    from_ = t->position();
    scale_ = t->localScale();
    // Out of the case through its open side, or off the board's face, and a little up.
    glm::vec3 side = parent ? parent->TransformDirection({1, 0, 0}) : glm::vec3(1, 0, 0);
    // A zero vector cannot be normalised, so the world's X axis takes its place.
    side = glm::length(side) > 0 ? glm::normalize(side) : glm::vec3(1, 0, 0);
    away_ = side * (inCase ? 4.0f : 2.5f) + glm::vec3(0, inCase ? 1.0f : 0.5f, 0);
    removal = 0;
    auto* animation = self->GetComponent<rig::Animation>();
    carrying_ = animation && animation->Play(inCase ? "RemovingHWItemPC" : "RemovingHWItemMB");
    // Without a playing clip RemovedByClip would not be called, so the object is destroyed right
    // away.
    if (!carrying_) Destroy(self);

    if (bc && bc->currentActiveIndex >= 0) bc->ShowItemList(false);
    if (removingButton) removingButton->SetActive(false);
}

// Works from the stored start values, not the current ones, so nothing accumulates. For a part in
// the case, removal 0.5 means 2 units sideways, 0.5 up and 0.6 of its scale; at 1 it has a fifth
// of its scale left.
void RemovingController::Update() {
    if (!carrying_) return;
    transform()->SetPosition(from_ + away_ * removal);
    transform()->SetLocalScale(scale_ * (1.0f - 0.8f * removal));
}

// Clearing the flag first keeps Update from moving the part any further.
void RemovingController::RemovedByClip() {
    carrying_ = false;
    Destroy(gameObject());
}
