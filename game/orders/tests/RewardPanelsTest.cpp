// The reward windows on a player's record: the feedback report written to the cloud database
// (and what a failed write shows), push prizes within bounds and refused beyond, the update
// bonus's gifts, and the rate prompt's stars.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/scene/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/BannerController.h"
#include "game/orders/BannerTeaser.h"
#include "game/orders/RewardPanels.h"
#include "game/setup/GameSetup.h"
#include "game/user/UserOperations.h"
#include "game/user/tests/UserFixture.h"
#include "services/FakeCloudDatabase.h"
#include "services/Settings.h"
#include "services/SystemBrowser.h"

namespace {

using namespace Caseworks::Rewards;
using Caseworks::User::Coin;
using Caseworks::User::DataBaseController;
using Caseworks::User::UserOperations;

// Common ground for the reward windows. Each test gets a new user and an empty canvas, opens a
// window from its prefab and presses its buttons, then reads the outcome from the user's record,
// the database or the list of pages the browser was asked to open. Browser recording, the default
// database and the raycast switch are shared by the whole process, so TearDown puts them back.
class RewardPanelsTest : public Caseworks::User::testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        GameSetup::Register();
        RewardComponents::InstallHooks();
        rig::Templates::ClearCache();
        canvas = rig::GameObject::Create<rig::RectTransform>("Canvas");
        // This prefab is optional for the set-up: when it cannot be loaded, it is passed over
        // without a failure.
        if (auto* registry = rig::Resources::Load<rig::GameObject>("Prefabs/PrefabsController"))
            rig::GameObject::Instantiate(registry, nullptr, false);
        user = NewLocalUser();
        // With recording on, a page that the code opens can be read back from Recorded(). The list
        // is cleared as well, so that a test can expect it to be empty.
        rig::SystemBrowser::SetRecording(true);
        rig::SystemBrowser::ClearRecorded();
    }
    void TearDown() override {
        rig::SystemBrowser::ClearRecorded();
        rig::SystemBrowser::SetRecording(false);
        // The database a test installs is often a client of a fake that lives on that test's
        // stack. The default must be dropped here so that nothing reaches it after the test.
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        rig::Templates::ClearCache();
        RayCastController::EnableRayCasts();
        UserTest::TearDown();
    }
    // Opens a window under the canvas and runs one frame before handing out its component, so its
    // start-up code has run. An ASSERT cannot be used in a function that returns a value, hence
    // the recorded failure and the null, which callers check.
    template <class T>
    T* Open(const std::string& path) {
        auto* tpl = rig::Resources::Load<rig::GameObject>(path);
        EXPECT_TRUE(tpl) << path;
        if (!tpl) return nullptr;
        auto* w = rig::GameObject::Instantiate(tpl, canvas->transform(), false);
        Frames(1);
        return w->GetComponent<T>();
    }
    // Finds a child by its path below the component's object and gives null when there is none, so
    // that a wrong path can be reported by the caller.
    static rig::GameObject* At(rig::Component* c, const std::string& path) {
        rig::Transform* t = c->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Presses a button by invoking its click event directly. The ASSERT leaves only this helper,
    // not the test that called it, so a test goes on after a missing object. The object must have
    // a Button.
    static void Tap(rig::GameObject* go) {
        ASSERT_TRUE(go);
        go->GetComponent<rig::Button>()->onClick.Invoke();
    }

    rig::GameObject* canvas = nullptr;
    std::shared_ptr<Caseworks::User::User> user;
};

// ---- the feedback report

class ReportTest : public RewardPanelsTest {
protected:
    // Opens the report window with the text already typed in. Sending is left to the test.
    ReportController* OpenReport(const std::string& text) {
        auto* r = Open<ReportController>("Prefabs/Rewards/ReportPanels");
        if (r) r->InputField->SetText(text);
        return r;
    }
};

