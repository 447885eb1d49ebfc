/*
 * Drives the cloud database through its public calls and checks what clients read, what listeners
 * hear and what a failed call reports. The parameterised tests run on both the fake tree and the
 * embedded SQLite file, with two clients, a and b, on one tree. Later fixtures cover the fake's
 * latency and failures, the embedded file's ownership marks, damage, read cost and survival of a
 * kill, and how the default instance is chosen. Answers are queued for the main thread, so a test
 * makes its call, then pumps it with Frames, Await or MainThread::Drain, and looks at the result
 * after that.
 */
#include "services/CloudDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/Application.h"
#include "engine/MainThread.h"
#include "engine/testing/TestSupport.h"
#include "services/EmbeddedCloudTree.h"
#include "services/FakeCloudDatabase.h"
#include "services/Settings.h"

namespace rig {
namespace {

using json = nlohmann::json;
using testing::LogCapture;
using testing::TempDir;

// The test parameter. Connect turns it into a client, so a test body need not know which back end
// it runs on.
enum class Backend { Fake, Embedded };

// Flattens an event into one line that the expected lists can hold, such as: added a 1, or: value
// none. The key is left out for Value events, where the snapshot is the listened node itself. An
// event with an error gives just its kind and the word error, without touching the snapshot.
std::string Describe(const DatabaseEvent& e) {
    // Indexed by the number of the enumerator, so the texts must stand in the order in which
    // ListenerKind declares its values.
    static const char* kinds[] = {"value", "added", "changed", "removed"};
    std::string text = kinds[static_cast<int>(e.kind)];
    if (!e.error.empty()) return text + " error";
    if (e.kind != ListenerKind::Value) text += " " + e.snapshot.Key();
    text += " ";
    text += e.snapshot.Exists() ? e.snapshot.GetRawJsonValue() : "none";
    return text;
}

// Reads in binary mode, so that a comparison of a file before and after a test covers its exact
// bytes.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Two clients of one tree, on either back end, driven frame by frame.
class CloudDatabaseTest : public testing::WorldTest, public ::testing::WithParamInterface<Backend> {
protected:
    // The base fixture goes first because the embedded client opens a file under its dir. TearDown
    // runs the other way round and lets go of both clients before the base is torn down.
    void SetUp() override {
        WorldTest::SetUp();
        a = Connect();
        b = Connect();
    }
    void TearDown() override {
        a.reset();
        b.reset();
        // Overrides are static state. Without this the 4096-byte limit that one test sets would
        // still hold in the next test of the same process.
        Settings::ClearOverrides();
        WorldTest::TearDown();
    }
    // Gives one more client of the same tree: the fake hands out clients of the member tree, and
    // the embedded back end is opened on the same file name each time.
    std::shared_ptr<CloudDatabase> Connect() {
        if (GetParam() == Backend::Fake) return fake.Connect();
        return CloudDatabase::OpenEmbedded(dir->File("cloud.db"));
    }
    // Runs frames until the completion of `call` has come, and returns it.
    DatabaseResult Await(const std::function<void(DatabaseCompletion)>& call) {
        std::optional<DatabaseResult> result;
        call([&](const DatabaseResult& r) { result = r; });
        // The completion must wait for a frame. A caller may rely on its own statement having
        // finished before the answer runs.
        EXPECT_FALSE(result) << "a completion ran inside the call";
        // Stops as soon as the answer is in; the bound of 100 frames turns a lost completion into
        // a failed expectation rather than an endless loop.
        for (int i = 0; i < 100 && !result; ++i) Frames(1);
        EXPECT_TRUE(result) << "no completion";
        // Falls back to an empty result, so the caller's checks still have something to read when
        // no completion came.
        return result.value_or(DatabaseResult{});
    }
    DatabaseResult Get(const DatabaseReference& ref) {
        return Await([&](DatabaseCompletion d) { ref.GetValueAsync(d); });
    }
    DatabaseResult SetRaw(const DatabaseReference& ref, const std::string& text) {
        return Await([&](DatabaseCompletion d) { ref.SetRawJsonValueAsync(text, d); });
    }
    // Reads through a fresh Get, so it shows what the tree holds and not what a client last wrote.
    // A node without a value gives the word none, which the expected texts use too.
    std::string Raw(const DatabaseReference& ref) {
        auto r = Get(ref);
        EXPECT_TRUE(r.success) << r.error;
        return r.snapshot.Exists() ? r.snapshot.GetRawJsonValue() : "none";
    }

