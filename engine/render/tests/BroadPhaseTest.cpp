// Ray casts through the broad phase against testing every collider, over random scenes
// that move, switch off and lose colliders between casts; and the 3D layer's per-type
// lists walked while their members are destroyed.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

// Builds a random tree of 300 objects, then for 40 rounds casts 25 rays and makes eight random
// edits, comparing Physics::RaycastAll with BruteForce hit by hit. The edits come after the casts
// of a round, so the next round sees whether the broad phase followed them. The typed test further
// down is separate: it walks the world's list of one component type while the callback destroys
// and adds members of that list.
class BroadPhaseTest : public testing::WorldTest {};

// The algorithm the broad phase replaces: every enabled collider in scene order, then a
// stable sort by distance.
std::vector<RaycastHit> BruteForce(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        RaycastHit h;
        // Only a successful cast is kept, so whatever a miss leaves in h is never read.
        if (c->Raycast(ray, maxDistance, h)) hits.push_back(std::move(h));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

TEST_F(BroadPhaseTest, HitsAndTheirOrderEqualTestingEveryCollider) {
    // The fixed seed gives the same number sequence on each run, so a failing round and ray can be
    // reproduced with the same standard library.
    std::mt19937 rng(11);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Gives an index from 0 to n - 1. n must not be 0, because n - 1 would wrap around; that is
    // why the parent choice below tests objects.empty() first.
    auto pick = [&](size_t n) {
        return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    std::vector<Ref<Collider>> colliders;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        Transform* parent = nullptr;
        // About one object in three hangs under an earlier one, so a later move, switch or
        // destruction can affect a whole subtree.
        if (!objects.empty() && pick(3) == 0) parent = objects[pick(objects.size())]->transform();
        GameObject* go = GameObject::Create("C" + std::to_string(i), parent);
        go->transform()->SetLocalPosition({u(-10, 10), u(-3, 3), u(-10, 10)});
        go->transform()->SetLocalEulerAngles({u(0, 360), u(0, 360), u(0, 360)});
        // A different scale per axis under a rotated parent can shear the child's world matrix, a
        // harder case for bounds than plain rotation.
        go->transform()->SetLocalScale({u(0.3f, 2), u(0.3f, 2), u(0.3f, 2)});
        objects.push_back(go);
        if (pick(2) == 0) {
            auto* b = go->AddComponent<BoxCollider>();
            b->SetSize({u(0.2f, 2), u(0.2f, 2), u(0.2f, 2)});
            b->SetCenter({u(-0.5f, 0.5f), 0, 0});
            colliders.emplace_back(b);
        } else {
            auto* s = go->AddComponent<SphereCollider>();
            s->SetRadius(u(0.2f, 1.5f));
            colliders.emplace_back(s);
        }
        // Twins at the same place: equal distances, which keep scene order.
        if (i % 25 == 0) {
            GameObject* twin = GameObject::Create("Twin" + std::to_string(i));
            twin->transform()->SetPosition(go->transform()->position());
            twin->AddComponent<SphereCollider>()->SetRadius(1.0f);
            go->AddComponent<SphereCollider>()->SetRadius(1.0f);
        }
    }
    // Distances are compared exactly, without a tolerance: the broad phase may choose which
    // colliders to test but must not change the result of a test.
    auto same = [](const std::vector<RaycastHit>& a, const std::vector<RaycastHit>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].collider != b[i].collider || a[i].distance != b[i].distance) return false;
        return true;
    };
    int hits = 0;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 25; ++k) {
            glm::vec3 origin{u(-15, 15), u(-5, 5), u(-15, 15)};
            // Every fifth ray runs straight along +z, with two direction components exactly zero,
            // which the random directions practically never produce.
            glm::vec3 dir =
                k % 5 == 0 ? glm::vec3(0, 0, 1) : glm::vec3(u(-1, 1), u(-1, 1), u(-1, 1));
            Ray ray(origin, dir);
            // Every third ray has a limited length, so both bounded and endless casts are
            // compared; k = 0 and k = 15 are also axis rays.
            float maxDistance = k % 3 == 0 ? u(1, 20) : Physics::Infinity;
            auto broad = Physics::RaycastAll(ray, maxDistance);
            ASSERT_TRUE(same(broad, BruteForce(ray, maxDistance)))
                << "round " << round << " ray " << k;
            hits += int(broad.size());
        }
        // Between rounds: move, resize, switch off, switch on and destroy some.
        for (int e = 0; e < 8; ++e) {
            GameObject* go = objects[pick(objects.size())];
            // Entries of destroyed objects are null, and an edit that picks one is simply lost.
            if (!go) continue;
            switch (pick(5)) {
                case 0:
                    go->transform()->SetLocalPosition({u(-10, 10), u(-3, 3), u(-10, 10)});
                    break;
                case 1:
                    // Two separate tests, not an else: a box object that got a twin also carries a
                    // sphere collider.
                    if (auto* b = go->GetComponent<BoxCollider>()) b->SetSize({u(0.2f, 3), 1, 1});
                    if (auto* s = go->GetComponent<SphereCollider>()) s->SetRadius(u(0.2f, 2));
                    break;
                case 2:
                    if (auto* c = go->GetComponent<Collider>()) c->SetEnabled(!c->enabled());
                    break;
                case 3:
                    go->SetActive(!go->activeSelf());
                    break;
                case 4:
                    // Destruction is one edit in five times one in three, so of the 320 edits
                    // about 21 at most are expected to destroy something, and the scene stays well
                    // filled.
                    if (pick(3) == 0) {
                        // Descendants go with their parent, so their entries must be cleared
                        // first, while the hierarchy can still be asked; clearing after the
                        // destruction would read dead objects.
                        for (auto& o : objects)
                            if (o && o->transform()->IsChildOf(go->transform()) && o != go)
                                o = nullptr;
                        std::replace(objects.begin(), objects.end(), go,
                                     static_cast<GameObject*>(nullptr));
                        Object::DestroyImmediate(go);
                    }
                    break;
            }
        }
    }
    // Two empty hit lists also count as equal, so without this check all 1000 casts could miss and
    // the test would still pass.
    EXPECT_GT(hits, 200) << "the rays met colliders";
}

