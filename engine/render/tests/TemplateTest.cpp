/*
 * Checks that JSON templates build the 3D components with the values given, and that a bad mesh
 * value is reported without losing the template. Each test installs the template system and
 * registers the render components, parses the JSON into a template, and then instantiates it. The
 * checks run on the copies, since those are what a scene works with. The report collects the
 * errors found on the way.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

using TemplateTest = testing::WorldTest;

TEST_F(TemplateTest, ThreeDimensionalPartsComeFromTemplates) {
    Templates::Install();
    // Comes before FromJson, so that type names such as "MeshRenderer" are known when the JSON is
    // read.
    RegisterRenderComponents();
    // Mesh and light type are given as numbers here: 1 is the cylinder for the mesh and the point
    // light for the light. The other test also gives meshes by name.
    auto doc = nlohmann::ordered_json::parse(R"({
      "name": "Case",
      "transform": {"position": [0, 0, 5]},
      "components": [
        {"type": "MeshRenderer", "mesh": 1, "colors": ["#FF0000", "#00FF0080"]},
        {"type": "BoxCollider", "size": [2, 3, 4], "center": [0, 1, 0]},
        {"type": "PaintableTexture", "width": 64, "height": 32},
        {"type": "Outline", "outlineColor": "yellow", "outlineWidth": 2}
      ],
      "children": [
        {"name": "Cup", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "MeshRenderer"}]},
        {"name": "Lamp", "transform": {},
         "components": [{"type": "Light", "lightType": 1, "intensity": 2, "range": 4}]},
        {"name": "Eye", "transform": {},
         "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6}]}
      ]
    })");
    LoadReport report;
    GameObject* tmpl = Templates::FromJson(doc, "test", &report);
    ASSERT_NE(tmpl, nullptr);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();

    GameObject* a = GameObject::Instantiate(tmpl);
    GameObject* b = GameObject::Instantiate(tmpl);
    auto* r = a->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // Compares mesh pointers, which works because Primitive hands out the same mesh for the same
    // type.
    EXPECT_EQ(r->mesh(), Mesh::Primitive(PrimitiveType::Cylinder));
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0]->color(), Color::red());
    // The second colour ends in 80, an alpha of 128 out of 255, and that alone makes its material
    // transparent.
    EXPECT_EQ(r->sharedMaterials()[1]->renderingMode(), RenderingMode::Transparent);
    // Each copy has its own materials.
    EXPECT_NE(r->sharedMaterials()[0], b->GetComponent<MeshRenderer>()->sharedMaterials()[0]);
    // The cup's renderer names no mesh and so gets the box.
    EXPECT_EQ(a->transform()->Find("Cup")->gameObject()->GetComponent<MeshRenderer>()->mesh(),
              Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(a->GetComponent<BoxCollider>()->size(), glm::vec3(2, 3, 4));
    EXPECT_EQ(a->GetComponent<PaintableTexture>()->texture()->width(), 64);
    EXPECT_FLOAT_EQ(a->GetComponent<Outline>()->outlineWidth(), 2);
    auto* light = a->transform()->Find("Lamp")->gameObject()->GetComponent<Light>();
    EXPECT_EQ(light->type(), LightType::Point);
    EXPECT_FLOAT_EQ(light->range(), 4);
    EXPECT_TRUE(a->transform()->Find("Eye")->gameObject()->GetComponent<Camera>()->orthographic());

    // The colliders work where the copy stands: the box spans y -0.5..2.5 around z 5.
    auto hits = Physics::RaycastAll(Ray({0, 2, 0}, {0, 0, 1}));
    ASSERT_FALSE(hits.empty());
    // The box is 4 deep around z 5, so its front is at z 3. The ray at y 2 meets it only because
    // the centre is raised by 1; otherwise the top would be at 1.5. Both copies stand in the same
    // place, so either may come first.
    EXPECT_NEAR(hits.front().distance, 3.0f, 1e-4f);

    // A live copy, recoloured, copies with its current materials.
    r->SetColor(0, Color::blue());
    // The copy is made from a, not from the template, so it must be blue and not the template's
    // red.
    GameObject* c = GameObject::Instantiate(a);
    EXPECT_EQ(c->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color(), Color::blue());
}

// The mesh names one of the primitive meshes, by name or number; anything else is reported
// like any other bad value and the renderer keeps its box.
TEST_F(TemplateTest, AMeshOutsideThePrimitivesIsRefused) {
    Templates::Install();
    RegisterRenderComponents();
    // The mesh is JSON text pasted in as it stands, which is why names carry their own quotes.
    // This also allows numbers no int can hold: 18446744073709551615 is the largest unsigned
    // 64-bit value and would turn into -1 if read as signed.
    const struct {
        const char* mesh;
        PrimitiveType built;  // the renderer's mesh afterwards
        bool refused;
    } cases[] = {
        {"3", PrimitiveType::Sphere, false},
        {"\"Plane\"", PrimitiveType::Plane, false},
        {"4", PrimitiveType::Box, true},
        {"1000000", PrimitiveType::Box, true},
        {"-1", PrimitiveType::Box, true},
        {"4294967297", PrimitiveType::Box, true},  // 1 once cut to 32 bits
        {"18446744073709551615", PrimitiveType::Box, true},
        {"\"Cone\"", PrimitiveType::Box, true},
        {"2.5", PrimitiveType::Box, true},
    };
    for (const auto& c : cases) {
        // Adds the mesh text to every failure message from this pass of the loop.
        SCOPED_TRACE(c.mesh);
        const std::string text =
            std::string(R"({"name": "M", "components": [{"type": "MeshRenderer", "mesh": )") +
            c.mesh + "}]}";
        LoadReport report;
        GameObject* tmpl = Templates::FromJson(Json::parse(text), "Prefabs/M", &report);
        // A bad value is an error in the report, not a reason to drop the template.
        ASSERT_NE(tmpl, nullptr);
        if (c.refused) {
            // Stops here if the count is wrong, since the next check reads the first error.
            ASSERT_EQ(report.errors.size(), 1u);
            // The message leads from the template's path to the object, the component and the
            // field, so the bad value can be found in the data.
            EXPECT_EQ(report.errors[0],
                      "Prefabs/M: M/MeshRenderer.mesh: expected an enumeration value (its name or "
                      "number)");
        } else {
            EXPECT_TRUE(report.errors.empty()) << report.errors.front();
        }
        GameObject* copy = GameObject::Instantiate(tmpl);
        // Holds for both kinds of row: a refused value leaves the box, an accepted one gives the
        // mesh it names.
        EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh(), Mesh::Primitive(c.built));
    }
}

}  // namespace
}  // namespace rig
