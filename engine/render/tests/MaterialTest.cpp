/*
 * Checks that a renderer's materials are its own after a copy, that blend mode, queue and depth
 * writing are worked out from raw properties and keywords, and that a mesh's surface lookup agrees
 * with its vertices. The renderer test goes through game objects in the fixture's world. The blend
 * tests change a bare material and read back the derived state. The mesh test feeds each vertex's
 * position to the lookup and compares the answer with the coordinates stored in that vertex.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

using MaterialTest = testing::WorldTest;

TEST_F(MaterialTest, RecolouringOneCopyLeavesTheOthersAlone) {
    auto body = std::make_shared<Material>("Body", Color::white());
    auto gradient = std::make_shared<Material>("Gradient");
    gradient->SetGradient(Gradient{Color::blue(), Color::red()});
    GameObject* original = GameObject::Create("Case");
    auto* r = original->AddComponent<MeshRenderer>(PrimitiveType::Box);
    // One material fills both slots, so a write to slot 1 that reached the shared object would
    // also show in body and in the original renderer.
    r->SetMaterials({body, body});
    GameObject* copy = GameObject::Instantiate(original);
    auto* rc = copy->GetComponent<MeshRenderer>();

    // The first argument is a slot index. With two slots, 1 is the last valid one, and 2 below
    // must return false.
    ASSERT_TRUE(rc->SetColor(1, Color::green()));
    EXPECT_EQ(rc->sharedMaterials()[1]->color(), Color::green());
    EXPECT_EQ(r->sharedMaterials()[1]->color(), Color::white());
    EXPECT_EQ(body->color(), Color::white());
    EXPECT_FALSE(rc->SetColor(2, Color::green()));

    // Read, replace a slot with the shared gradient, write back.
    auto mats = rc->materials();
    // mats is a local list, so the renderer sees the new slot only after SetMaterials.
    mats[0] = gradient;
    rc->SetMaterials(mats);
    // Compares pointers: the renderer holds the very gradient object it was given, not a clone of
    // it.
    EXPECT_EQ(rc->sharedMaterials()[0], gradient);
    EXPECT_EQ(rc->sharedMaterials()[1]->color(), Color::green());
}

TEST_F(MaterialTest, BlendStateFollowsPropertiesAndKeywords) {
    struct Case {
        const char* what;
        std::function<void(Material&)> change;
        RenderingMode mode;
        int queue;
        bool zWrite;
    };
    // Each row changes a fresh material in one way. The keyword row turns transparent with queue
    // 3000 yet still writes depth, unlike the mode row, which sets all three.
    const Case cases[] = {
        {"new", [](Material&) {}, RenderingMode::Opaque, 2000, true},
        {"mode", [](Material& m) { m.SetRenderingMode(RenderingMode::Transparent); },
         RenderingMode::Transparent, 3000, false},
        {"properties",
         [](Material& m) {
             // No mode is set here: the two blend factors alone must make the material read as
             // Transparent.
             m.SetInt("_SrcBlend", 5);
             m.SetInt("_DstBlend", 10);
             m.SetInt("_ZWrite", 0);
             m.SetRenderQueue(3000);
         },
         RenderingMode::Transparent, 3000, false},
        {"premultiplied keyword", [](Material& m) { m.EnableKeyword("_ALPHAPREMULTIPLY_ON"); },
         RenderingMode::Transparent, 3000, true},
        {"back to opaque",
         [](Material& m) {
             // Going transparent first gives the second call something to undo: the queue returns
             // from 3000 to 2000 and depth writing comes back on.
             m.SetRenderingMode(RenderingMode::Transparent);
             m.SetRenderingMode(RenderingMode::Opaque);
         },
         RenderingMode::Opaque, 2000, true},
    };
    for (const auto& c : cases) {
        Material m;
        c.change(m);
        EXPECT_EQ(m.renderingMode(), c.mode) << c.what;
        EXPECT_EQ(m.renderQueue(), c.queue) << c.what;
        EXPECT_EQ(m.zWrite(), c.zWrite) << c.what;
    }
}

TEST(MaterialState, PropertiesReadBackAsSetWhateverTheirName) {
    Material m;
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    m.SetInt("_Glossiness", 7);
    m.SetInt("_SrcBlend", 42);  // outside the factors: kept, read as the default factor
    m.SetInt("_DstBlend", -3);
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.GetInt("_Glossiness"), 7);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 42);
    EXPECT_EQ(m.GetInt("_DstBlend"), -3);
    // The raw 42 and -3 are still stored, but the factors fall back to One and Zero, so the mode
    // stays Opaque.
    EXPECT_EQ(m.srcBlend(), BlendFactor::One);
    EXPECT_EQ(m.dstBlend(), BlendFactor::Zero);
    EXPECT_EQ(m.renderingMode(), RenderingMode::Opaque);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));

    // A copy carries the resolved state; changing it leaves the original alone.
    Material copy = m;
    // No queue was ever set on m or copy, so the 3000 below comes from the keyword alone.
    copy.EnableKeyword("_ALPHABLEND_ON");
    copy.DisableKeyword("_EMISSION");
    EXPECT_EQ(copy.renderingMode(), RenderingMode::Transparent);
    EXPECT_EQ(copy.renderQueue(), 3000);  // the default queue follows the blend state
    EXPECT_EQ(m.renderingMode(), RenderingMode::Opaque);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION"));
}

TEST(MeshTest, SurfaceTextureCoordinatesMatchTheVertices) {
    for (auto type : {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Plane,
                      PrimitiveType::Sphere}) {
        auto mesh = Mesh::Primitive(type);
        ASSERT_FALSE(mesh->vertices.empty());
        // Counts the vertices that were not skipped, so the test cannot pass by skipping nearly
        // all of them.
        int checked = 0;
        for (const Vertex& v : mesh->vertices) {
            // Poles and the longitude seam have two valid coordinates; skip them.
            if (type == PrimitiveType::Sphere &&
                (std::abs(v.normal.y) > 0.99f || v.uv.x < 1e-4f || v.uv.x > 1 - 1e-4f))
                continue;
            if (type == PrimitiveType::Cylinder && (v.uv.x < 1e-4f || v.uv.x > 1 - 1e-4f)) continue;
            // Step a hair towards the middle of the vertex's face, so edges and corners
            // belong to the face the vertex was made for.
            glm::vec3 anchor = v.position;
            // The normal times 0.5 is the centre of the unit box's face: (0, 0, 1) gives (0, 0,
            // 0.5). Plane and sphere vertices keep their own position as anchor and are not moved.
            if (type == PrimitiveType::Box) anchor = v.normal * 0.5f;
            // A normal with small y marks the side, where the step goes up or down towards
            // mid-height. Otherwise the vertex is on a cap and steps towards the cap's centre.
            if (type == PrimitiveType::Cylinder)
                anchor = std::abs(v.normal.y) < 0.5f ? glm::vec3(v.position.x, 0, v.position.z)
                                                     : glm::vec3(0, v.position.y, 0);
            // The step is a thousandth of the way to the anchor. If u goes from 0 at a corner to
            // 0.5 at the centre, it shifts by 0.0005, well within the 0.002 allowed below.
            auto uv = mesh->UVAt(v.position + (anchor - v.position) * 1e-3f);
            ASSERT_TRUE(uv.has_value());
            EXPECT_NEAR(uv->x, v.uv.x, 2e-3f) << mesh->name << " vertex " << checked;
            EXPECT_NEAR(uv->y, v.uv.y, 2e-3f) << mesh->name << " vertex " << checked;
            ++checked;
        }
        EXPECT_GT(checked, 3) << mesh->name;
    }
}

}  // namespace
}  // namespace rig