TEST_F(ReportTest, AReportIsWrittenToTheEmbeddedDatabaseWithItsMembersAndNoPushToken) {
    auto db = rig::CloudDatabase::OpenEmbedded(dir->File("cloud.db"));
    rig::CloudDatabase::SetDefaultInstance(db);
    // A known token is set so that the search for it further down means something: it must not
    // turn up anywhere in what was written.
    DataBaseController::PUSH_TOKEN = "secret-push-token";
    auto* r = OpenReport("0123456789");  // exactly 10 characters is enough
    ASSERT_TRUE(r);
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    // The window destroys itself some time after a successful report, so it is watched through a
    // Ref.
    rig::Ref<rig::GameObject> window(r->gameObject());
    r->SendReport();
    Frames(2);
    // lastSent has three states: unset while nothing has been sent, true after a written report
    // and false after a failed write. Comparing with a full optional keeps unset and false apart.
    ASSERT_EQ(r->lastSent, std::optional<bool>(true));
    EXPECT_TRUE(PopupDialog::OpenDialogs().empty());

    // Set inside the callback and checked after it. An ASSERT in the lambda only leaves the
    // lambda, and a callback that never ran would otherwise let the test pass without checking
    // anything.
    bool read = false;
    db->GetReference("Reports").GetValueAsync([&](const rig::DatabaseResult& res) {
        read = true;
        ASSERT_TRUE(res.success);
        ASSERT_EQ(res.snapshot.ChildrenCount(), 1u);
        const auto report = *res.snapshot.Children()[0].Value();
        std::vector<std::string> members;
        for (auto it = report.begin(); it != report.end(); ++it) members.push_back(it.key());
        std::sort(members.begin(), members.end());
        std::vector<std::string> expected = {"date",
                                             "user",
                                             "message",
                                             "fcmToken",
                                             "platform",
                                             "version",
                                             "systemLanguage",
                                             "installerName",
                                             "deviceName",
                                             "deviceModel",
                                             "deviceType",
                                             "operatingSystem",
                                             "systemMemorySize",
                                             "socialID"};
        // Empty texts are not kept by the tree; the rest must be there and nothing else.
        for (const auto& m : members)
            EXPECT_NE(std::find(expected.begin(), expected.end(), m), expected.end()) << m;
        EXPECT_EQ(report["message"], "0123456789");
        EXPECT_EQ(report["user"]["userName"], "Tester");
        EXPECT_TRUE(report["systemMemorySize"].is_number_integer());
        // The field may be absent or present without content; both are accepted, as the tree does
        // not keep empty texts.
        EXPECT_FALSE(report.contains("fcmToken") && report["fcmToken"] != "");
        // Searches the whole raw text, so the token would also be found inside another member,
        // such as the user's record.
        EXPECT_EQ(res.snapshot.GetRawJsonValue().find("secret-push-token"), std::string::npos);
    });
    Frames(2);
    EXPECT_TRUE(read);
    // The thanks, then the window goes.
    Seconds(3);
    EXPECT_FALSE(window.get());
}

// Checks the record before it goes to a database. The names are compared unsorted, so their order
// counts, and the token's field must be there but carry nothing. The stored report cannot show
// this, since empty texts are dropped on the way.
TEST_F(ReportTest, TheRecordLeavesWithItsMembersInOrderAndAnEmptyToken) {
    DataBaseController::PUSH_TOKEN = "secret-push-token";
    const auto report = ReportController::BuildReport("Hello there");
    std::vector<std::string> members;
    for (auto it = report.begin(); it != report.end(); ++it) members.push_back(it.key());
    EXPECT_EQ(members, (std::vector<std::string>{
                           "date", "user", "message", "fcmToken", "platform", "version",
                           "systemLanguage", "installerName", "deviceName", "deviceModel",
                           "deviceType", "operatingSystem", "systemMemorySize", "socialID"}));
    EXPECT_EQ(report["fcmToken"], "");
    EXPECT_EQ(report.dump().find("secret-push-token"), std::string::npos);
}

