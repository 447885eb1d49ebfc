// The primitive meshes: the closed ones (box, cylinder, sphere) wind every triangle
// counter-clockwise seen from outside, which the renderer relies on when it skips the faces
// turned away from the camera.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace {

TEST(MeshTest, ClosedPrimitivesFaceOutward) {
    for (auto type :
         {rig::PrimitiveType::Box, rig::PrimitiveType::Cylinder, rig::PrimitiveType::Sphere}) {
        auto mesh = rig::Mesh::Primitive(type);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        int inward = 0, degenerate = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            glm::vec3 a = mesh->vertices[mesh->indices[i]].position;
            glm::vec3 b = mesh->vertices[mesh->indices[i + 1]].position;
            glm::vec3 c = mesh->vertices[mesh->indices[i + 2]].position;
            glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-7f) {
                ++degenerate;
                continue;
            }
            // Every primitive is centred on the origin and convex.
            if (glm::dot(n, (a + b + c) / 3.0f) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << mesh->name;
        EXPECT_LT(degenerate, int(mesh->indices.size() / 3)) << mesh->name;
    }
}

}  // namespace
