/*
 * Pins down the exact text the serializer writes. FullPlayer builds one well-filled record, and
 * the tests turn it, a default record or single values into text with ToText or into a tree with
 * ToJson. The results are compared with literals, with the tree's own dump, or with what reading
 * the text back gives. Most checks compare whole strings, so a change in member order, number
 * format or escaping shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

Player FullPlayer() {
    RegisterTestTypes();
    Player p;
    p.userHash = "Ab3";
    p.discordKey = "12345678";
    p.tutorialPassed = true;
    p.avatarId = 7;
    p.stats.usrLvl.exp = 1234567890123LL;
    p.stats.reputation = -5;
    p.stats.companyGems = 2.5f;
    p.openedRooms = {0, 2, 5};
    p.openedMonitors = {3, 1};
    p.skills[Skill::Mining] = 4;
    p.prices = {{"zeta", 0.1}, {"alpha", 1e300}};
    p.notes = {{-1, "minus"}, {10, "ten"}};
    auto cpu = std::make_shared<Cpu>();
    cpu->hash = "C1";
    cpu->cores = 16;
    cpu->socket = Socket::LGA1200;
    auto ram = std::make_shared<Ram>();
    ram->hash = "R1";
    ram->timings = {16, 18, 18};
    auto ssd = std::make_shared<Ssd>();
    ssd->capacity = 512;
    ssd->nvme = true;
    // Three item types and a null share the list, and favourite below points at the same Cpu as
    // the first element, so the writers meet one object twice.
    p.items = {cpu, ram, ssd, nullptr};
    p.favourite = cpu;
    p.daily = std::make_shared<Stats>();
    p.extra = ser::Json::parse(R"({"b":[1,{"c":null}],"a":"x"})");
    p.position = {1.5f, -2.0f};
    p.socket = Socket::AM4;
    p.ratio = 1.0 / 3.0;
    return p;
}

}  // namespace

TEST(SerialWrite, NewRecordHasMembersInListedOrderWithNullsAndNamedKeys) {
    Player p;
    p.userHash = "h";
    EXPECT_EQ(ser::ToText(p),
              R"({"version":1,"userHash":"h","discordKey":null,"tutorialPassed":false,)"
              R"("avatarId":0,"stats":{"usrLvl":{"exp":0},"reputation":100,"companyGems":0.0},)"
              R"("openedRooms":[0],"openedMonitors":[0],"skills":{"Spreading":1,)"
              R"("SoftwareInstalling":1,"Overclocking":1,"Mining":1,"Building":0},"prices":{},)"
              R"("notes":{},"items":[],"favourite":null,"daily":null,"extra":null,)"
              R"("position":{"x":0.0,"y":0.0},"socket":0,"ratio":0.0})");
}

TEST(SerialWrite, UnorderedDictionariesAreWrittenInKeyOrder) {
    Player p = FullPlayer();
    ser::Json j = ser::ToJson(p);
    // The entries were given as zeta, then alpha; sorting the keys keeps the text the same
    // whatever order the container yields.
    EXPECT_EQ(j["prices"].dump(), R"({"alpha":1e+300,"zeta":0.1})");
    EXPECT_EQ(j["notes"].dump(), R"({"-1":"minus","10":"ten"})");
}

TEST(SerialWrite, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // A float must be formatted as a float: 0.1f widened to double would need 0.10000000149011612
    // to read back. JSON has no NaN or infinities, so those are written as quoted names.
    const Case cases[] = {
        {0.1f, "0.1"},
        {16.0f, "16.0"},
        {500.0f, "500.0"},
        {-0.0f, "-0.0"},
        {1e-7f, "1e-07"},
        {1e7f, "10000000.0"},
        {123.456f, "123.456"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ser::ToText(c.value), c.text);
        // No case has the value 1, so a read that succeeds without storing anything is caught by
        // the checks below.
        float back = 1.0f;
        EXPECT_TRUE(ser::FromText(c.text, back));
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for it.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(back));
        } else {
            EXPECT_EQ(back, c.value);
            // -0.0f == 0.0f holds, so only the sign bit shows that the minus survived.
            EXPECT_EQ(std::signbit(back), std::signbit(c.value));
        }
    }
    EXPECT_EQ(ser::ToText(0.1), "0.1");
    EXPECT_EQ(ser::ToText(1.0 / 3.0), "0.3333333333333333");
}

TEST(SerialWrite, IntegersOfEveryWidthAndEnumerationsAsIntegers) {
    EXPECT_EQ(ser::ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ser::ToText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(ser::ToText(uint16_t{65535}), "65535");
    EXPECT_EQ(ser::ToText(int8_t{-128}), "-128");
    EXPECT_EQ(ser::ToText(Skill::Building), "4");
    EXPECT_EQ(ser::ToText(Socket::LGA1200), "12");
    // A Socket key becomes its number in quotes, unlike the Skill keys of a Player, which are
    // written as names.
    EXPECT_EQ(ser::ToText(std::map<Socket, int>{{Socket::AM4, 1}}), R"({"4":1})");
}

TEST(SerialWrite, TextMatchesTheTreeDumpedByTheLibrary) {
    Player full = FullPlayer();
    full.userHash = "quote\" back\\ tab\t nl\n ctl\x01 del\x7f é 😀";
    Player bad = FullPlayer();
    // The length 6 takes in the literal's closing zero byte, so the lead byte C3 is followed by a
    // NUL instead of a continuation byte.
    bad.userHash = std::string("cut \xC3", 6) + " lone \x80 overlong \xC0\xAF end";
    for (const Player* p : {&full, &bad}) {
        for (int indent : {-1, 0, 2, 4}) {
            SCOPED_TRACE(indent);
            for (ser::Form form : {ser::Form::Serializer, ser::Form::Classified}) {
                ser::WriteOptions options{.form = form, .indent = indent};
                std::string text = ser::ToText(*p, options);
                // By default dump throws on invalid UTF-8, so for the bad record ToJson must
                // already have put repaired text in the tree.
                EXPECT_EQ(text, ser::ToJson(*p, options).dump(indent));
                EXPECT_TRUE(ser::Json::accept(text));
            }
        }
    }
}

TEST(SerialWrite, InvalidUtf8IsRepairedNotDropped) {
    std::string text =
        ser::ToText(std::string("a\xFF"
                                "b"));
    // The byte FF becomes U+FFFD, which is EF BF BD in UTF-8. The literals are split before b
    // because b is a hex digit and would be taken into the escape.
    EXPECT_EQ(text,
              "\"a\xEF\xBF\xBD"
              "b\"");
}

TEST(SerialWrite, PrettyTextHasTheSameContentIndented) {
    Player p = FullPlayer();
    std::string compact = ser::ToText(p);
    std::string pretty = ser::ToText(p, {.indent = 2});
    EXPECT_NE(compact, pretty);
    EXPECT_NE(pretty.find("\n  \"version\": 1,"), std::string::npos);
    EXPECT_NE(pretty.find("\n    \"usrLvl\": {\n      \"exp\": 1234567890123\n    },"),
              std::string::npos);
    EXPECT_EQ(ser::Json::parse(pretty), ser::Json::parse(compact));
}
