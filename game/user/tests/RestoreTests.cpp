// The cloud copy of the record: upload, the offer of a download, the restore, and restores
// that find nothing usable, against the in-memory fake and the embedded tree.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/core/json/JSON.h"
#include "game/core/online/GameServicesManager.h"
#include "game/user/RestoringController.h"
#include "game/user/tests/UserFixture.h"
#include "services/CloudDatabase.h"
#include "services/FakeCloudDatabase.h"
#include "services/GamesServices.h"

namespace Caseworks::User {
namespace {

// The parameter of the suite: each test below runs once per value. A failing request can be
// provoked on Fake alone, so the last part of one test asks for this value.
enum class Backend { Fake, Embedded };

class RestoreTest : public testing::UserTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        UserTest::SetUp();
        if (GetParam() == Backend::Fake) {
            db = fake.Connect();
        } else {
            db = rig::CloudDatabase::OpenEmbedded(dir->File("cloud.db"));
        }
        // The panels reach the database through this global. It is set before signing in and
        // cleared in TearDown, because the fake behind it is a member of the fixture and goes with
        // it.
        rig::CloudDatabase::SetDefaultInstance(db);
        rig::GamesServices::SetCurrent(nullptr);
        GameServicesManager::Authenticate();
        Frames(3);
        ASSERT_TRUE(GameServicesManager::IsAuthenticated());
        id = GameServicesManager::GetUserID();
        // The id is the record's key under "PlayerSaves". Without one Node() would not lead to a
        // player's own record.
        ASSERT_FALSE(id.empty());
    }
    void TearDown() override {
        rig::CloudDatabase::SetDefaultInstance(nullptr);
        rig::GamesServices::SetCurrent(nullptr);
        UserTest::TearDown();
    }

    rig::GameObject* Button(rig::GameObject* parent, const char* name) {
        auto* go = rig::GameObject::Create(name, parent->transform());
        go->AddComponent<rig::Image>();
        go->AddComponent<rig::Button>();
        for (const char* child : {"Icon", "Text", "LoadingCircle"})
            rig::GameObject::Create(child, go->transform());
        return go;
    }
    // Replaces the panel by a new one, so that the test sees what a player sees on opening it now.
    // The object is inactive while its buttons are assigned, so the component first becomes active
    // with both set; the frames afterwards let its asynchronous requests be answered.
    RestoringController* OpenPanel() {
        if (panel) rig::Object::DestroyImmediate(panel->gameObject());
        auto* go = rig::GameObject::Create("RestorePanel");
        go->SetActive(false);
        auto* upload = Button(go, "Upload");
        auto* download = Button(go, "Download");
        panel = go->AddComponent<RestoringController>();
        panel->UploadButton = upload;
        panel->DownloadButton = download;
        go->SetActive(true);
        Frames(3);
        return panel;
    }
    rig::DatabaseReference Node() { return db->RootReference().Child("PlayerSaves").Child(id); }
    // Stores raw JSON in the cloud, past the game's own upload. The callback refers to the local
    // flag, so the frames must run before the method returns. A failed assertion in here ends this
    // helper, not the test that called it.
    void Write(const std::string& raw) {
        bool done = false;
        Node().SetRawJsonValueAsync(raw, [&](const rig::DatabaseResult& r) {
            EXPECT_TRUE(r.success) << r.error;
            done = true;
        });
        Frames(3);
        ASSERT_TRUE(done);
    }

    rig::FakeCloudDatabase fake;
    std::shared_ptr<rig::CloudDatabase> db;
    std::string id;
    RestoringController* panel = nullptr;
};

