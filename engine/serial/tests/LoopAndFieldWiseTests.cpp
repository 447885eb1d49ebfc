/*
 * Checks how object loops are handled and how the FieldWise form differs from the default one. By
 * default a looping member is left out and reported to the handler, while FieldWise throws a
 * SerialError. Clone puts null where a loop would close. FieldWise also skips dictionaries and
 * type annotations, both when it writes and when it reads.
 */
#include <gtest/gtest.h>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

// Two nodes that point at each other and a node that points at itself; the cycles are
// broken on destruction so that nothing leaks.
struct Loops {
    std::shared_ptr<Node> a = std::make_shared<Node>();
    std::shared_ptr<Node> b = std::make_shared<Node>();
    Loops() {
        a->name = "a";
        b->name = "b";
        a->next = b;
        b->next = a;
        // The first child is an ordinary leaf and the second is the node itself, so one array
        // mixes a valid element with a loop.
        a->children = {std::make_shared<Node>(), a};
        a->children[0]->name = "leaf";
    }
    // The members a and b still hold both nodes while the links are cut, so no node dies halfway
    // through.
    ~Loops() {
        a->next.reset();
        b->next.reset();
        a->children.clear();
    }
};

}  // namespace

TEST(SerialLoops, LoopingMembersAreLeftOutAndReported) {
    Loops loops;
    Errors errors;
    std::string text = ser::ToText(*loops.a, {.onError = errors.Handler()});
    // Writing starts at a and enters b, whose next leads back to a and is dropped. The leaf's next
    // is written as null because it is empty, not looping. The second child is a again, so the
    // array ends after the leaf.
    EXPECT_EQ(text, R"({"name":"a","next":{"name":"b","children":[]},)"
                    R"("children":[{"name":"leaf","next":null,"children":[]}]})");
    ASSERT_EQ(errors.list.size(), 2u);
    // The path names the object or array that holds the loop, not the dropped entry: b sits at
    // next, and its own member is named in the message.
    EXPECT_EQ(errors.list[0].path, "next");
    EXPECT_NE(errors.list[0].message.find("Self referencing loop detected for member 'next'"),
              std::string::npos);
    EXPECT_EQ(errors.list[1].path, "children");
}

TEST(SerialLoops, IgnoringLoopsLeavesThemOutSilently) {
    Loops loops;
    Errors errors;
    std::string text = ser::ToText(*loops.a, {.ignoreLoops = true, .onError = errors.Handler()});
    EXPECT_TRUE(errors.list.empty());
    // Ignoring loops changes only the reporting; the text is the same as with default options.
    EXPECT_EQ(text, ser::ToText(*loops.a));
}

TEST(SerialLoops, SharedButNotLoopingObjectsAreWrittenEachTime) {
    auto shared = std::make_shared<Node>();
    shared->name = "s";
    Node root;
    root.next = shared;
    root.children = {shared, shared};
    Errors errors;
    std::string text = ser::ToText(root, {.onError = errors.Handler()});
    EXPECT_TRUE(errors.list.empty());
    Node back;
    ASSERT_TRUE(ser::FromText(text, back));
    EXPECT_TRUE(ser::Equal(root, back));
    // Sharing is not kept in the text, so one source object comes back as separate ones.
    EXPECT_NE(back.children[0], back.children[1]);
}

TEST(SerialLoops, CopiesAndComparisonsStopAtLoops) {
    Loops loops;
    Node copy = ser::Clone(*loops.a);
    EXPECT_EQ(copy.next->name, "b");
    EXPECT_EQ(copy.next->next, nullptr);  // would lead back into the copied node
    // Unlike the written array, the copied one keeps a slot for the looping child and holds null
    // there.
    ASSERT_EQ(copy.children.size(), 2u);
    EXPECT_EQ(copy.children[1], nullptr);
    EXPECT_TRUE(ser::Equal(*loops.a, *loops.a));
}

TEST(SerialFieldWise, LeavesOutDictionariesAndAnnotations) {
    RegisterTestTypes();
    Player p;
    p.skills[Skill::Mining] = 9;
    p.notes[1] = "x";
    p.items = {std::make_shared<Cpu>()};
    std::string text = ser::ToText(p, {.form = ser::Form::FieldWise});
    EXPECT_EQ(text.find("skills"), std::string::npos);
    EXPECT_EQ(text.find("notes"), std::string::npos);
    EXPECT_EQ(text.find("$type"), std::string::npos);
    // The item's derived fields are written even though no annotation records its class.
    EXPECT_NE(text.find(R"("items":[{"hash":"","wear":100,"cores":4,"socket":4}])"),
              std::string::npos);

    Player back;
    // The bad skill value would fail if it were read; since dictionaries are skipped, Mining keeps
    // its constructed value of 1.
    ser::FromText(R"({"skills":{"Mining":"bad"},"avatarId":4})", back,
                  {.form = ser::Form::FieldWise});
    EXPECT_EQ(back.avatarId, 4);
    EXPECT_EQ(back.skills.at(Skill::Mining), 1);
}

TEST(SerialFieldWise, FailuresThrowWithThePath) {
    struct Case {
        const char* json;
        const char* path;
    };
    // Paths join members with dots and count elements from zero: in [1,{}] the 1 reads well and
    // the object at index 1 fails. The cut-off document reports an empty path.
    const Case cases[] = {
        {R"({"avatarId":"many"})", "avatarId"},
        {R"({"stats":{"usrLvl":{"exp":[]}}})", "stats.usrLvl.exp"},
        {R"({"openedRooms":[1,{}]})", "openedRooms[1]"},
        {R"({"avatarId":)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Player p;
        try {
            ser::FromText(c.json, p, {.form = ser::Form::FieldWise});
            ADD_FAILURE() << "no exception";
        } catch (const ser::SerialError& e) {
            EXPECT_EQ(e.error().path, c.path);
        }
    }
    Loops loops;
    EXPECT_THROW(ser::ToText(*loops.a, {.form = ser::Form::FieldWise}), ser::SerialError);
}
