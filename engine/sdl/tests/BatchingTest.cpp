// The batched, culled, sorted drawing against every object drawn on its own, the skipped
// back faces against every face drawn, and camera textures copied back only while shown and
// changed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Paint.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/tests/WindowWorldTest.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rig {
namespace {

// Most tests here draw the same scene twice, once with a renderer shortcut on and once with it
// off, and compare the two pictures pixel by pixel. A switch that is turned off is turned on again
// before the pictures are judged.
class BatchingTest : public testing::WindowWorldTest {};

// Builds a scene that mixes objects able to share a batch with ones that cannot, then draws it
// with batching on and off. Both pictures come from the same unmoving world, so any difference is
// due to the way of drawing.
TEST_F(BatchingTest, BatchedFrameMatchesObjectsDrawnOneByOne) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -14});
    cam->transform()->SetEulerAngles({20, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({2, 3, 0});
    auto* point = lamp->AddComponent<Light>();
    point->SetType(LightType::Point);
    point->SetRange(8);

    std::shared_ptr<Material> mats[3] = {std::make_shared<Material>("R", Color(0.9f, 0.3f, 0.2f)),
                                         std::make_shared<Material>("G", Color(0.2f, 0.8f, 0.3f)),
                                         std::make_shared<Material>("B", Color(0.2f, 0.3f, 0.9f))};
    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere,
                                    PrimitiveType::Cylinder, PrimitiveType::Plane};
    // Overlapping rows, some far outside the view (culled), under a parent that turns.
    GameObject* group = GameObject::Create("Group");
    group->transform()->SetEulerAngles({0, 10, 0});
    // Ten rows of 24. Box 50 stands in column 2 of row 2: x is 2 * 0.7 - 8 = -6.6, z is 1.8 and
    // its height 0.6 + 0.15 = 0.75. Box 34 is a multiple of 17, so its x moves from -1 to 59.
    for (int i = 0; i < 240; ++i) {
        GameObject* box = GameObject::Create("Box", group->transform());
        float x = float(i % 24) * 0.7f - 8.0f, z = float(i / 24) * 0.9f;
        if (i % 17 == 0) x += 60.0f;  // out of view
        // Heights all differ a little: coplanar faces would leave the winner to the order.
        box->transform()->SetLocalPosition({x, float(i % 3) * 0.3f + float(i) * 0.003f, z});
        box->transform()->SetLocalEulerAngles({0, float(i * 23 % 360), 0});
        // The shape changes with each box and the material after every fourth, so all twelve
        // pairings of shape and material come up.
        auto* r = box->AddComponent<MeshRenderer>(shapes[i % 4]);
        // Equal colours in separate materials share a batch; some own copies recoloured.
        auto m = mats[(i / 4) % 3];
        // Cloning first keeps the recolouring away from the boxes that share the original. Box 7
        // gets a separate copy of equal colour, box 14 a yellow one.
        if (i % 7 == 0) {
            m = m->Clone();
            if (i % 14 == 0) m->SetColor(Color(0.9f, 0.9f, 0.2f));
        }
        r->SetMaterial(m);
    }
    // Objects drawn on their own: two slots, an outline, a transparent one in front.
    GameObject* two = GameObject::Create("Two slots");
    two->transform()->SetPosition({-3, 2, 1});
    // Half-transparent white in the second slot, so the box is drawn with an opaque and a blended
    // material, and the order of the two shows in the picture.
    auto overlay = std::make_shared<Material>("Over", Color(1, 1, 1, 0.5f));
    overlay->SetRenderingMode(RenderingMode::Transparent);
    two->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterials({mats[0], overlay});
    GameObject* outlined = GameObject::Create("Outlined");
    outlined->transform()->SetPosition({3, 2, 1});
    outlined->AddComponent<MeshRenderer>(PrimitiveType::Sphere)->SetMaterial(mats[2]);
    outlined->AddComponent<Outline>()->SetOutlineColor(Color::green());
    GameObject* glass = GameObject::Create("Glass");
    glass->transform()->SetPosition({0, 1, -4});
    glass->transform()->SetLocalScale({3, 2, 0.2f});
    auto glassMat = std::make_shared<Material>("Glass", Color(0.5f, 0.8f, 1.0f, 0.4f));
    glassMat->SetRenderingMode(RenderingMode::Transparent);
    glass->AddComponent<MeshRenderer>(PrimitiveType::Box)->SetMaterial(glassMat);

    Frames(2);
    auto batched = window->renderer().ReadScreen();
    window->renderer().SetBatching(false);
    // Frames are drawn again after the switch, since ReadScreen would otherwise still return the
    // batched picture.
    Frames(2);
    auto single = window->renderer().ReadScreen();
    window->renderer().SetBatching(true);
    // For looking at a failure by eye: the variable's value is the start of the file names, so
    // "out/a" gives "out/a-batched.png" and "out/a-single.png". The files are written before the
    // comparison, so they exist when it fails.
    if (const char* keep = std::getenv("RIGSMITH_KEEP_BATCH_SHOTS")) {
        Png::Write(std::string(keep) + "-batched.png", *batched);
        Png::Write(std::string(keep) + "-single.png", *single);
    }

    int differing = 0, coloured = 0;
    for (int y = 0; y < batched->height(); ++y)
        for (int x = 0; x < batched->width(); ++x) {
            Color a = batched->GetPixel(x, y), b = single->GetPixel(x, y);
            float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // The largest difference of the three channels counts, on a scale of 255. A difference
            // of 12 or less passes as rounding; beyond it not one pixel may differ.
            if (d * 255 > 12) ++differing;
            if (std::abs(a.r - a.b) > 0.2f || std::abs(a.g - a.b) > 0.2f) ++coloured;
        }
    EXPECT_EQ(differing, 0);
    // Two empty grey pictures would agree as well, so over a tenth of the pixels must have a clear
    // colour.
    EXPECT_GT(coloured, batched->width() * batched->height() / 10) << "the scene was drawn";
}

