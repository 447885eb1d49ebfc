// The main room's shops and head-up display in the scene "Main" on a stepped world: buying and
// selecting rooms and monitors with enough and too little money, below the level lock and over
// the computer limit; the counters reaching their targets frame by frame; the community code in
// the cloud database (kept across a restart of the embedded tree, kept as text, a failed write
// reported, a taken code drawn again).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fstream>
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "game/core/json/JSON.h"
#include "game/core/localization/LanguagesService.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/PrefabsController.h"
#include "game/room/HudStats.h"
#include "game/room/IncomeRules.h"
#include "game/room/MainController.h"
#include "game/room/RoomUpgrades.h"
#include "game/room/tests/IncomeFixture.h"
#include "services/CloudDatabase.h"
#include "services/FakeCloudDatabase.h"
#include "services/GamesServices.h"
#include "services/PlayerPrefs.h"
#include "services/Settings.h"

namespace Caseworks::Income {
namespace {

using rig::GameObject;

class UpgradesTest : public testing::IncomeTest {
protected:
    void SetUp() override {
        IncomeTest::SetUp();
        rig::GamesServices::SetCurrent(nullptr);
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        // The shipped English texts, as the loading scene would have loaded them.
        std::ifstream in(std::string(RIGSMITH_ASSETS_DIR) + "/Languages.json");
        const auto doc = nlohmann::json::parse(in);
        LanguagesService::SetLoadedTable(
            LanguagePreset(doc.at("en").get<LanguagePreset::Dictionary>()));
    }
    void TearDown() override {
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        rig::GamesServices::SetCurrent(nullptr);
        rig::Settings::ClearOverrides();
        IncomeTest::TearDown();
    }