    FakeCloudDatabase fake;
    std::shared_ptr<CloudDatabase> a, b;
};

INSTANTIATE_TEST_SUITE_P(Backends, CloudDatabaseTest,
                         ::testing::Values(Backend::Fake, Backend::Embedded), [](const auto& info) {
                             // The suffix in the test's name, which lets a filter pick one back
                             // end.
                             return info.param == Backend::Fake ? "Fake" : "Embedded";
                         });

// One row of the listener table: what the node holds first, which kind is listened for, an
// optional step by either client, and the lines Describe must give, in order.
struct ListenerCase {
    const char* name;
    const char* initial;  // raw JSON at /n before the listener attaches ("" for nothing)
    ListenerKind kind;
    // What happens once the attach events are in; `self` removes the listener.
    std::function<void(CloudDatabase& a, CloudDatabase& b)> act;
    std::vector<std::string> expected;
    // Makes the handler remove itself during its first event. With two children waiting at attach,
    // the second one must then stay unheard.
    bool removeInsideCall = false;
};

TEST_P(CloudDatabaseTest, ListenersHearWhatTheNodeHoldsThenEachChange) {
    // The steps write without a completion, since the listener's events are what is compared. A
    // null step means that the attach events alone are checked.
    const std::vector<ListenerCase> cases = {
        {"value on a missing node", "", ListenerKind::Value, nullptr, {"value none"}},
        {"value on a node, then a local write",
         R"({"x":1})",
         ListenerKind::Value,
         [](CloudDatabase& a, CloudDatabase&) { a.GetReference("n/x").SetValueAsync(2); },
         {R"(value {"x":1})", R"(value {"x":2})"}},
        {"children present at attach, in key order",
         R"({"m10":1,"m2":2,"100":3,"9":4,"-1":5})",
         ListenerKind::ChildAdded,
         nullptr,
         {"added -1 5", "added 9 4", "added 100 3", "added m10 1", "added m2 2"}},
        {"child added by the other client",
         R"({"a":1})",
         ListenerKind::ChildAdded,
         [](CloudDatabase&, CloudDatabase& b) {
             b.GetReference("n/b").SetRawJsonValueAsync(R"({"c":true})");
         },
         {"added a 1", R"(added b {"c":true})"}},
        {"value hears the other client's write",
         "",
         ListenerKind::Value,
         [](CloudDatabase&, CloudDatabase& b) { b.GetReference("n").SetValueAsync("hi"); },
         {"value none", R"(value "hi")"}},
        {"removed child reports its value",
         R"({"a":{"k":1},"b":2})",
         ListenerKind::ChildRemoved,
         [](CloudDatabase& a, CloudDatabase&) { a.GetReference("n/a").RemoveValueAsync(); },
         {R"(removed a {"k":1})"}},
        {"whole node removed: each child reported",
         R"({"a":1,"b":2})",
         ListenerKind::ChildRemoved,
         [](CloudDatabase&, CloudDatabase& b) { b.GetReference("n").RemoveValueAsync(); },
         {"removed a 1", "removed b 2"}},
        {"changed child reports its new value",
         R"({"a":1,"b":2})",
         ListenerKind::ChildChanged,
         [](CloudDatabase& a, CloudDatabase&) { a.GetReference("n/b/deep").SetValueAsync(3); },
         {R"(changed b {"deep":3})"}},
        {"a whole number turning fractional is a change",
         R"({"x":5})",
         ListenerKind::ChildChanged,
         [](CloudDatabase& a, CloudDatabase&) {
             // Sent as raw text so that the fraction is kept. The JSON library finds 5 and 5.0
             // equal, so a plain comparison of values would miss this change.
             a.GetReference("n/x").SetRawJsonValueAsync("5.0");
         },
         {"changed x 5.0"}},
        {"a write elsewhere is not heard",
         R"({"a":1})",
         ListenerKind::Value,
         [](CloudDatabase& a, CloudDatabase&) { a.GetReference("other").SetValueAsync(1); },
         {R"(value {"a":1})"}},
        {"listener removed inside its own call hears nothing more",
         R"({"a":1,"b":2})",
         ListenerKind::ChildAdded,
         [](CloudDatabase& a, CloudDatabase&) { a.GetReference("n/c").SetValueAsync(3); },
         {"added a 1"},
         true},
    };
    for (const ListenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = a->GetReference("n");
        // The rows share one tree, and the previous row left n/after and perhaps other behind.
        // Clearing the root gives each row the same empty start.
        ASSERT_TRUE(Await([&](auto d) { a->RootReference().RemoveValueAsync(d); }).success);
        if (*c.initial) {
            ASSERT_TRUE(SetRaw(n, c.initial).success);
        }
        std::vector<std::string> heard;
        // The handler object is made empty first and filled afterwards, because the lambda needs
        // the finished handle to remove itself. It captures that handle by reference, so the
        // handler does not own itself.
        auto listener = std::make_shared<DatabaseHandler>();
        *listener = [&, kind = c.kind, remove = c.removeInsideCall](const DatabaseEvent& e) {
            heard.push_back(Describe(e));
            if (remove) n.RemoveListener(kind, listener);
        };
        n.AddListener(c.kind, listener);
        // Attach events wait for a frame as well. A handler that ran inside AddListener would run
        // before the caller had finished setting up.
        EXPECT_TRUE(heard.empty()) << "a listener ran inside AddListener";
        Frames(2);
        if (c.act) {
            // Takes the count just before the write, so a handler called from inside the write
            // shows up as a difference, apart from the attach events already heard.
            const size_t before = heard.size();
            c.act(*a, *b);
            EXPECT_EQ(heard.size(), before) << "a listener ran inside the write";
            Frames(3);
        }
        EXPECT_EQ(heard, c.expected);
        // In the row that removes inside the call the listener is already gone, so this also asks
        // for a second removal of the same handle, which must do no harm.
        n.RemoveListener(c.kind, listener);
        // A new child of n is news for a Value or ChildAdded listener, so one that was still
        // attached would add a line within the next three frames.
        a->GetReference("n/after").SetValueAsync(1);
        const size_t settled = heard.size();
        Frames(3);
        EXPECT_EQ(heard.size(), settled) << "a removed listener still hears";
    }
}

TEST_P(CloudDatabaseTest, ChildrenComeInKeyOrder) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> order;
    };
    // Keys that are 32-bit integers in their plain spelling come first, by number, and the rest
    // follow in byte order. So 20 stands before 100 and m10 before m2. In the third row 2147483648
    // is one past the largest 32-bit integer and 007 has leading zeros, so both sort as text after
    // 5, behind +1 and -0.
    const std::vector<Case> cases = {
        {{"151", "100", "20", "m10", "m2", "m0"}, {"20", "100", "151", "m0", "m10", "m2"}},
        {{"-1", "0", "-20", "a"}, {"-20", "-1", "0", "a"}},
        // Not 32-bit integers, or not written as one: ordered as text.
        {{"2147483648", "007", "5", "+1", "-0"}, {"5", "+1", "-0", "007", "2147483648"}},
        {{"B", "a", "_", "-x"}, {"-x", "B", "_", "a"}},
    };
    for (const Case& c : cases) {
        json value = json::object();
        // The JSON object sorts its keys as text, so the first row is sent as 100, 151, 20 and so
        // on. The expected 20, 100, 151 can therefore only come from the database's own ordering.
        for (auto& k : c.keys) value[k] = k;
        ASSERT_TRUE(SetRaw(a->GetReference("o"), value.dump()).success);
        std::vector<std::string> read, added;
        for (auto& child : Get(a->GetReference("o")).snapshot.Children())
            read.push_back(child.Key());
        EXPECT_EQ(read, c.order);
        auto listener =
            MakeListener([&](const DatabaseEvent& e) { added.push_back(e.snapshot.Key()); });
        // Attached after the write, so the listener gets the existing children as a series of
        // added events, which must follow the same order as the snapshot.
        a->GetReference("o").AddListener(ListenerKind::ChildAdded, listener);
        Frames(2);
        a->GetReference("o").RemoveListener(ListenerKind::ChildAdded, listener);
        EXPECT_EQ(added, c.order);
    }
    // Pushed keys sort in the order they were made, also within one millisecond.
    auto list = a->GetReference("list");
    std::vector<std::string> pushed;
    for (int i = 0; i < 300; ++i) {
        // The clock moves at i = 99, 199 and 299, which leaves runs of 99 or 100 keys within one
        // millisecond. Time alone cannot order those, so the keys need something more that grows
        // from one push to the next.
        if (i % 100 == 99) clock->Advance(std::chrono::milliseconds(1));
        auto child = list.Push();
        pushed.push_back(child.Key());
        child.SetValueAsync(i);
    }
    Frames(1);
    std::vector<std::string> read;
    for (auto& child : Get(list).snapshot.Children()) read.push_back(child.Key());
    EXPECT_EQ(read, pushed);
    // Compares the counts with and without duplicates, so two pushes that made the same key are
    // reported as such.
    EXPECT_EQ(std::set<std::string>(pushed.begin(), pushed.end()).size(), pushed.size());
}