// The programs made for a material's features and the pass's lights draw what the general
// program draws: every feature (texture, paint, gradient, outline, sprite, transparency)
// under each arrangement of lights.
TEST_F(BatchingTest, SpecialisedProgramsMatchTheGeneralOne) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 3, -9});
    cam->transform()->SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.1f, 0.15f));

    auto checker = std::make_shared<Texture>(8, 8, "Checker");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker->SetPixel(x, y, (x + y) % 2 ? Color(1, 0.8f, 0.2f) : Color(0.2f, 0.4f, 1));
    auto plain = std::make_shared<Material>("Plain", Color(0.8f, 0.3f, 0.3f));
    auto textured = std::make_shared<Material>("Textured", Color::white());
    textured->SetMainTexture(checker);
    auto graded = std::make_shared<Material>("Graded", Color::white());
    graded->SetGradient(Gradient{Color(0.1f, 0.6f, 0.2f), Color(0.9f, 0.9f, 0.3f)});
    auto glassy = std::make_shared<Material>("Glassy", Color(0.4f, 0.7f, 1.0f, 0.5f));
    glassy->SetRenderingMode(RenderingMode::Transparent);
    auto place = [](const char* name, glm::vec3 at, PrimitiveType shape,
                    std::shared_ptr<Material> m) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles({20, 35, 0});
        go->AddComponent<MeshRenderer>(shape)->SetMaterial(std::move(m));
        return go;
    };
    place("Plain", {-3, 0, 0}, PrimitiveType::Sphere, plain);
    place("Textured", {-1, 0, 0}, PrimitiveType::Box, textured);
    // Shares its material with the unpainted box beside it, so the paint has to come from the
    // object's own component and must not show on the neighbour.
    GameObject* painted = place("Painted", {1, 0, 0}, PrimitiveType::Box, textured);
    painted->AddComponent<PaintableTexture>(60, 40)->PaintAt({5.0f / 6.0f, 0.75f},
                                                             Brush{Color::red(), 6});
    place("Graded", {3, 0, 0}, PrimitiveType::Cylinder, graded);
    place("Outlined", {-2, 2, 0}, PrimitiveType::Box, plain)
        ->AddComponent<Outline>()
        ->SetOutlineColor(Color::green());
    place("Glass", {0, 1, -2}, PrimitiveType::Box, glassy)
        ->transform()
        ->SetLocalScale({4, 1.5f, 0.2f});
    // The sprite is handed over by address; declared at the level of the test, it outlives every
    // frame drawn here. Its 8 pixels at 8 pixels per unit make it one unit wide.
    Sprite sprite{"Checker", "", checker, 8, 8};
    GameObject* badge = GameObject::Create("Badge");
    badge->transform()->SetPosition({2, 2.2f, 0});
    auto* sr = badge->AddComponent<SpriteRenderer>();
    sr->SetSprite(&sprite);
    sr->SetPixelsPerUnit(8);

    struct LightCase {
        const char* what;
        std::vector<LightType> lights;
    };
    // The last case puts the lamp between two suns, so a program that expects lights sorted by
    // type would be caught out by their order.
    const LightCase cases[] = {
        {"no light", {}},
        {"one sun", {LightType::Directional}},
        {"a sun and a lamp", {LightType::Directional, LightType::Point}},
        {"a lamp between two suns",
         {LightType::Directional, LightType::Point, LightType::Directional}},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> lights;
        // Each light gets its own place and direction, so that swapped lights would change the
        // picture: the first stands at x = -2 turned to (40, -30), the third at x = 2 turned to
        // (60, 110).
        for (size_t i = 0; i < c.lights.size(); ++i) {
            GameObject* go = GameObject::Create("Light");
            go->transform()->SetPosition({float(i) * 2 - 2, 3, -2});
            go->transform()->SetEulerAngles({40 + float(i) * 10, float(i) * 70 - 30, 0});
            auto* l = go->AddComponent<Light>();
            l->SetType(c.lights[i]);
            l->SetRange(9);
            lights.push_back(go);
        }
        Frames(2);
        auto specialised = window->renderer().ReadScreen();
        // This switch also selects the general program, which makes the second picture the
        // reference.
        window->renderer().SetBatching(false);
        Frames(2);
        auto general = window->renderer().ReadScreen();
        window->renderer().SetBatching(true);
        int differing = 0, lit = 0;
        for (int y = 0; y < specialised->height(); ++y)
            for (int x = 0; x < specialised->width(); ++x) {
                Color a = specialised->GetPixel(x, y), b = general->GetPixel(x, y);
                float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                // Tighter than the batching test: a channel may be off by 3 of 255 at most.
                if (d * 255 > 3) ++differing;
                // The background's channels add up to 0.35, well under 0.9, so bare background is
                // not counted as lit.
                if (a.r + a.g + a.b > 0.9f) ++lit;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, specialised->width() * specialised->height() / 20) << "the scene was drawn";
        // Removed at once, so the next case starts with none of these lights.
        for (GameObject* go : lights) Object::DestroyImmediate(go);
    }
}