    // The player at `level` with `usd` dollars, `btc` bitcoin and `computers` computers.
    void Player(int level, float usd, float btc = 0, int computers = 2) {
        user->stats->usrLvl.SetLevel(level);
        user->currency->SetUSD(usd);
        user->currency->SetBTC(btc);
        user->GetInventory()->pc.clear();
        for (int i = 0; i < computers; ++i)
            user->GetInventory()->pc.push_back(Computer("pc" + std::to_string(i), {{100, 100}}));
    }
    void LoadRoom() {
        ASSERT_TRUE(world->LoadScene("Main"));
        Frames(2);
    }
    // An object by path from a scene root, active or not.
    static GameObject* At(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        rig::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    UpgradeRoomController* OpenRooms() {
        GameObject* panel = At("Canvas/UpgradeRoomPanel");
        if (!panel) return nullptr;
        panel->SetActive(true);
        Frames(1);
        return panel->GetComponent<UpgradeRoomController>();
    }
    UpgradeMonitorController* OpenMonitors() {
        GameObject* w = PrefabsController::OpenUI("UpgradeMonitorPanel");
        Frames(1);
        return w ? w->GetComponent<UpgradeMonitorController>() : nullptr;
    }
    static bool Active(const std::string& path) {
        GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        GameObject* go = At(path);
        auto* t = go ? go->GetComponent<rig::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // The messages of the open popups, then closes them.
    static std::vector<std::string> TakePopups() {
        std::vector<std::string> out;
        for (GameObject* d : PopupDialog::OpenDialogs()) {
            rig::Transform* window = d->transform()->Find("Window");
            rig::Transform* message = window ? window->Find("Message") : nullptr;
            auto* t = message ? message->gameObject()->GetComponent<rig::Text>() : nullptr;
            out.push_back(t ? t->text() : "<no message>");
            rig::Object::DestroyImmediate(d);
        }
        return out;
    }
    static std::string RoomShown() {
        GameObject* room = MainController::roomObject.get();
        return room ? room->name() : "<none>";
    }

    static constexpr const char* kRooms = "Canvas/UpgradeRoomPanel/Window/Actions/";
};

// ---- rooms

TEST_F(UpgradesTest, RoomPurchaseWithEnoughOrTooLittleMoneyBelowTheLevelAndOverTheComputerLimit) {
    // Room 1: capacity 4, level 3, $1500.
    struct Case {
        const char* what;
        int level;
        float usd;
        int computers;
        bool bought;
        const char* popup;  // "" for none
    } cases[] = {
        {"enough money", 3, 2000, 2, true, ""},
        {"the exact price", 3, 1500, 2, true, ""},
        {"too little money", 3, 1499.99f, 2, false, "You do not have enough money."},
        {"as many computers as the room takes", 3, 2000, 4, true, ""},
        {"one computer too many", 3, 2000, 5, false, "You have reached the limit of computers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->property = std::make_shared<Data::Property>();
        user->openedRooms = std::set<int32_t>{0};
        Player(c.level, c.usd, 0, c.computers);
        LoadRoom();
        UpgradeRoomController* rooms = OpenRooms();
        ASSERT_NE(rooms, nullptr);
        EXPECT_EQ(rooms->activeRoomId, 1) << "a new player is shown the next room first";
        EXPECT_TRUE(Active(std::string(kRooms) + "BuyButton"));
        EXPECT_EQ(TextAt(std::string(kRooms) + "BuyButton/Text"), "$1500.00");
        EXPECT_TRUE(Active("Canvas/UpgradeRoomPanel/Window/RoomDescriptions/1"));
        EXPECT_FALSE(Active("Canvas/UpgradeRoomPanel/Window/RoomDescriptions/0"));

        rooms->Buy();
        Seconds(0.5f);
        const auto popups = TakePopups();
        if (c.bought) {
            EXPECT_TRUE(popups.empty());
            EXPECT_EQ(user->property->roomId, 1);
            EXPECT_EQ(user->property->maxCapacityPC, 4);
            EXPECT_EQ(*user->openedRooms, (std::set<int32_t>{0, 1}));
            EXPECT_FLOAT_EQ(user->currency->USD(), c.usd - 1500);
            EXPECT_EQ(RoomShown(), "Room1");
            EXPECT_NE(GameObject::Find("Room1/WorkTable/Monitor0(Clone)"), nullptr);
            EXPECT_FALSE(Active("Canvas/UpgradeRoomPanel")) << "the browser closes";
            EXPECT_NE(Stored().find(R"("roomId":1,"maxCapacityPC":4)"), std::string::npos);
        } else {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0], c.popup);
            EXPECT_EQ(user->property->roomId, 0);
            EXPECT_EQ(user->property->maxCapacityPC, 2);
            EXPECT_EQ(*user->openedRooms, (std::set<int32_t>{0}));
            EXPECT_FLOAT_EQ(user->currency->USD(), c.usd);
            EXPECT_EQ(RoomShown(), "Room0");
            EXPECT_TRUE(Active("Canvas/UpgradeRoomPanel")) << "the browser stays open";
        }
    }
}

TEST_F(UpgradesTest, TheBrowserLocksRoomsBehindTheLevelAndTheRoomBefore) {
    Player(1, 100000);
    LoadRoom();
    UpgradeRoomController* rooms = OpenRooms();
    ASSERT_NE(rooms, nullptr);
    // Room 1 needs level 3: the level lock shows it, no buy button.
    EXPECT_TRUE(Active(std::string(kRooms) + "LevelLock"));
    EXPECT_EQ(TextAt(std::string(kRooms) + "LevelLock/Badge/Value"), "3");
    EXPECT_FALSE(Active(std::string(kRooms) + "BuyButton"));
    // Room 3 while owning room 0 only: the room before is not bought.
    rooms->NextRoom();
    rooms->NextRoom();
    EXPECT_EQ(rooms->activeRoomId, 3);
    EXPECT_TRUE(Active(std::string(kRooms) + "LockedPanel"));
    EXPECT_FALSE(Active(std::string(kRooms) + "LevelLock"));
    EXPECT_FALSE(Active(std::string(kRooms) + "BuyButton"));
    rooms->NextRoom();
    EXPECT_EQ(rooms->activeRoomId, 3) << "the last room stays";
    // The room of the player's own level: the buy button once the level is reached.
    user->stats->usrLvl.SetLevel(6);
    user->openedRooms = std::set<int32_t>{0, 1};
    rooms->ShowRoomByLvl(6);
    EXPECT_EQ(rooms->activeRoomId, 2);
    EXPECT_TRUE(Active(std::string(kRooms) + "BuyButton"));
    EXPECT_EQ(TextAt(std::string(kRooms) + "BuyButton/Text"), "$4000.00");
    // A level no room carries keeps the room on display.
    rooms->ShowRoomByLvl(42);
    EXPECT_EQ(rooms->activeRoomId, 2);
    // The current room is marked, nothing to buy or select.
    rooms->PreviousRoom();
    rooms->PreviousRoom();
    EXPECT_EQ(rooms->activeRoomId, 0);
    EXPECT_TRUE(Active(std::string(kRooms) + "SelectedRoom"));
    EXPECT_FALSE(Active(std::string(kRooms) + "SelectButton"));
    EXPECT_FALSE(Active(std::string(kRooms) + "BuyButton"));
}

TEST_F(UpgradesTest, SelectingABoughtSmallerRoomLowersTheLimitWithoutARefund) {
    Player(6, 100);
    user->property->roomId = 2;
    user->property->maxCapacityPC = 6;
    user->openedRooms = std::set<int32_t>{0, 1, 2};
    LoadRoom();
    EXPECT_EQ(RoomShown(), "Room2");
    UpgradeRoomController* rooms = OpenRooms();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->activeRoomId, 3);
    rooms->PreviousRoom();
    rooms->PreviousRoom();
    EXPECT_EQ(rooms->activeRoomId, 1);
    EXPECT_TRUE(Active(std::string(kRooms) + "SelectButton"));
    EXPECT_FALSE(Active(std::string(kRooms) + "BuyButton"));
    rooms->SelectRoom();
    Seconds(0.5f);
    EXPECT_EQ(user->property->roomId, 1);
    EXPECT_EQ(user->property->maxCapacityPC, 4);
    EXPECT_FLOAT_EQ(user->currency->USD(), 100);
    EXPECT_EQ(RoomShown(), "Room1");
    EXPECT_NE(GameObject::Find("Room1/1"), nullptr) << "both computers stand in the new room";

