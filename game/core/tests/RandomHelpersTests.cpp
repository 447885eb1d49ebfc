/*
 * Exercises the random helpers and the list utilities next to them. Tests of chance seed the
 * shared generator first, so a run repeats exactly, and then check either exact boundaries or that
 * enough draws reach every possible outcome. The remaining tests check values that do not depend
 * on chance: clones, list operations, index iteration and upper-casing of UTF-8 text. Where a
 * helper consumes or extends its argument, the test looks at the argument afterwards as well as at
 * the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/testing/TestSupport.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/util/ArgumentException.h"
#include "game/core/util/ChancePair.h"
#include "game/core/util/ListExtension.h"
#include "game/core/util/RandomHelper.h"
#include "game/core/util/RandomManager.h"

namespace {

// Ancient comes first and so has the value zero, which is what a value-initialized Rarity holds.
// The boundary test relies on this for draws that no entry covers.
enum class Rarity { Ancient, Rare, UnReal, Exclusive, Innovation };

// Fields hands each member to the visitor under a key. The clone and the equality check go through
// such visiting, so a new member has to be added there too.
struct Part {
    std::string hash;
    std::vector<int> slots;
    template <class V>
    void Fields(V& v) {
        v("hash", hash);
        v("slots", slots);
    }
};

// 10 digits and 26 letters in each case make 62 characters. It serves both as the set of allowed
// characters and as the number to reach.
const std::string kHashAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

TEST(RandomHelpers, HashesHaveTheirLengthAndAlphabetAndReachEveryCharacter) {
    rig::Random::InitState(12345);
    struct Case {
        std::string (*make)(int);
        int length;
        std::string alphabet;
    };
    const Case cases[] = {
        {&EditorHelper::createUserHash, 25, kHashAlphabet},
        {&EditorHelper::createUserHash, 5, kHashAlphabet},
        {&EditorHelper::createDiscordKey, 8, "0123456789"},
    };
    for (const Case& c : cases) {
        std::set<char> seen;
        // Enough draws for every character to turn up: the shortest case, 5 characters by 400
        // rounds, gives 2000 characters, about 32 for each of the 62.
        for (int i = 0; i < 400; ++i) {
            std::string h = c.make(c.length);
            ASSERT_EQ(h.size(), static_cast<std::size_t>(c.length));
            for (char ch : h) {
                ASSERT_NE(c.alphabet.find(ch), std::string::npos) << h;
                seen.insert(ch);
            }
        }
        EXPECT_EQ(seen.size(), c.alphabet.size());  // the last one (z, 9) included
        EXPECT_EQ(c.make(0), "");
        EXPECT_EQ(c.make(-3), "");
    }
}

TEST(RandomHelpers, WeightedDrawBoundaries) {
    RandomManager<char> manager{{'A', 50}, {'B', 25}, {'C', 15}, {'D', 10}};
    for (int r = 0; r <= 100; ++r) {
        // The weights add up to inclusive upper bounds: 50, 50+25=75, 75+15=90, 90+10=100. So 75
        // is still B and 76 is already C. As 0 counts too, A owns 51 of the 101 draws.
        char expected = r <= 50 ? 'A' : r <= 75 ? 'B' : r <= 90 ? 'C' : 'D';
        EXPECT_EQ(manager.ChoiceFor(r), expected) << r;
    }
    // The weights end at 30 here, so draws from 31 up match no entry and give the zero value,
    // Ancient, although it is not in the table.
    RandomManager<Rarity> partial{{Rarity::Rare, 30}};
    EXPECT_EQ(partial.ChoiceFor(30), Rarity::Rare);
    for (int r = 31; r <= 100; ++r) EXPECT_EQ(partial.ChoiceFor(r), Rarity::Ancient) << r;

    // Generate draws 0..100 from the shared generator: the same seed, the same choice.
    for (uint32_t seed : {1u, 2u, 3u, 12345u}) {
        // Seeding twice lets the test look at the draw first and then have Generate repeat it.
        // This holds only while Generate takes a single Range(0, 101) as its first use of the
        // generator.
        rig::Random::InitState(seed);
        int draw = rig::Random::Range(0, 101);
        rig::Random::InitState(seed);
        EXPECT_EQ(manager.Generate(), manager.ChoiceFor(draw));
    }
}

TEST(RandomHelpers, ProbabilityTestLogsEachDraw) {
    rig::testing::LogCapture logs;
    rig::Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(RandomHelper::RandomByProbability(0.0f));
    auto lines = logs.Texts(rig::LogType::Log);
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The ending "] < [0]" is 7 characters long, hence the 7 in the next check.
        EXPECT_EQ(line.rfind("[RQ] [", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 7), "] < [0]") << line;
    }
    (void)RandomHelper::RandomByProbability(1.0f);
    EXPECT_NE(logs.Texts(rig::LogType::Log).back().find("] < [1]"), std::string::npos);
    int trues = 0;
    // Each true adds 1. About 100 of 200 are expected, so the limits of 50 and 150 catch a
    // lopsided result without being tight.
    for (int i = 0; i < 200; ++i) trues += RandomHelper::RandomBool();
    EXPECT_GT(trues, 50);
    EXPECT_LT(trues, 150);
}

TEST(RandomHelpers, CloneIsEqualButSeparate) {
    Part source{"H1", {1, 2}};
    Part copy = EditorHelper::CreateCloneObject(source);
    EXPECT_TRUE(rig::serial::Equal(source, copy));
    // The changes come after the equality check. They touch both the string and the vector, so a
    // clone that shared either with its source would show up in the source.
    copy.hash = "H2";
    copy.slots.push_back(3);
    EXPECT_EQ(source.hash, "H1");
    EXPECT_EQ(source.slots.size(), 2u);
    auto shared = std::make_shared<Part>(source);
    auto sharedCopy = EditorHelper::CreateCloneObject(shared);
    EXPECT_NE(sharedCopy, shared);
    EXPECT_EQ(sharedCopy->hash, "H1");
}

TEST(RandomHelpers, ShuffleEmptiesItsListAndMixKeepsIt) {
    rig::Random::InitState(3);
    std::vector<std::string> given{"a", "b", "c"};
    auto shuffled = EditorHelper::ShuffleList(given);
    EXPECT_TRUE(given.empty());
    // Sorted because the order is random; only the content matters here, that nothing was lost or
    // doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<std::string>{"a", "b", "c"}));

    std::vector<std::string> kept{"a", "b", "c"};
    std::set<std::vector<std::string>> orders;
    // Three items have 3! = 6 orders, and 200 rounds give each about 33 chances to appear.
    for (int i = 0; i < 200; ++i) orders.insert(ListExtension::Mix(kept));
    EXPECT_EQ(kept, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(orders.size(), 6u);  // every order comes up

    std::set<std::string> picks;
    for (int i = 0; i < 100; ++i) picks.insert(EditorHelper::SelectRandomFromList(kept));
    EXPECT_EQ(picks.size(), 3u);
    EXPECT_THROW(ListExtension::Random(std::vector<int>{}), std::out_of_range);
    EXPECT_THROW(RandomManager<int>::SelectRandomFromList(std::vector<int>{}), std::out_of_range);
}

TEST(RandomHelpers, GeneratedNamesAreConsonantVowelPairs) {
    // A consonant entry may be two letters long, as in "sh". The letter y counts as a vowel and is
    // absent here, so each letter of a name falls on one side only.
    const std::set<std::string> consonants{"b", "c", "d", "f", "g",  "h",  "j", "k", "l", "m", "n",
                                           "p", "q", "r", "s", "sh", "zh", "t", "v", "w", "x"};
    const std::string vowels = "aeiouy";
    struct Case {
        int len;
        int pairs;
    };
    // The length is halved and rounded up, with at least one pair: 5 gives 3 pairs, 0 gives 1. It
    // is not the number of letters, as "SHabeko" with its 3 pairs has 7.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{0, 1}, Case{5, 3}, Case{6, 3}}) {
        for (int i = 0; i < 50; ++i) {
            const std::string name = EditorHelper::GenerateName(c.len);
            // Split into runs of consonants and vowels: every consonant run is one entry.
            std::vector<std::string> runs;
            std::vector<bool> vowelRun;
            for (char ch : name) {
                bool vowel = vowels.find(ch) != std::string::npos;
                // The emptiness test must come first, since back() on an empty vector is
                // undefined. Both vectors grow together, so one index fits both.
                if (runs.empty() || vowelRun.back() != vowel) {
                    runs.emplace_back();
                    vowelRun.push_back(vowel);
                }
                runs.back() += ch;
            }
            // For "SHabeko" the runs are SH, a, b, e, k, o: 6 for 3 pairs. The assert also keeps k
            // + 1 below inside the vector.
            ASSERT_EQ(runs.size(), static_cast<std::size_t>(2 * c.pairs)) << name;
            for (std::size_t k = 0; k < runs.size(); k += 2) {
                std::string entry = runs[k];
                if (k == 0) {
                    // The whole first entry is in capitals, so both letters of a leading "SH" are
                    // checked. Lower-casing it makes the lookup in the set possible.
                    for (char& ch : entry) {
                        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(ch))) << name;
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    }
                }
                EXPECT_EQ(consonants.count(entry), 1u) << name;
                EXPECT_TRUE(vowelRun[k + 1]) << name;
            }
        }
    }
}

TEST(RandomHelpers, ListUtilities) {
    std::vector<int> list{1, 2};
    std::vector<int>& same = ListExtension::Concatenation(list, std::vector<int>{3, 4});
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
    // Gives a reversed copy; the list itself keeps its order, as the JSON text near the end shows.
    EXPECT_EQ(ListExtension::Reversion(list), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_TRUE(ListExtension::IsEmpty(std::vector<int>{}));
    // The result holds the indexes 0 to 2, not the elements 1 to 3 of the list.
    EXPECT_EQ(ListExtension::Range(list, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(ListExtension::Range(list, -1).empty());

    std::vector<std::pair<int, int>> calls;
    // Element 10 appends 11 and element 20 appends 21. The size is then 4, so nothing more is
    // added, and the two new elements are still visited.
    std::vector<int> growing{10, 20};
    EXPECT_TRUE(ListExtension::ForEachWithIndexes(growing, [&](int i, int e) {
        calls.emplace_back(i, e);
        if (growing.size() < 4) growing.push_back(e + 1);  // the count is read afresh
    }));
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 10}, {1, 20}, {2, 11}, {3, 21}}));

    // The first character is upper-cased whatever its script; other text stays as it is.
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"abc", "Abc"},
             {"\xC3\xA9lan", "\xC3\x89lan"},  // élan -> Élan
             {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"},  // игра
             {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\xB2"},  // αβ -> Αβ
             {"1st", "1st"},
             {"\xE4\xB8\x80x", "\xE4\xB8\x80x"},  // no case: unchanged
             {"\xC3", "\xC3"},                    // a cut sequence: unchanged
             {"\xFF"
              "abc",
              "\xFF"
              "abc"}})
        EXPECT_EQ(ListExtension::FirstCharToUpper(in), out) << in;
    try {
        ListExtension::FirstCharToUpper(std::string());
        // Reached only if the call returned without throwing.
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.Message(), "input cannot be empty");
        EXPECT_EQ(e.ParamName(), "input");
    }
    // A null pointer has an exception type of its own, apart from the empty string above.
    EXPECT_THROW(ListExtension::FirstCharToUpper(static_cast<const char*>(nullptr)),
                 ArgumentNullException);
    EXPECT_EQ(ListExtension::ToJSON(list), "[1,2,3,4]");
    ChancePair<std::string> pair{"x", 0.5f};
    EXPECT_EQ(pair.chance, 0.5f);
}
