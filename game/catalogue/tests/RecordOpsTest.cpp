// Finding templates, copying, hashing and restoring owned copies.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/catalogue/tests/CatalogueFixture.h"

namespace Caseworks::Data {
namespace {

using testing::CatalogueTest;

// A string passes only with exactly five characters, each a digit or an ASCII letter. The empty
// hash of a record that was not hashed yet fails on its length.
bool IsHash(const std::string& s) {
    static const std::string alphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return s.size() == 5 && s.find_first_not_of(alphabet) == std::string::npos;
}

// Starts from a default record and fills only the two keys, so a test sets just the further fields
// it checks. OS and OSProgram records are made through their own constructors instead.
template <class X>
std::shared_ptr<X> Named(const std::string& manufacturer, const std::string& model) {
    auto x = std::make_shared<X>();
    x->manufacturer = manufacturer;
    x->model = model;
    return x;
}

// Two of the three processors share both keys, and iconIndex is what tells them apart: 1 must come
// back, not 2. The third has another model and must not match.
TEST_F(CatalogueTest, FindCopiesTheFirstMatchInListOrder) {
    auto first = Add(Named<CPU>("INTOL", "I5"));
    // The index is set after Add, so Find can see it only if the list holds the very record that
    // Add hands back.
    first->iconIndex = 1;
    Add(Named<CPU>("INTOL", "I5"))->iconIndex = 2;
    Add(Named<CPU>("INTOL", "I7"))->iconIndex = 3;

    auto found = CPU::Find("INTOL", "I5");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->iconIndex, 1);
    // Shared pointers compare by address, so this shows that Find gave another object. The change
    // of the model below then shows that writing to the found record leaves the template as it
    // was.
    EXPECT_NE(found, first);
    found->model = "changed";
    EXPECT_EQ(first->model, "I5");
    EXPECT_EQ(logs.Count(rig::LogType::Error), 0);
}

// Each case misses in one way: an unknown model, other letter case in the maker or the model,
// another chip maker, another version, or a list with no entries. Every miss must give nothing and
// log one error that names the keys.
TEST_F(CatalogueTest, FindWithoutMatchLogsTheKeysAndGivesNothing) {
    Add(Named<CPU>("INTOL", "I5"));
    Add(Named<PowerSupply>("AEROCOL", "VX"));
    auto card = Add(Named<VideoCard>("NSI", "GTX"));
    // The chip maker takes part in the match but not in the message: a search for NSI, RMD, GTX
    // fails on this card and logs only "[ NSI GTX ]".
    card->chipManufacturer = "NVIDEO";
    auto system = std::make_shared<OS>(10, Rarity::Normal, "WINDOS", "10", OSArchitecture::X64,
                                       LicenseDuration::Y1);
    Add(system);

    struct Case {
        const char* name;
        std::function<bool()> findsSomething;
        const char* message;
    } cases[] = {
        {"cpu", [] { return bool(CPU::Find("INTOL", "X")); }, "[ INTOL X ]"},
        {"cpu_case", [] { return bool(CPU::Find("intol", "I5")); }, "[ intol I5 ]"},
        {"supply", [] { return bool(PowerSupply::Find("AEROCOL", "vx")); }, "[ AEROCOL vx ]"},
        {"card_other_chip", [] { return bool(VideoCard::Find("NSI", "RMD", "GTX")); },
         "[ NSI GTX ]"},
        {"os_other_version", [] { return bool(OS::Find("WINDOS", "11")); }, "[ WINDOS 11 ]"},
        {"empty_list", [] { return bool(SSD::Find("SAMSANG", "EVO")); }, "[ SAMSANG EVO ]"},
    };
    for (const auto& c : cases) {
        // The count of one error below is per case, so what earlier cases logged has to go first.
        logs.Clear();
        EXPECT_FALSE(c.findsSomething()) << c.name;
        auto errors = logs.Texts(rig::LogType::Error);
        // An assertion, because errors[0] below needs an element to read.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0], std::string("The object wasnt found! ") + c.message) << c.name;
    }
    // The right keys do find these records, so the misses above came from the keys and not from
    // records that were never listed.
    EXPECT_TRUE(VideoCard::Find("NSI", "NVIDEO", "GTX"));
    EXPECT_TRUE(OS::Find("WINDOS", "10"));
}

TEST_F(CatalogueTest, NothingIsFoundWhileNoCatalogueIsSet) {
    Add(Named<CPU>("INTOL", "I5"));
    // Unhooking follows Add, so the part was listed under these very keys and must still not be
    // found. Find has to answer with a logged error here too.
    testing::AllLists::Unhook();
    EXPECT_FALSE(CPU::Find("INTOL", "I5"));
    EXPECT_EQ(logs.Count(rig::LogType::Error), 1);
}

// Changes are made to the copy and then looked for in the original. Between them the three records
// cover plain strings, nested records held by value and vectors, each of which could end up shared
// if the copy were shallow.
TEST_F(CatalogueTest, CopyIsDeepAndKeepsEveryField) {
    auto paste = ThermalGrease();
    paste.thermCond = 8.5f;
    auto cpu = Named<CPU>("INTOL", "I5");
    cpu->hwHash = "abcde";
    cpu->thermalGrease = paste;
    cpu->l1Cache = MemorySize(8, MemoryUnit::Mb);

    auto copy = cpu->Copy();
    EXPECT_NE(copy, cpu);
    EXPECT_EQ(copy->hwHash, "abcde");
    EXPECT_FLOAT_EQ(copy->thermalGrease.thermCond, 8.5f);
    copy->thermalGrease.thermCond = 1;
    copy->hwHash = "zzzzz";
    copy->l1Cache.size = 1;
    EXPECT_FLOAT_EQ(cpu->thermalGrease.thermCond, 8.5f);
    EXPECT_EQ(cpu->hwHash, "abcde");
    EXPECT_FLOAT_EQ(cpu->l1Cache.size, 8);

    auto pc = Named<PCCase>("DEEPCOL", "M55");
    pc->suppff = {FormFactor::FF_ATX};
    pc->ps.model = "VX";
    auto caseCopy = pc->Copy();
    caseCopy->suppff.push_back(FormFactor::FF_EATX);
    caseCopy->ps.model = "other";
    EXPECT_EQ(pc->suppff.size(), 1u);
    EXPECT_EQ(pc->ps.model, "VX");

    auto cooler = Named<Cooler>("DEEPCOL", "GAMMAX");
    cooler->suppSockets = {Socket::AM4};
    auto coolerCopy = cooler->Copy();
    coolerCopy->suppSockets.clear();
    // The copy's list was cleared just before, so the original can still support AM4 only if it
    // has a vector of its own.
    EXPECT_TRUE(cooler->SupportsSocket(Socket::AM4));
}

TEST_F(CatalogueTest, CreateHWHashDrawsNewHashesIntoTheSameRecord) {
    auto cpu = Named<CPU>("INTOL", "I5");
    auto same = cpu->CreateHWHash();
    EXPECT_EQ(same, cpu);
    EXPECT_TRUE(IsHash(cpu->hwHash)) << cpu->hwHash;
    std::string firstHash = cpu->hwHash;
    cpu->CreateHWHash();
    // Five characters out of 62 give 62^5 = 916,132,832 possible hashes. If all are equally
    // likely, two draws agree by chance about once in 916 million runs.
    EXPECT_NE(cpu->hwHash, firstHash);

    auto pc = Named<PCCase>("DEEPCOL", "M55");
    EXPECT_EQ(pc->CreateHWHash(), pc);
    // One call on a case fills three hashes, and the checks below need the paint hashes to differ
    // from their neighbours instead of repeating a single draw.
    for (const std::string* h : {&pc->hwHash, &pc->pcPaintHash, &pc->cupPaintHash})
        EXPECT_TRUE(IsHash(*h)) << *h;
    EXPECT_NE(pc->hwHash, pc->pcPaintHash);
    EXPECT_NE(pc->pcPaintHash, pc->cupPaintHash);

    // A program hands back a copy that carries the new hash, as does the record itself.
    auto program =
        std::make_shared<OSProgram>(5, 0, Rarity::Normal, "CHAT", "2", LicenseDuration::M6);
    auto returned = program->CreateHWHash();
    EXPECT_NE(returned, program);
    EXPECT_TRUE(IsHash(program->hwHash));
    EXPECT_EQ(returned->hwHash, program->hwHash);

    // A nested record owned by value comes back as a copy with the same hash.
    auto owner = Named<PCCase>("DEEPCOL", "M55");
    auto supply = owner->ps.CreateHWHash();
    ASSERT_TRUE(supply);
    EXPECT_TRUE(IsHash(owner->ps.hwHash));
    EXPECT_EQ(supply->hwHash, owner->ps.hwHash);
}

// Copy has to come before CreateHWHash, because hashing writes into the record it is called on. In
// the other order the template itself would get a hash and the last check would fail.
TEST_F(CatalogueTest, CopyThenHashGivesIndependentOwnedCopies) {
    auto tmpl = Add(Named<RAM>("GODRAM", "V1"));
    auto a = tmpl->Copy()->CreateHWHash();
    auto b = tmpl->Copy()->CreateHWHash();
    EXPECT_NE(a, b);
    EXPECT_NE(a->hwHash, b->hwHash);
    EXPECT_TRUE(tmpl->hwHash.empty());
}

TEST_F(CatalogueTest, RestoreBringsBackTheTemplateWithTheSavedIdentity) {
    auto tmpl = Add(Named<PCCase>("DEEPCOL", "M55"));
    tmpl->color = PCCaseColor::Blue;
    tmpl->colorIndex = 2;
    tmpl->factoryPrice = 45;

    auto owned = tmpl->Copy()->CreateHWHash();
    // Only the owned copy is spoiled. Restoring must turn wear 12 into 100, Gradient into Blue and
    // price 1 into 45, while all three hashes stay those of the owned part.
    owned->wear = 12;
    owned->color = PCCaseColor::Gradient;
    owned->factoryPrice = 1;

    auto restored = owned->Restore();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored.error.empty());
    EXPECT_NE(restored.record, tmpl);
    EXPECT_FLOAT_EQ(restored->wear, 100);
    EXPECT_EQ(restored->color, PCCaseColor::Blue);
    EXPECT_FLOAT_EQ(restored->factoryPrice, 45);
    EXPECT_EQ(restored->hwHash, owned->hwHash);
    EXPECT_EQ(restored->pcPaintHash, owned->pcPaintHash);
    EXPECT_EQ(restored->cupPaintHash, owned->cupPaintHash);
}