TEST_P(CloudDatabaseTest, EmptyValuesAreNotKeptAndNumbersKeepTheirKind) {
    struct Case {
        const char* written;
        const char* read;  // "none": the node holds nothing
    };
    // Null, empty arrays and empty objects vanish, and so does a parent left with nothing.
    // Whole-number keys come back as an array when more than half of the slots up to the highest
    // are filled. Three of five slots give an array with nulls in the gaps, and keys 1 and 2 fill
    // two of three. Two of four is just half and gives an object, as do keys 0 and 5 with two of
    // six.
    const Case cases[] = {
        {R"({"a":null,"b":[],"c":{},"d":1})", R"({"d":1})"},
        {R"({"a":{"b":{"c":[]}}})", "none"},
        {"null", "none"},
        {"[]", "none"},
        {"{}", "none"},
        {R"({"i":5,"f":5.0,"g":0.25,"n":-3,"t":true,"s":""})",
         R"({"f":5.0,"g":0.25,"i":5,"n":-3,"s":"","t":true})"},
        {"[1,2,3]", "[1,2,3]"},
        {R"([1,null,{"x":[]},4,5])", "[1,null,null,4,5]"},
        {"[1,null,null,4]", R"({"0":1,"3":4})"},
        {R"({"0":"a","5":"b"})", R"({"0":"a","5":"b"})"},
        {R"({"1":"a","2":"b"})", R"([null,"a","b"])"},
        {R"("text")", R"("text")"},
        {"12345678901234", "12345678901234"},
    };
    auto node = a->GetReference("v");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Puts a nested value there first, so a write that failed to clear what lay below the node
        // would show the old child in the result.
        ASSERT_TRUE(SetRaw(node, R"({"old":{"deep":1}})").success);
        auto r = SetRaw(node, c.written);
        ASSERT_TRUE(r.success) << r.error;
        EXPECT_EQ(Raw(node), c.read);
    }
    ASSERT_TRUE(SetRaw(node, R"({"i":5,"f":5.0})").success);
    auto snap = Get(node).snapshot;
    EXPECT_EQ(snap.Child("i").IntValue(), 5);
    // A number keeps its kind: 5.0 is not offered as an integer although it has no fraction, while
    // the stored 5 also reads as the text 5.
    EXPECT_EQ(snap.Child("f").IntValue(), std::nullopt);
    EXPECT_EQ(snap.Child("f").DoubleValue(), 5.0);
    EXPECT_EQ(snap.Child("i").StringValue(), "5");

    // A node whose last child goes takes its emptied parents with it.
    ASSERT_TRUE(SetRaw(a->GetReference("p/q/r"), "1").success);
    ASSERT_TRUE(Await([&](auto d) { a->GetReference("p/q/r").RemoveValueAsync(d); }).success);
    EXPECT_EQ(Raw(a->GetReference("p")), "none");
    // A scalar gives way to an object below it, and back.
    ASSERT_TRUE(SetRaw(a->GetReference("s"), "7").success);
    // The node s held the scalar 7. A node is either a scalar or a parent, so the 7 must go when a
    // child is written below it.
    ASSERT_TRUE(SetRaw(a->GetReference("s/t"), "8").success);
    EXPECT_EQ(Raw(a->GetReference("s")), R"({"t":8})");
    ASSERT_TRUE(SetRaw(a->GetReference("s"), "9").success);
    EXPECT_EQ(Raw(a->GetReference("s")), "9");
    EXPECT_EQ(Raw(a->GetReference("s/t")), "none");
}

