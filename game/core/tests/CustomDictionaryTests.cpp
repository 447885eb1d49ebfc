/*
 * Checks a dictionary that keeps its pairs in insertion order, through adding, indexing,
 * iterating, failed lookups and a round trip as text. Each test builds its own dictionary and
 * shares nothing with the others. The stored form is a list of pairs, so order survives saving and
 * keys need not be strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serial/Serial.h"
#include "game/core/json/CustomDictionary.h"

TEST(CustomDictionary, AddRefusesAnExistingKey) {
    CustomDictionary<int, std::string> d;
    d.Add(1, "one");
    try {
        d.Add(1, "again");
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(e.Message(), "Key already exists");
    }
    // The refused Add must change nothing: still one pair, with its first value.
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d[1].get(), "one");
}

TEST(CustomDictionary, IndexerSetsInPlaceOrAppends) {
    CustomDictionary<std::string, int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    d["a"] = 10;
    d["c"] = 3;
    std::vector<std::string> keys(d.Keys().begin(), d.Keys().end());
    std::vector<int> values(d.Values().begin(), d.Values().end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(values, (std::vector<int>{10, 2, 3}));
    const auto& constD = d;
    EXPECT_EQ(constD["b"], 2);
    // The non-const indexer gives a wrapper that converts to a reference into the stored pair, so
    // writing 20 through ref shows up in Get.
    int& ref = d["b"];
    ref = 20;
    EXPECT_EQ(d.Get("b"), 20);
}

TEST(CustomDictionary, KeysAreReadWhenIterated) {
    CustomDictionary<int, int> d;
    d.Add(1, 1);
    // Taken while only key 1 exists; it must still yield 2 afterwards, so Keys is a live view and
    // not a snapshot.
    auto keys = d.Keys();
    d.Add(2, 2);
    std::vector<int> seen(keys.begin(), keys.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(CustomDictionary, MissingKeyIsAClearErrorNamingIt) {
    enum class Category { Cpu, Ram };
    CustomDictionary<Category, int> byCategory;
    CustomDictionary<std::string, int> byName;
    try {
        (void)byName.Get("gpu");
        ADD_FAILURE();
    } catch (const KeyNotFoundException& e) {
        EXPECT_EQ(e.Key(), "gpu");
        EXPECT_NE(std::string(e.what()).find("'gpu'"), std::string::npos);
    }
    EXPECT_THROW((void)byCategory.Get(Category::Ram), KeyNotFoundException);
    const auto& constName = byName;
    EXPECT_THROW((void)constName["x"], KeyNotFoundException);
}

TEST(CustomDictionary, StoresAsItsListOfPairs) {
    CustomDictionary<int, std::string> d;
    d.Add(5, "five");
    d.Add(1, "one");
    // Key 5 stays ahead of key 1 because it was added first; nothing sorts the pairs.
    EXPECT_EQ(rig::serial::ToText(d),
              R"({"pairs":[{"key":5,"value":"five"},{"key":1,"value":"one"}]})");
    CustomDictionary<int, std::string> back;
    ASSERT_TRUE(rig::serial::FromText(rig::serial::ToText(d), back));
    EXPECT_EQ(back.Get(1), "one");
    EXPECT_EQ(back.Count(), 2);
}