TEST_F(CatalogueTest, RestoreDropsWhatTheTemplateLacks) {
    auto tmpl = Add(Named<CPU>("INTOL", "I5"));
    tmpl->frequency = 3600;
    auto owned = tmpl->Copy()->CreateHWHash();
    // The template has 3600 and no paste of its own, so 4500, the conductivity of 8.5 and the area
    // of 0.7 must all be gone after restoring.
    owned->frequency = 4500;  // overclocked
    owned->thermalGrease.thermCond = 8.5f;
    owned->thermalGreaseArea = 0.7f;

    auto restored = owned->Restore();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->frequency, 3600);
    EXPECT_FLOAT_EQ(restored->thermalGrease.thermCond, 0);
    EXPECT_FLOAT_EQ(restored->thermalGreaseArea, 0);
    EXPECT_EQ(owned->GetNativeHW()->frequency, 3600);

    auto system = Add(std::make_shared<OS>(50, Rarity::Rare, "WINDOS", "10", OSArchitecture::X64,
                                           LicenseDuration::Y1));
    auto ownedSystem = system->Copy()->CreateHWHash();
    // Systems are matched by name and version, so a changed licence period does not stop the
    // template from being found, and its Y1 replaces the M1.
    ownedSystem->licDuration = LicenseDuration::M1;
    auto restoredSystem = ownedSystem->Restore();
    ASSERT_TRUE(restoredSystem);
    EXPECT_EQ(restoredSystem->licDuration, LicenseDuration::Y1);
    EXPECT_EQ(restoredSystem->hwHash, ownedSystem->hwHash);
}

