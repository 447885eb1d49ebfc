/*
 * Shows one model on the 3D stage and points the camera at it. Both Render overloads take the same
 * path: ShowCategory leaves only the wanted type's object active under Plane, the overload picks a
 * model by position or by name, and ShowModel places the camera, activates the model and fits it
 * to the stage. A missing type or model gives a warning and false.
 */
#include "game/catalogue/ui/HWItemRendererHandler.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/render/Renderers.h"

namespace {

// Scales the model under its holder to a largest side of 1 and centres it on `centre`.
void Fit(rig::GameObject* holder, glm::vec3 centre) {
    // Resets what an earlier Fit left on the holder, so that the bounds below are measured at the
    // model's own size.
    rig::Transform* t = holder->transform();
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    // The bounds start inside out, so the first corner sets both. If there is no renderer they
    // stay that way, and the test after the loop leaves the holder as reset.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (auto* r : holder->GetComponentsInChildren<rig::MeshRenderer>()) {
        // Each renderer counts as a cube of side 1 around its own origin; its eight corners in
        // world space widen the bounds.
        glm::mat4 m = r->transform()->localToWorldMatrix();
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    glm::vec3 p(m * glm::vec4(x, y, z, 1));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
    }
    if (lo.x > hi.x) return;
    glm::vec3 size = hi - lo;
    float side = std::max({size.x, size.y, size.z});
    // A model whose corners all fall on one point has no size to divide by.
    if (side <= 0) return;
    float s = 1.0f / side;
    glm::vec3 c = (lo + hi) * 0.5f;
    // The offset is scaled too, because scaling about the holder's origin also moves the model's
    // middle. With x from 2 to 6 as the longest side and the centre at 0, s is 0.25, the scaled
    // model spans 0.5 to 1.5, and the position of -1 brings it to -0.5 to 0.5.
    t->SetLocalScale({s, s, s});
    t->SetLocalPosition(-(c - centre) * s);
}

}  // namespace

rig::GameObject* HWItemRendererHandler::ShowCategory(const std::string& itemType) {
    rig::GameObject* plane = Plane.get();
    if (!plane) return nullptr;
    // Everything is hidden before the lookup, so an unknown type leaves an empty stage and not the
    // previous type's models.
    for (rig::Transform* c : plane->transform()->ChildrenView())
        if (c->alive()) c->gameObject()->SetActive(false);
    rig::Transform* cat = plane->transform()->Find(itemType);
    if (!cat) {
        rig::Debug::LogWarning("The 3D stage has no models of " + itemType);
        return nullptr;
    }
    cat->gameObject()->SetActive(true);
    return cat->gameObject();
}

bool HWItemRendererHandler::ShowModel(const std::string& itemType, rig::GameObject* model) {
    SetUpCamera(itemType);
    if (!model) {
        rig::Debug::LogWarning("The 3D stage has no such model of " + itemType);
        return false;
    }
    model->SetActive(true);
    // Plane needs no check here: both callers arrive only after ShowCategory has found it.
    Fit(model, Plane->transform()->position());
    return true;
}

bool HWItemRendererHandler::Render(const std::string& itemType, int iconIndex) {
    rig::GameObject* cat = ShowCategory(itemType);
    if (!cat) return false;
    // An index outside the children, such as -1, becomes a null model, which ShowModel reports.
    rig::Transform* m = iconIndex >= 0 && iconIndex < cat->transform()->childCount()
                            ? cat->transform()->GetChild(iconIndex)
                            : nullptr;
    return ShowModel(itemType, m ? m->gameObject() : nullptr);
}

bool HWItemRendererHandler::Render(const std::string& itemType, const std::string& iconPath) {
    rig::GameObject* cat = ShowCategory(itemType);
    if (!cat) return false;
    rig::Transform* m = nullptr;
    // The name must match exactly, and the first live child that has it is taken.
    for (rig::Transform* c : cat->transform()->ChildrenView())
        if (c->alive() && c->gameObject()->name() == iconPath) {
            m = c;
            break;
        }
    return ShowModel(itemType, m ? m->gameObject() : nullptr);
}

void HWItemRendererHandler::SetUpCamera(const std::string& itemType) {
    rig::GameObject* cam = Camera.get();
    if (!cam) return;
    for (const HWIconCameraRenderOptions& o : cameraOptions)
        if (o.category == itemType) {
            // The position must come first, since the direction LookAt computes depends on where
            // the camera stands.
            cam->transform()->SetLocalPosition(o.cameraPosition);
            if (rig::GameObject* plane = Plane.get())
                cam->transform()->LookAt(plane->transform()->position());
            return;
        }
}
