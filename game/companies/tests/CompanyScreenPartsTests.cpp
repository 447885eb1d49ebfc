// What the company screen's tabs do behind their widgets, on an in-memory tree: the daily
// prize by the trusted time, the chat's keys, limit and looks between two members, and the
// shared inventory's moves with failures in between (the count of parts is kept).

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/tests/CatalogueFixtures.h"
#include "game/companies/CompaniesController.h"
#include "game/companies/CompanyChat.h"
#include "game/companies/CompanyInventory.h"
#include "game/companies/CompanyPrize.h"
#include "game/core/json/JSON.h"
#include "game/user/tests/UserFixture.h"
#include "services/FakeCloudDatabase.h"

namespace Caseworks::Companies {
namespace {

using namespace Caseworks::Data;
using Caseworks::Data::testing::Part;
using Caseworks::User::DataBaseController;

const rig::DateTime kTen(2026, 12, 27, 10, 0, 0);

class CompanyScreenPartsTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        client = tree.Connect();
        rig::CloudDatabase::SetDefaultInstance(client);
        user = NewLocalUser("Ann", 2);
        user->userHash = "ann";
        CompanyInventory::Reset();
    }
    void TearDown() override {
        CompanyInventory::Reset();
        HardWareDBTestAccess::Unload();
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        UserTest::TearDown();
    }
    rig::FakeCloudDatabase tree;
    std::shared_ptr<rig::FakeCloudClient> client;
    std::shared_ptr<Caseworks::User::User> user;
};

TEST_F(CompanyScreenPartsTest, ThePrizeOnceADayByTrustedTime) {
    HardWareDB::cpus = {Part<CPU>("RMD", "R5"), Part<CPU>("RMD", "Gold", Rarity::UnReal),
                        Part<CPU>("INTOL", "I7")};
    auto card = Part<VideoCard>("ASOS", "Card");
    card->chipManufacturer = "RMD";
    HardWareDB::videoCards = {card, Part<VideoCard>("RMD", "Other")};
    HardWareDB::RAMs = {Part<RAM>("RMD", "Gift", Rarity::Santa)};

    const auto eligible = CompanyPrize::Eligible("RMD");
    ASSERT_EQ(eligible.size(), 2u);
    EXPECT_EQ(eligible[0], HardWareDB::cpus[0]);
    EXPECT_EQ(eligible[1], card);

    // Never collected: ready at once.
    EXPECT_TRUE(CompanyPrize::IsReady(kTen));
    std::set<std::string> hashes;
    const auto first = CompanyPrize::Collect("RMD", kTen);
    ASSERT_TRUE(first.part) << first.message;
    EXPECT_NE(first.part, HardWareDB::cpus[0]);
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<Hardware>(first.part)->wear, 100);
    EXPECT_EQ(first.part->hwHash.size(), 5u);
    EXPECT_EQ(HardWareDB::cpus[0]->hwHash, "") << "the catalogue entry stays as it was";
    EXPECT_EQ(user->inventory->cpu.size() + user->inventory->vc.size(), 1u);

    // Exactly a day later it still waits; a second more and it is ready.
    EXPECT_FALSE(CompanyPrize::IsReady(kTen.AddDays(1)));
    EXPECT_EQ(CompanyPrize::TimerText(kTen.AddDays(1)), "00:00:00");
    EXPECT_EQ(CompanyPrize::TimerText(kTen.AddSeconds(2)), "23:59:58");
    EXPECT_EQ(CompanyPrize::Collect("RMD", kTen.AddHours(5)).message, "companyPrizeNotYet");
    const auto second = CompanyPrize::Collect("RMD", kTen.AddDays(1).AddSeconds(1));
    ASSERT_TRUE(second.part);
    EXPECT_NE(second.part->hwHash, first.part->hwHash);

    // A stored text that does not read counts as no collection.
    rig::PlayerPrefs::SetString(CompanyPrize::kKey, "27.12.2026 10:00");
    EXPECT_TRUE(CompanyPrize::IsReady(kTen));

    // A brand with no eligible part ends the draw at once, keeping the day.
    const auto none = CompanyPrize::Collect("DW", kTen);
    EXPECT_FALSE(none.part);
    EXPECT_EQ(none.message, "companyPrizeNone");
    EXPECT_TRUE(CompanyPrize::IsReady(kTen));

    // Not into the battle kit.
    BattleService::IsBattleActive = true;
    EXPECT_EQ(CompanyPrize::Collect("RMD", kTen).message, "companyPrizeInBattle");
    BattleService::IsBattleActive = false;
}

