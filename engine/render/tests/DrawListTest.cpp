// The draw list kept between frames against gathering every mesh renderer afresh, over
// random scenes that move, switch off, change meshes and outlines between frames; and the
// view culling through its hierarchy against testing every item.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Paint.h"
#include "engine/render/Renderers.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

// Changes a random scene of 300 mesh renderers for 40 frames and, after each batch of edits,
// collects a snapshot and checks it twice: its items against the world's enabled renderers, and
// Visible against a plain box-and-plane test of each item. ViewOf and Outside supply that second
// answer independently of the list's hierarchy. The other test counts rebuilds, to show that moves
// and colour changes are followed in place while a change in what is drawn gathers the list again
// exactly once.
class DrawListTest : public testing::WorldTest {};

struct View {
    glm::vec4 planes[6];
};

// The planes of the camera's view, as the renderer takes them.
View ViewOf(Camera& cam) {
    View v;
    const glm::mat4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
    // A point is inside when each clip coordinate lies between -w and w, so w + row and w - row
    // are the two planes of each axis, positive on the inner side. glm stores columns first, hence
    // vp[column][row].
    for (int i = 0; i < 3; ++i) {
        glm::vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
        glm::vec4 w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        v.planes[2 * i] = w + row;
        v.planes[2 * i + 1] = w - row;
    }
    return v;
}

// Whether the renderer's mesh, placed in the world, lies wholly outside one of the planes;
// `pad` widens its box by that share.
bool Outside(const View& v, const MeshRenderer& r, float pad) {
    // The box starts inside out, so the first vertex sets both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Vertex& x : r.mesh()->vertices) {
        lo = glm::min(lo, x.position);
        hi = glm::max(hi, x.position);
    }
    const glm::mat4 m = r.transform()->localToWorldMatrix();
    glm::vec3 c = glm::vec3(m * glm::vec4((lo + hi) * 0.5f, 1.0f));
    glm::vec3 half = (hi - lo) * 0.5f * (1.0f + pad);
    // The absolute matrix columns give the half size of the world-aligned box around the turned
    // mesh. A unit box turned 45 degrees about y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along
    // x.
    glm::vec3 e = glm::abs(glm::vec3(m[0])) * half.x + glm::abs(glm::vec3(m[1])) * half.y +
                  glm::abs(glm::vec3(m[2])) * half.z;
    for (const glm::vec4& p : v.planes) {
        glm::vec3 n(p);
        // The sum is the plane value at the box corner farthest inward; below zero, the whole box
        // is outside. The planes need no normalising, because only the sign counts and both terms
        // scale alike.
        if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0.0f) return true;
    }
    return false;
}

