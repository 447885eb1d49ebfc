// The per-type lists, the tag index, the child and root lists and the kept world matrices,
// each checked against working the answer out again from the hierarchy.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"

namespace {

using rig::GameObject;
using rig::Transform;

// Adds nothing of its own; it gives the per-type list a type that no other component in these
// tests shares.
class Probe : public rig::Behaviour {};
class Ticker : public rig::MonoBehaviour {
public:
    void Update() override {}
};

class ScaleTest : public rig::testing::WorldTest {
protected:
    // What the list of Probe should hold, by walking the scene.
    static std::vector<Probe*> Expected() {
        std::vector<Probe*> out;
        for (Probe* p : GameObject::FindObjectsOfType<Probe>())
            if (p->isActiveAndEnabled()) out.push_back(p);
        // Sorted by address because the hierarchy walk and the list order their members
        // differently. CheckList compares membership this way and checks the order separately.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The list keeps its order: members that stay keep their places, newcomers go last.
    void CheckList(std::vector<Probe*>& previous, const std::string& step) {
        std::vector<Probe*> now = world->Enabled<Probe>();
        std::vector<Probe*> sorted = now;
        std::sort(sorted.begin(), sorted.end());
        // A failed ASSERT leaves just this helper, so the calling test goes on with its next step
        // and previous keeps its last good value.
        ASSERT_EQ(sorted, Expected()) << step;
        ASSERT_EQ(world->EnabledCount<Probe>(), now.size()) << step;
        std::vector<Probe*> kept;
        // Drops from the old list what has gone; the rest must open the new list in the same
        // order. With {p1, p2, p3} before, p2 disabled and p4 added, kept is {p1, p3} and now must
        // be {p1, p3, p4}. Old pointers may be dead, so they are compared but not followed.
        for (Probe* p : previous)
            if (std::find(now.begin(), now.end(), p) != now.end()) kept.push_back(p);
        ASSERT_TRUE(std::equal(kept.begin(), kept.end(), now.begin())) << step;
        previous = now;
    }
};

// Steps on a small tree: a parent with two children, each holding probes.
TEST_F(ScaleTest, EnabledListsFollowEnableDisableDestroyAndReparentInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<int> steps;
    };
    // 0 disable a probe, 1 enable it, 2 deactivate the parent, 3 activate it,
    // 4 move child A to the root, 5 move it under the inactive holder, 6 back under the
    // parent, 7 destroy a probe now, 8 destroy child B, 9 add a probe to A,
    // 10 deferred destroy of A then a frame.
    const Case cases[] = {
        {"disable then enable", {0, 1}},
        {"deactivated parent, then a probe disabled and enabled inside it", {2, 0, 1, 3}},
        {"reparent under an inactive holder and back", {5, 6, 4, 6}},
        {"destroy while disabled", {0, 7, 1}},
        {"destroy a child under an inactive parent", {2, 8, 3}},
        {"add under an inactive parent, then activate", {2, 9, 3}},
        {"deferred destroy after reparenting", {4, 9, 10}},
        {"everything", {0, 2, 4, 9, 1, 5, 3, 6, 7, 8, 10}},
    };
    for (const Case& c : cases) {
        // The old world has to go before the new one is built. Assigning straight away would
        // construct the second world while the first still existed.
        world.reset();
        world = std::make_unique<rig::World>();
        GameObject* holder = GameObject::Create("Holder");
        holder->SetActive(false);
        GameObject* parent = GameObject::Create("Parent");
        GameObject* a = GameObject::Create("A", parent->transform());
        GameObject* b = GameObject::Create("B", parent->transform());
        a->AddComponent<Probe>();
        // This handle follows the second of A's two probes; the first stays untouched, so the list
        // has a neighbour whose place must not change.
        rig::Ref<Probe> probe(a->AddComponent<Probe>());
        b->AddComponent<Probe>();
        parent->AddComponent<Probe>();
        // A and B can be destroyed by a step, so they are reached through handles. No step
        // destroys the parent or the holder, so plain pointers do for them.
        rig::Ref<GameObject> ra(a), rb(b);
        std::vector<Probe*> previous;
        // Four probes are enabled at the start: two on A, one on B and one on the parent.
        CheckList(previous, std::string(c.name) + ": start");
        for (int step : c.steps) {
            switch (step) {
                case 0:
                    if (probe) probe->SetEnabled(false);
                    break;
                case 1:
                    // In a case such as {2, 0, 1, 3} this enables a probe under an inactive
                    // parent. It must stay off the list until step 3 activates the parent.
                    if (probe) probe->SetEnabled(true);
                    break;
                case 2:
                    parent->SetActive(false);
                    break;
                case 3:
                    parent->SetActive(true);
                    break;
                case 4:
                    if (ra) ra->transform()->SetParent(nullptr);
                    break;
                case 5:
                    if (ra) ra->transform()->SetParent(holder->transform());
                    break;
                case 6:
                    if (ra) ra->transform()->SetParent(parent->transform());
                    break;
                case 7:
                    // Takes the component alone and leaves A in place. Later steps on this probe
                    // then do nothing, because its handle reads null.
                    if (probe) rig::Object::DestroyImmediate(probe.get());
                    break;
                case 8:
                    if (rb) rig::Object::DestroyImmediate(rb.get());
                    break;
                case 9:
                    if (ra) ra->AddComponent<Probe>();
                    break;
                case 10:
                    if (ra) rig::Object::Destroy(ra.get());
                    // Destroy is deferred, so the list can be compared only after a frame has
                    // carried it out.
                    Frames(1);
                    break;
            }
            // Checking after each step, not once per case, shows which edit broke the list and
            // keeps the order check meaningful.
            CheckList(previous, std::string(c.name) + ": step " + std::to_string(step));
        }
    }
}

TEST_F(ScaleTest, DestroyingDuringAWalkSkipsWhatWentAndNeverVisitsNewcomers) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(GameObject::Create("P" + std::to_string(i)));
        objects.back()->AddComponent<Probe>();
    }
    (void)world->Enabled<Probe>();  // the list exists before the walk
    std::vector<std::string> visited;
    world->ForEachEnabled<Probe>([&](Probe* p) {
        visited.push_back(p->name());
        // Reads the number from the name, "P12" giving 12, before the object is destroyed below. A
        // visit to "New" would make stoi throw and fail the test.
        int i = std::stoi(p->name().substr(1));
        // Each visit destroys the next object and its own, and adds a newcomer.
        if (i + 1 < 40) rig::Object::DestroyImmediate(objects[size_t(i + 1)]);
        // Destroys the object whose probe is being visited, so p must not be used after this line.
        rig::Object::DestroyImmediate(p->gameObject());
        GameObject::Create("New")->AddComponent<Probe>();
    });
    // P0 removes P1, so the walk goes on to P2 and so forth: P0, P2 up to P38, which makes 20
    // visits.
    std::vector<std::string> expected;
    for (int i = 0; i < 40; i += 2) expected.push_back("P" + std::to_string(i));
    EXPECT_EQ(visited, expected);
    // Each of the 20 visits added one newcomer and none of the original probes is left, so the
    // list holds 20 probes on objects named New.
    EXPECT_EQ(world->EnabledCount<Probe>(), 20u);
    for (Probe* p : world->Enabled<Probe>()) EXPECT_EQ(p->name(), "New");
}

