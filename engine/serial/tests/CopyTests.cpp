/*
 * Checks deep copies and structural comparison of records. A clone must equal its source yet own
 * separate pointees, and a comparison must notice a change in each kind of member tried here. The
 * two operations vouch for each other: a clone is first shown equal, then altered and shown
 * different. Tests that keep derived items behind base pointers register the test types before
 * they copy.
 */
#include <gtest/gtest.h>

#include "engine/serial/tests/TestRecords.h"

using namespace serialtest;
namespace ser = rig::serial;

namespace {

// A record with a member that is not stored: copies start it afresh.
struct WithTransient {
    int stored = 0;
    int transient = 0;
    template <class V>
    void Fields(V& v) {
        v("stored", stored);
    }
};

}  // namespace

TEST(SerialCopy, CloneSharesNothingWithItsSource) {
    RegisterTestTypes();
    Player p;
    p.discordKey = "k";
    auto cpu = std::make_shared<Cpu>();
    cpu->hash = "H1";
    p.items = {cpu, std::make_shared<Ssd>()};
    p.favourite = cpu;
    p.daily = std::make_shared<Stats>();
    // The source now lacks a key that a newly constructed Player has, so a copy that merged tables
    // would bring it back.
    p.skills.erase(Skill::Building);
    p.notes[3] = "three";

    Player copy = ser::Clone(p);
    EXPECT_TRUE(ser::Equal(p, copy));
    ASSERT_EQ(copy.items.size(), 2u);
    EXPECT_NE(copy.items[0], p.items[0]);
    EXPECT_EQ(DynamicType(copy.items[0]), typeid(Cpu));
    EXPECT_EQ(DynamicType(copy.items[1]), typeid(Ssd));
    EXPECT_NE(copy.daily, p.daily);
    // The constructed skill table is replaced by the source's, not merged.
    EXPECT_EQ(copy.skills.count(Skill::Building), 0u);

    // Writing through the copy's pointers would show up in the source if any pointee were shared.
    copy.items[0]->hash = "H2";
    copy.daily->reputation = 1;
    EXPECT_EQ(cpu->hash, "H1");
    EXPECT_EQ(p.daily->reputation, 100);
    EXPECT_FALSE(ser::Equal(p, copy));
}

TEST(SerialCopy, EqualSeesEveryKindOfDifference) {
    RegisterTestTypes();
    Player base;
    // The derived cases need a Cpu at items[0]; their static_cast is valid only because Clone
    // keeps the dynamic type.
    base.items = {std::make_shared<Cpu>()};
    struct Case {
        const char* name;
        void (*change)(Player&);
    };
    const Case cases[] = {
        {"scalar", [](Player& p) { p.avatarId = 1; }},
        {"nested", [](Player& p) { p.stats.usrLvl.exp = 1; }},
        {"optional", [](Player& p) { p.discordKey = ""; }},
        {"dictionary", [](Player& p) { p.skills[Skill::Mining] = 2; }},
        {"derivedField", [](Player& p) { static_cast<Cpu&>(*p.items[0]).cores = 99; }},
        {"derivedClass", [](Player& p) { p.items[0] = std::make_shared<Item>(); }},
        {"pointerSet", [](Player& p) { p.daily = std::make_shared<Stats>(); }},
        {"untyped", [](Player& p) { p.extra = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player changed = ser::Clone(base);
        // Without this check, a clone that already differed would let the final expectation pass
        // for the wrong reason.
        ASSERT_TRUE(ser::Equal(base, changed));
        c.change(changed);
        EXPECT_FALSE(ser::Equal(base, changed));
    }
}

TEST(SerialCopy, CopiesCarryOnlyListedMembers) {
    WithTransient w;
    w.stored = 5;
    w.transient = 6;
    WithTransient copy = ser::Clone(w);
    EXPECT_EQ(copy.stored, 5);
    // The 0 comes from the member's initializer; the source's 6 is not carried over because Fields
    // never lists it.
    EXPECT_EQ(copy.transient, 0);
    auto cpu = std::make_shared<Cpu>();
    cpu->cores = 3;
    std::shared_ptr<Cpu> cloned = cpu->CloneRecord();
    EXPECT_NE(cloned, cpu);
    EXPECT_EQ(cloned->cores, 3);
}