TEST_P(CloudDatabaseTest, BadRequestsFailAndLeaveTheTreeAsItWas) {
    // Lowers the limit so that values of 5000 characters are enough for the oversized rows.
    Settings::Set("CloudDatabaseMaxValueBytes", "4096");
    ASSERT_TRUE(SetRaw(a->GetReference("keep"), R"({"a":1,"b":{"c":"d"}})").success);
    const std::string before = Raw(a->RootReference());
    std::string deep;
    // Makes a path of 33 keys, one more than the 32 allowed.
    for (int i = 0; i < 33; ++i) deep += "k/";
    std::string nested = "1";
    // Wraps the 1 in 32 objects. By itself that is within the bound, but written at keep the
    // innermost value lies 33 keys deep.
    for (int i = 0; i < 32; ++i) nested = R"({"k":)" + nested + "}";
    struct Case {
        std::string name;
        std::function<void(DatabaseCompletion)> call;
        // A piece of the message that must appear, so that a row fails when the call is refused
        // for some other reason.
        std::string errorPart;
    };
    auto root = a->RootReference();
    // The rows capture root by reference and build the call when Await runs them. In the UTF-8 row
    // the byte C3 opens a two-byte sequence and the bracket after it cannot continue one.
    const std::vector<Case> cases = {
        {"dot", [&](auto d) { root.Child("keep/a.b").SetValueAsync(1, d); }, "\".\""},
        {"hash", [&](auto d) { root.Child("keep#").SetValueAsync(1, d); }, "\"#\""},
        {"dollar", [&](auto d) { root.Child("$keep").RemoveValueAsync(d); }, "\"$\""},
        {"brackets", [&](auto d) { root.Child("keep[0]").SetValueAsync(1, d); }, "\"[\""},
        {"control", [&](auto d) { root.Child("ke\x01p").SetValueAsync(1, d); }, "control"},
        {"long key", [&](auto d) { root.Child(std::string(769, 'k')).SetValueAsync(1, d); }, "768"},
        {"not UTF-8", [&](auto d) { root.Child("k\xC3(").SetValueAsync(1, d); }, "UTF-8"},
        {"deep path", [&](auto d) { root.Child(deep).SetValueAsync(1, d); }, "32"},
        {"deep value", [&](auto d) { root.Child("keep").SetRawJsonValueAsync(nested, d); }, "32"},
        {"raw value with a NUL and more after it",
         [&](auto d) {
             // The length is given because a string built from the bare literal would end at the
             // NUL: 7 characters, the NUL and 7 more make 15. A parser that stopped at the NUL
             // would accept the first object and drop the rest.
             root.Child("keep").SetRawJsonValueAsync(std::string("{\"a\":2}\0{\"b\":3}", 15), d);
         },
         "NUL"},
        {"bad JSON", [&](auto d) { root.Child("keep").SetRawJsonValueAsync(R"({"a":)", d); },
         "JSON"},
        {"bad key inside",
         [&](auto d) { root.Child("keep").SetRawJsonValueAsync(R"({"x":1,"a/b":2})", d); },
         "\"/\""},
        {"oversized", [&](auto d) { root.Child("keep").SetValueAsync(std::string(5000, 'x'), d); },
         "4096"},
        {"oversized raw",
         [&](auto d) {
             // The quotes make this a valid JSON string, so the refusal must come from its size
             // and not from its syntax.
             root.Child("keep").SetRawJsonValueAsync('"' + std::string(5000, 'x') + '"', d);
         },
         "4096"},
        {"update with a bad path",
         [&](auto d) {
             // The first path is good. If paths were written as they were checked, keep/a would
             // already be 2 when the second one failed.
             root.UpdateChildrenAsync({{"keep/a", 2}, {"x.y", 1}}, d);
         },
         "\".\""},
        {"update whose paths overlap",
         [&](auto d) {
             // The second path lies inside the first, so the result would depend on which was
             // written last.
             root.UpdateChildrenAsync({{"keep", 2}, {"keep/b/c", 1}}, d);
         },
         "inside"},
        {"update naming one child twice",
         [&](auto d) {
             // A trailing slash adds no key, so both spellings name the same child.
             root.Child("keep").UpdateChildrenAsync({{"a", 2}, {"a/", 3}}, d);
         },
         "twice"},
        {"transaction making a bad value",
         [&](auto d) {
             root.Child("keep").RunTransaction(
                 [](std::optional<json>& v) {
                     // The bad key appears only once the handler has run, so the value must be
                     // checked after the handler and before the commit.
                     v = json{{"a.b", 1}};
                     return true;
                 },
                 d);
         },
         "\".\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Await(c.call);
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // Compares the whole tree after each row, so a partial write is caught wherever it landed.
        EXPECT_EQ(Raw(a->RootReference()), before);
    }
    // A listener on a bad reference is cancelled with the reason.
    std::vector<std::string> heard;
    // AddListener returns nothing to test for failure, so the reason comes as an event, and a
    // frame later like other events.
    root.Child("a$").AddListener(ListenerKind::Value,
                                 MakeListener([&](auto& e) { heard.push_back(e.error); }));
    EXPECT_TRUE(heard.empty());
    Frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("\"$\""), std::string::npos);
    // A reference of no database still answers.
    std::string detached;
    // A default-made reference belongs to no client, yet its completion must still run with an
    // error, or a caller waiting for it would wait forever.
    DatabaseReference().Child("a").SetValueAsync(1, [&](auto& r) { detached = r.error; });
    Frames(1);
    EXPECT_NE(detached.find("no database"), std::string::npos);
    // A text that is not UTF-8, handed over as a value.
    auto bad = Await([&](auto d) { root.Child("keep").SetValueAsync(std::string("\xFF\xFE"), d); });
    // The JSON type holds any bytes in a string, so bad UTF-8 can arrive without passing through a
    // parser.
    EXPECT_NE(bad.error.find("UTF-8"), std::string::npos);
    EXPECT_EQ(Raw(a->RootReference()), before);
    // CheckKey returns the reason for refusal, and an empty text for a good key. Spaces are
    // allowed; a slash is not, as it separates keys.
    EXPECT_EQ(CloudDatabase::CheckKey("user name 7"), "");
    EXPECT_NE(CloudDatabase::CheckKey("a/b"), "");
}