TEST_F(CompanyScreenPartsTest, ChatBetweenTwoMembers) {
    auto bobClient = tree.Connect();
    CompanyChat ann("RMD", 3);
    int changes = 0;
    ann.Open([&] { ++changes; });
    Frames(2);
    EXPECT_EQ(ann.NextKey(), 100);
    EXPECT_FALSE(ann.Send("", {}));

    std::vector<bool> sent;
    auto send = [&](CompanyChat& chat, const std::string& text) {
        chat.Send(text, [&](bool ok) { sent.push_back(ok); });
        Frames(3);
    };
    send(ann, "hello");
    EXPECT_EQ(
        tree.PeekText("CompaniesDialogsSystem/RMD/100"),
        R"({"i":100,"message":"hello","user":{"avatarId":2,"userHash":"ann","userName":"Ann"}})");
    // Bob, on another client, writes under his own card.
    auto bobMessage = [&](int key, const std::string& text) {
        CompanyDialogMessage m(key, text, MiniUser("bob", "Bob", 5));
        bobClient->GetReference("CompaniesDialogsSystem/RMD/" + std::to_string(key))
            .SetRawJsonValueAsync(JSON::To(m));
        Frames(3);
    };
    bobMessage(101, "hi");
    bobMessage(102, "how are you");
    ASSERT_EQ(ann.Rows().size(), 3u);
    EXPECT_TRUE(ann.Rows()[0].own);
    EXPECT_TRUE(ann.Rows()[1].spacerBefore);
    EXPECT_TRUE(ann.Rows()[1].showName);
    EXPECT_FALSE(ann.Rows()[1].showAvatar) << "the avatar moves to the run's last message";
    EXPECT_FALSE(ann.Rows()[2].showName);
    EXPECT_TRUE(ann.Rows()[2].showAvatar);

    // A key taken meanwhile (bob's 103, not yet seen here) is not overwritten.
    client->SetLatencyFrames(0);
    bobClient->GetReference("CompaniesDialogsSystem/RMD/103")
        .SetRawJsonValueAsync(
            JSON::To(CompanyDialogMessage(103, "race", MiniUser("bob", "Bob", 5))));
    ann.Send("mine", [&](bool ok) { sent.push_back(ok); });
    Frames(4);
    EXPECT_NE(tree.PeekText("CompaniesDialogsSystem/RMD/103").find("race"), std::string::npos);
    EXPECT_NE(tree.PeekText("CompaniesDialogsSystem/RMD/104").find("mine"), std::string::npos);
    // Over the limit of 3 the oldest went.
    Frames(3);
    EXPECT_EQ(tree.PeekText("CompaniesDialogsSystem/RMD/100"), "");
    EXPECT_EQ(ann.NextKey(), 105);

    // A failed send keeps nothing and says so.
    client->FailPath("CompaniesDialogsSystem", "down");
    send(ann, "lost?");
    EXPECT_EQ(sent, (std::vector<bool>{true, true, false}));
    EXPECT_GT(changes, 0);
    ann.Close();
}

