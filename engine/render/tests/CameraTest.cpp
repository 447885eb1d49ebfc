/*
 * Checks the camera's conversions between world, screen and viewport space, first by going there
 * and back, then against positions worked out by hand. All tests build cameras through MakeCamera
 * on a 1280 x 720 screen, and the expected pixels depend on that size. The last test covers how
 * Camera::main() chooses and how a target texture replaces the screen size.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

class CameraTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        // The resolution is static state that outlives the test's world, so it is set back for the
        // tests that follow.
        Screen::SetResolution(1920, 1080);
        WorldTest::TearDown();
    }
    Camera* MakeCamera(bool ortho, glm::vec3 pos, glm::vec3 euler) {
        GameObject* go = GameObject::Create("Cam");
        // The tag makes each camera built here a candidate for Camera::main(); a test that wants
        // another kind must retag it.
        go->SetTag("MainCamera");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->SetOrthographic(ortho);
        c->SetOrthographicSize(6);
        return c;
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps)))
        << what << ": (" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << ","
        << b.z << ")";
}

struct RoundTrip {
    bool ortho;
    glm::vec3 camPos, camEuler, point;
};

TEST_F(CameraTest, WorldScreenWorldRoundTripsAndRaysPassThroughThePoint) {
    const RoundTrip cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}},   {false, {0, 0, -10}, {0, 0, 0}, {3, -2, 5}},
        {false, {4, 8, -6}, {35, -20, 0}, {1, 1, 1}}, {false, {0, 2, 0}, {10, 90, 15}, {9, 1, -3}},
        {true, {0, 0, -10}, {0, 0, 0}, {5, -4, 2}},   {true, {3, 10, 3}, {90, 0, 0}, {-2, 0, 7}},
        {true, {1, 2, 3}, {30, 45, 0}, {4, 4, 8}},
    };
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.ortho, c.camPos, c.camEuler);
        std::string what = std::string(c.ortho ? "ortho" : "persp") + " point " +
                           std::to_string(c.point.x) + "," + std::to_string(c.point.y);
        glm::vec3 s = cam->WorldToScreenPoint(c.point);
        // s.z is the depth in front of the camera. It must be positive, and it is what lets
        // ScreenToWorldPoint recover a single point from a pixel.
        ASSERT_GT(s.z, 0) << what;
        ExpectNear(cam->ScreenToWorldPoint(s), c.point, 1e-3f, what + " screen");
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(c.point)), c.point, 1e-3f,
                   what + " viewport");
        Ray ray = cam->ScreenPointToRay(s);
        // The direction has unit length, so this dot product is the distance along the ray to the
        // spot nearest the point; if the ray passes through the point, GetPoint(t) lands on it.
        float t = glm::dot(c.point - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(t), c.point, 1e-3f, what + " ray");
        // The ray starts on the near plane.
        EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane(), 1e-3f) << what;
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, KnownProjections) {
    Camera* persp = MakeCamera(false, {0, 0, -10}, {0, 0, 0});
    // Straight ahead is the centre; the top edge of a 60 degree view at depth d is d*tan(30).
    ExpectNear(persp->WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f, "centre");
    // At depth 10 this is about 5.77, which must land on y = 720; times 1280/720 it is about
    // 10.26, the right edge at x = 1280.
    float top = 10 * std::tan(glm::radians(30.0f));
    ExpectNear(persp->WorldToScreenPoint({0, top, 0}), {640, 720, 10}, 1e-2f, "top edge");
    ExpectNear(persp->WorldToScreenPoint({top * 1280 / 720.f, 0, 0}), {1280, 360, 10}, 1e-2f,
               "right edge");
    Object::DestroyImmediate(persp->gameObject());

    Camera* ortho = MakeCamera(true, {0, 0, -10}, {0, 0, 0});
    // Half the height is the orthographic size, whatever the depth.
    ExpectNear(ortho->WorldToScreenPoint({0, 6, 30}), {640, 720, 40}, 1e-2f, "ortho top");
    // Even the corner pixel looks along +z, since orthographic rays are parallel.
    ExpectNear(ortho->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1}, 1e-5f, "ortho ray");
}

TEST_F(CameraTest, MainCameraAndTargetTextureSize) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera(false, {}, {});
    other->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = MakeCamera(false, {}, {});
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->pixelWidth(), 1280);
    // From here the size comes from the texture, 128 x 64, giving an aspect of 2.
    cam->SetTargetTexture(std::make_shared<Texture>(128, 64));
    EXPECT_EQ(cam->pixelWidth(), 128);
    EXPECT_EQ(cam->pixelHeight(), 64);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // The untagged camera is still enabled, yet it must not step in as the main one.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace rig
