/*
 * Checks the JSON helpers in their three families: the plain To and From, the classified forms
 * that store each object's own type, and the field-wise U forms. The plain and classified readers
 * log a failure and return what could be read, or a default value, while UFrom throws and the Try
 * forms return an empty optional. The records below describe themselves through Fields, which
 * lists their members for both reading and writing. A log capture in the fixture lets each test
 * count the exact error lines.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/testing/TestSupport.h"
#include "game/core/json/JSON.h"

namespace {

// The class of the object a pointer points to.
template <class P>
const std::type_info& DynamicType(const P& pointer) {
    // typeid looks at the real class only when given a polymorphic object; applied to the pointer,
    // it would name the pointer type.
    const auto& object = *pointer;
    return typeid(object);
}

enum class Chipset { None, B450, X570, Z490 };
RIG_ENUM_NAMES(Chipset, None, B450, X570, Z490)

struct Part : rig::serial::Polymorphic {
    RIG_POLYMORPHIC_RECORD(Part)
    std::string hwHash;
    template <class V>
    void Fields(V& v) {
        v("hwHash", hwHash);
    }
};
struct Board : Part {
    RIG_POLYMORPHIC_RECORD(Board)
    Chipset chipset = Chipset::None;
    template <class V>
    void Fields(V& v) {
        // Lists the inherited member first; without this call a Board would lose its hwHash in
        // both directions.
        Part::Fields(v);
        v("chipset", chipset);
    }
};
struct Cooler : Part {
    RIG_POLYMORPHIC_RECORD(Cooler)
    float tdp = 65;
    template <class V>
    void Fields(V& v) {
        Part::Fields(v);
        v("tdp", tdp);
    }
};

// Holds parts through pointers to the base record, so a reader has to decide which class to
// create.
struct Bag {
    std::vector<std::shared_ptr<Part>> parts;
    template <class V>
    void Fields(V& v) {
        v("parts", parts);
    }
};

// Covers what the helpers treat specially: a default other than zero, a map with enum keys, and a
// pointer that can lead back to the card itself.
struct Card {
    std::string userName;
    int avatarId = 0;
    int reputation = 100;
    std::map<Chipset, int> counts;
    std::shared_ptr<Card> self;
    template <class V>
    void Fields(V& v) {
        v("userName", userName);
        v("avatarId", avatarId);
        v("reputation", reputation);
        v("counts", counts);
        v("self", self);
    }
};

// Ties each class to the name used in "$type". The classified reader creates only classes it finds
// by such a name, so tests of typed parts call this first.
void Register() {
    rig::serial::TypeRegistry::Register<Part>("Caseworks.Data.Part");
    rig::serial::TypeRegistry::Register<Board>("Caseworks.Data.Board");
    rig::serial::TypeRegistry::Register<Cooler>("Caseworks.Data.Cooler");
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}
bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size is checked first, because for a shorter text the subtraction would wrap around and
    // compare would throw.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class JSONTest : public ::testing::Test {
protected:
    rig::testing::LogCapture logs;
    std::vector<std::string> Errors() { return logs.Texts(rig::LogType::Error); }
};

}  // namespace

TEST_F(JSONTest, IntegerOverTextThatIsNotJsonIsZeroWithOneLine) {
    EXPECT_EQ(JSON::From<int>("abc"), 0);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StartsWith(errors[0], "[JSON DESERIALIZING ERROR]")) << errors[0];
    // The message follows the tag directly, with no space between them; the input is added at the
    // very end.
    EXPECT_FALSE(StartsWith(errors[0], "[JSON DESERIALIZING ERROR] ")) << errors[0];
    EXPECT_TRUE(EndsWith(errors[0], "; JSON: abc")) << errors[0];
}

TEST_F(JSONTest, ResultTypesOfEveryKindRoundTrip) {
    EXPECT_EQ(JSON::From<int>(JSON::To(-42)), -42);
    EXPECT_EQ(JSON::From<Chipset>(JSON::To(Chipset::X570)), Chipset::X570);
    // An enum on its own is written as its number: X570 is third in the list, so 2. As a map key
    // it is written by name instead.
    EXPECT_EQ(JSON::To(Chipset::X570), "2");
    EXPECT_EQ(JSON::From<std::string>(JSON::To(std::string("a\"b"))), "a\"b");
    std::map<std::string, float> prices{{"usd", 1.5f}, {"btc", 0.1f}};
    EXPECT_EQ(JSON::To(prices), R"({"btc":0.1,"usd":1.5})");
    EXPECT_EQ((JSON::From<std::map<std::string, float>>(JSON::To(prices))), prices);
    glm::vec2 v{3.0f, -0.5f};
    EXPECT_EQ(JSON::To(v), R"({"x":3.0,"y":-0.5})");
    EXPECT_EQ(JSON::From<glm::vec2>(JSON::To(v)), v);
    EXPECT_EQ(JSON::From<glm::vec2>("nonsense"), glm::vec2(0.0f));
    EXPECT_EQ(JSON::From<std::shared_ptr<Card>>("nonsense"), nullptr);
    // Two lines in total, one for each "nonsense" input, so none of the round trips above logged
    // anything.
    EXPECT_EQ(Errors().size(), 2u);
}

// The text "x" does not fit an integer, so avatarId stays 0, but reading goes on and reputation
// still becomes 7.
TEST_F(JSONTest, OneBadMemberKeepsItsDefaultAndTheRestIsRead) {
    Card c = JSON::From<Card>(R"({"userName":"neo","avatarId":"x","reputation":7})");
    EXPECT_EQ(c.userName, "neo");
    EXPECT_EQ(c.avatarId, 0);
    EXPECT_EQ(c.reputation, 7);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("avatarId"), std::string::npos);
    EXPECT_TRUE(EndsWith(errors[0], R"(; JSON: {"userName":"neo","avatarId":"x","reputation":7})"));
}

// Passing an action does not silence the log. The same message goes to both, and the log line then
// leaves out the "; JSON: " part.
TEST_F(JSONTest, OnErrorActionSeesTheMessageAndTheLogLeavesOutTheInput) {
    std::vector<std::string> seen;
    Card c =
        JSON::From<Card>(R"({"avatarId":[]})", [&](const std::string& m) { seen.push_back(m); });
    EXPECT_EQ(c.avatarId, 0);
    ASSERT_EQ(seen.size(), 1u);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[JSON DESERIALIZING ERROR]" + seen[0]);
    EXPECT_EQ(errors[0].find("; JSON: "), std::string::npos);
}

TEST_F(JSONTest, SelfReferenceIsLeftOutWithOneLineOrSilentlyWithTheAction) {
    auto card = std::make_shared<Card>();
    card->userName = "loop";
    card->self = card;
    // The looping member is left out altogether, unlike an empty pointer, which is written as
    // "self":null.
    const std::string expected = R"({"userName":"loop","avatarId":0,"reputation":100,"counts":{}})";

    EXPECT_EQ(JSON::To(*card), expected);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StartsWith(errors[0], "[JSON SERIALIZING ERROR]Self referencing loop"))
        << errors[0];

    logs.Clear();
    int calls = 0;
    EXPECT_EQ(JSON::To(*card, [&](const std::string&) { ++calls; }), expected);
    // With an action given, the loop is reported neither to the action nor to the log, and the
    // text stays the same.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Errors().empty());
    // The card owns itself through self, so without this reset it would never be freed.
    card->self.reset();
}

TEST_F(JSONTest, PrettyPrintFalseIsToAndTrueIsTheSameContentIndented) {
    Card c;
    c.counts = {{Chipset::B450, 2}};
    EXPECT_EQ(JSON::To(c, false), JSON::To(c));
    const std::string pretty = JSON::To(c, true);
    EXPECT_EQ(pretty,
              "{\n  \"userName\": \"\",\n  \"avatarId\": 0,\n  \"reputation\": 100,\n"
              "  \"counts\": {\n    \"B450\": 2\n  },\n  \"self\": null\n}");
    EXPECT_EQ(rig::serial::Json::parse(pretty), rig::serial::Json::parse(JSON::To(c)));
}

TEST_F(JSONTest, ClassifiedPartBagGivesBackEachPartAsItsOwnType) {
    Register();
    Bag bag;
    auto board = std::make_shared<Board>();
    board->chipset = Chipset::Z490;
    // Three different classes in one list, in an order the checks below rely on.
    bag.parts = {board, std::make_shared<Cooler>(), std::make_shared<Part>()};
    const std::string text = JSON::ToClassified(bag);
    Bag back = JSON::FromClassified<Bag>(text);
    ASSERT_EQ(back.parts.size(), 3u);
    EXPECT_EQ(DynamicType(back.parts[0]), typeid(Board));
    EXPECT_EQ(static_cast<Board&>(*back.parts[0]).chipset, Chipset::Z490);
    EXPECT_EQ(DynamicType(back.parts[1]), typeid(Cooler));
    EXPECT_EQ(DynamicType(back.parts[2]), typeid(Part));
    EXPECT_TRUE(Errors().empty());
    // The plain reader keeps them as the declared record.
    EXPECT_EQ(DynamicType(JSON::From<Bag>(text).parts[0]), typeid(Part));
}

// A "$type" that was not registered creates nothing. The bad element is dropped from the list
// instead of leaving a null, so two entries in the text give one part, and the reader carries on
// with the Cooler.
TEST_F(JSONTest, ForeignTypeNameLeavesTheMemberEmptyWithOneLine) {
    Register();
    const std::string text = R"({"parts":[{"$type":"System.IO.FileInfo, mscorlib","hwHash":"x"},)"
                             R"({"$type":"Caseworks.Data.Cooler","hwHash":"y"}]})";
    Bag back = JSON::FromClassified<Bag>(text);
    ASSERT_EQ(back.parts.size(), 1u);
    EXPECT_EQ(back.parts[0]->hwHash, "y");
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StartsWith(errors[0], "[JSON DESERIALIZING ERROR]")) << errors[0];
    EXPECT_TRUE(EndsWith(errors[0], "; JSON: " + text));
}

TEST_F(JSONTest, ClassifiedWritingLogsTheTraceOfAFailure) {
    auto card = std::make_shared<Card>();
    card->self = card;
    JSON::ToClassified(*card);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The classified writer logs where the failure happened, not the message that the plain writer
    // gives for the same loop.
    EXPECT_EQ(errors[0], "[JSON SERIALIZING ERROR]   at (top level)");
    card->self.reset();
}

// UFrom throws at the first bad member instead of keeping a default. TryUFrom turns this into an
// empty optional and puts the reason into why, with nothing logged.
TEST_F(JSONTest, FieldWiseFailuresReachTheCallerAndTheCheckedFormsReportThem) {
    EXPECT_THROW(JSON::UFrom<Card>(R"({"avatarId":"many"})"), rig::serial::SerialError);
    std::string why;
    EXPECT_FALSE(JSON::TryUFrom<Card>(R"({"avatarId":"many"})", &why).has_value());
    EXPECT_NE(why.find("avatarId"), std::string::npos);
    auto ok = JSON::TryUFrom<Card>(R"({"avatarId":3,"counts":{"B450":1}})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->avatarId, 3);
    EXPECT_TRUE(ok->counts.empty());  // the field-wise form has no dictionaries
    // The map is missing from the output as well, so a record with one does not survive a
    // field-wise round trip.
    EXPECT_EQ(JSON::UTo(*ok), R"({"userName":"","avatarId":3,"reputation":100,"self":null})");

    EXPECT_FALSE(JSON::TryFrom<Card>(R"({"avatarId":"x"})").has_value());
    EXPECT_EQ(JSON::TryFrom<Card>(R"({"avatarId":5})")->avatarId, 5);
    EXPECT_TRUE(Errors().size() == 1u);  // only the failed TryFrom logs
}