TEST_F(ReportTest, AFailedWriteSaysSoKeepsTheTextAndShowsNoThanks) {
    rig::FakeCloudDatabase fake;
    auto client = fake.Connect();
    // Makes writes under Reports fail until ClearFailures is called, so one test can cover both
    // the failure and the later success.
    client->FailPath("Reports", "offline");
    rig::CloudDatabase::SetDefaultInstance(client);
    auto* r = OpenReport("My computer will not start.");
    ASSERT_TRUE(r);
    rig::Ref<rig::GameObject> window(r->gameObject());
    r->SendReport();
    Frames(2);
    ASSERT_EQ(r->lastSent, std::optional<bool>(false));
    auto dialogs = PopupDialog::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(At(r, "Window/Thanks")->activeSelf());
    // The typed text must survive the failure, because the second SendReport below sends it from
    // the same window without typing it again.
    EXPECT_EQ(r->InputField->text(), "My computer will not start.");
    EXPECT_TRUE(r->Send->interactable());  // the spinner stopped: it can be sent again
    Seconds(3);
    EXPECT_TRUE(window.get());
    EXPECT_FALSE(fake.Peek("Reports"));

    // Once the database takes it, the thanks follow.
    client->ClearFailures();
    // Sent from the same window. This works only if the failed attempt left no state behind that
    // blocks another one.
    r->SendReport();
    Frames(2);
    EXPECT_EQ(r->lastSent, std::optional<bool>(true));
    EXPECT_TRUE(fake.Peek("Reports"));
}

// The other side of the limit: 10 characters are sent, 9 are not. The refusal comes before any
// write, so the fake database stays empty.
TEST_F(ReportTest, NineCharactersAreRefusedWithTheWarning) {
    rig::FakeCloudDatabase fake;
    rig::CloudDatabase::SetDefaultInstance(fake.Connect());
    auto* r = OpenReport("012345678");
    ASSERT_TRUE(r);
    r->SendReport();
    Frames(2);
    // Tests that lastSent is unset, not that it is false: a refused text was never sent, which is
    // different from a failed write.
    EXPECT_FALSE(r->lastSent);
    auto dialogs = PopupDialog::OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(fake.Peek("Reports"));
    // Closing switches taps on 3D objects on again.
    r->Close();
    EXPECT_TRUE(RayCastController::RayCastsEnabled);
}

// ---- push prizes