// Lights summed at the vertices (suns on flat faces, far point lights on small flat parts)
// draw what the general program draws at every pixel; a point light near a flat part, on a
// large one or on a round one stays per pixel.
TEST_F(BatchingTest, LightsSummedAtTheVerticesMatchThePixels) {
    // The counts are those of frames whose views are drawn, not shown from the kept picture.
    window->renderer().SetViewReuse(false);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -12});
    cam->transform()->SetEulerAngles({25, 0, 0});
    cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.1f, 0.1f, 0.15f));
    auto mat = [](Color c) { return std::make_shared<Material>("M", c); };
    // The turn follows from the position, so the parts face the lights at different angles: one at
    // x = -4 is turned by -80 degrees.
    auto add = [&](PrimitiveType type, glm::vec3 pos, glm::vec3 scale, Color c) {
        GameObject* go = GameObject::Create("Shape");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        go->transform()->SetEulerAngles({0, pos.x * 20, 0});
        go->AddComponent<MeshRenderer>(type)->SetMaterial(mat(c));
    };
    add(PrimitiveType::Box, {0, -0.5f, 4}, {24, 1, 20}, Color(0.6f, 0.5f, 0.4f));  // floor
    // Two rows of six small parts, every third one a sphere. Part 8 is a sphere at x = 2 * 1.6 - 4
    // = -0.8 and z = 2. The spheres are the round parts on which a point light has to stay per
    // pixel.
    for (int i = 0; i < 12; ++i) {
        const float x = float(i % 6) * 1.6f - 4.0f, z = float(i / 6) * 2.0f;
        add(i % 3 == 2 ? PrimitiveType::Sphere : PrimitiveType::Box, {x, 0.3f, z},
            {0.4f, 0.6f, 0.4f}, Color(0.2f + 0.06f * float(i), 0.8f, 0.3f));
    }
    struct LightCase {
        const char* what;
        bool sun;
        glm::vec3 lamp;
        float range;
        bool lampAtVertices;
    };
    // The first two lamps hang 40 units up with a range of 120, so their light hardly varies
    // across a small part. The last hangs 1.5 units up with a range of 6, where it varies too much
    // to be summed at the corners.
    const LightCase cases[] = {
        {"a far, wide lamp", false, {0, 40, 2}, 120, true},
        {"a sun and a far, wide lamp", true, {0, 40, 2}, 120, true},
        {"a sun and a lamp among the parts", true, {0, 1.5f, 1}, 6, false},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> lights;
        if (c.sun) {
            lights.push_back(GameObject::Create("Sun"));
            lights.back()->transform()->SetEulerAngles({50, -30, 0});
            lights.back()->AddComponent<Light>()->SetIntensity(0.8f);
        }
        lights.push_back(GameObject::Create("Lamp"));
        lights.back()->transform()->SetPosition(c.lamp);
        auto* lamp = lights.back()->AddComponent<Light>();
        lamp->SetType(LightType::Point);
        lamp->SetRange(c.range);
        Frames(2);
        auto specialised = window->renderer().ReadScreen();
        // Read before batching is switched off, as the later frames bring their own count, which
        // is expected to be zero. The count does not tell the lights apart: in the last case the
        // sun alone is enough to make it positive.
        const size_t atVertices = window->renderer().stats().vertexLitDraws;
        window->renderer().SetBatching(false);
        Frames(2);
        auto general = window->renderer().ReadScreen();
        EXPECT_EQ(window->renderer().stats().vertexLitDraws, 0u);
        window->renderer().SetBatching(true);
        // Without a sun only the lamp can be summed at the vertices.
        if (c.lampAtVertices || c.sun)
            EXPECT_GT(atVertices, 0u);
        else
            EXPECT_EQ(atVertices, 0u);
        int differing = 0, lit = 0;
        for (int y = 0; y < specialised->height(); ++y)
            for (int x = 0; x < specialised->width(); ++x) {
                Color a = specialised->GetPixel(x, y), b = general->GetPixel(x, y);
                float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d * 255 > 3) ++differing;
                if (a.r + a.g + a.b > 0.9f) ++lit;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lit, specialised->width() * specialised->height() / 20) << "the scene was drawn";
        for (GameObject* go : lights) Object::DestroyImmediate(go);
    }
}

