// Copies re-point the references their Fields list names; process-wide state resets
// through one list of hooks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"

namespace {

using rig::GameObject;
using rig::Ref;

// A member that re-points itself, as persistent events do.
struct Binding {
    Ref<GameObject> target;
    // Binding has no Fields list; the copy reaches its reference through this method, which
    // replaces target in place when the map knows it.
    void Remap(const rig::CloneMap& map) { map.Remap(target); }
};

// A record inside a list: re-pointing has to go into each element's own Fields. Its reference is
// to a Transform, so the map must pair transforms as well as game objects.
struct Slot {
    std::string label;
    Ref<rig::Transform> at;
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("at", at);
    }
};

// Holds references in each shape the copy has to follow: alone, in a vector, as map values, inside
// nested records and behind a Remap method. A new reference member must be added to Fields, or
// copies keep pointing at the original's target.
class Wiring : public rig::MonoBehaviour {
public:
    Ref<GameObject> single;
    std::vector<Ref<GameObject>> list;
    std::map<std::string, Ref<GameObject>> byName;
    std::vector<Slot> slots;
    Binding binding;
    Ref<GameObject> outside;   // outside the copied tree: stays
    Ref<GameObject> unlisted;  // not in Fields: stays as copied
    int hits = 0;
    template <class V>
    void Fields(V& v) {
        v("single", single);
        v("list", list);
        v("byName", byName);
        v("slots", slots);
        v("binding", binding);
        v("outside", outside);
        v("hits", hits);
    }
};

using CloneTest = rig::testing::WorldTest;

// Copies Root with its children A and B. References to A or B must lead to the new children, while
// Elsewhere is not copied and has no counterpart to lead to.
TEST_F(CloneTest, TheCopyPointsIntoItsOwnTreeForEveryListedReference) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    auto* w = root->AddComponent<Wiring>();
    w->single = a;
    w->list = {Ref<GameObject>(a), Ref<GameObject>(b)};
    w->byName = {{"b", Ref<GameObject>(b)}};
    w->slots = {Slot{"first", Ref<rig::Transform>(b->transform())}};
    w->binding.target = a;
    w->outside = elsewhere;
    w->unlisted = a;
    w->hits = 3;

    GameObject* copy = GameObject::Instantiate(root);
    auto* c = copy->GetComponent<Wiring>();
    ASSERT_NE(c, nullptr);
    // Looked up under the copy's own transform, so ca and cb are the new children and not the
    // originals of the same name.
    GameObject* ca = copy->transform()->Find("A")->gameObject();
    GameObject* cb = copy->transform()->Find("B")->gameObject();
    EXPECT_EQ(c->single.get(), ca);
    ASSERT_EQ(c->list.size(), 2u);
    EXPECT_EQ(c->list[0].get(), ca);
    EXPECT_EQ(c->list[1].get(), cb);
    EXPECT_EQ(c->byName["b"].get(), cb);
    ASSERT_EQ(c->slots.size(), 1u);
    EXPECT_EQ(c->slots[0].at.get(), cb->transform());
    EXPECT_EQ(c->slots[0].label, "first");
    EXPECT_EQ(c->binding.target.get(), ca);
    EXPECT_EQ(c->outside.get(), elsewhere);
    // A was copied too, yet this still names the original A, because only members listed in Fields
    // are re-pointed.
    EXPECT_EQ(c->unlisted.get(), a);
    EXPECT_EQ(c->hits, 3);
    // The original is untouched.
    EXPECT_EQ(w->single.get(), a);
    EXPECT_EQ(w->list[1].get(), b);
}

TEST(ProcessStateTest, ResetRunsEveryHookInTheOrderAdded) {
    static std::vector<int> order;
    // Static, so each hook is added once even if the test runs repeatedly in one process. The
    // hooks stay registered after the test and run at later resets, which is why order is static
    // as well.
    static const bool first = rig::ProcessState::OnReset("first", [] { order.push_back(1); });
    static const bool second = rig::ProcessState::OnReset("second", [] { order.push_back(2); });
    EXPECT_TRUE(first && second);
    // Drops what resets in an earlier run of this test may have recorded.
    order.clear();
    rig::ProcessState::Reset();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    auto owners = rig::ProcessState::Owners();
    auto at = std::find(owners.begin(), owners.end(), "first");
    ASSERT_NE(at, owners.end());
    // Guards the read of the next entry, in case first is the last owner.
    ASSERT_NE(at + 1, owners.end());
    EXPECT_EQ(*(at + 1), "second");
}

}  // namespace