TEST_F(RewardPanelsTest, PrizeAmountsAreBoundedAndChecked) {
    struct Case {
        const char* key;
        const char* value;
        bool pays;
    };
    // The dollar limit is inclusive: 10000000 pays and 10000001 does not. Some values are refused
    // for their form alone: 1e3 would be just 1000, well within bounds, but only plain digits with
    // an optional fraction pass here. A leading space, a minus sign and hexadecimal are refused as
    // well. Experience takes whole numbers only, so 250 pays and 2.5 does not.
    const Case cases[] = {
        {"usd", "100", true},      {"usd", "0.5", true},       {"btc", "0.003", true},
        {"usd", "10000000", true}, {"usd", "10000001", false}, {"usd", "-5", false},
        {"usd", "abc", false},     {"usd", "", false},         {"usd", "1e3", false},
        {"usd", "nan", false},     {"usd", "inf", false},      {"usd", "0x10", false},
        {"usd", " 5", false},      {"exp", "250", true},       {"exp", "2.5", false},
        {"rep", "50", true},       {"rep", "-50", false},      {"rep", "1e9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrizePanelController::PrizeAmount(c.key, c.value).has_value(), c.pays)
            << c.key << " " << c.value;
}

// Follows a message's key and value pairs to the panel they open. Nothing is paid when the panel
// appears; the collect button pays all the prizes together and closes it.
TEST_F(RewardPanelsTest, APushMessageShowsItsPrizesAndOneTapPaysThemAll) {
    const float usd = UserOperations::Balance(*user, Coin::USD);
    const int rep = user->stats->reputation;
    DataBaseController::showPrizes({{"usd", "100"}, {"rep", "50"}});
    Frames(1);
    // The panel is made by the code under test, so it is found by the name that a prefab's copy
    // gets under the canvas. Renaming the prefab breaks this lookup.
    rig::GameObject* panel = canvas->transform()->Find("PrizesPanel(Clone)")
                                 ? canvas->transform()->Find("PrizesPanel(Clone)")->gameObject()
                                 : nullptr;
    ASSERT_TRUE(panel);
    auto* c = panel->GetComponent<PrizePanelController>();
    // One entry for each prize of the message.
    ASSERT_EQ(c->giftContent->transform()->childCount(), 2);
    rig::Ref<rig::GameObject> ref(panel);
    c->collectButton->onClick.Invoke();
    Frames(1);
    EXPECT_FLOAT_EQ(UserOperations::Balance(*user, Coin::USD), usd + 100);
    EXPECT_EQ(user->stats->reputation, rep + 50);
    EXPECT_FALSE(ref.get());
}

// Four ways to be refused: a value that is no number, a negative one, one far beyond the limit and
// a key that is not known. ParseKeyValue must return false and leave the balances as they were,
// not pay a part or a bounded amount.
TEST_F(RewardPanelsTest, AnUnsoundPrizePaysNothing) {
    const float btc = UserOperations::Balance(*user, Coin::BTC);
    const int rep = user->stats->reputation;
    EXPECT_FALSE(PrizePanelController::ParseKeyValue("btc", "abc"));
    EXPECT_FALSE(PrizePanelController::ParseKeyValue("rep", "-1000"));
    EXPECT_FALSE(PrizePanelController::ParseKeyValue("usd", "1e30"));
    EXPECT_FALSE(PrizePanelController::ParseKeyValue("gems", "5"));
    EXPECT_FLOAT_EQ(UserOperations::Balance(*user, Coin::BTC), btc);
    EXPECT_EQ(user->stats->reputation, rep);
    EXPECT_EQ(UserOperations::CheckInvariants(*user), "");
}

// ---- the update bonus

TEST_F(RewardPanelsTest, TheUpdateBonusPaysItsGiftsOnceACollect) {
    const float usd = UserOperations::Balance(*user, Coin::USD);
    const int rep = user->stats->reputation;
    auto* b = Open<UpdateBonusController>("Prefabs/Rewards/UpdateBonusPanel");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ResultGiftsContent->transform()->childCount(), 2);
    rig::Ref<rig::GameObject> ref(b->gameObject());
    bool closed = false;
    // The callback has to be set before the button is pressed. It is called within Collect itself,
    // as closed is checked before any frame has run.
    b->OnCollect([&] { closed = true; });
    b->CollectButton->onClick.Invoke();
    // The window is still there, since no frame has run after the tap. So the guard against paying
    // twice must be in Collect and cannot rely on the window being gone.
    b->Collect();  // a second tap before the window has gone pays nothing more
    EXPECT_TRUE(closed);
    // 500 dollars and 150 reputation are the two gifts counted above. Paying twice would give 1000
    // and 300.
    EXPECT_FLOAT_EQ(UserOperations::Balance(*user, Coin::USD), usd + 500);
    EXPECT_EQ(user->stats->reputation, rep + 150);
    Seconds(1);
    EXPECT_FALSE(ref.get());
}

TEST_F(RewardPanelsTest, GiftsPayByKindAndAMonitorNeverGoesDown) {
    struct Case {
        SantaGiftKey key;
        int model;
        int expectModel;
        int expectHz;
    };
    // A monitor gift carries both a model and a frequency: MONITOR_3 gives model 2 at 144 Hz,
    // MONITOR_4 model 3 at 240 and MONITOR_5 model 4 at 300. It is given only when its model is
    // higher than the player's. With an equal or better one nothing changes, so MONITOR_4 on model
    // 3 leaves the 60 Hz alone.
    const Case cases[] = {
        {SantaGiftKey::MONITOR_4, 1, 3, 240}, {SantaGiftKey::MONITOR_4, 3, 3, 60},
        {SantaGiftKey::MONITOR_4, 4, 4, 60},  {SantaGiftKey::MONITOR_3, 0, 2, 144},
        {SantaGiftKey::MONITOR_5, 3, 4, 300}, {SantaGiftKey::MONITOR_5, 4, 4, 60},
    };
    for (const Case& c : cases) {
        user->property->monitor.prefabId = c.model;
        // Put back to 60 for each case. None of the gifts gives 60, so a frequency still at 60
        // shows that the gift left the monitor untouched.
        user->property->monitor.frequencyLimit = 60;
        PayGifts(*user, {SantaGift{c.key, nullptr, nullptr, 1, 0}});
        EXPECT_EQ(user->property->monitor.prefabId, c.expectModel) << static_cast<int>(c.key);
        EXPECT_EQ(user->property->monitor.frequencyLimit, c.expectHz) << static_cast<int>(c.key);
    }
    const float btc = UserOperations::Balance(*user, Coin::BTC);
    const int rep = user->stats->reputation;
    // Gifts of different kinds in one call: a fraction of a bitcoin, the tree, which sets a flag
    // on the property, and a negative amount of dollars, after which the user's record must still
    // pass its invariants.
    PayGifts(*user, {SantaGift{SantaGiftKey::BTC, nullptr, nullptr, 0.3f, 0},
                     SantaGift{SantaGiftKey::CTREE, nullptr, nullptr, 1, 0},
                     SantaGift{SantaGiftKey::USD, nullptr, nullptr, -100, 0}});
    // Compared with a tolerance, as 0.3 has no exact value in floating point.
    EXPECT_NEAR(UserOperations::Balance(*user, Coin::BTC), btc + 0.3f, 1e-5);
    EXPECT_EQ(user->stats->reputation, rep);
    EXPECT_TRUE(user->property->cTree);
    EXPECT_EQ(UserOperations::CheckInvariants(*user), "");
}

// ---- the rate prompt

TEST_F(RewardPanelsTest, StarsColourAndFiveOpenTheRatingPage) {
    auto* r = Open<GameRateController>("Prefabs/Rewards/RatePanel");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Stars.size(), 5u);
    auto colour = [&](int i) { return r->Stars[i]->GetComponent<rig::Image>()->GetColor(); };
    // The window cannot be closed by its icon at first; the icon appears once a star has been
    // chosen.
    EXPECT_FALSE(r->CloseIcon->activeSelf());
    // The star objects are named from 1 while the Stars list counts from 0. Tapping star 3
    // therefore colours the entries 0, 1 and 2, which is the i < 3 in the loop.
    Tap(At(r, "Window/Stars/3"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(colour(i) == r->ActiveStarColor, i < 3) << i;
    EXPECT_TRUE(r->Description->activeSelf());
    EXPECT_TRUE(r->CloseIcon->activeSelf());
    // Three stars only show the description. The rating page is left for five.
    EXPECT_TRUE(rig::SystemBrowser::Recorded().empty());

    // The test sets its own address, so that the recorded page can be compared exactly.
    r->RateURL = "https://example.org/rate";
    Tap(At(r, "Window/Stars/5"));
    EXPECT_EQ(rig::SystemBrowser::Recorded(), std::vector<std::string>{"https://example.org/rate"});
    rig::Ref<rig::GameObject> ref(r->gameObject());
    r->Close();
    Seconds(1);
    EXPECT_FALSE(ref.get());
}

// ---- the promotion banner

TEST_F(RewardPanelsTest, TheStorePageIsThePlatformsOwn) {
    // The keys in the text are not the platform names themselves, as Android looks under a key in
    // small letters.
    const std::string urls = R"({"android":"https://store.example/a","ios":""})";
    EXPECT_EQ(BannerController::StorePage(urls, "Android"), "https://store.example/a");
    EXPECT_EQ(BannerController::StorePage(urls, "IPhonePlayer"), "");
    EXPECT_EQ(BannerController::StorePage(urls, "Linux"), "");
    // A text that is not JSON, and a number where an address should be, must both give a result
    // and not throw.
    EXPECT_EQ(BannerController::StorePage("not json", "Android"), "");
    EXPECT_EQ(BannerController::StorePage(R"({"android":5})", "Android"), "");
}

// One banner is pressed three times with one condition changed at a time: first no page but a
// network, then a page but no network, then both. Only the last press may open the page, mark the
// record and remove the banner, so the banner has to survive the first two.
TEST_F(RewardPanelsTest, TheInstallButtonMarksOnlyWhenAStorePageOpened) {
    auto* go = rig::GameObject::Create<rig::RectTransform>("Banner");
    auto* b = go->AddComponent<BannerController>();
    rig::Ref<rig::GameObject> ref(go);
    // The network counts as reachable here, so that the missing page is the only reason for the
    // first press to do nothing.
    rig::Settings::Set("NetworkReachable", "true");
    // This platform has no store page: nothing opens, nothing is marked, the banner stays.
    EXPECT_EQ(b->url, "");
    b->InstallClick();
    Frames(1);
    EXPECT_TRUE(rig::SystemBrowser::Recorded().empty());
    EXPECT_FALSE(user->tovkPressed);
    EXPECT_TRUE(ref.get());
    // Without a network: the popup, and the same.
    b->url = "https://store.example/a";
    rig::Settings::Set("NetworkReachable", "false");
    b->InstallClick();
    Frames(1);
    EXPECT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    EXPECT_TRUE(rig::SystemBrowser::Recorded().empty());
    EXPECT_FALSE(user->tovkPressed);
    // With both: the page opens, the record is marked and the banner goes.
    rig::Settings::Set("NetworkReachable", "true");
    b->InstallClick();
    Frames(1);
    EXPECT_EQ(rig::SystemBrowser::Recorded(), std::vector<std::string>{"https://store.example/a"});
    EXPECT_TRUE(user->tovkPressed);
    EXPECT_FALSE(ref.get());
    // Settings are shared between tests, so the forced network state is not left in place.
    rig::Settings::Set("NetworkReachable", "");
}

// ---- the banner's teaser

TEST_F(RewardPanelsTest, TheTeaserAssemblesItsPictureStepByStepAndEndsWithTheWinner) {
    auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/Rewards/PromoBannerTeaser");
    ASSERT_TRUE(tpl);
    rig::GameObject* banner = rig::GameObject::Instantiate(tpl, nullptr, false);
    Frames(1);
    auto* teaser = banner->GetComponentInChildren<BanerBuilding>();
    ASSERT_TRUE(teaser);
    const auto& steps = BanerBuilding::Categories();
    ASSERT_EQ(steps.size(), 8u);
    // Every step offers a choice for every button.
    for (const auto& step : steps) {
        bool found = false;
        // The choices are kept as a list of key and value pairs, so a step's entry is found by
        // going through it by name. A misspelt key in the prefab shows up as a step that is not
        // found.
        for (const auto& pair : teaser->elements.pairs)
            if (pair.key == step.name) {
                found = true;
                // There must be at least as many choices as buttons, since each button shows the
                // choice with its own index.
                EXPECT_GE(pair.value.size(), teaser->banerElement.size()) << step.name;
            }
        EXPECT_TRUE(found) << step.name;
    }
    Tap(At(teaser, "Start"));
    EXPECT_FALSE(At(teaser, "Start")->activeSelf());
    for (const auto& pair : teaser->items.pairs)
        for (const auto& image : pair.value) {
            ASSERT_TRUE(image);
            // After the start every piece is opaque black, a silhouette. The fade at the end is
            // measured from this.
            EXPECT_EQ(image->GetColor(), rig::Color(0, 0, 0, 1)) << pair.key;
        }
    // Choice 1 of each step, in order; the picture's piece takes that choice's picture.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(teaser->counter, int(i));
        const rig::Sprite* chosen = nullptr;
        for (const auto& pair : teaser->elements.pairs)
            if (pair.key == steps[i].name) chosen = pair.value[1].Icon;
        // The button must already show this step's picture before it is pressed, which means the
        // buttons were filled again after the step before.
        EXPECT_EQ(teaser->banerElement[1]->Icon->sprite, chosen);
        teaser->banerElement[1]->btn->onClick.Invoke();
        for (const auto& pair : teaser->items.pairs) {
            if (pair.key == steps[i].name) {
                // Only the first image of the pair is compared with the chosen sprite.
                EXPECT_EQ(pair.value[0]->sprite, chosen);
            }
        }
    }
    EXPECT_EQ(teaser->counter, 8);
    // The fade takes 0.7 / 0.02 = 35 frames, whatever the frame time.
    Frames(34);
    EXPECT_LT(teaser->items.pairs.back().value[0]->GetColor().r, 1.0f);
    Frames(2);
    for (const auto& pair : teaser->items.pairs)
        EXPECT_EQ(pair.value[0]->GetColor(), rig::Color::white()) << pair.key;
    // The winner must not appear together with the end of the fade. It comes after a further wait,
    // which is over 1.1 s later.
    EXPECT_FALSE(banner->transform()->Find("TeaserWinner(Clone)"));
    Seconds(1.1f);
    EXPECT_TRUE(banner->transform()->Find("TeaserWinner(Clone)"));
}

}  // namespace