TEST_F(CatalogueTest, RestoreOfAModelTheCatalogueNoLongerListsKeepsThePart) {
    // This card is never added to a list, so the search by its keys must fail.
    auto owned = Named<VideoCard>("NSI", "OLD");
    owned->chipManufacturer = "NVIDEO";
    owned->hwHash = "Ab3De";
    owned->wear = 40;
    owned->coreFrequency = 1234;

    auto restored = owned->Restore();
    // The result tests false although its record is set: a caller has to tell "not found" from "no
    // part". The record is a fresh copy of the owned card with wear 40 and its hash kept.
    EXPECT_FALSE(restored);
    EXPECT_FALSE(restored.found);
    EXPECT_EQ(restored.error, "The object wasnt found! [ NSI OLD ]");
    ASSERT_TRUE(restored.record);
    EXPECT_NE(restored.record, owned);
    EXPECT_EQ(restored->hwHash, "Ab3De");
    EXPECT_FLOAT_EQ(restored->wear, 40);
    EXPECT_EQ(restored->coreFrequency, 1234);
    EXPECT_EQ(logs.Texts(rig::LogType::Error),
              std::vector<std::string>{"The object wasnt found! [ NSI OLD ]"});
    // Asked only after the log was compared, so anything this lookup logs cannot disturb the
    // expected single message.
    EXPECT_FALSE(owned->GetNativeHW());

    auto program =
        std::make_shared<OSProgram>(5, 0, Rarity::Normal, "CHAT", "2", LicenseDuration::M6);
    auto restoredProgram = program->Restore();
    EXPECT_FALSE(restoredProgram);
    EXPECT_EQ(restoredProgram->programName, "CHAT");
}

