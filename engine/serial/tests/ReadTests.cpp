/*
 * Checks how JSON text is laid over an existing value and how text is refused. The table-driven
 * part reads each document into a newly built player, compares the paths of the reported errors,
 * and then runs the case's own check on the result. The later tests cover text that fails as a
 * whole, the bound on nesting, what may follow the value, and the short excerpts quoted in error
 * messages. All reads here use the plain form, so no types have to be registered first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

// One document with its expected outcome. The check looks only at the record; errors are compared
// separately, so a bad member needs both a check that its value held and an entry in errorPaths.
struct ReadCase {
    const char* name;
    const char* json;
    std::function<void(const Player&)> check;
    std::vector<std::string> errorPaths;  // one entry per expected error
};

// Cases print by name in test listings and failure messages.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// The reference for default values; it is built the same way as the record each case reads into.
const Player kNew;

// Compares the two records as JSON, one top-level member at a time. A change inside a nested
// record therefore counts against its outer member: for stats.reputation, the name to pass is
// "stats".
void ExpectUntouchedExcept(const Player& p, std::initializer_list<const char*> changed) {
    // Members not named in `changed` keep the constructed values.
    ser::Json fresh = ser::ToJson(kNew);
    ser::Json read = ser::ToJson(p);
    for (auto& [key, value] : fresh.items()) {
        bool isChanged = false;
        for (const char* c : changed) isChanged = isChanged || key == c;
        if (!isChanged) {
            EXPECT_EQ(read[key], value) << key;
        }
    }
}

}  // namespace

class SerialRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SerialRead, OverlaysTheDocumentOnTheConstructedRecord) {
    const ReadCase& c = GetParam();
    Errors errors;
    Player p;
    bool ok = ser::FromText(c.json, p, {.onError = errors.Handler()});
    std::vector<std::string> paths;
    for (const auto& e : errors.list) paths.push_back(e.path);
    // The paths are compared as a sequence, so a case must list them in the order in which they
    // are reported.
    EXPECT_EQ(paths, c.errorPaths);
    // The read returns true exactly when nothing was reported, even if the other members were
    // filled in.
    EXPECT_EQ(ok, c.errorPaths.empty());
    c.check(p);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialRead,
    ::testing::Values(
        ReadCase{"AbsentMembersKeepConstructedValues",
                 R"({"avatarId":3})",
                 [](const Player& p) {
                     EXPECT_EQ(p.avatarId, 3);
                     ExpectUntouchedExcept(p, {"avatarId"});
                 },
                 {}},
        ReadCase{"OneBadMemberStaysAtDefault",
                 R"({"userHash":"h","stats":{"reputation":"abc","companyGems":1.5},"avatarId":2})",
                 [](const Player& p) {
                     // The failed member keeps its constructed 100, and companyGems, which comes
                     // after it in the same nested record, is still read.
                     EXPECT_EQ(p.stats.reputation, 100);
                     EXPECT_EQ(p.stats.companyGems, 1.5f);
                     EXPECT_EQ(p.userHash, "h");
                     EXPECT_EQ(p.avatarId, 2);
                 },
                 {"stats.reputation"}},
        ReadCase{"ListsReplaceTheConstructedList",
                 R"({"openedRooms":[3,4],"openedMonitors":[]})",
                 [](const Player& p) {
                     // A new player starts with {0} in both containers. The 0 is gone here, and
                     // the empty list below clears the other one.
                     EXPECT_EQ(p.openedRooms, (std::set<int32_t>{3, 4}));
                     EXPECT_TRUE(p.openedMonitors.empty());
                 },
                 {}},
        ReadCase{"DictionariesMergeOverConstructedEntries",
                 R"({"skills":{"Mining":5,"spreading":3,"4":2}})",
                 [](const Player& p) {
                     // Keys match an enumerator's name in any case tried here, or its number as
                     // text: "spreading" finds Spreading, and "4" finds Building, the fifth
                     // enumerator counting from 0.
                     EXPECT_EQ(p.skills.at(Skill::Mining), 5);
                     EXPECT_EQ(p.skills.at(Skill::Spreading), 3);
                     EXPECT_EQ(p.skills.at(Skill::Building), 2);
                     EXPECT_EQ(p.skills.at(Skill::Overclocking), 1);
                     // The three keys land on entries that already exist, so the constructed five
                     // remain five.
                     EXPECT_EQ(p.skills.size(), 5u);
                 },
                 {}},
        ReadCase{"BadKeyAndBadValueSkipOnlyTheirEntries",
                 R"({"skills":{"Flying":3,"Mining":"x","Overclocking":9}})",
                 [](const Player& p) {
                     EXPECT_EQ(p.skills.at(Skill::Mining), 1);
                     EXPECT_EQ(p.skills.at(Skill::Overclocking), 9);
                     // A key that names no enumerator adds no entry.
                     EXPECT_EQ(p.skills.size(), 5u);
                 },
                 {"skills.Flying", "skills.Mining"}},
        ReadCase{"BadListElementIsSkipped",
                 R"({"openedMonitors":[1,"x",3,null]})",
                 [](const Player& p) {
                     // The kept elements close up, but the error paths count positions in the
                     // document: "x" is [1] and null is [3], although the result holds only two
                     // values.
                     EXPECT_EQ(p.openedMonitors, (std::vector<int32_t>{1, 3}));
                 },
                 {"openedMonitors[1]", "openedMonitors[3]"}},
        ReadCase{"UndeclaredMembersAndOrderDoNotMatter",
                 R"({"ratio":2,"unknown":{"deep":[1]},"version":3,"userHash":"z"})",
                 [](const Player& p) {
                     EXPECT_EQ(p.ratio, 2.0);
                     EXPECT_EQ(p.version, 3);
                     EXPECT_EQ(p.userHash, "z");
                 },
                 {}},
        ReadCase{"NumbersGivenAsTextAreRead",
                 R"({"avatarId":"12","ratio":"0.25","tutorialPassed":"True","socket":"12"})",
                 [](const Player& p) {
                     EXPECT_EQ(p.avatarId, 12);
                     EXPECT_EQ(p.ratio, 0.25);
                     EXPECT_TRUE(p.tutorialPassed);
                     // The enumeration has no names, but its number may still come as text: "12"
                     // is LGA1200.
                     EXPECT_EQ(p.socket, Socket::LGA1200);
                 },
                 {}},
        ReadCase{"IntegersOutOfRangeOrFractionalAreErrors",
                 R"({"version":70000,"avatarId":3.5,"stats":{"reputation":4.0},"socket":"AM4"})",
                 [](const Player& p) {
                     // 70000 is above 65535, the largest uint16_t, and is refused rather than
                     // wrapped to 4464.
                     EXPECT_EQ(p.version, 1);
                     EXPECT_EQ(p.avatarId, 0);
                     // A number written with a point is accepted for an integer if its fraction is
                     // zero, so 4.0 gives 4 with no error while 3.5 is refused.
                     EXPECT_EQ(p.stats.reputation, 4);
                     EXPECT_EQ(p.socket, Socket::None);
                 },
                 {"version", "avatarId", "socket"}},
        ReadCase{"WrongContainerKindsKeepTheConstructedValue",
                 R"({"stats":5,"openedRooms":{"a":1},"skills":[1],"position":"up","extra":[1,2]})",
                 [](const Player& p) {
                     EXPECT_EQ(p.stats.reputation, 100);
                     EXPECT_EQ(p.openedRooms, (std::set<int32_t>{0}));
                     EXPECT_EQ(p.skills.size(), 5u);
                     // A member that is itself JSON takes a value of any kind, so the array that
                     // is wrong for position is right here.
                     EXPECT_EQ(p.extra, ser::Json::parse("[1,2]"));
                 },
                 {"stats", "openedRooms", "skills", "position"}},
        ReadCase{
            "NullsEmptyOptionalsAndPointersAndKeepRecords",
            R"({"discordKey":null,"daily":null,"favourite":null,"stats":null,"userHash":null})",
            [](const Player& p) {
                EXPECT_FALSE(p.discordKey.has_value());
                EXPECT_EQ(p.daily, nullptr);
                // Null does not reset a record held by value; it keeps its constructed fields. A
                // string becomes empty, and neither case is an error.
                EXPECT_EQ(p.stats.reputation, 100);
                EXPECT_EQ(p.userHash, "");
            },
            {}},
        ReadCase{"NestedRecordsAreBuiltThenOverlaid",
                 R"({"daily":{"usrLvl":{"exp":"99"}},"position":{"y":4}})",
                 [](const Player& p) {
                     ASSERT_NE(p.daily, nullptr);
                     EXPECT_EQ(p.daily->usrLvl.exp, 99);
                     // The pointer was null, so a Stats is built first with its own defaults, and
                     // only exp comes from the document.
                     EXPECT_EQ(p.daily->reputation, 100);
                     // The absent x keeps its constructed 0.
                     EXPECT_EQ(p.position, glm::vec2(0.0f, 4.0f));
                 },
                 {}},
        ReadCase{"PlainFormIgnoresTypeAnnotations",
                 R"({"items":[{"$type":"Test.Data.Cpu","hash":"a","cores":8}]})",
                 [](const Player& p) {
                     ASSERT_EQ(p.items.size(), 1u);
                     EXPECT_EQ(DynamicType(p.items[0]), typeid(Item));
                     EXPECT_EQ(p.items[0]->hash, "a");
                 },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialReadText, TextThatIsNotJsonLeavesTheValueAndReportsOnce) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"abc", "syntax error"},
        {R"({"avatarId":)", "syntax error"},
        {"[1,2", "syntax error"},
        {"{} trailing", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Errors errors;
        Player p;
        // 42 differs from the constructed 0, so the last check can tell an untouched record from
        // one that was reset.
        p.avatarId = 42;
        EXPECT_FALSE(ser::FromText(c.text, p, {.onError = errors.Handler()}));
        ASSERT_EQ(errors.list.size(), 1u);
        EXPECT_NE(errors.list[0].message.find(c.fragment), std::string::npos)
            << errors.list[0].message;
        // The library's own prefix must not reach the message that callers see.
        EXPECT_EQ(errors.list[0].message.find("[json.exception"), std::string::npos);
        EXPECT_EQ(p.avatarId, 42);
    }
}

TEST(SerialReadText, TopLevelThatCannotBecomeTheTypeGivesTheEmptyValue) {
    Errors errors;
    int n = 0;
    EXPECT_FALSE(ser::FromText("\"abc\"", n, {.onError = errors.Handler()}));
    EXPECT_EQ(n, 0);
    glm::vec2 v{0.0f};
    EXPECT_FALSE(ser::FromText("[1,2]", v, {.onError = errors.Handler()}));
    EXPECT_EQ(v, glm::vec2(0.0f));
    Player p;
    EXPECT_FALSE(ser::FromText("[]", p, {.onError = errors.Handler()}));
    // One collector serves the three failed reads above, so each of them must report exactly once.
    EXPECT_EQ(errors.list.size(), 3u);
    // No text at all is no value, not an error.
    std::shared_ptr<Player> none;
    // FromText accepts empty text, while ParseJson refuses it, as the nesting table below shows.
    EXPECT_TRUE(ser::FromText("", none));
    EXPECT_TRUE(ser::FromText(" null ", none));
    EXPECT_EQ(none, nullptr);
}

TEST(SerialReadText, DeepNestingIsRefusedWithoutCrashing) {
    // The brackets are never closed, so this text has two faults; the message must name the depth,
    // not the missing end.
    std::string deep(100000, '[');
    Errors errors;
    ser::Json j;
    EXPECT_FALSE(ser::FromText(deep, j, {.onError = errors.Handler()}));
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_NE(errors.list[0].message.find("deeper"), std::string::npos);
}

TEST(SerialReadText, ErrorsNameThePathAndCarryATrace) {
    Errors errors;
    Player p;
    ser::FromText(R"({"items":[{"hash":"a"},{"wear":"x"}]})", p, {.onError = errors.Handler()});
    ASSERT_EQ(errors.list.size(), 1u);
    const ser::Error& e = errors.list[0];
    EXPECT_EQ(e.path, "items[1].wear");
    EXPECT_EQ(e.message, "Error converting value \"x\" to type 'int32'. Path 'items[1].wear'.");
    // The trace runs from the failing member outward, one line for each step of the path, and ends
    // at the top level.
    EXPECT_EQ(e.trace, "   at items[1].wear\n   at items[1]\n   at items\n   at (top level)");
}

// Outside text goes through one parse that refuses nesting past its bound before building a
// tree, so no later walk over the tree can run out of stack.
TEST(SerialParse, NestingPastTheBoundIsRefused) {
    // Repeats the opening text and then the closing text: two levels of "[" and "]" give "[[]]".
    auto nested = [](int levels, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    struct Case {
        std::string text;
        bool parsed;
    };
    // The bound itself is allowed and one level more is not. Brackets inside a string do not
    // count, and an escaped quote must not be taken for the string's end, or the 1000 brackets
    // after it would count as nesting.
    const Case cases[] = {
        {nested(ser::kMaxNesting, "[", "]"), true},
        {nested(ser::kMaxNesting + 1, "[", "]"), false},
        {nested(100'000, "{\"a\":", "}"), false},
        {std::string(200'000, '['), false},                 // a 200 KB remote answer
        {"[\"" + std::string(100'000, '[') + "\"]", true},  // brackets inside a text
        {"[\"\\\"" + std::string(1000, '[') + "\"]", true},
        {"", false},
        {"{\"a\":1} trailing", false},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<ser::Json> tree = ser::ParseJson(c.text, &error);
        EXPECT_EQ(tree.has_value(), c.parsed) << c.text.substr(0, 40) << ": " << error;
        if (!c.parsed) {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    ser::ParseJson(std::string(600, '['), &error);
    EXPECT_EQ(error, "The text nests arrays and objects deeper than 512 levels.");
}

// Only white space may follow the value; the library's reader would stop at a NUL byte and
// take the text before it for the whole.
TEST(SerialParse, OnlyWhiteSpaceFollowsTheValue) {
    using namespace std::string_literals;
    // The s suffix keeps each literal's full length; built from a plain literal, a string would
    // end at its first NUL. When adding cases, do not put a digit from 0 to 7 right after \0,
    // since it would join the escape.
    const struct {
        std::string text;
        bool parsed;
    } cases[] = {
        {"{\"a\":1} \r\n\t"s, true}, {"{\"a\":1}\0"s, false}, {"{\"a\":1}\0{\"b\":2}"s, false},
        {"{\"a\":1} \n\0 "s, false}, {"1\0"s, false},         {"\0"s, false},
        {"[1,\0]"s, false},          {"\"a\0b\""s, false},    {"{\"a\":1}x"s, false},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<ser::Json> tree = ser::ParseJson(c.text, &error);
        EXPECT_EQ(tree.has_value(), c.parsed) << testing::PrintToString(c.text) << ": " << error;
        // An error text is left exactly when parsing fails, so a success must not write to it.
        EXPECT_EQ(error.empty(), c.parsed) << testing::PrintToString(c.text);
    }
    std::string error;
    ser::ParseJson("{\"a\":1}\0x"s, &error);
    // Bytes are counted from 1: the value takes seven, and the NUL is the eighth.
    EXPECT_EQ(error, "A NUL byte follows the value at byte 8; only white space may follow it.");
}

// Error lines quote a short excerpt of the value; writing it visits no more of the value
// than it shows, however deep the value is.
TEST(SerialParse, ExcerptsOfDeepValuesStayShort) {
    ser::Json deep = ser::Json::array();
    // Each turn wraps the value in one more array. Moving it keeps a turn cheap; a copy would walk
    // the whole depth so far.
    for (int i = 0; i < 200'000; ++i) {
        ser::Json outer = ser::Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    // The limit is 60 characters, with the dots added after them.
    EXPECT_EQ(ser::detail::Excerpt(deep), std::string(60, '[') + "...");
    // A value under the limit is shown whole. The control character stays escaped, while é is
    // written as it is.
    EXPECT_EQ(ser::detail::Excerpt(ser::Json::parse(R"({"a":[1,"x\u0001é"],"b":null})")),
              R"({"a":[1,"x\u0001é"],"b":null})");
    // The opening quote takes one of the 60 places, which leaves 59 for the letters.
    EXPECT_EQ(ser::detail::Excerpt(ser::Json(std::string(100, 'y'))),
              "\"" + std::string(59, 'y') + "...");
    // A cut never splits a character.
    EXPECT_TRUE(ser::detail::IsValidUtf8(
        ser::detail::Excerpt(ser::Json(std::string(58, 'a') + "\u00e9\u00e9\u00e9"))));
}