// A value nested far past the bound is refused like one just past it, before anything walks
// all of it (a copy, a dump, a comparison would each run out of stack).
TEST_P(CloudDatabaseTest, ValuesNestedFarPastTheBoundAreRefused) {
    ASSERT_TRUE(SetRaw(a->GetReference("keep"), R"({"a":1})").success);
    const std::string before = Raw(a->RootReference());
    // Builds the nest from the inside out: with three levels the 1 ends up inside three objects.
    auto deep = [](int levels) {
        json value = 1;
        for (int i = 0; i < levels; ++i) {
            json outer = json::object();
            // Moves the inner value at each level. A copy would walk the whole nest again each
            // time and recurse once per level.
            outer["k"] = std::move(value);
            value = std::move(outer);
        }
        return value;
    };
    const json veryDeep = deep(100'000);
    auto root = a->RootReference();
    // Two bounds are at work. Raw text is refused beyond 512 levels with its own message. Forty
    // arrays pass that one but, written at keep, put the 1 at 41 keys, as each array slot counts
    // as a key, and so break the bound of 32. Values handed over as JSON objects skip the text
    // stage and meet the second bound directly.
    const struct {
        const char* name;
        std::function<void(DatabaseCompletion)> call;
        const char* errorPart;
    } cases[] = {
        {"raw value nested 60,000 deep",
         [&](auto d) {
             root.Child("keep").SetRawJsonValueAsync(
                 std::string(60'000, '[') + "1" + std::string(60'000, ']'), d);
         },
         "deeper than 512 levels"},
        {"raw objects nested 50,000 deep",
         [&](auto d) {
             // The same depth again with objects, since the bound on raw text must count both
             // kinds of bracket.
             std::string text;
             for (int i = 0; i < 50'000; ++i) text += R"({"k":)";
             text += "1" + std::string(50'000, '}');
             root.Child("keep").SetRawJsonValueAsync(text, d);
         },
         "deeper than 512 levels"},
        {"raw value just past the bound",
         [&](auto d) {
             root.Child("keep").SetRawJsonValueAsync(
                 std::string(40, '[') + "1" + std::string(40, ']'), d);
         },
         "deeper than a path of 32 keys"},
        {"value nested 100,000 deep",
         [&](auto d) { root.Child("keep").SetValueAsync(veryDeep, d); },
         "deeper than a path of 32 keys"},
        {"transaction making a value nested 100,000 deep",
         [&](auto d) {
             root.Child("keep").RunTransaction(
                 [&](std::optional<json>& v) {
                     // The deep value is made inside the handler, so it reaches the database by a
                     // different way than an argument does, and needs the same check.
                     v = deep(100'000);
                     return true;
                 },
                 d);
         },
         "deeper than a path of 32 keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Await(c.call);
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // Reading the tree back also shows that the client still works after the refusal.
        EXPECT_EQ(Raw(a->RootReference()), before);
    }
}

TEST_P(CloudDatabaseTest, UpdateWritesEveryPathInOneStep) {
    ASSERT_TRUE(SetRaw(a->GetReference("u"), R"({"a":1,"b":2,"c":{"d":3}})").success);
    std::vector<std::string> heard;
    auto listener = MakeListener([&](auto& e) { heard.push_back(Describe(e)); });
    // The listener sits on the other client, so it sees the update as an outsider would.
    b->GetReference("u").AddValueListener(listener);
    Frames(2);
    // Drops the attach event, which leaves just what the update causes.
    heard.clear();
    // The null removes b, c/e is added beside the existing d, and n/m makes its missing parent n.
    auto r = Await([&](auto d) {
        a->GetReference("u").UpdateChildrenAsync(
            {{"a", 10}, {"b", nullptr}, {"c/e", "x"}, {"n/m", 1.5}}, d);
    });
    ASSERT_TRUE(r.success) << r.error;
    Frames(2);
    const std::string expected = R"({"a":10,"c":{"d":3,"e":"x"},"n":{"m":1.5}})";
    // Exactly one event is expected. Paths written one after another would let the listener hear
    // states in between, such as a new a beside the old b.
    EXPECT_EQ(heard, std::vector<std::string>{"value " + expected});
    EXPECT_EQ(Raw(a->GetReference("u")), expected);
    b->GetReference("u").RemoveValueListener(listener);
}

TEST_P(CloudDatabaseTest, TransactionsOfTwoClientsLoseNoUpdate) {
    // A missing node counts as 0. The result depends on nothing but the value passed in, so the
    // handler can be run again on a newer value without harm.
    auto increment = [](std::optional<json>& v) {
        v = (v ? v->get<long long>() : 0) + 1;
        return true;
    };
    // The cast gives null on the embedded back end, which has no such setting. The unequal delays
    // make the two clients' transactions overlap, so that one often works from a value the other
    // has since changed.
    if (auto* fa = dynamic_cast<FakeCloudClient*>(a.get())) {
        fa->SetLatencyFrames(2);
        dynamic_cast<FakeCloudClient*>(b.get())->SetLatencyFrames(3);
    }
    int done = 0, committed = 0;
    for (int i = 0; i < 15; ++i) {
        // One transaction per client and frame, 30 in all. They are started without waiting for
        // the earlier ones to finish.
        for (auto* client : {a.get(), b.get()})
            client->GetReference("counter").RunTransaction(increment, [&](const DatabaseResult& r) {
                ++done;
                if (r.success && r.committed) ++committed;
                EXPECT_TRUE(r.success) << r.error;
            });
        Frames(1);
    }
    // Stops at the thirtieth answer; 400 frames bound the wait if one is lost.
    for (int i = 0; i < 400 && done < 30; ++i) Frames(1);
    EXPECT_EQ(done, 30);
    EXPECT_EQ(committed, 30);
    // The final value is the real proof. Two commits that had both started from 5 would both write
    // 6, and the count would end below 30 although every completion reported success.
    EXPECT_EQ(Raw(a->GetReference("counter")), "30");

    // A handler that aborts leaves the node alone and reports what it saw.
    auto r = Await([&](auto d) {
        a->GetReference("counter").RunTransaction([](std::optional<json>&) { return false; }, d);
    });
    // Aborting is the handler's choice and not a failure, so success is true while committed is
    // false.
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.committed);
    EXPECT_EQ(r.snapshot.IntValue(), 30);
    EXPECT_EQ(Raw(a->GetReference("counter")), "30");
}

// ---- the fake's own controls ----

class FakeCloudTest : public testing::WorldTest {
protected:
    // The tree all clients of a test share. PeekText looks into it directly, without a client's
    // latency in between.
    FakeCloudDatabase tree;
};

// Counts frames exactly, so a change in when the fake delivers its queue shows up here first.
TEST_F(FakeCloudTest, LatencyAndFailuresArePerClient) {
    auto slow = tree.Connect();
    auto fast = tree.Connect();
    slow->SetLatencyFrames(3);
    std::vector<std::string> fastHeard;
    fast->GetReference("n").AddValueListener(
        MakeListener([&](auto& e) { fastHeard.push_back(Describe(e)); }));
    Frames(1);
    bool done = false;
    slow->GetReference("n").SetValueAsync(1, [&](auto& r) { done = r.success; });
    // With a latency of 3 the write is still on its way after two frames. The third brings it into
    // the tree, and the fourth brings the completion.
    Frames(2);
    EXPECT_EQ(tree.PeekText("n"), "") << "the write arrived before its latency";
    Frames(1);
    EXPECT_EQ(tree.PeekText("n"), "1");
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    // The fast client, with no latency set, has heard the write by the time the writer learns of
    // it.
    EXPECT_EQ(fastHeard, (std::vector<std::string>{"value none", "value 1"}));

    // The slow client hears the fast one's change three frames late.
    std::vector<std::string> slowHeard;
    slow->GetReference("n").AddValueListener(
        MakeListener([&](auto& e) { slowHeard.push_back(Describe(e)); }));
    // The slow client's attach event is delayed too. Its three frames must pass before the list is
    // cleared, or it would be taken for the change.
    Frames(3);
    slowHeard.clear();
    fast->GetReference("n").SetValueAsync(2);
    Frames(2);
    EXPECT_TRUE(slowHeard.empty());
    Frames(1);
    EXPECT_EQ(slowHeard, std::vector<std::string>{"value 2"});

    fast->FailPath("users/7", "the line is down");
    std::string error;
    // The failure set on users/7 also covers what lies below it.
    fast->GetReference("users/7/name").SetValueAsync("x", [&](auto& r) { error = r.error; });
    // The key 70 merely begins with the same character. A failure that matched by text instead of
    // by whole keys would stop this write too.
    fast->GetReference("users/70").SetValueAsync("y");
    Frames(1);
    EXPECT_EQ(error, "the line is down");
    EXPECT_EQ(tree.PeekText("users"), R"({"70":"y"})");
    fast->ClearFailures();
    // The variable still holds the earlier message, so it can only become empty if this completion
    // really ran.
    fast->GetReference("users/7/name").SetValueAsync("x", [&](auto& r) { error = r.error; });
    Frames(1);
    EXPECT_EQ(error, "");
}

// ---- the embedded tree's file ----

class EmbeddedCloudTest : public testing::WorldTest {
protected:
    std::string File() { return dir->File("store/cloud.db"); }
    // Like the Await of the two-client tests, but it bounds the wait at ten frames and does not
    // check that the completion waited for one.
    DatabaseResult Await(const std::function<void(DatabaseCompletion)>& call) {
        std::optional<DatabaseResult> result;
        call([&](const DatabaseResult& r) { result = r; });
        for (int i = 0; i < 10 && !result; ++i) Frames(1);
        return result.value_or(DatabaseResult{});
    }
};

TEST_F(EmbeddedCloudTest, TheTreeSurvivesARestart) {
    {
        // The inner scope drops this handle before the file is opened again, so the later read
        // depends on what was stored.
        auto db = CloudDatabase::OpenEmbedded(File());
        ASSERT_TRUE(db->IsUsable()) << db->LastError();
        ASSERT_TRUE(Await([&](auto d) {
                        db->GetReference("users/42")
                            .SetRawJsonValueAsync(
                                R"({"name":"Ann","level":3,"rate":0.5,"on":false})", d);
                    }).success);
    }
    auto db = CloudDatabase::OpenEmbedded(File());
    auto r = Await([&](auto d) { db->GetReference("users/42").GetValueAsync(d); });
    ASSERT_TRUE(r.success) << r.error;
    // Keys come back in key order and not as written, and each value keeps its kind: 3 stays whole
    // and false does not turn into 0.
    EXPECT_EQ(r.snapshot.GetRawJsonValue(), R"({"level":3,"name":"Ann","on":false,"rate":0.5})");
}

// Each row makes a path that must not be taken over, and the test then checks that opening reports
// it, that every kind of call fails with the path in its message, and that the bytes stay as they
// were.
TEST_F(EmbeddedCloudTest, ADamagedStoreIsReportedLeftAloneAndRefusesEveryCall) {
    struct Case {
        const char* name;
        // Makes whatever stands at the path before the database is opened there.
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(8192, 'z'); },
         "cannot be used"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p); },
         "not a regular file"},
        {"a table of another shape",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // The table has the expected name but other columns, so a check of the name alone
             // would let it through.
             db.exec("CREATE TABLE nodes (name TEXT, size INTEGER)");
         },
         "cannot be used"},
        {"another program's database",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT)");
             db.exec("INSERT INTO accounts VALUES (1, 'ledger')");
         },
         "another program's database (it holds the table \"accounts\")"},
        {"another program's database beside a nodes table of our shape",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec(
                 "CREATE TABLE nodes (path TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
                 "ROWID");
             // The nodes table matches exactly here, so the extra index is the sole sign that the
             // file belongs to someone else.
             db.exec("CREATE INDEX by_value ON nodes (value)");
         },
         "another program's database (it holds the index \"by_value\")"},
        {"another program's database by its application id",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // Everything but the id looks like one of our files, so the id must be compared even
             // when the table fits.
             db.exec("PRAGMA application_id = 1234567");
             db.exec(
                 "CREATE TABLE nodes (path TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
                 "ROWID");
             db.exec("INSERT INTO nodes VALUES ('/a', 'theirs')");
         },
         "its application id is 1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string path = here.File("cloud.db");
        c.make(path);
        // The folder row has no bytes to compare; its empty text skips the comparison further
        // down.
        const std::string bytes = std::filesystem::is_regular_file(path) ? ReadBytes(path) : "";
        // Clears the log so that the counts below belong to this row alone.
        logs->Clear();
        auto db = CloudDatabase::OpenEmbedded(path);
        EXPECT_FALSE(db->IsUsable());
        EXPECT_NE(db->LastError().find(c.reason), std::string::npos) << db->LastError();
        EXPECT_EQ(logs->Count(LogType::Error), 1);
        auto set = Await([&](auto d) { db->GetReference("a").SetValueAsync(1, d); });
        auto get = Await([&](auto d) { db->GetReference("a").GetValueAsync(d); });
        auto tx = Await(
            [&](auto d) { db->GetReference("a").RunTransaction([](auto&) { return true; }, d); });
        for (auto* r : {&set, &get, &tx}) {
            EXPECT_FALSE(r->success);
            // The path tells whoever reads the error which file to look at.
            EXPECT_NE(r->error.find(path), std::string::npos) << r->error;
        }
        // One error from opening the file and one each from the set, the get and the transaction
        // make four.
        EXPECT_GE(logs->Count(LogType::Error), 4) << "failures must be loud";
        std::string cancelled;
        db->GetReference("a").AddValueListener(
            MakeListener([&](const DatabaseEvent& e) { cancelled = e.error; }));
        Frames(1);
        EXPECT_NE(cancelled.find("cancelled"), std::string::npos);
        // Closes the database before the bytes are compared, so a write made on closing would be
        // caught as well.
        db.reset();
        if (!bytes.empty()) {
            EXPECT_EQ(ReadBytes(path), bytes) << "the file was changed";
        }
        // SQLite keeps unfinished or not yet merged writes in these side files, so content there
        // would be a change that the comparison of the main file misses.
        for (const char* extra : {"-wal", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path + extra) &&
                         std::filesystem::file_size(path + extra) > 0);
    }
}