// Draws one scene with face culling on and off. A face skipped by mistake would leave a hole or
// show what lies behind it, and so change pixels.
TEST_F(BatchingTest, SkippingBackFacesChangesNoPixel) {
    // The camera stands inside a large box (a room seen from within) and just outside a
    // small one the near plane cuts; mirrored, turned and plain shapes and a plane seen from
    // below stand around it.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 2, -6});
    cam->transform()->SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto mat = [](Color c) { return std::make_shared<Material>("M", c); };
    auto add = [&](PrimitiveType type, glm::vec3 pos, glm::vec3 scale, glm::vec3 euler, Color c) {
        GameObject* go = GameObject::Create("Shape");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        go->transform()->SetEulerAngles(euler);
        go->AddComponent<MeshRenderer>(type)->SetMaterial(mat(c));
    };
    // The room reaches 15 units to each side, so the camera at z = -6 is inside and sees the inner
    // faces, which culling must leave in.
    add(PrimitiveType::Box, {0, 4, 0}, {30, 12, 30}, {0, 0, 0}, Color(0.6f, 0.5f, 0.4f));
    // Its near side lies at z = -5.9, a tenth of a unit in front of the camera.
    add(PrimitiveType::Box, {0.45f, 2, -5.6f}, {0.6f, 0.6f, 0.6f}, {0, 0, 0},
        Color(0.9f, 0.2f, 0.2f));
    // One negative scale mirrors the shape and reverses the winding of its triangles, so front and
    // back would be mixed up if the sign were ignored. The second cylinder tests the same along z.
    add(PrimitiveType::Box, {-3, 1, 2}, {-1.5f, 1, 1}, {0, 30, 0}, Color(0.2f, 0.8f, 0.3f));
    add(PrimitiveType::Cylinder, {0, 1, 3}, {1, 2, 1}, {20, 0, 10}, Color(0.2f, 0.3f, 0.9f));
    add(PrimitiveType::Sphere, {3, 1, 2}, {1.5f, 1.5f, 1.5f}, {0, 0, 0}, Color(0.9f, 0.9f, 0.2f));
    add(PrimitiveType::Cylinder, {1.5f, 0.5f, 0}, {0.5f, 0.5f, -0.5f}, {0, 0, 0},
        Color(0.9f, 0.5f, 0.9f));
    // At height 4, above the camera at 2, so its underside is what shows.
    add(PrimitiveType::Plane, {-1, 4, 1}, {3, 1, 3}, {0, 0, 0}, Color(0.3f, 0.9f, 0.9f));

    Frames(2);
    auto culled = window->renderer().ReadScreen();
    window->renderer().SetFaceCulling(false);
    Frames(2);
    auto whole = window->renderer().ReadScreen();
    window->renderer().SetFaceCulling(true);
    if (const char* keep = std::getenv("RIGSMITH_KEEP_BATCH_SHOTS")) {
        Png::Write(std::string(keep) + "-culled.png", *culled);
        Png::Write(std::string(keep) + "-whole.png", *whole);
    }
    int differing = 0, coloured = 0;
    for (int y = 0; y < culled->height(); ++y)
        for (int x = 0; x < culled->width(); ++x) {
            Color a = culled->GetPixel(x, y), b = whole->GetPixel(x, y);
            float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (d * 255 > 12) ++differing;
            if (std::abs(a.r - a.b) > 0.2f || std::abs(a.g - a.b) > 0.2f) ++coloured;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, culled->width() * culled->height() / 2) << "the scene was drawn";
}

