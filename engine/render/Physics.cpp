#include "engine/render/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace rig {

void Collider::FillHit(RaycastHit& hit, glm::vec3 point, glm::vec3 normal, float distance) const {
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.object = Ref<GameObject>(gameObject());
    hit.name = name();
    hit.tag = tag();
    hit.point = point;
    float len = glm::length(normal);
    hit.normal = len > 0 ? normal / len : glm::vec3(0, 1, 0);
    hit.distance = distance;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    glm::mat4 toWorld = transform()->localToWorldMatrix();
    glm::mat4 toLocal = glm::inverse(toWorld);
    // The local direction is the image of the unit world direction, so the ray
    // parameter stays the world distance.
    glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    glm::vec3 lo = center() - size_ * 0.5f, hi = center() + size_ * 0.5f;
    float tNear = -Physics::Infinity, tFar = Physics::Infinity;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    glm::vec3 localNormal(0.0f);
    localNormal[axis] = sign;
    glm::vec3 n = glm::transpose(glm::mat3(toLocal)) * localNormal;
    FillHit(hit, ray.GetPoint(tNear), n, tNear);
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    glm::vec3 c = transform()->TransformPoint(center());
    glm::vec3 s = glm::abs(transform()->lossyScale());
    float r = radius_ * std::max({s.x, s.y, s.z});
    glm::vec3 oc = ray.origin - c;
    float b = glm::dot(oc, ray.direction);
    float cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    glm::vec3 p = ray.GetPoint(t);
    FillHit(hit, p, p - c, t);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    if (!World::CurrentOrNull()) return hits;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h)) hits.push_back(std::move(h));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    auto hits = RaycastAll(ray, maxDistance);
    if (hits.empty()) return false;
    hit = std::move(hits.front());
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance) {
    RaycastHit h;
    return Raycast(ray, h, maxDistance);
}

}  // namespace rig