// Our files carry our application id; one made before the id was set is taken and marked.
TEST_F(EmbeddedCloudTest, OurFilesCarryTheApplicationId) {
    auto applicationId = [](const std::string& path) {
        // Opened read-only, so looking at the id cannot set it.
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        return db.execAndGet("PRAGMA application_id").getInt();
    };
    {
        auto db = CloudDatabase::OpenEmbedded(File());
        ASSERT_TRUE(db->IsUsable()) << db->LastError();
    }
    EXPECT_EQ(applicationId(File()), 0x52677343);
    const std::string older = dir->File("older.db");
    {
        SQLite::Database db(older, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Same shape as our table but with no id set, which SQLite reports as 0. That is what
        // tells this file from one that carries another program's id.
        db.exec(
            "CREATE TABLE nodes (path TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
        db.exec("INSERT INTO nodes VALUES ('/a', 5)");
    }
    {
        auto db = CloudDatabase::OpenEmbedded(older);
        ASSERT_TRUE(db->IsUsable()) << db->LastError();
        auto r = Await([&](auto d) { db->GetReference("a").GetValueAsync(d); });
        // The row stored before the id was set must still be there, so the file is marked and not
        // made anew.
        EXPECT_EQ(r.snapshot.IntValue(), 5);
    }
    EXPECT_EQ(applicationId(older), 0x52677343);
    // Taking over such a file is routine and leaves no warning, unlike the empty file in the next
    // test.
    EXPECT_EQ(logs->Count(LogType::Error), 0);
    EXPECT_EQ(logs->Count(LogType::Warning), 0);
}

// An empty file becomes a new tree, and the log says so once.
TEST_F(EmbeddedCloudTest, AnEmptyFileIsAdoptedWithOneLogLine) {
    // The stream below does not create folders, so the parent must exist before the file can.
    std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
    std::ofstream(File(), std::ios::binary).flush();
    ASSERT_EQ(std::filesystem::file_size(File()), 0u);
    // The first round adopts the empty file and writes to it. The second finds a real tree and
    // must read the 1 back without warning again.
    for (int open = 0; open < 2; ++open) {
        auto db = std::make_shared<CloudDatabase>(std::make_shared<EmbeddedCloudTree>(File()));
        ASSERT_TRUE(db->IsUsable()) << db->LastError();
        if (open == 0)
            ASSERT_TRUE(Await([&](auto d) { db->GetReference("a").SetValueAsync(1, d); }).success);
        else
            EXPECT_EQ(
                Await([&](auto d) { db->GetReference("a").GetValueAsync(d); }).snapshot.IntValue(),
                1);
    }
    const auto warnings = logs->Texts(LogType::Warning);
    // One warning over both rounds, so the second opening was silent.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"" + File() + "\" was an empty file"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(logs->Count(LogType::Error), 0);
}

// A stored row deeper than any write makes (another program's, or a damaged file's) fails the
// reads of the nodes above it with the reason; the rest of the tree reads, and writing over the
// node replaces the row.
TEST_F(EmbeddedCloudTest, StoredRowsDeeperThanTheBoundFailTheirReads) {
    {
        // Opening the database first creates the nodes table that the raw inserts below rely on.
        auto db = CloudDatabase::OpenEmbedded(File());
        ASSERT_TRUE(Await([&](auto d) { db->GetReference("other").SetValueAsync(7, d); }).success);
    }
    // The top counts as the first key, so rowOf(33) is /deep followed by 32 times /k, one key past
    // the bound.
    auto rowOf = [](int segments, const char* top = "/deep") {
        std::string path = top;
        for (int i = 1; i < segments; ++i) path += "/k";
        return path;
    };
    {
        SQLite::Database file(File(), SQLite::OPEN_READWRITE);
        SQLite::Statement put(file, "INSERT INTO nodes VALUES (?, 1)");
        // One row is far past the bound and one just past it. They go in through SQLite itself,
        // since the database would refuse to write them.
        for (const std::string& row : {rowOf(100'000), rowOf(33)}) {
            put.bind(1, row);
            put.exec();
            // A prepared statement must be reset before it can take the next row's path.
            put.reset();
        }
    }
    auto db = CloudDatabase::OpenEmbedded(File());
    ASSERT_TRUE(db->IsUsable()) << db->LastError();
    // The empty name stands for the root. All three nodes lie above both rows, so each read would
    // have to include them.
    for (const char* node : {"", "deep", "deep/k/k"}) {
        SCOPED_TRACE(node);
        auto r = Await([&](auto d) {
            (*node ? db->GetReference(node) : db->RootReference()).GetValueAsync(d);
        });
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.error.find("lies deeper than a path of 32 keys"), std::string::npos) << r.error;
    }
    // A neighbour outside the damaged branch still reads, and one failed read does not make the
    // whole database unusable.
    EXPECT_EQ(
        Await([&](auto d) { db->GetReference("other").GetValueAsync(d); }).snapshot.IntValue(), 7);
    EXPECT_TRUE(db->IsUsable());
    // Writing a scalar at deep must remove all the rows below it, the too deep ones included. That
    // is the way to repair such a tree, as the read of the root then shows.
    ASSERT_TRUE(Await([&](auto d) { db->GetReference("deep").SetValueAsync(2, d); }).success);
    auto r = Await([&](auto d) { db->RootReference().GetValueAsync(d); });
    ASSERT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.snapshot.GetRawJsonValue(), R"({"deep":2,"other":7})");
    // A row at the bound reads.
    {
        SQLite::Database file(File(), SQLite::OPEN_READWRITE);
        // 32 keys, /edge and 31 times /k, are just allowed.
        file.exec("INSERT INTO nodes VALUES ('" + rowOf(32, "/edge") + "', 3)");
    }
    EXPECT_TRUE(Await([&](auto d) { db->RootReference().GetValueAsync(d); }).success);
}

TEST_F(EmbeddedCloudTest, ReadingANodeVisitsOnlyItsOwnRows) {
    // The tree is made here and kept, because its count of rows read is not reached through the
    // database object.
    auto tree = std::make_shared<EmbeddedCloudTree>(File());
    auto db = std::make_shared<CloudDatabase>(tree);
    std::map<std::string, json> big;
    // Five thousand neighbours make a scan of the whole table stand out clearly against the
    // expected count of 3.
    for (int i = 0; i < 5000; ++i) big["item" + std::to_string(i)] = i;
    ASSERT_TRUE(
        Await([&](auto d) { db->GetReference("big").UpdateChildrenAsync(big, d); }).success);
    ASSERT_TRUE(Await([&](auto d) {
                    db->GetReference("small").SetRawJsonValueAsync(R"({"a":1,"b":{"c":2,"d":3}})",
                                                                   d);
                }).success);
    // Keys that share the node's name as a prefix lie outside it.
    ASSERT_TRUE(Await([&](auto d) { db->GetReference("small-not").SetValueAsync(4, d); }).success);
    // In byte order /small-not falls between /small and /small/a, while /smallx comes after
    // /small/b/d. A search by bare text prefix would read both, and one range from the node to its
    // last child would still read the first.
    ASSERT_TRUE(Await([&](auto d) { db->GetReference("smallx").SetValueAsync(5, d); }).success);
    const long long before = tree->rowsRead();
    auto r = Await([&](auto d) { db->GetReference("small").GetValueAsync(d); });
    EXPECT_EQ(r.snapshot.GetRawJsonValue(), R"({"a":1,"b":{"c":2,"d":3}})");
    // One row per scalar: a, b/c and b/d. The object b has no row of its own. Taking the
    // difference leaves out rows read by the writes before.
    EXPECT_EQ(tree->rowsRead() - before, 3);
}

// Two connections to one file, each on its own thread, race to count.
TEST_F(EmbeddedCloudTest, TransactionsOnTwoConnectionsLoseNoUpdate) {
    // Each database gets a tree object of its own on the same file, so the two meet in SQLite and
    // not in shared memory.
    auto first = std::make_shared<CloudDatabase>(std::make_shared<EmbeddedCloudTree>(File()));
    auto second = std::make_shared<CloudDatabase>(std::make_shared<EmbeddedCloudTree>(File()));
    ASSERT_TRUE(first->IsUsable() && second->IsUsable());
    constexpr int kEach = 40;
    std::atomic<int> committed{0};
    auto run = [&](std::shared_ptr<CloudDatabase> db) {
        for (int i = 0; i < kEach; ++i)
            db->GetReference("stats/counter")
                .RunTransaction(
                    [](std::optional<json>& v) {
                        // Reading and writing back must be one step across both connections. If
                        // both read 5 before either wrote, both would write 6 and one count would
                        // be lost.
                        v = (v ? v->get<long long>() : 0) + 1;
                        return true;
                    },
                    [&](const DatabaseResult& r) {
                        // Asked on a worker thread, answered on the main one.
                        EXPECT_TRUE(MainThread::IsMainThread());
                        if (r.success && r.committed) ++committed;
                    });
    };
    std::thread t1(run, first), t2(run, second);
    // The transactions run on the calling threads and just their answers are queued, so after both
    // joins a single frame delivers all 80.
    t1.join();
    t2.join();
    Frames(1);
    EXPECT_EQ(committed.load(), 2 * kEach);
    auto r = Await([&](auto d) { first->GetReference("stats/counter").GetValueAsync(d); });
    // Checked apart from the completions: a commit that was reported but overwritten would leave
    // the stored count short of 80.
    EXPECT_EQ(r.snapshot.IntValue(), 2 * kEach);
}

// A child process writes in a loop and is killed at some point; the reopened file must hold
// every write whose completion reported success, and pass the integrity check.
TEST(EmbeddedCloudKillTest, EveryAcknowledgedWriteSurvivesAKill) {
    // The kill comes after one, seven or forty acknowledged writes, so both a new file and one
    // with some history are covered.
    for (int acks : {1, 7, 40}) {
        SCOPED_TRACE(acks);
        TempDir dir;
        const std::string path = dir.File("cloud.db");
        // Depends on nothing but i, so the parent can rebuild what the child wrote. For i = 27 the
        // text is 3005 times the letter b. The changing length and letter keep one record from
        // passing for another.
        auto record = [](int i) {
            return json{{"n", i},
                        {"text", std::string(3000 + i % 11, static_cast<char>('a' + i % 26))}};
        };
        // The child drains the main-thread queue it inherits: it must hold nothing of ours.
        ASSERT_EQ(MainThread::PendingCount(), 0);
        // Carries the number of each acknowledged write from the child to the parent.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            Debug::SetConsoleEnabled(false);
            auto db = CloudDatabase::OpenEmbedded(path);
            // The child leaves through _exit, which skips the exit handlers it inherited from the
            // test program. The differing codes tell the parent which step failed.
            if (!db->IsUsable()) ::_exit(2);
            // Has no end of its own: the child leaves on a failure or when it is killed.
            for (int i = 1;; ++i) {
                bool ok = false;
                auto done = [&](const DatabaseResult& r) { ok = r.success; };
                // Odd numbers write one node. Even ones update two paths at once, so the kill may
                // also fall into a write of several rows.
                if (i % 2)
                    db->GetReference("stream/" + std::to_string(i)).SetValueAsync(record(i), done);
                else
                    db->RootReference().UpdateChildrenAsync(
                        {{"stream/" + std::to_string(i), record(i)}, {"last", i}}, done);
                // No frame loop runs in the child, so it drains the queue itself. The completion
                // sets ok here.
                MainThread::Drain();
                if (!ok) ::_exit(3);
                // Sent after the success was seen, and never before. A number in the pipe
                // therefore means that the write was acknowledged, which the parent's check rests
                // on.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(pipeFds[1]);
        int last = 0;
        // The numbers arrive in order from 1, so last ends equal to acks. The child writes on
        // meanwhile, so the kill may land in a later write. The parent has closed its own writing
        // end, so if the child stops early the read returns 0 and fails the check instead of
        // blocking.
        for (int n = 0; n < acks; ++n)
            ASSERT_EQ(::read(pipeFds[0], &last, sizeof last), (ssize_t)sizeof last);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        // Makes sure that the kill ended the child. If it had left by itself, its exit code says
        // which step went wrong.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped with " << WEXITSTATUS(status);

        auto db = CloudDatabase::OpenEmbedded(path);
        ASSERT_TRUE(db->IsUsable()) << db->LastError();
        std::optional<DatabaseResult> got;
        db->GetReference("stream").GetValueAsync([&](auto& r) { got = r; });
        MainThread::Drain();
        ASSERT_TRUE(got && got->success);
        auto stream = got->snapshot;
        // Checks up to the last number read. Later writes may be there or not, because the parent
        // never saw them acknowledged.
        for (int i = 1; i <= last; ++i)
            ASSERT_EQ(stream.Child(std::to_string(i)).Value(), record(i))
                << "write " << i << " lost";
        // Closes our own connection before the file is opened for the check.
        db.reset();
        SQLite::Database check(path, SQLite::OPEN_READONLY);
        // SQLite answers with the single word ok when it finds nothing wrong in the file's
        // structure.
        EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");
    }
}

// ---- which back end the game gets ----

class CloudDefaultTest : public testing::WorldTest {
protected:
    // The default instance is static, so it is dropped here, before the base fixture is torn down,
    // and the next test chooses its own.
    void TearDown() override {
        CloudDatabase::SetDefaultInstance(nullptr);
        Settings::ClearOverrides();
        WorldTest::TearDown();
    }
};

TEST_F(CloudDefaultTest, TheSettingsChooseTheBackEnd) {
    // With no override set the choice falls on the embedded file in the persistent data folder,
    // and a second call returns the same object.
    auto db = CloudDatabase::DefaultInstance();
    EXPECT_TRUE(db->IsUsable()) << db->LastError();
    EXPECT_EQ(CloudDatabase::DefaultInstance(), db);
    EXPECT_TRUE(
        std::filesystem::exists(Application::persistentDataPath() + "/" + CloudDatabase::FileName));

    Settings::Set("CloudDatabaseBackend", "mainframe");
    // The changed setting takes effect although a default instance already exists. An unknown name
    // gives a database that refuses its calls and says why, not a null pointer or a quiet change
    // to another back end.
    auto unknown = CloudDatabase::DefaultInstance();
    EXPECT_FALSE(unknown->IsUsable());
    EXPECT_NE(unknown->LastError().find("\"mainframe\""), std::string::npos);
    EXPECT_TRUE(logs->Contains("mainframe"));
    std::string error;
    unknown->GetReference("a").SetValueAsync(1, [&](auto& r) { error = r.error; });
    Frames(1);
    EXPECT_NE(error.find("mainframe"), std::string::npos);

    FakeCloudDatabase fake;
    auto installed = fake.Connect();
    CloudDatabase::SetDefaultInstance(installed);
    // The setting still names the unknown back end, so an installed instance comes before the
    // settings.
    EXPECT_EQ(CloudDatabase::DefaultInstance(), installed);
}

}  // namespace
}  // namespace rig
