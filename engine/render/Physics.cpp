/*
 * Casts rays against the colliders of the current world. RaycastAll refreshes the world's
 * BroadPhase, lets its bounds tree pick candidates, asks each candidate for its exact hit and
 * sorts the results; both Raycast overloads build on it. Ray directions are taken as unit length,
 * which makes the ray parameter a world distance. A collider's WorldBounds must enclose whatever
 * its Raycast can hit, because a ray that misses the box never reaches the exact test.
 */
#include "engine/render/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/render/BoundsTree.h"

namespace rig {

void Collider::FillHit(RaycastHit& hit, glm::vec3 point, glm::vec3 normal, float distance) const {
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.object = Ref<GameObject>(gameObject());
    hit.name = name();
    hit.tag = tag();
    hit.point = point;
    float len = glm::length(normal);
    // A normal of zero length falls back to straight up, which avoids a division by zero.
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
    // Slab test: tNear is the latest entry over the three axes and tFar the earliest exit. For a
    // unit box at the origin and a ray from (0, 0, -5) along +z, the z slab gives 4.5 and 5.5, so
    // the hit is at 4.5 with axis 2 and sign -1.
    float tNear = -Physics::Infinity, tFar = Physics::Infinity;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either lies outside them and misses, or gets no
        // limit from this axis.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        float s = -1;
        // Travelling towards the negative side, the ray enters through the high face, so the order
        // is swapped and the normal points the positive way.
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
    // A negative tNear means the origin is inside the box or already past it.
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    glm::vec3 localNormal(0.0f);
    localNormal[axis] = sign;
    // Normals transform by the inverse transpose, and toLocal is already the inverse. This keeps
    // them perpendicular to the face under uneven scale; FillHit restores the unit length.
    glm::vec3 n = glm::transpose(glm::mat3(toLocal)) * localNormal;
    FillHit(hit, ray.GetPoint(tNear), n, tNear);
    return true;
}

float SphereCollider::WorldRadius() const {
    // The lengths of the world matrix's axes: the object's real stretch along each of its
    // own axes, whatever turns lie between it and its ancestors' scales.
    glm::mat4 m = transform()->localToWorldMatrix();
    // Scale (1, 3, 2) with radius 0.5 gives 1.5: the sphere stays round and takes the largest
    // stretch.
    float longest = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return radius_ * longest;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    glm::vec3 c = transform()->TransformPoint(center());
    float r = WorldRadius();
    glm::vec3 oc = ray.origin - c;
    // Solves t * t + 2 * b * t + cc = 0, which holds only for a unit direction. With radius 1 and
    // the origin 5 units before the centre, b = -5, cc = 24 and disc = 1, so t = 5 - 1 = 4.
    float b = glm::dot(oc, ray.direction);
    float cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    // With the origin outside, both roots have the same sign, so a negative t means the sphere
    // lies behind.
    if (t < 0 || t > maxDistance) return false;
    glm::vec3 p = ray.GetPoint(t);
    FillHit(hit, p, p - c, t);
    return true;
}

namespace {

// Grows a box a little, so that rounding in the exact tests never falls outside it.
void Pad(glm::vec3& lo, glm::vec3& hi) {
    // One part grows with the box, one with its distance from the world origin, where float steps
    // are coarser, and a constant still thickens a flat box.
    glm::vec3 pad = (hi - lo) * 1e-4f + glm::max(glm::abs(lo), glm::abs(hi)) * 1e-6f + 1e-5f;
    lo -= pad;
    hi += pad;
}

// Whether the ray meets the box at some t in [0, maxDistance].
bool RayMeetsBox(const Ray& ray, const glm::vec3& inv, const glm::vec3& lo, const glm::vec3& hi,
                 float maxDistance) {
    // Starting at 0 lets a box around the ray's origin count as met; the exact test decides about
    // the collider itself.
    float t0 = 0.0f, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // The inverse is stored as 0 for such an axis, so it must not reach the multiplication
        // below.
        if (ray.direction[i] == 0.0f) {
            if (ray.origin[i] < lo[i] || ray.origin[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - ray.origin[i]) * inv[i], b = (hi[i] - ray.origin[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// The broad phase of one World: a bounding-volume hierarchy over the enabled colliders'
// world boxes, rebuilt when colliders come or go, refitted when some moved.
struct BroadPhase {
    struct Entry {
        // A raw pointer, so Refresh has to run before Query to drop entries when the set of
        // enabled colliders changed.
        Collider* collider;
        uint64_t poseStamp, shapeStamp;
    };
    std::vector<Entry> entries;
    std::vector<BoundsTree::Box> boxes;  // by entry
    std::vector<int> unbounded;          // entries without a box: always tested
    BoundsTree tree;
    // This value marks the tree as out of date: it makes the first Refresh rebuild, and Refit sets
    // it again to ask for a rebuild.
    uint64_t registryVersion = ~uint64_t(0);
    uint64_t epoch = 0;

    static bool Bounds(Entry& e, BoundsTree::Box& b) {
        e.poseStamp = e.collider->transform()->worldStamp();
        e.shapeStamp = e.collider->shapeStamp();
        if (!e.collider->WorldBounds(b.lo, b.hi)) return false;
        Pad(b.lo, b.hi);
        return true;
    }

    void Rebuild(World& w) {
        entries.clear();
        boxes.clear();
        unbounded.clear();
        std::vector<int> bounded;
        w.ForEachEnabled<Collider>([&](Collider* c) {
            Entry e{c, 0, 0};
            BoundsTree::Box b;
            const bool has = Bounds(e, b);
            entries.push_back(e);
            // Pushed even without valid bounds, so that one index serves both entries and boxes;
            // the tree hands back these same indices.
            boxes.push_back(b);
            (has ? bounded : unbounded).push_back(int(entries.size()) - 1);
        });
        tree.Build(boxes, std::move(bounded));
    }

    // Boxes again for what moved, then every node's box from its children.
    void Refit() {
        bool moved = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            if (e.poseStamp != e.collider->transform()->worldStamp() ||
                e.shapeStamp != e.collider->shapeStamp()) {
                const BoundsTree::Box before = boxes[i];
                if (!Bounds(e, boxes[i])) {
                    // It lost its box: rebuild, so it joins the always-tested ones.
                    registryVersion = ~uint64_t(0);
                    return;
                }
                // A changed stamp need not change the box, so the tree is left alone when the
                // corners come out equal.
                moved = moved || before.lo != boxes[i].lo || before.hi != boxes[i].hi;
            }
        }
        if (moved) tree.Refit(boxes);
    }

    void Refresh(World& w) {
        uint64_t version = w.EnabledVersion<Collider>();
        uint64_t now = Transform::worldEpoch();
        if (version != registryVersion) {
            Rebuild(w);
            registryVersion = version;
        } else if (now != epoch) {
            Refit();
            // Refit stops early when a collider lost its box. Rebuilding in the same call keeps
            // Query from running on half-updated boxes.
            if (registryVersion != version) {
                Rebuild(w);
                registryVersion = version;
            }
        }
        // Read again after the work, so a change of the epoch during it does not cause another
        // pass next time.
        epoch = Transform::worldEpoch();
    }

    template <class F>
    void Query(const Ray& ray, float maxDistance, F&& f) const {
        for (int e : unbounded) f(entries[size_t(e)].collider);
        glm::vec3 inv(ray.direction.x != 0 ? 1.0f / ray.direction.x : 0.0f,
                      ray.direction.y != 0 ? 1.0f / ray.direction.y : 0.0f,
                      ray.direction.z != 0 ? 1.0f / ray.direction.z : 0.0f);
        tree.Query(
            [&](const BoundsTree::Box& b) {
                return RayMeetsBox(ray, inv, b.lo, b.hi, maxDistance);
            },
            [&](int e) { f(entries[size_t(e)].collider); });
    }
};

}  // namespace

bool BoxCollider::WorldBounds(glm::vec3& lo, glm::vec3& hi) const {
    glm::mat4 m = transform()->localToWorldMatrix();
    glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    glm::vec3 half = size_ * 0.5f;
    glm::vec3 ext(0.0f);
    // Each local axis adds its absolute world reach. A unit box turned 45 degrees about y reaches
    // 0.707 * 0.5 twice along x, about 0.707 from its centre.
    for (int axis = 0; axis < 3; ++axis) ext += glm::abs(glm::vec3(m[axis])) * std::abs(half[axis]);
    lo = c - ext;
    hi = c + ext;
    // One infinite or NaN corner spoils the sum, so a single check covers all six values; the
    // collider then counts as having no box.
    return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z);
}

bool SphereCollider::WorldBounds(glm::vec3& lo, glm::vec3& hi) const {
    glm::vec3 c = transform()->TransformPoint(center());
    // Raycast squares the radius, so a negative one still hits; the absolute value keeps lo below
    // hi.
    float r = std::abs(WorldRadius());
    lo = c - glm::vec3(r);
    hi = c + glm::vec3(r);
    return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    World* w = World::CurrentOrNull();
    if (!w) return hits;
    BroadPhase& bp = w->Extension<BroadPhase>();
    bp.Refresh(*w);
    // Runs parallel to hits and gives the tie-break below its colliders.
    std::vector<Collider*> tested;
    bp.Query(ray, maxDistance, [&](Collider* c) {
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h)) {
            hits.push_back(std::move(h));
            tested.push_back(c);
        }
    });
    // Nearest first; equal distances in scene order.
    std::vector<size_t> idx(hits.size());
    // Sorting indices keeps the two lists matched and moves each hit, with its strings, just once.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        if (hits[a].distance != hits[b].distance) return hits[a].distance < hits[b].distance;
        return w->HierarchyBefore(tested[a], tested[b]);
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (size_t i : idx) out.push_back(std::move(hits[i]));
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    // Does the full cast and sort even for one hit; on a miss the caller's hit stays untouched.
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