TEST(BuiltInSoftwareTest, SystemsAndPrograms) {
    OS empty;
    EXPECT_TRUE(empty.IsNull());
    EXPECT_FALSE(empty.IsOSInstalled());
    // The short name joins two fields with a space, so two empty fields still leave one space, and
    // a program without a version ends in one, as in "DRIVERPACK ".
    EXPECT_EQ(empty.ShortName(), " ");
    EXPECT_EQ(OS::LINUX->ShortName(), "LINUX UBUNTU");
    EXPECT_TRUE(OS::LINUX->IsOSInstalled());
    EXPECT_EQ(OS::LINUX->arc, OSArchitecture::X64);
    EXPECT_EQ(OS::LINUX->licDuration, LicenseDuration::INFINITY_);

    const char* names[] = {"DRIVERPACK", "CCLEANER", "GEEKBENCH", "WALL", "CHROME"};
    ASSERT_EQ(OSProgram::InternetPrograms.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const auto& p = OSProgram::InternetPrograms[i];
        EXPECT_EQ(p->programName, names[i]);
        EXPECT_EQ(p->ShortName(), std::string(names[i]) + " ");
        EXPECT_EQ(p->licDuration, LicenseDuration::INFINITY_);
        EXPECT_FLOAT_EQ(p->factoryPrice, 0);
    }
    // Compares addresses: the named program and the list element are one shared record.
    EXPECT_EQ(OSProgram::InternetPrograms[2], OSProgram::GEEKBENCH);
    // Handing a built-in out makes an owned copy; the shared record keeps no hash.
    auto mine = OSProgram::CHROME->Copy()->CreateHWHash();
    EXPECT_EQ(mine->hwHash.size(), 5u);
    EXPECT_TRUE(OSProgram::CHROME->hwHash.empty());
}

TEST(CoolerSocketsTest, ListsSocketNamesInOrder) {
    struct Case {
        std::vector<Socket> sockets;
        const char* text;
    } cases[] = {{{Socket::LGA1151, Socket::AM4}, "LGA1151, AM4"},
                 {{Socket::AM3_PLUS}, "AM3_PLUS"},
                 {{}, ""}};
    for (const auto& c : cases) {
        Cooler cooler;
        cooler.suppSockets = c.sockets;
        EXPECT_EQ(cooler.GetSupportedSockets(), c.text);
        for (Socket s : c.sockets) EXPECT_TRUE(cooler.SupportsSocket(s));
        // No case lists TR4, so this must be false for each of them, the empty list included.
        EXPECT_FALSE(cooler.SupportsSocket(Socket::TR4));
    }
}

// The chip maker is set but must stay out of the name. Code that needs to tell two cards of one
// maker and model apart has to add it itself.
TEST(ShortNameTest, HardwareNamesMakerAndModel) {
    auto card = Named<VideoCard>("NSI", "GTX 1060");
    card->chipManufacturer = "NVIDEO";
    EXPECT_EQ(card->ShortName(), "NSI GTX 1060");
}

TEST(RarityColorTest, ComesFromTheTableWithAFallback) {
    std::vector<rig::Color> table(8, rig::Color::black());
    // Rarity serves as the index into the table, and UnReal has to land on entry 3, the only red
    // one.
    table[3] = rig::Color::red();
    RAM part;
    part.rarity = Rarity::UnReal;
    EXPECT_EQ(part.RarityColor(), rig::Color::white());  // no table set
    // The hook is static and its lambda refers to the local table, so it must be reset before this
    // test returns.
    Item::rarityColorTable = [&] { return &table; };
    EXPECT_EQ(part.RarityColor(), rig::Color::red());
    // With two entries left, index 3 is past the end, and the fallback white must come back
    // instead of a read outside the table.
    table.resize(2);
    EXPECT_EQ(part.RarityColor(), rig::Color::white());
    Item::rarityColorTable = nullptr;
}

}  // namespace
}  // namespace Caseworks::Data
