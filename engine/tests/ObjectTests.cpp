// Handles, finding, instantiating and destroying while iterating.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"

namespace {

using rig::GameObject;
using rig::Ref;

class Holder : public rig::MonoBehaviour {
public:
    // Set by the Instantiate test to a child of the holder's object, so a copy made without
    // remapping would be caught pointing into the source tree.
    Ref<GameObject> target;  // points inside the holder's own tree
    int value = 0;
    // Runs on the clone. Remap swaps a handle to an object in the source tree for its counterpart
    // in the copied tree; a new Ref field that points inside the tree needs its own Remap call
    // here.
    void OnCloned(const rig::CloneMap& map) override { map.Remap(target); }
};

class ObjectTest : public rig::testing::WorldTest {};

TEST_F(ObjectTest, HandlesReadNullAfterDestroyAndThrowOnUse) {
    auto* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    // A second handle, to a component, shows that destroying an object also clears handles to what
    // it carries.
    Ref<Holder> comp(go->AddComponent<Holder>());
    rig::Object::Destroy(go);
    EXPECT_TRUE(ref) << "deferred destroy keeps the object until the end of the frame";
    // The end of this frame carries out the deferred destroy, so both handles read false from here
    // on without being reset by hand.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(ref == nullptr);
    // Using a dead handle throws instead of reading freed memory. The cast to void just discards
    // the result.
    EXPECT_THROW((void)ref->name(), rig::MissingReferenceException);
}

TEST_F(ObjectTest, RemovingAComponentKeepsTheObject) {
    auto* go = GameObject::Create("A");
    auto* h = go->AddComponent<Holder>();
    Ref<Holder> ref(h);
    // The immediate form needs no frame: the handle reads null and GetComponent misses on the very
    // next lines, while the object stays findable by name.
    rig::Object::DestroyImmediate(h);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Holder>(), nullptr);
    EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(ObjectTest, FindByNamePathTagAndType) {
    auto* canvas = GameObject::Create("Canvas");
    auto* header = GameObject::Create("Header", canvas->transform());
    auto* text = GameObject::Create("Text", header->transform());
    auto* odd = GameObject::Create("Buy Button (1)", header->transform());
    text->SetTag("Notification");
    odd->SetTag("Notification");
    auto* hidden = GameObject::Create("Hidden", canvas->transform());
    hidden->SetTag("Notification");
    // Hidden goes inactive before it gets its Holder, so the type lookups at the end deal with a
    // component whose object is inactive.
    hidden->SetActive(false);
    hidden->AddComponent<Holder>();

    EXPECT_EQ(GameObject::Find("Text"), text);
    EXPECT_EQ(GameObject::Find("Canvas/Header/Text"), text);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "global find sees active objects only";
    // Child paths split at the slash alone, so a name with spaces and brackets is one ordinary
    // segment.
    EXPECT_EQ(canvas->transform()->Find("Header/Buy Button (1)"), odd->transform());
    EXPECT_EQ(canvas->transform()->Find("Hidden"), hidden->transform())
        << "child paths see inactive";
    EXPECT_EQ(canvas->transform()->Find("Header/Nope"), nullptr);
    // Three objects carry the tag, but Hidden is inactive, which leaves a count of two. Text comes
    // before the button because it is the earlier child of Header.
    EXPECT_EQ(GameObject::FindWithTag("Notification"), text);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Notification").size(), 2u);
    EXPECT_EQ(GameObject::FindObjectOfType<Holder>(), nullptr);
    // Passing true widens the type search to inactive objects, which is what makes Hidden's Holder
    // visible.
    EXPECT_NE(GameObject::FindObjectOfType<Holder>(true), nullptr);
}

TEST_F(ObjectTest, FindByNameFollowsRenamesDestroysAndSceneOrder) {
    auto* first = GameObject::Create("First");
    // The inner Create makes Mid under First and hands its transform on as the parent of this
    // Twin, giving First/Mid/Twin.
    auto* deep =
        GameObject::Create("Twin", GameObject::Create("Mid", first->transform())->transform());
    auto* second = GameObject::Create("Twin");  // a later root: after everything under First
    auto* late = GameObject::Create("Twin", first->transform());  // a later child of First
    EXPECT_EQ(GameObject::Find("Twin"), deep) << "depth first: Mid's child before First's next";

    deep->SetName("Renamed");
    // The rename takes the first match away, and the answer is late although second was created
    // before it: the order comes from the hierarchy, not from creation time.
    EXPECT_EQ(GameObject::Find("Twin"), late);
    EXPECT_EQ(GameObject::Find("Renamed"), deep);
    late->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin"), second);
    rig::Object::DestroyImmediate(second);
    EXPECT_EQ(GameObject::Find("Twin"), nullptr);
    // The lookup just before this found nothing, so a remembered miss that survives reactivation
    // would fail here.
    late->SetActive(true);
    EXPECT_EQ(GameObject::Find("Twin"), late);

    // By now First holds Mid/Renamed and the active Twin. The copy's root gets the "(Clone)"
    // suffix, so the two roots can be told apart by name.
    GameObject* copy = GameObject::Instantiate(first);
    EXPECT_EQ(GameObject::Find("First(Clone)"), copy);
    EXPECT_EQ(GameObject::Find("First"), first);
    // First takes its whole subtree with it, which leaves the copy's child as the one object
    // called Renamed.
    rig::Object::DestroyImmediate(first);
    EXPECT_EQ(GameObject::Find("Renamed"), copy->transform()->Find("Mid/Renamed")->gameObject())
        << "the copy's children keep their names";
    EXPECT_EQ(GameObject::Find("First"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
}

TEST_F(ObjectTest, InstantiateCopiesTreeAsLastChildWithCloneNameAndRemapsReferences) {
    auto* tmpl = GameObject::Create("Window");
    auto* inner = GameObject::Create("Inner", tmpl->transform());
    auto* h = tmpl->AddComponent<Holder>();
    // A handle from the root's component to a child in the same tree: the case that
    // Holder::OnCloned has to translate.
    h->target = inner;
    h->value = 7;
    tmpl->transform()->SetLocalPosition({1, 2, 3});
    auto* parent = GameObject::Create("Canvas");
    // Earlier takes child index 0, so finding the copy at index 1 shows that it was appended after
    // existing children.
    GameObject::Create("Earlier", parent->transform());

    GameObject* copy = GameObject::Instantiate(tmpl, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Window(Clone)");
    EXPECT_EQ(parent->transform()->GetChild(1), copy->transform());
    EXPECT_EQ(copy->transform()->localPosition(), glm::vec3(1, 2, 3));
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->value, 7);
    // The copied handle must name the copy's own Inner. The next check rules out a plain copy of
    // the field, which would still name the template's child.
    EXPECT_EQ(hc->target.get(), copy->transform()->Find("Inner")->gameObject());
    EXPECT_NE(hc->target.get(), inner);
}

TEST_F(ObjectTest, TemplatesNeverWakeAndTheirCopiesDo) {
    // Counts Awake calls, so the test can tell no wake, one wake and repeated wakes apart.
    struct Wakes : rig::MonoBehaviour {
        int awakes = 0;
        void Awake() override { ++awakes; }
    };
    // The asset root lives in the world but outside the active hierarchy: adding a component does
    // not call Awake, and the global Find does not see it.
    auto* asset = world->CreateAssetRoot("Tmpl", std::make_unique<rig::Transform>());
    auto* w = asset->AddComponent<Wakes>();
    EXPECT_EQ(w->awakes, 0);
    EXPECT_FALSE(asset->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Tmpl"), nullptr);
    GameObject* copy = GameObject::Instantiate(asset);
    // The template's counter is still 0, so a value of 1 means that Awake ran exactly once on the
    // copy while it was being instantiated.
    EXPECT_EQ(copy->GetComponent<Wakes>()->awakes, 1);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(ObjectTest, DestroyingChildrenWhileIteratingASnapshotIsSafe) {
    auto* parent = GameObject::Create("P");
    for (int i = 0; i < 5; ++i) GameObject::Create("C" + std::to_string(i), parent->transform());
    // Destroy is deferred, so the children stay linked during this loop and the count is still 5
    // until the frame has run.
    for (rig::Transform* c : parent->transform()->Children()) rig::Object::Destroy(c->gameObject());
    EXPECT_EQ(parent->transform()->childCount(), 5);
    Frames(1);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    for (rig::Transform* c : parent->transform()->Children())
        rig::Object::DestroyImmediate(c->gameObject());
    auto* p2 = GameObject::Create("P2");
    for (int i = 0; i < 3; ++i) GameObject::Create("D", p2->transform());
    // DestroyImmediate unlinks each child inside the loop. That works because Children() hands out
    // a snapshot; walking the live list would shift entries under the iterator.
    for (rig::Transform* c : p2->transform()->Children())
        rig::Object::DestroyImmediate(c->gameObject());
    EXPECT_EQ(p2->transform()->childCount(), 0);
}

TEST_F(ObjectTest, ReparentingKeepsWorldPoseAndUpdatesActivity) {
    auto* a = GameObject::Create("A");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 2, 3});
    // SetParent without a second argument keeps the world pose, so the local one must be worked
    // out again. Relative to A, B sits at (-9, 2, 3); undoing A's 90 degree turn about y gives the
    // local position (-3, 2, -9).
    b->transform()->SetParent(a->transform());
    auto p = b->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    a->SetActive(false);
    // Deactivating the parent changes what B is in the hierarchy but not B's own flag. Because
    // that flag stayed true, moving B to the root makes it active again with no SetActive call.
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());
    b->transform()->SetParent(nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(TransformEuler, RoundTripsDegrees) {
    // The angles are compared as plain degrees, so ToEuler has to return 270 for the last case and
    // not the equal turn of -90. The x angles stay below 90, where the split into three angles is
    // still unique.
    const glm::vec3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},
                               {0, 0, 60}, {10, 20, 30}, {80, 270, 5}};
    for (auto e : cases) {
        glm::vec3 back = rig::Transform::ToEuler(rig::Transform::Euler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    // 90 degrees about y turns forward (z) into right (x).
    glm::vec3 f = rig::Transform::Euler({0, 90, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
}

}  // namespace
