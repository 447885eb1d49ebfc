// FromText first reads a document without building a tree (TryFromText) and reads it again
// from nlohmann's tree only when that trial gives up. Whatever path a document takes, the
// record and the errors must be the ones the tree alone gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

struct TrialCase {
    const char* name;
    const char* json;
    bool trial;  // whether the trial reads it whole
};

void PrintTo(const TrialCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> Paths(const Errors& errors) {
    std::vector<std::string> paths;
    for (const auto& e : errors.list) paths.push_back(e.message);
    return paths;
}

// A record whose construction reads a document of its own, as a record built while another
// is read may.
struct SelfReading {
    Stats inner;
    int32_t count = 0;
    SelfReading() { ser::FromText(R"({"reputation":7,"usrLvl":{"exp":5}})", inner); }
    template <class V>
    void Fields(V& v) {
        v("count", count);
    }
};

struct Holder {
    std::vector<SelfReading> list;
    template <class V>
    void Fields(V& v) {
        v("list", list);
    }
};

}  // namespace

class SerialTrialRead : public ::testing::TestWithParam<TrialCase> {};

TEST_P(SerialTrialRead, GivesWhatTheTreeGivesOnEveryPath) {
    const TrialCase& c = GetParam();
    RegisterTestTypes();

    // The reading through nlohmann's tree alone.
    Player byTree;
    Errors treeErrors;
    const ser::ReadOptions options{.onError = treeErrors.Handler()};
    ser::detail::Reader reader(options);
    ser::Json tree;
    if (ser::detail::ParseText(c.json, tree, reader)) reader.Top(tree, byTree);

    Player tried;
    EXPECT_EQ(ser::TryFromText(c.json, tried), c.trial);
    if (c.trial) {
        EXPECT_EQ(ser::ToText(tried), ser::ToText(byTree));
        EXPECT_TRUE(treeErrors.list.empty());
    }

    // FromText reads again over whatever the trial left, and reports as the tree does.
    Player read;
    Errors readErrors;
    const bool ok = ser::FromText(c.json, read, {.onError = readErrors.Handler()});
    EXPECT_EQ(ok, treeErrors.list.empty());
    EXPECT_EQ(Paths(readErrors), Paths(treeErrors));
    EXPECT_EQ(ser::ToText(read), ser::ToText(byTree));
    EXPECT_TRUE(ser::Equal(read, byTree));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialTrialRead,
    ::testing::Values(
        TrialCase{"EveryKindOfMember",
                  R"({"version":3,"userHash":"h\u00e9\n","discordKey":"k","tutorialPassed":true,
                      "avatarId":-4,"stats":{"usrLvl":{"exp":9007199254740993},"reputation":5,
                      "companyGems":0.1},"openedRooms":[1,2,2],"openedMonitors":[],
                      "skills":{"Mining":5,"4":2},"prices":{"a":1,"b":-2.5e3},
                      "notes":{"-1":"x","7":""},"items":[{"hash":"a","wear":9},null],
                      "favourite":{"hash":"f"},"daily":{"reputation":1},
                      "position":{"x":1.5,"y":-2},"socket":12,"ratio":1e-300})",
                  true},
        TrialCase{"NullsKeepRecordsAndEmptyTheRest",
                  R"({"discordKey":null,"daily":null,"favourite":null,"stats":null,
                      "userHash":null,"items":null})",
                  true},
        TrialCase{"MembersInAnotherOrderAndUndeclaredOnes",
                  R"({"ratio":2,"unknown":{"deep":[1,{"a":null}]},"version":3,"userHash":"z"})",
                  true},
        TrialCase{"WholeFloatsForIntegersAndIntegersForFloats",
                  R"({"avatarId":4.0,"ratio":7,"stats":{"companyGems":-3,"reputation":1e2}})",
                  true},
        TrialCase{"BooleansFromNumbersAndNames", R"({"tutorialPassed":1,"items":[{"wear":0}]})",
                  true},
        TrialCase{"EmptyDocumentObject", "{}", true},
        TrialCase{"NumbersGivenAsText",
                  R"({"avatarId":"12","ratio":"0.25","tutorialPassed":"True","socket":"12"})",
                  true},
        // The tree keeps a repeated key at its first place with its last value.
        TrialCase{"RepeatedKeyInARecord", R"({"avatarId":1,"userHash":"a","avatarId":2})", false},
        TrialCase{"RepeatedKeyInADictionary", R"({"prices":{"a":1,"b":2,"a":3}})", true},
        TrialCase{"RepeatedKeyInAVector", R"({"position":{"x":1,"x":2}})", true},
        TrialCase{"MinusZero", R"({"ratio":-0,"avatarId":0})", false},
        TrialCase{"MinusZeroInAStringBesideAZero", R"({"userHash":"-0","avatarId":0})", false},
        TrialCase{"TextForAStringIsWrittenFromANumber", R"({"userHash":12.5})", false},
        TrialCase{"UntypedValue", R"({"extra":{"any":[1,"two"]}})", false},
        TrialCase{"OneBadMember",
                  R"({"userHash":"h","stats":{"reputation":"abc","companyGems":1.5},"avatarId":2})",
                  false},
        TrialCase{"BadKeyAndBadValue", R"({"skills":{"Flying":3,"Mining":"x","Overclocking":9}})",
                  false},
        TrialCase{"BadListElements", R"({"openedMonitors":[1,"x",3,null],"avatarId":5})", false},
        TrialCase{"OutOfRange", R"({"version":70000,"avatarId":3.5,"socket":"AM4"})", false},
        TrialCase{"WrongContainers", R"({"stats":5,"openedRooms":{"a":1},"skills":[1]})", false},
        TrialCase{"TopLevelOfAnotherKind", R"([1,2])", false},
        TrialCase{"TopLevelScalar", R"(7)", false}, TrialCase{"NotJson", R"({"avatarId":)", false},
        TrialCase{"TrailingText", R"({"avatarId":1} x)", false}, TrialCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialTrialReadText, LongRecordObjectsAreCheckedForRepeatedKeys) {
    // Past 64 members the quick check cannot tell; the keys are then compared in order.
    std::string unique = "{";
    for (int i = 0; i < 100; ++i)
        unique += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    std::string repeated = unique + "\"avatarId\":1,\"k7\":0,\"avatarId\":2}";
    unique += "\"avatarId\":1}";
    Player a;
    EXPECT_TRUE(ser::TryFromText(unique, a));
    EXPECT_EQ(a.avatarId, 1);
    Player b;
    EXPECT_FALSE(ser::TryFromText(repeated, b));
    Player c;
    EXPECT_TRUE(ser::FromText(repeated, c));
    EXPECT_EQ(c.avatarId, 2);
}

TEST(SerialTrialReadText, ARecordReadWhileAnotherIsReadIsReadWhole) {
    Holder holder;
    ASSERT_TRUE(ser::FromText(R"({"list":[{"count":1},{"count":2}]})", holder));
    ASSERT_EQ(holder.list.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(holder.list[i].count, i + 1);
        EXPECT_EQ(holder.list[i].inner.reputation, 7);
        EXPECT_EQ(holder.list[i].inner.usrLvl.exp, 5);
    }
}

TEST(SerialTrialReadText, DictionariesOfTextsReadOverWhatTheyHold) {
    using Tables = std::map<std::string, std::map<std::string, std::string>>;
    Tables tables{{"en", {{"old", "kept?"}}}, {"de", {{"a", "b"}}}};
    ASSERT_TRUE(
        ser::TryFromText(R"({"en":{"hi":"Hello","bye":"Bye"},"fr":{"hi":"Salut"}})", tables));
    // A table the document names is read afresh; one it does not name stays.
    EXPECT_EQ(tables, (Tables{{"en", {{"hi", "Hello"}, {"bye", "Bye"}}},
                              {"fr", {{"hi", "Salut"}}},
                              {"de", {{"a", "b"}}}}));
}
