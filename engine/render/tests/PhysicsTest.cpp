/*
 * Checks ray casts against box and sphere colliders: which colliders take part, in what order hits
 * are listed, and what each hit carries. The tests place colliders with the fixture's helpers,
 * cast along an axis, and compare names and distances that can be worked out by hand. The last
 * test builds parent and child scales that cancel out, to show that a sphere's size comes from the
 * whole transform chain.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

class PhysicsTest : public testing::WorldTest {
protected:
    // The collider keeps its default size, one unit a side, so the scale is also the box's size in
    // world units. Angles are in degrees.
    GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 scale = glm::vec3(1),
                    glm::vec3 euler = glm::vec3(0)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        go->transform()->SetEulerAngles(euler);
        go->AddComponent<BoxCollider>();
        return go;
    }
    GameObject* Ball(const std::string& name, glm::vec3 pos, float radius) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    // Keeps the order of the hits, so comparing the result with a list checks both which objects
    // were hit and in what order.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.name);
        return out;
    }
};

struct OrderCase {
    const char* what;
    glm::vec3 origin, direction;
    std::vector<std::string> expected;
};

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    // Created out of order on purpose: the hit order must come from distance.
    Box("Far", {0, 0, 30});
    // From z -10 along +z the surfaces are met at distances 14.5 (Near), 21 (Middle), 29.5 (Wide)
    // and 39.5 (Far).
    Box("Near", {0, 0, 5});
    Ball("Middle", {0, 0, 12}, 1.0f);
    // Spans x -5 to 5, so its centre is far from where a ray along x enters it.
    Box("Wide", {0, 0, 20}, {10, 1, 1});
    // Turned by 45 degrees, its half width along x is about 0.71. It starts near x 5.29, clear of
    // the wide box's end at 5 and of the rays along z.
    Box("Turned", {6, 0, 20}, {1, 1, 1}, {0, 45, 0});
    Box("Off axis", {0, 5, 20});
    // The ray that starts at the centre of Middle expects no hit on that ball, only on what lies
    // beyond it.
    const OrderCase cases[] = {
        {"along +z", {0, 0, -10}, {0, 0, 1}, {"Near", "Middle", "Wide", "Far"}},
        {"along -z", {0, 0, 50}, {0, 0, -1}, {"Far", "Wide", "Middle", "Near"}},
        {"across the wide box", {-20, 0, 20}, {1, 0, 0}, {"Wide", "Turned"}},
        {"from inside the middle ball", {0, 0, 12}, {0, 0, 1}, {"Wide", "Far"}},
        {"upwards through the off-axis box", {0, -10, 20}, {0, 1, 0}, {"Wide", "Off axis"}},
        {"missing everything", {0, 0, -10}, {0, 0, -1}, {}},
    };
    for (const auto& c : cases) {
        auto hits = Physics::RaycastAll(Ray(c.origin, c.direction));
        EXPECT_EQ(Names(hits), c.expected) << c.what;
        // Checks the reported distances as well as the names. Equal distances are allowed, and
        // lists of fewer than two hits skip the loop.
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
}

TEST_F(PhysicsTest, HitCarriesPointDistanceNormalTagAndName) {
    // Scaled to 2 and centred at z 10, the box has its near face at z 9. The ray starts at z 0, so
    // distance and point.z are both 9, and the normal points back towards the origin.
    GameObject* go = Box("Table", {0, 0, 10}, {2, 2, 2});
    go->SetTag("PCTable");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject(), go);
    EXPECT_EQ(hit.tag, "PCTable");
    EXPECT_EQ(hit.name, "Table");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // The copies stay readable once the object is gone.
    Object::DestroyImmediate(go);
    // The object lookup gives null after the destruction instead of a stale pointer.
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.tag, "PCTable");
}

TEST_F(PhysicsTest, WhatTakesPartInACast) {
    GameObject* hidden = Box("Ghost", {0, 0, 5});
    // Only the renderer is switched off. The collider stays on, so the invisible box is still hit.
    hidden->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetEnabled(false);
    GameObject* off = Box("Disabled", {0, 0, 6});
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = Box("Child of inactive", {0, 0, 7});
    child->transform()->SetParent(parent->transform());
    // The child's own active flag is untouched; the inactive parent alone takes its collider out
    // of the cast.
    parent->SetActive(false);
    // Without a maximum distance the ray reaches this ball's surface at 999.5. With a limit of 100
    // the ball drops out.
    Ball("Small far", {0, 0, 1000}, 0.5f);

    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Ghost", "Small far"}));
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100.0f)),
              (std::vector<std::string>{"Ghost"}));
}

TEST_F(PhysicsTest, SphereKeepsItsTrueSizeUnderTurnsAndUnevenScales) {
    // A ball of radius 0.5 whose own flattening is undone by the turn and its parent's
    // stretch: it stands in the world as a ball of radius 0.5 in every case.
    struct SizeCase {
        const char* what;
        glm::vec3 parentScale, childScale, childEuler;
    };
    // In the second case the turn lays the child's z axis along the parent's x, so 0.01 times 100
    // gives 1. In the third the child's y axis lands on the parent's x, and 50 times 0.02 gives 1.
    const SizeCase cases[] = {
        {"plain", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
        {"flat child turned under a long parent", {100, 1, 1}, {1, 1, 0.01f}, {0, 90, 0}},
        {"long child turned under a thin parent", {0.02f, 1, 1}, {1, 50, 1}, {0, 0, 90}},
    };
    for (const auto& c : cases) {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({0, 0, 10});
        parent->transform()->SetLocalScale(c.parentScale);
        GameObject* ball = GameObject::Create("Ball");
        // With false the ball keeps its local position of zero and so sits at the parent's place,
        // z 10. The expected distance of 9.5 depends on this.
        ball->transform()->SetParent(parent->transform(), false);
        ball->transform()->SetLocalScale(c.childScale);
        ball->transform()->SetLocalEulerAngles(c.childEuler);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->SetRadius(0.5f);
        // Multiplying the scales axis by axis without the turn would give 100 on x in the second
        // case, and a radius of 50.
        EXPECT_NEAR(sphere->WorldRadius(), 0.5f, 1e-4f) << c.what;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << c.what;
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f) << c.what;
        // A ray that passes one unit beside the centre misses the ball.
        EXPECT_FALSE(Physics::Raycast(Ray({1, 0, 0}, {0, 0, 1}))) << c.what;
        EXPECT_FALSE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}))) << c.what;
        // Takes the ball with its parent, at once, so the next case's rays meet only their own
        // ball.
        Object::DestroyImmediate(parent);
    }
}

}  // namespace
}  // namespace rig