// Tells from the texture's own pixels whether a copy took place, in four steps: not shown, shown,
// shown but unchanged, shown and changed.
TEST_F(BatchingTest, CameraTextureIsCopiedBackOnlyWhileShownAndChanged) {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<MeshRenderer>(PrimitiveType::Box)
        ->SetMaterial(std::make_shared<Material>("Blue", Color::blue()));
    GameObject* camGo = GameObject::Create("Icon Camera");
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // A view this small lies wholly within the box's face, so the middle pixel takes the box's
    // colour.
    cam->SetOrthographicSize(0.25f);
    auto target = std::make_shared<Texture>(16, 16, "Icon");
    cam->SetTargetTexture(target);
    auto middle = [&] { return target->GetPixel(8, 8); };

    // The camera has had frames to draw in, yet the texture must not have turned blue while
    // nothing displays it.
    Frames(3);
    EXPECT_LT(middle().b, 0.5f) << "not shown: no copy";

    GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* icon = GameObject::Create<RectTransform>("Icon", canvas->transform());
    static_cast<RectTransform*>(icon->transform())->SetSizeDelta({40, 40});
    icon->AddComponent<RawImage>()->texture = target;
    Frames(2);
    EXPECT_NEAR(middle().b, 1.0f, 0.05f) << "shown: copied";

    // Nothing changed: the pixels are not copied again (a mark left in them stays).
    target->SetPixel(8, 8, Color::red());
    // The box is still blue, so a needless copy would wipe out the red mark. The mark itself must
    // not count as a change of the picture.
    Frames(2);
    EXPECT_NEAR(middle().r, 1.0f, 0.05f);
    // The picture changed: copied again.
    box->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(Color::green());
    Frames(2);
    EXPECT_NEAR(middle().g, 1.0f, 0.05f);
    // The red mark is gone, which shows that the pixel was overwritten by the new copy.
    EXPECT_LT(middle().r, 0.1f);
}

}  // namespace
}  // namespace rig
