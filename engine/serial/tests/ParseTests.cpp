// ParseJson reads sound documents with simdjson's reader: the tree it gives must be the one
// nlohmann's parser gives, down to each number's kind, and text that is not JSON must fail as
// it fails there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/serial/Serial.h"

namespace ser = rig::serial;

namespace {

// Equal trees with equal kinds at every node (operator== takes 1 and 1.0 for equal).
::testing::AssertionResult SameTree(const ser::Json& a, const ser::Json& b,
                                    const std::string& at = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump()
                                             << " against " << b.type_name() << " " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure()
                       << at << ": key " << ia.key() << " against " << ib.key();
            auto r = SameTree(ia.value(), ib.value(), at + "." + ia.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto r = SameTree(a[i], b[i], at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.dump() != b.dump())
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

TEST(SerialParse, SoundDocumentsGiveNlohmannsTree) {
    const char* cases[] = {
        R"({"a":1,"b":-2,"c":1.5,"d":1e3,"e":-0,"f":-0.0,"g":18446744073709551615,
            "h":-9223372036854775808,"i":123456789012345678901234567890,"j":true,"k":null,
            "l":"\u00e9\n\"\\","m":[],"n":{},"o":[[1],[{"p":[2.25]}]],"q":1E-2,"r":0})",
        R"({"dup":1,"other":2,"dup":[3]})",
        R"({"k":1,"k":2,"x":{"k":0,"k":[0]},"k":{"y":[1,{"k":1,"k":2}]},"z":3})",
        // More members than a short object holds, repeated keys among keys of equal marks.
        R"({"a1b":1,"a2b":2,"k":0,"a1b":3,"c":4,"d":5,"e":6,"f":7,"g":8,"a2b":9,"h":10,
            "a1b":[11],"a3b":{"x":1,"y":2,"z":3,"w":4,"v":5,"u":6,"t":7,"s":8,"x":9}})",
        // "-0" in a string beside whole zeros, and "-0" as a number beside them.
        R"({"text":"-0","n":0,"list":[0,-0.0,{"z":0}]})",
        R"([0,-0,[0],{"a":-0}])",
        R"([1,"two",{"three":3}])",
        "  [ ]  ",
        R"({"":"empty key","\u0041":"escaped key"})",
        R"("just text")",
        "42",
        "null",
    };
    for (const char* text : cases) {
        auto ours = ser::ParseJson(text);
        ASSERT_TRUE(ours) << text;
        EXPECT_TRUE(SameTree(*ours, ser::Json::parse(text))) << text;
    }
}

// Long objects, whose repeated keys are looked for another way than in short ones: repeats
// near the start, the end and in nested objects, and keys of equal length and ends.
TEST(SerialParse, RepeatedKeysOfLongObjectsKeepTheFirstPlaceAndTheLastValue) {
    for (int members : {40, 61, 62, 200}) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) {
            text += "\"k" + std::to_string(i % 10) + "x" + std::to_string(i / 10) + "\":";
            text += i % 7 == 0 ? "{\"a\":1,\"a\":[" + std::to_string(i) + "]}" : std::to_string(i);
            text += ',';
        }
        text += R"("k0x0":"last","k3x1":null,"k9x5":[true]})";
        auto ours = ser::ParseJson(text);
        ASSERT_TRUE(ours) << members;
        EXPECT_TRUE(SameTree(*ours, ser::Json::parse(text))) << members;
    }
}

TEST(SerialParse, TextThatIsNotJsonFailsWithNlohmannsReason) {
    const char* cases[] = {
        "",
        "{",
        "[1,2,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "{} {}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[NaN]",
        "[tru]",
        "{\"a\":\"tab\there\"}",
        "{\"new\nline\":1}",
        "[\"\\x\"]",
        "[\"\xff\"]",
        "{1:2}",
        "[\"open]",
        "{\"a\":nul}",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(ser::ParseJson(text, &error)) << text;
        bool nlohmannFails = false;
        try {
            const ser::Json tree = ser::Json::parse(text);
            EXPECT_TRUE(tree.is_discarded());
        } catch (const ser::Json::exception&) {
            nlohmannFails = true;
        }
        EXPECT_TRUE(nlohmannFails) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Every shipped document: scenes, templates, the catalogue, the languages.
TEST(SerialParse, EveryAssetGivesNlohmannsTree) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RIGSMITH_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto ours = ser::ParseJson(text.str());
        ASSERT_TRUE(ours) << entry.path();
        EXPECT_TRUE(SameTree(*ours, ser::Json::parse(text.str()))) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 10);
}

// One string member read out of a document without its tree: only a single member of that
// name holding a string answers.
TEST(SerialParse, AStringMemberIsReadWithoutTheRest) {
    using rig::serial::ReadStringMember;
    struct Case {
        const char* text;
        std::optional<std::string> hash;
    };
    const Case cases[] = {
        {R"({"version":1,"languages":{"en":{"a":"b","hash":"x"}},"hash":""})", ""},
        {R"({"hash":"ab\"c\u00e9","tail":[1,2,{"hash":"no"}]})", "ab\"c\xc3\xa9"},
        {R"({"languages":{}})", std::nullopt},
        {R"({"hash":1})", std::nullopt},
        {R"({"hash":null})", std::nullopt},
        {R"({"hash":"a","hash":"b"})", std::nullopt},
        {R"(["hash","a"])", std::nullopt},
        {R"("hash")", std::nullopt},
        {R"({"hash" "a"})", std::nullopt},
        {"", std::nullopt},
        {R"({"hash":"a)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadStringMember(c.text, "hash"), c.hash) << c.text;
}

}  // namespace
