/*
 * Takes one player with mixed items through writing, reading back, cloning and comparing, as a
 * quick check that the main calls agree with each other.
 */
#include <gtest/gtest.h>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

TEST(SerialSmoke, WritesAndReads) {
    RegisterTestTypes();
    Player p;
    p.userHash = "abc";
    auto cpu = std::make_shared<Cpu>();
    cpu->hash = "C1";
    p.items.push_back(cpu);
    p.items.push_back(std::make_shared<Ssd>());
    std::string text = ser::ToText(p, {.form = ser::Form::Classified});
    std::cout << text << "\n" << ser::ToText(p, {.indent = 2}) << "\n";
    Player q;
    EXPECT_TRUE(ser::FromText(text, q, {.form = ser::Form::Classified}));
    EXPECT_TRUE(ser::Equal(p, q));
    Player c = ser::Clone(p);
    EXPECT_TRUE(ser::Equal(p, c));
    // With default options the text is compact, so it must equal the tree's own dump.
    EXPECT_EQ(ser::ToJson(p).dump(), ser::ToText(p));
}