template <class T>
class RegistryWalkTest : public testing::WorldTest {};
using Kinds = ::testing::Types<Camera, BoxCollider, Collider, MeshRenderer, SpriteRenderer, Light,
                               Outline, PaintableTexture>;
TYPED_TEST_SUITE(RegistryWalkTest, Kinds);

TYPED_TEST(RegistryWalkTest, DestroyingDuringAWalkSkipsWhatWent) {
    using Added = std::conditional_t<std::is_same_v<TypeParam, Collider>, BoxCollider, TypeParam>;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 30; ++i) {
        objects.push_back(GameObject::Create(std::to_string(i)));
        objects.back()->template AddComponent<Added>();
    }
    // The fixture is a dependent base in a typed test, so its members are reached through this->.
    World& w = *this->world;
    ASSERT_EQ(w.template EnabledCount<TypeParam>(), 30u);
    std::vector<std::string> visited;
    // Visiting 0 destroys object 1, then component 0, and adds a "new" one; the walk must go on at
    // 2, then 4, up to 28. Components added on the way must not be visited: std::stoi would throw
    // on the name "new".
    w.template ForEachEnabled<TypeParam>([&](TypeParam* c) {
        visited.push_back(c->name());
        int i = std::stoi(c->name());
        if (i + 1 < 30) Object::DestroyImmediate(objects[size_t(i + 1)]);
        Object::DestroyImmediate(c);  // the component itself
        GameObject::Create("new")->template AddComponent<Added>();
    });
    std::vector<std::string> expected;
    for (int i = 0; i < 30; i += 2) expected.push_back(std::to_string(i));
    EXPECT_EQ(visited, expected);
    // The 15 visits each added one component, and the 30 first ones are gone: 15 by their own
    // visit, 15 with their neighbour's.
    EXPECT_EQ(w.template EnabledCount<TypeParam>(), 15u);
    for (TypeParam* c : w.template Enabled<TypeParam>()) EXPECT_EQ(c->name(), "new");
}

}  // namespace
}  // namespace rig