    // Room 0 takes 2: with three computers it cannot be selected.
    user->GetInventory()->pc.push_back(Computer("pc9", {{100, 100}}));
    rooms = OpenRooms();
    rooms->PreviousRoom();
    EXPECT_EQ(rooms->activeRoomId, 0);
    rooms->SelectRoom();
    Frames(1);
    EXPECT_EQ(TakePopups(), (std::vector<std::string>{"You have reached the limit of computers."}));
    EXPECT_EQ(user->property->roomId, 1);
}

// ---- exact money

TEST_F(UpgradesTest, EveryPurchaseInTheRoomLeavesTheExactChange) {
    using Caseworks::User::DataBaseController;
    auto saved = [&](const std::string& member) {
        DataBaseController::FlushSave();
        return Stored().find(member) != std::string::npos;
    };
    // Room 1 ($1500) bought with $1600.45: $100.45 left, not $100.44.
    Player(3, 1600.45f);
    LoadRoom();
    UpgradeRoomController* rooms = OpenRooms();
    ASSERT_NE(rooms, nullptr);
    rooms->Buy();
    Seconds(0.5f);
    EXPECT_EQ(user->property->roomId, 1);
    EXPECT_TRUE(saved("\"usd\":100.45,")) << Stored().substr(0, 400);

    // The next monitor (0.002 bitcoin) bought with 0.01001.
    user->currency->btc = 0.01001f;
    UpgradeMonitorController* shop = OpenMonitors();
    ASSERT_NE(shop, nullptr);
    shop->BuyButton->onClick.Invoke();
    Seconds(0.5f);
    EXPECT_EQ(user->property->monitor.prefabId, 1);
    EXPECT_TRUE(saved("\"btc\":0.00801,"));

    // The rooms' own purchases, each from a balance with cents.
    struct Case {
        const char* what;
        float usd, qbtc;
        std::function<bool()> buy;
        const char* member;  // the saved balance after it
    };
    InvestmentBranch branch;
    branch.name = "Medicine";
    branch.maxSteps = 5;
    branch.upgradePrice.price = 1.234f;
    const std::vector<Case> cases = {
        {"the mining room", 1000.07f, 0,
         [&] { return BuyMiningRoom(*user, 1000) == RoomAnswer::Done; }, "\"usd\":0.07,"},
        {"the quantum room", 1234.56f, 0,
         [&] { return BuyQuantumRoom(*user, 1000) == RoomAnswer::Done; }, "\"usd\":234.56,"},
        {"a quantum room level", 3000.01f, 0,
         [&] { return UpgradeQuantumRoom(*user) == RoomAnswer::Done; }, "\"usd\":500.01,"},
        {"a research step", 0, 10.001f,
         [&] { return BuyBranchStep(*user, branch).answer == RoomAnswer::Done; },
         "\"qbtc\":8.767}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->currency->usd = c.usd;
        user->currency->qbtc = c.qbtc;
        ASSERT_TRUE(c.buy());
        EXPECT_TRUE(saved(c.member)) << JSON::To(*user->currency);
    }
}

// ---- monitors

TEST_F(UpgradesTest, MonitorPurchaseWithEnoughAndTooLittleBitcoinAndTheLevelLock) {
    Player(3, 0, 0.01f);
    LoadRoom();
    EXPECT_TRUE(Active("Canvas/MainMenu/MonitorTip"));
    UpgradeMonitorController* shop = OpenMonitors();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(rig::PlayerPrefs::HasKey("MonitorPanelOpened[45]"));
    EXPECT_FALSE(Active("Canvas/MainMenu/MonitorTip"));
    const std::string w = "Canvas/UpgradeMonitorPanel(Clone)/Window/";
    // The monitor after the player's own: level 2, 0.002 bitcoin.
    EXPECT_EQ(shop->activeMonitorIndex, 1);
    EXPECT_EQ(TextAt(w + "Model"), "CLEARVIEW 24");
    EXPECT_EQ(TextAt(w + "Specs/Frequency/Value"), "75Hz");
    EXPECT_EQ(TextAt(w + "Specs/Size/Value"), "24\"");
    EXPECT_EQ(TextAt(w + "BuyButton/Price"), "0.00200");
    EXPECT_TRUE(Active(w + "BuyButton"));
    EXPECT_TRUE(Active(w + "Left"));
    EXPECT_TRUE(Active(w + "Right"));

    // Too little bitcoin: the error, nothing changes.
    user->currency->SetBTC(0.0019f);
    shop->BuyButton->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(TakePopups(), (std::vector<std::string>{"The purchase could not be completed."}));
    EXPECT_EQ(user->property->monitor.prefabId, 0);
    EXPECT_EQ(*user->openedMonitors, (std::set<int32_t>{0}));

    // Enough: paid, copied, rebuilt, closed.
    user->currency->SetBTC(0.01f);
    shop->BuyButton->onClick.Invoke();
    Seconds(0.5f);
    EXPECT_TRUE(TakePopups().empty());
    EXPECT_FLOAT_EQ(user->currency->BTC(), 0.008f);
    EXPECT_EQ(user->property->monitor.prefabId, 1);
    EXPECT_EQ(user->property->monitor.model, "CLEARVIEW 24");
    EXPECT_EQ(user->property->monitor.frequencyLimit, 75);
    EXPECT_EQ(*user->openedMonitors, (std::set<int32_t>{0, 1}));
    EXPECT_NE(GameObject::Find("Room0/WorkTable/Monitor1(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("Room0/WorkTable/Monitor0(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/UpgradeMonitorPanel(Clone)"), nullptr);

    // Next one: level 4, above a level-3 player.
    shop = OpenMonitors();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->activeMonitorIndex, 2);
    EXPECT_EQ(TextAt(w + "Specs/Frequency/Value"), "144Hz");
    EXPECT_TRUE(Active(w + "Requirement"));
    EXPECT_EQ(TextAt(w + "Requirement/Badge/Value"), "4");
    EXPECT_FALSE(Active(w + "BuyButton"));
    EXPECT_FALSE(Active(w + "SelectButton"));
    // The copy is the player's own: changing it leaves the preset alone.
    user->property->monitor.model = "CHANGED";
    EXPECT_EQ(shop->monitorPresets[1].model, "CLEARVIEW 24");
}

TEST_F(UpgradesTest, MonitorShopSelectsBoughtMonitorsAndClampsAtTheLastPreset) {
    Player(10, 0, 1);
    user->openedMonitors = std::set<int32_t>{0, 1, 4};
    LoadRoom();
    UpgradeMonitorController* shop = OpenMonitors();
    ASSERT_NE(shop, nullptr);
    const int last = static_cast<int>(shop->monitorPresets.size()) - 1;
    user->property->monitor = shop->monitorPresets[static_cast<size_t>(last)];
    rig::Object::Destroy(shop->gameObject());
    Frames(1);
    shop = OpenMonitors();
    const std::string w = "Canvas/UpgradeMonitorPanel(Clone)/Window/";
    EXPECT_EQ(shop->activeMonitorIndex, last) << "the index stays on the last preset";
    EXPECT_EQ(TextAt(w + "Specs/Frequency/Value"), "\u221E");
    EXPECT_EQ(TextAt(w + "SelectButton/Text"), "Selected");
    EXPECT_FALSE(shop->selectButton->interactable());
    EXPECT_FALSE(Active(w + "Right"));
    EXPECT_TRUE(Active(w + "Left"));

    // Back to a bought one and select it: no bitcoin paid.
    shop->LeftButton->onClick.Invoke();
    shop->LeftButton->onClick.Invoke();
    shop->LeftButton->onClick.Invoke();
    EXPECT_EQ(shop->activeMonitorIndex, 1);
    EXPECT_EQ(TextAt(w + "SelectButton/Text"), "Select");
    EXPECT_TRUE(shop->selectButton->interactable());
    shop->Select();
    Seconds(0.5f);
    EXPECT_EQ(user->property->monitor.prefabId, 1);
    EXPECT_FLOAT_EQ(user->currency->BTC(), 1);
    EXPECT_NE(GameObject::Find("Room0/WorkTable/Monitor1(Clone)"), nullptr);
}

// ---- the counters

TEST_F(UpgradesTest, CountersRunToTheirTargetsOverSteppedFrames) {
    Player(3, 500, 0);
    LoadRoom();
    auto* hud = GameObject::FindObjectOfType<VisualStatsController>();
    ASSERT_NE(hud, nullptr);
    hud->ReputationTransitionSpeed = 50;
    hud->DollarsTransitionSpeed = 50;
    const int rep = user->stats->reputation;
    EXPECT_EQ(TextAt("Canvas/Stats/Reputation/Value"), std::to_string(rep));

    // +130 reputation at 50 a second and 60 frames a second: one unit a frame (rounded up),
    // 130 frames, one icon each.
    user->stats->reputation += 130;
    const int before = hud->SpawnedCount();
    Frames(129);
    EXPECT_EQ(hud->activeREP, rep + 129);
    EXPECT_TRUE(Active("Canvas/Stats/Reputation/Extra"));
    Frames(1);
    EXPECT_EQ(hud->activeREP, rep + 130);
    EXPECT_EQ(hud->SpawnedCount() - before, 130);
    EXPECT_EQ(TextAt("Canvas/Stats/Reputation/Value"), std::to_string(rep + 130));
    Seconds(1.9f);
    EXPECT_TRUE(Active("Canvas/Stats/Reputation/Extra"));
    Seconds(0.6f);
    EXPECT_FALSE(Active("Canvas/Stats/Reputation/Extra")) << "hidden 2 s after landing";
    // The icons fly into the counters and go.
    Seconds(3);
    EXPECT_EQ(GameObject::Find("Canvas/StatsLayer")->transform()->childCount(), 0);

    // Dollars land exactly on the new balance, two decimals; bitcoin five.
    user->currency->SetUSD(512.37f);
    user->currency->SetBTC(0.00123f);
    Seconds(1);
    EXPECT_EQ(hud->activeUSD, user->currency->USD());
    EXPECT_EQ(TextAt("Canvas/Stats/Dollar/Value"), "512.37");
    EXPECT_EQ(TextAt("Canvas/Stats/Bitcoin/Value"), "0.00123");

    // A level-up: experience inside the level falls to the new level's small value; the
    // counter gets there too, at least a unit a frame.
    hud->ExperienceTransitionSpeed = 100000;
    user->stats->usrLvl.AddEXP(1000);  // 1500 + 1000: still level 3
    Frames(2);
    EXPECT_EQ(hud->activeEXP, 1000);
    hud->ExperienceTransitionSpeed = 50;
    user->stats->usrLvl.AddEXP(520);  // level 4 starts at 3000
    ASSERT_EQ(user->stats->usrLvl.Level(), 4);
    ASSERT_EQ(user->stats->usrLvl.CurrentLevelExp(), 20);
    Frames(60);
    EXPECT_EQ(hud->activeEXP, 1000 - 60);
    Seconds(17);
    EXPECT_EQ(hud->activeEXP, 20);
    EXPECT_EQ(TextAt("Canvas/Stats/Experience/Value"), "20");
}

// ---- the player panel and the community code

class CommunityCodeTest : public UpgradesTest {
protected:
    void SignIn(const std::string& id) {
        rig::Settings::Set("GamesServicesPlayerId", id);
        rig::GamesServices::Current().Authenticate(true, {});
        Frames(1);
    }
    InformationPanelController* OpenPanel() {
        GameObject* panel = At("Canvas/InformationPanel");
        if (!panel) return nullptr;
        panel->SetActive(true);
        auto* c = panel->GetComponent<InformationPanelController>();
        c->GenerateInfoPanel();
        c->DisplayDiscordKey();
        Frames(10);
        return c;
    }
    static std::string Code() { return TextAt("Canvas/InformationPanel/Window/Code/Value"); }
};

TEST_F(CommunityCodeTest, ThePanelShowsTheRecordAndASignedOutPlayerHasNoCode) {
    Player(12, 1234.5f, 0.5f);
    LoadRoom();
    ASSERT_NE(OpenPanel(), nullptr);
    const std::string p = "Canvas/InformationPanel/Window/";
    EXPECT_EQ(TextAt(p + "Level/LevelName"), "Level 12");
    // Four level colours in the scene: level 12 takes entry 0.
    auto* badge = At(p + "Level")->GetComponent<rig::Image>();
    EXPECT_EQ(badge->color, GameController::GetGameControllerInstance()->userLevelColors[0]);
    EXPECT_EQ(TextAt(p + "Experience/Value"), "0 / 6000");
    EXPECT_EQ(TextAt(p + "Dollar/Value"), "$1234.5");
    EXPECT_EQ(TextAt(p + "Bitcoin/Value"), "0.50000");
    EXPECT_EQ(Code(), "NONE");
}

TEST_F(CommunityCodeTest, ACodeIsDrawnStoredAsTextAndComesBackAfterARestart) {
    const std::string file = dir->File("codes.db");
    rig::CloudDatabase::SetDefaultInstance(rig::CloudDatabase::OpenEmbedded(file));
    SignIn("player-7");
    Player(3, 100);
    LoadRoom();
    ASSERT_NE(OpenPanel(), nullptr);
    const std::string code = Code();
    ASSERT_EQ(code.size(), 8u) << code;
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(user->discordKey.value_or(""), code);
    EXPECT_NE(Stored().find("\"discordKey\":\"" + code + "\""), std::string::npos);

    // The game again, reinstalled (a record without the code), the same account.
    rig::CloudDatabase::SetDefaultInstance(nullptr);
    rig::CloudDatabase::SetDefaultInstance(rig::CloudDatabase::OpenEmbedded(file));
    user->discordKey.reset();
    LoadRoom();
    OpenPanel();
    EXPECT_EQ(Code(), code);
    EXPECT_EQ(user->discordKey.value_or(""), code);

    // Stored as text: a code with a leading zero keeps it.
    auto db = rig::CloudDatabase::DefaultInstance();
    bool done = false;
    rig::DatabaseResult read;
    db->GetReference("discordKeys/player-7").GetValueAsync([&](const rig::DatabaseResult& r) {
        read = r;
        done = true;
    });
    Frames(2);
    ASSERT_TRUE(done && read.success);
    EXPECT_TRUE(read.snapshot.Value()->is_string());
    db->GetReference("discordKeys/player-7").SetValueAsync("01234567");
    Frames(2);
    user->discordKey.reset();
    OpenPanel();
    EXPECT_EQ(Code(), "01234567");
}

TEST_F(CommunityCodeTest, ATakenCodeIsDrawnAgainAndAFailedWriteIsReported) {
    rig::FakeCloudDatabase tree;
    auto client = tree.Connect();
    rig::CloudDatabase::SetDefaultInstance(client);
    SignIn("player-8");
    Player(3, 100);
    LoadRoom();

    // The first code the generator will draw belongs to someone else already.
    rig::Random::InitState(777);
    const std::string first = EditorHelper::createDiscordKey(8);
    client->GetReference("discordCodes").Child(first).SetValueAsync(true);
    client->GetReference("discordKeys/other").SetValueAsync(first);
    Frames(2);
    rig::Random::InitState(777);
    OpenPanel();
    const std::string code = Code();
    ASSERT_EQ(code.size(), 8u) << code;
    EXPECT_NE(code, first);
    EXPECT_EQ(tree.PeekText("discordKeys/player-8"), "\"" + code + "\"");
    EXPECT_EQ(tree.PeekText("discordCodes/" + code), "true");

    // Another account whose write fails: told, nothing kept, the claim given back. The
    // failure is switched on once the code is claimed, so the read before it succeeds.
    user->discordKey.reset();
    SignIn("player-9");
    client->SetLatencyFrames(2);
    rig::Random::InitState(99);
    const std::string drawn = EditorHelper::createDiscordKey(8);
    rig::Random::InitState(99);
    auto* panel = At("Canvas/InformationPanel")->GetComponent<InformationPanelController>();
    panel->DisplayDiscordKey();
    for (int i = 0; i < 60 && tree.PeekText("discordCodes/" + drawn).empty(); ++i) Frames(1);
    ASSERT_EQ(tree.PeekText("discordCodes/" + drawn), "true");
    client->FailPath("discordKeys/player-9", "permission denied");
    Frames(20);
    EXPECT_EQ(
        TakePopups(),
        (std::vector<std::string>{"Your community code could not be stored. Try again later."}));
    EXPECT_FALSE(user->discordKey.has_value());
    EXPECT_EQ(tree.PeekText("discordKeys/player-9"), "");
    EXPECT_EQ(tree.PeekText("discordCodes/" + drawn), "") << "the claim is given back";
    EXPECT_EQ(Code(), code) << "the label keeps what it showed";
    EXPECT_TRUE(logs->Contains("permission denied"));
}

// A window the registry names without a template: the room logs it, shows the small
// "coming later" notice, and carries on.
TEST_F(UpgradesTest, AWindowWithoutATemplateShowsTheComingLaterNotice) {
    Player(1, 0);
    LoadRoom();
    MainController* room = MainController::Instance();
    ASSERT_TRUE(room);
    rig::testing::LogCapture logs;
    room->OpenGSCPanel();
    Frames(2);
    EXPECT_TRUE(logs.Contains("[GSCPanel]"));
    GameObject* notice = At("Canvas/ComingLater");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->activeInHierarchy());
    Seconds(4);
    EXPECT_FALSE(At("Canvas/ComingLater"));
}

}  // namespace
}  // namespace Caseworks::Income