TEST_F(CompanyScreenPartsTest, DepositAndWithdrawWithFailuresInBetweenKeepEveryPart) {
    auto cpu = Part<CPU>("RMD", "R5", Rarity::Rare);
    cpu->hwHash = "CPU01";
    cpu->wear = 42;
    user->inventory->cpu.push_back(cpu);
    auto cooler = Part<Cooler>("RMD", "Ice");
    cooler->hwHash = "COOL1";
    user->inventory->cool.push_back(cooler);
    auto run = [&](auto op) {
        std::optional<InventoryMove> out;
        op([&](InventoryMove m) { out = m; });
        Frames(3);
        return out ? std::string(InventoryMoveName(*out)) : std::string("none");
    };
    auto count = [&] {
        auto node = tree.Peek("CompaniesInventoriesSystem/RMD");
        size_t n = user->inventory->cpu.size() + user->inventory->cool.size();
        if (node)
            for (auto& [k, v] : node->items())
                if (v.is_array()) n += v.size();
        return n;
    };

    // The write fails: the part stays the player's.
    client->FailPath("CompaniesInventoriesSystem", "down");
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Deposit("RMD", cpu, d); }), "Failed");
    EXPECT_EQ(user->inventory->cpu.size(), 1u);
    EXPECT_EQ(count(), 2u);
    client->ClearFailures();

    EXPECT_EQ(run([&](auto d) { CompanyInventory::Deposit("RMD", cpu, d); }), "Done");
    EXPECT_TRUE(user->inventory->cpu.empty());
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Deposit("RMD", cpu, d); }), "NotHeld");

    std::optional<ItemStack> shown;
    CompanyInventory::Load("RMD", [&](std::optional<ItemStack> s, bool) { shown = s; });
    Frames(3);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->cpu.size(), 1u);
    EXPECT_EQ(shown->cpu[0]->hwHash, "CPU01");

    // The withdrawal's write fails: nothing moves either way.
    client->FailPath("CompaniesInventoriesSystem", "down");
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Withdraw("RMD", shown->cpu[0], d); }), "Failed");
    EXPECT_TRUE(user->inventory->cpu.empty());
    EXPECT_EQ(count(), 2u);
    client->ClearFailures();

    // Another member took it meanwhile: nothing for this one.
    auto other = tree.Connect();
    other->GetReference("CompaniesInventoriesSystem/RMD/cpu").RemoveValueAsync();
    Frames(3);
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Withdraw("RMD", shown->cpu[0], d); }), "Gone");
    EXPECT_TRUE(user->inventory->cpu.empty());

    // Back in: it comes out as the record it is.
    other->GetReference("CompaniesInventoriesSystem/RMD/cpu")
        .SetRawJsonValueAsync("[" + JSON::To(*cpu) + "]");
    Frames(3);
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Withdraw("RMD", shown->cpu[0], d); }), "Done");
    ASSERT_EQ(user->inventory->cpu.size(), 1u);
    EXPECT_EQ(user->inventory->cpu[0]->hwHash, "CPU01");
    EXPECT_FLOAT_EQ(user->inventory->cpu[0]->wear, 42);
    EXPECT_EQ(user->inventory->cpu[0]->rarity, Rarity::Rare);
    EXPECT_EQ(tree.PeekText("CompaniesInventoriesSystem/RMD"), "");

    // Not with the battle kit.
    BattleService::IsBattleActive = true;
    EXPECT_EQ(run([&](auto d) { CompanyInventory::Deposit("RMD", cooler, d); }), "InBattle");
    BattleService::IsBattleActive = false;

    // The two orders of the cards.
    ItemStack s;
    s.cool.push_back(cooler);
    s.ps.push_back(Part<PowerSupply>("RMD", "P"));
    s.ssd.push_back(Part<SSD>("RMD", "S"));
    EXPECT_EQ(CompanyInventory::CompanyViewItems(s)[1], s.ps[0]);
    EXPECT_EQ(CompanyInventory::DepositItems(s)[1], cooler);
}

}  // namespace
}  // namespace Caseworks::Companies
