#pragma once
// Cameras: perspective or orthographic projection of the scene onto the screen, or into
// a texture (targetTexture) that the UI can show. Screen points are pixels from the
// bottom-left corner of what the camera draws into; their z is the distance in front of
// the camera along its forward axis. Viewport points are the same in 0..1.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"
#include "engine/render/Ray.h"

namespace rig {

class Camera : public Behaviour {
public:
    static constexpr const char* kTypeName = "Camera";
    // The first active, enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Every active, enabled camera, by depth (lowest draws first).
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool v) { orthographic_ = v; }
    float orthographicSize() const { return orthographicSize_; }  // half the view height
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float v) { far_ = v; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    // When set, the camera draws into this texture instead of the screen.
    const std::shared_ptr<Texture>& targetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<Texture> t) { target_ = std::move(t); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Camera space looks down -z (the usual graphics convention); projection to clip space.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    // The ray from the near plane through the point, in world space.
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ViewportPointToRay(glm::vec3 viewport) const;

    // Draws this camera's view now, through the current renderer.
    void Render();

    template <class V>
    void Fields(V& v) {
        v("orthographic", orthographic_);
        v("orthographicSize", orthographicSize_);
        v("fieldOfView", fieldOfView_);
        v("nearClipPlane", near_);
        v("farClipPlane", far_);
        v("depth", depth_);
        v("backgroundColor", background_);
    }

private:
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<Texture> target_;
};

}  // namespace rig