TEST_P(RestoreTest, AnUploadedCopyIsRestoredOnAnotherInstallation) {
    auto first = NewLocalUser("First", 2);
    first->currency->SetUSD(777);
    first->stats->usrLvl.AddEXP(1600);
    OpenPanel();
    EXPECT_TRUE(panel->UploadAvailable());
    EXPECT_FALSE(panel->DownloadAvailable()) << "nothing was uploaded";

    panel->UploadSave();
    Frames(3);
    EXPECT_FALSE(panel->DownloadAvailable());
    OpenPanel();
    EXPECT_FALSE(panel->DownloadAvailable()) << "the copy is the record in use";

    // A fresh installation with a new record, signed in to the same account.
    DataBaseController::ResetState();
    // The record of the first installation stays alive through its pointer, so the restored one
    // can be compared with it. The second starts from other values, which a restore that did
    // nothing would leave in place.
    auto second = NewLocalUser("Second", 5);
    OpenPanel();
    ASSERT_TRUE(panel->DownloadAvailable());
    panel->DownloadSave();
    Frames(3);
    ASSERT_TRUE(DataBaseController::FlushSave());
    auto restored = DataBaseController::localUser();
    EXPECT_EQ(restored->userHash, first->userHash);
    EXPECT_EQ(restored->userName, "First");
    // The 1600 experience points reached level 3, which paid 400 on top of 777. The restored
    // record holds 1177; paying the level again on restoring would give 1577.
    EXPECT_FLOAT_EQ(restored->currency->USD(), 777 + 400) << "level 3 paid once";
    EXPECT_EQ(restored->stats->usrLvl.EXP(), 1600);
    EXPECT_TRUE(restored->inventory && restored->friends) << "emptied lists come back repaired";
    EXPECT_NE(Stored().find(first->userHash), std::string::npos) << "the restored record is saved";
}

TEST_P(RestoreTest, ARestoredOldCopyIsRepairedAndMigrated) {
    NewLocalUser("Now", 1);
    // Without a "version" the copy is migrated like an old stored record: the rank PRO becomes
    // level 8, and roomId 1 opens the rooms 0 and 1.
    Write(R"({"userHash":"OLDCOPY","userName":"Old","stats":{"userLevel":{"name":"PRO"}},)"
          R"("property":{"roomId":1}})");
    OpenPanel();
    ASSERT_TRUE(panel->DownloadAvailable());
    panel->DownloadSave();
    Frames(3);
    auto restored = DataBaseController::localUser();
    EXPECT_EQ(restored->userHash, "OLDCOPY");
    EXPECT_TRUE(restored->skills) << "a copy without skills gets new ones";
    EXPECT_EQ(restored->version, 1);
    EXPECT_EQ(restored->stats->usrLvl.Level(), 8);
    EXPECT_EQ(*restored->openedRooms, (std::set<int32_t>{0, 1}));
}

TEST_P(RestoreTest, ADownloadThatFindsNoRecordChangesNothing) {
    auto user = NewLocalUser("Keep", 1);
    const std::string before = Stored();
    for (const char* raw : {"", "\"just text\"", "42"}) {
        // One round removes the record. The others store valid JSON that is a text or a number,
        // not an object, so reading it succeeds and yet gives no record.
        if (*raw)
            Write(raw);
        else
            Node().RemoveValueAsync();
        Frames(3);
        OpenPanel();
        EXPECT_FALSE(panel->DownloadAvailable()) << raw;
        panel->DownloadSave();
        Frames(3);
        // Compares the pointers: the very same record must still be in use, not an equal copy.
        EXPECT_EQ(DataBaseController::localUser(), user) << raw;
        EXPECT_EQ(Stored(), before) << raw;
    }
    // A failing request is the same.
    if (GetParam() == Backend::Fake) {
        // The cast holds for this backend alone, where the database came from the fake's
        // Connect().
        std::static_pointer_cast<rig::FakeCloudClient>(db)->FailPath("PlayerSaves", "down");
        panel->DownloadSave();
        Frames(3);
        EXPECT_EQ(DataBaseController::localUser(), user);
        panel->UploadSave();
        Frames(3);
        EXPECT_EQ(DataBaseController::localUser(), user);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RestoreTest, ::testing::Values(Backend::Fake, Backend::Embedded),
                         [](const auto& info) {
                             return info.param == Backend::Fake ? "Fake" : "Embedded";
                         });

}  // namespace
}  // namespace Caseworks::User