TEST_F(DrawListTest, KeptItemsAndTheVisibleOnesMatchGatheringAfresh) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-30.0f, 30.0f), unit(0.0f, 1.0f);
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform()->SetPosition({0, 5, -20});
    camObject->transform()->SetEulerAngles({10, 20, 0});
    Camera* cam = camObject->AddComponent<Camera>();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        // From i = 25 on, every fifth object gets a parent; i / 3 is smaller than i, so the parent
        // exists already (25 goes under 8).
        GameObject* parent = i > 20 && i % 5 == 0 ? objects[size_t(i / 3)] : nullptr;
        GameObject* go =
            GameObject::Create("Box " + std::to_string(i), parent ? parent->transform() : nullptr);
        go->transform()->SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
        go->transform()->SetLocalScale(glm::vec3(0.5f + unit(rng) * 3.0f));
        go->AddComponent<MeshRenderer>(i % 3 ? PrimitiveType::Box : PrimitiveType::Sphere);
        objects.push_back(go);
    }
    World& w = *world;
    for (int frame = 0; frame < 40; ++frame) {
        // Changes between frames: moves, switches, meshes, outlines, paint layers.
        for (int k = 0; k < 12; ++k) {
            // The same object may be picked several times in a frame, so edits can pile up or
            // cancel out before the list is collected.
            GameObject* go = objects[rng() % objects.size()];
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2:
                    go->transform()->SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
                    break;
                case 3:
                    go->SetActive(!go->activeSelf());
                    break;
                case 4:
                    if (auto* r = go->GetComponent<MeshRenderer>()) r->SetEnabled(!r->enabled());
                    break;
                case 5:
                    if (auto* r = go->GetComponent<MeshRenderer>())
                        r->SetMesh(rng() % 2 ? PrimitiveType::Cylinder : PrimitiveType::Plane);
                    break;
                case 6:
                    // Toggles the outline, which also marks or clears renderers further down the
                    // object's tree.
                    if (auto* o = go->GetComponent<Outline>())
                        Object::DestroyImmediate(o);
                    else
                        go->AddComponent<Outline>()->SetOutlineColor(Color::red());
                    break;
                default:
                    // Half of these picks detach the object and the rest aim at one of the first
                    // 20, so inherited poses, active states and outlines change without the object
                    // itself being edited.
                    go->transform()->SetParent(rng() % 2 ? nullptr
                                                         : objects[rng() % 20]->transform());
                    break;
            }
        }
        // The camera turns after frames 9, 19, 29 and 39 begin, to yaws of 81, 171, 261 and 351
        // degrees; in between, the view stands still while the scene changes.
        if (frame % 10 == 9) camObject->transform()->SetEulerAngles({10, float(frame * 9), 0});
        SceneSnapshot snap = SceneSnapshot::Collect();
        ASSERT_NE(snap.meshes, nullptr);
        const auto& items = snap.meshes->items();

        // Every enabled renderer with a mesh, once, with its pose and outline as of now.
        std::set<const MeshRenderer*> expected;
        for (MeshRenderer* r : w.Enabled<MeshRenderer>())
            if (r->mesh()) expected.insert(r);
        std::set<const MeshRenderer*> kept;
        for (const DrawItem& item : items) {
            kept.insert(item.renderer);
            // Exact equality is meant: a kept item must carry the current matrix, not one from an
            // earlier frame.
            ASSERT_EQ(item.localToWorld, item.renderer->transform()->localToWorldMatrix())
                << "frame " << frame;
            bool outlined = false;
            // An outline anywhere up the parent chain counts. Its enabled state need not be asked:
            // the test never switches off an Outline alone, and an inactive ancestor takes its
            // renderers out of the list anyway.
            for (Transform* t = item.renderer->transform(); t && !outlined; t = t->parent())
                outlined = t->gameObject()->GetComponent<Outline>() != nullptr;
            ASSERT_EQ(item.outlined, outlined) << "frame " << frame;
        }
        ASSERT_EQ(kept, expected) << "frame " << frame;
        // The set above hides duplicates, so only the sizes show that no renderer is listed twice.
        ASSERT_EQ(items.size(), expected.size());

        // What the view sees: nothing the exact test keeps is dropped, nothing far outside
        // comes back, and the order is the list's.
        const View v = ViewOf(*cam);
        std::vector<const DrawItem*> visible;
        snap.meshes->Visible(v.planes, visible);
        // The pointers lead into the list's own items, so rising addresses mean the list's order
        // was kept.
        ASSERT_TRUE(std::is_sorted(visible.begin(), visible.end()));
        std::set<const MeshRenderer*> seen;
        for (const DrawItem* item : visible) {
            seen.insert(item->renderer);
            // Outlined items are exempt here because the check below wants them returned even when
            // their mesh is out of view.
            if (!item->outlined) {
                // Culling may keep slightly too much: an item only fails when its box, widened by
                // 5 percent, is still outside.
                EXPECT_FALSE(Outside(v, *item->renderer, 0.05f));
            }
        }
        for (const DrawItem& item : items)
            if (!Outside(v, *item.renderer, 0.0f) || item.outlined) {
                // The other direction has no slack: an item whose exact box is not outside must be
                // returned.
                EXPECT_TRUE(seen.count(item.renderer)) << item.renderer->name();
            }
    }
}

TEST_F(DrawListTest, GatheredAgainOnlyWhenWhatIsDrawnComesOrGoes) {
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>(PrimitiveType::Box);
    GameObject* b = GameObject::Create("B");
    b->AddComponent<MeshRenderer>(PrimitiveType::Box);
    // Only the list pointer is handed on, after its snapshot is gone, so the test relies on the
    // list living longer than the snapshot.
    auto collect = [] { return SceneSnapshot::Collect().meshes; };
    const DrawList* list = collect();
    // Rebuilds are compared with this starting count, since the first collect may itself have
    // gathered.
    const uint64_t first = list->rebuilds();
    collect();
    a->transform()->SetPosition({3, 0, 0});
    list = collect();
    EXPECT_EQ(list->rebuilds(), first) << "a move is followed without gathering again";
    // A was created first and is item 0; column 3 of the matrix holds its position.
    EXPECT_EQ(list->items()[0].localToWorld[3], glm::vec4(3, 0, 0, 1));

    // The outline's colour is read every frame; adding one gathers again.
    auto* outline = b->AddComponent<Outline>();
    list = collect();
    EXPECT_EQ(list->rebuilds(), first + 1);
    outline->SetOutlineColor(Color::green());
    list = collect();
    EXPECT_EQ(list->items()[1].outlineColor, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(list->rebuilds(), first + 1);

    struct Change {
        const char* what;
        std::function<void()> change;
        size_t items;
    };
    // The rows build on each other and must keep their order: each "on" undoes the "off" before
    // it, and "mesh" uses ra, which dies with A in the last row. "mesh" leaves two items, so only
    // the rebuild count shows that it was noticed.
    const Change changes[] = {
        {"renderer off", [&] { ra->SetEnabled(false); }, 1},
        {"renderer on", [&] { ra->SetEnabled(true); }, 2},
        {"object off", [&] { b->SetActive(false); }, 1},
        {"object on", [&] { b->SetActive(true); }, 2},
        {"mesh", [&] { ra->SetMesh(PrimitiveType::Sphere); }, 2},
        {"destroyed", [&] { Object::DestroyImmediate(a); }, 1},
    };
    uint64_t before = list->rebuilds();
    for (const Change& c : changes) {
        c.change();
        list = collect();
        // Exactly one more: a missed change gives 0, and gathering again for no reason gives more.
        EXPECT_EQ(list->rebuilds(), before + 1) << c.what;
        EXPECT_EQ(list->items().size(), c.items) << c.what;
        before = list->rebuilds();
    }
}

}  // namespace
}  // namespace rig