TEST_F(ScaleTest, RandomEditsKeepMatricesChildOrderAndTagsRight) {
    // A fixed seed makes a failing step come up again on the next run with the same library.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    // Gives an index from 0 to n - 1. n must be at least 1, as n - 1 would wrap around for zero.
    auto pick = [&](size_t n) {
        return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    std::vector<rig::Ref<GameObject>> all;
    for (int i = 0; i < 60; ++i) {
        Transform* parent = nullptr;
        // Object 0 is a root, and the test on i also keeps pick from being called while the list
        // is empty. Later objects get an earlier one as parent about two times in three.
        if (i > 0 && pick(3) != 0)
            if (GameObject* p = all[pick(all.size())].get()) parent = p->transform();
        all.emplace_back(GameObject::Create("O" + std::to_string(i), parent));
    }
    const std::string tags[] = {"Untagged", "Player", "Enemy"};
    // The model: each parent's children in order.
    auto modelChildren = [&](Transform* t) {
        std::vector<Transform*> out;
        for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i));
        return out;
    };
    for (int step = 0; step < 2000; ++step) {
        // Destroying an object takes its descendants along, so entries in the list can read null;
        // those steps are skipped.
        GameObject* go = all[pick(all.size())].get();
        if (!go) continue;
        Transform* t = go->transform();
        std::vector<Transform*> before;
        Transform* oldParent = t->parent();
        // Keeps the siblings' order from before the edit, so a move or destroy can be checked to
        // take out one child and leave the rest in place.
        if (oldParent) before = modelChildren(oldParent);
        switch (pick(9)) {
            case 0:
                t->SetLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
                break;
            case 1:
                t->SetLocalEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
                break;
            case 2:
                t->SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
                break;
            case 3:
                t->SetPosition({uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)});
                break;
            case 4: {
                GameObject* p = all[pick(all.size())].get();
                // The drawn parent may be t itself or lie below it, so the check that follows
                // reads the parent back and does not assume the move took place. The second
                // argument is random too, to cover both ways of moving.
                t->SetParent(p ? p->transform() : nullptr, pick(2) == 0);
                if (oldParent && t->parent() != oldParent) {
                    std::erase(before, t);
                    EXPECT_EQ(modelChildren(oldParent), before) << "children after a move";
                }
                break;
            }
            case 5:
                if (pick(4) == 0) {
                    rig::Object::DestroyImmediate(go);
                    if (oldParent) {
                        // The transform is gone by now. Its old address is still good for finding
                        // the entry to erase, but it must not be followed.
                        std::erase(before, t);
                        EXPECT_EQ(modelChildren(oldParent), before) << "children after a destroy";
                    }
                    // Adds a new root for the destroyed one, so later steps keep finding live
                    // objects to edit.
                    all.emplace_back(GameObject::Create("N" + std::to_string(step)));
                }
                break;
            case 6:
                go->SetTag(tags[pick(3)]);
                break;
            case 7:
                go->SetActive(pick(3) != 0);
                break;
            case 8:
                // Picks an index among the existing siblings, 0 to childCount - 1. Roots are left
                // alone by this step.
                if (t->parent()) t->SetSiblingIndex(int(pick(size_t(t->parent()->childCount()))));
                break;
        }
        // Checking on every twentieth step lets several edits pile up in between, which tests
        // whether outdated matrices are noticed after a mixed run of changes.
        if (step % 20 != 0) continue;
        for (auto& ref : all) {
            GameObject* g = ref.get();
            if (!g) continue;
            // Compares the kept matrix with one worked out afresh. The tolerance grows with the
            // entry: about 0.001 near zero and 0.051 for an entry of 50, since rounding errors
            // grow with scale and depth.
            glm::mat4 kept = g->transform()->localToWorldMatrix();
            glm::mat4 fresh = g->transform()->ComputeLocalToWorldMatrix();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    ASSERT_NEAR(kept[c][r], fresh[c][r], 1e-3f * (1.0f + std::abs(fresh[c][r])))
                        << g->name() << " at step " << step;
        }
        for (const std::string& tag : {std::string("Player"), std::string("Enemy")}) {
            std::vector<GameObject*> walk;
            // Works out the tag answer the slow way, root by root. The vectors are compared
            // unsorted, so the tag index must match the walk's order as well as its members, and
            // FindWithTag must return its first entry.
            for (GameObject* r : world->AllRoots())
                r->ForEachInTree(
                    [&](GameObject* g) {
                        if (g->CompareTag(tag)) walk.push_back(g);
                    },
                    false);
            ASSERT_EQ(GameObject::FindGameObjectsWithTag(tag), walk) << tag << " at step " << step;
            ASSERT_EQ(GameObject::FindWithTag(tag), walk.empty() ? nullptr : walk.front());
        }
    }
}

TEST_F(ScaleTest, DestroyingRootsOneByOneKeepsTheRestInOrder) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 300; ++i) roots.push_back(GameObject::Create("R" + std::to_string(i)));
    // Removes R0, R3, R6 and so on, 100 of the 300 roots, leaving gaps all along the list.
    for (int i = 0; i < 300; i += 3) rig::Object::DestroyImmediate(roots[size_t(i)]);
    std::vector<GameObject*> expected;
    for (int i = 0; i < 300; ++i)
        if (i % 3) expected.push_back(roots[size_t(i)]);
    EXPECT_EQ(world->RootsOf(world->activeScene()), expected);
    // The sixth survivor is R8, after R1, R2, R4, R5 and R7. Its index must now be 5, not the 8 it
    // had at creation.
    EXPECT_EQ(expected[5]->transform()->GetSiblingIndex(), 5);
    // A new root must go to the end and not into a gap left by a destroyed one.
    GameObject* later = GameObject::Create("Later");
    expected.push_back(later);
    EXPECT_EQ(world->AllRoots(), expected);
}

}  // namespace
