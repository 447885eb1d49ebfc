#pragma once
// Box and sphere colliders and ray casts against them. A collider takes part while its
// object is active and the collider is enabled; whether the object's renderers are on
// does not matter (an invisible object can still be hit). A ray that starts inside a
// collider does not hit that collider.

#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/Ray.h"

namespace rig {

class Collider;

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> object;
    // Copies taken at the moment of the cast: they stay readable if the object goes.
    std::string name;
    std::string tag;
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // world space, unit length
    float distance = 0.0f;   // from the ray's origin

    GameObject* gameObject() const { return object.get(); }
    Transform* transform() const {
        GameObject* g = object.get();
        return g ? g->transform() : nullptr;
    }
};

class Collider : public Behaviour {
public:
    // The nearest entry point of the ray within maxDistance, if any.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c) {
        center_ = c;
        ++shapeStamp_;
    }
    // A world-space box holding every point Raycast can hit; false when the collider has
    // none (it is then tested by every ray).
    virtual bool WorldBounds(glm::vec3& lo, glm::vec3& hi) const {
        (void)lo;
        (void)hi;
        return false;
    }
    // Rises whenever the shape changes (centre, size, radius).
    uint64_t shapeStamp() const { return shapeStamp_; }

protected:
    uint64_t shapeStamp_ = 0;
    void FillHit(RaycastHit& hit, glm::vec3 point, glm::vec3 normal, float distance) const;
    glm::vec3 center_{0.0f};
};

// An axis-aligned box in the object's local space (it turns and scales with the object).
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 s) {
        size_ = s;
        ++shapeStamp_;
    }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool WorldBounds(glm::vec3& lo, glm::vec3& hi) const override;

    template <class V>
    void Fields(V& v) {
        v("center", center_);
        v("size", size_);
    }

private:
    glm::vec3 size_{1.0f};
};

// A sphere around the local centre; its world radius is the radius times the longest of
// the object's axes in the world (the length of each local unit axis once placed), so a
// turned object under an unevenly scaled parent keeps its true size.
class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ++shapeStamp_;
    }
    float WorldRadius() const;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool WorldBounds(glm::vec3& lo, glm::vec3& hi) const override;

    template <class V>
    void Fields(V& v) {
        v("center", center_);
        v("radius", radius_);
    }

private:
    float radius_ = 0.5f;
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Every collider the ray passes into, nearest first (equal distances keep scene order).
    // No length limit unless one is given. A bounding-volume hierarchy over the enabled
    // colliders picks the ones worth testing; it is refitted for what moved.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity);
    // The nearest hit only.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity);
};

}  // namespace rig
