/*
 * Picks cameras out of the current World, builds their view and projection matrices, and converts
 * points between world, viewport (0 to 1) and pixel space. The point conversions don't use the
 * matrices: they work from the transform's position and rotation and from HalfExtents, so a change
 * to the projection has to be made in both places. Screen conversions go through viewport space,
 * and z carries the distance in front of the camera throughout.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"

namespace rig {

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    Camera* best = nullptr;
    w->ForEachEnabled<Camera>([&](Camera* c) {
        // The walk runs in the order cameras became enabled, so the scene-order test is what makes
        // the result independent of that order.
        if (c->CompareTag("MainCamera") && (!best || w->HierarchyBefore(c, best))) best = c;
    });
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    if (!w) return {};
    std::vector<Camera*> out = w->Enabled<Camera>();
    // By depth, equal depths in scene order.
    std::sort(out.begin(), out.end(), [w](const Camera* a, const Camera* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return w->HierarchyBefore(a, b);
    });
    return out;
}

int Camera::pixelWidth() const {
    // A target reporting zero size counts as one pixel, which keeps aspect() from dividing by
    // zero.
    return target_ ? std::max(1, target_->width()) : Screen::width();
}
int Camera::pixelHeight() const {
    return target_ ? std::max(1, target_->height()) : Screen::height();
}
float Camera::aspect() const {
    return float(pixelWidth()) / float(pixelHeight());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The pose leaves out scale, so scaling the camera's object doesn't distort the view. Local +z
    // is forward here while glm's default projections look down -z, hence the flip: a point 5
    // ahead ends at z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic_) {
        float h = orthographicSize_, w = h * aspect();
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(glm::radians(fieldOfView_), aspect(), near_, far_);
}

// Half extents of the view at distance `depth` in front of the camera.
static glm::vec2 HalfExtents(const Camera& c, float depth) {
    if (c.orthographic()) return {c.orthographicSize() * c.aspect(), c.orthographicSize()};
    // With a 90 degree field of view, depth 10 gives a half height of 10.
    float h = std::tan(glm::radians(c.fieldOfView()) * 0.5f) * depth;
    return {h * c.aspect(), h};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const Transform* t = transform();
    glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    float depth = local.z;
    // Behind a perspective camera depth is negative, and so are the extents: x and y come out
    // mirrored, and only the sign of the returned z tells.
    glm::vec2 half = HalfExtents(*this, orthographic_ ? 1.0f : depth);
    glm::vec2 ndc{local.x / half.x, local.y / half.y};
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 v) const {
    const Transform* t = transform();
    glm::vec2 half = HalfExtents(*this, v.z);
    // Undoes the mapping above: viewport x 0.75 with half width 4 gives local x 2.
    glm::vec3 local{(v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z};
    return t->position() + t->rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    return {s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z};
}
glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}
glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(glm::vec3 v) const {
    glm::vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, near_});
    // Orthographic rays are parallel, so only their origin varies; perspective rays fan out from
    // the camera's position but start on the near plane.
    if (orthographic_) return Ray(nearPoint, transform()->forward());
    return Ray(nearPoint, nearPoint - transform()->position());
}
Ray Camera::ScreenPointToRay(glm::vec3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::Render() {
    Graphics::renderer().RenderCamera(*this);
}

}  // namespace rig
