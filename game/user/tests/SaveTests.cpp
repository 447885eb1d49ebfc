// Saving the record: many saves in a frame make one write, readers see the newest record at
// once, the store holds it once flushed, and a kill at any moment leaves a whole record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "engine/World.h"
#include "game/core/json/JSON.h"
#include "game/user/GameLoading.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using testing::UserTest;

// A record with `parts` owned parts (cases with their own hashes and names).
std::shared_ptr<User> LargeUser(int parts) {
    auto user = std::make_shared<User>("Large", 1);
    for (int i = 0; i < parts; ++i) {
        auto part = std::make_shared<Caseworks::Data::PCCase>();
        part->hwHash = "h" + std::to_string(i);
        part->manufacturer = "MAKER";
        part->model = "MODEL " + std::to_string(i);
        user->inventory->pcCase.push_back(part);
    }
    return user;
}

class SaveTest : public UserTest {};

TEST_F(SaveTest, ManySavesInOneFrameMakeOneWrite) {
    auto user = NewLocalUser();
    const long long before = DataBaseController::SavesWritten();
    int round = 0;
    const int system = world->AddSystem(rig::FramePhase::EarlyUpdate, [&] {
        for (int i = 0; i < 50; ++i) {
            user->currency->SetUSD(static_cast<float>(round * 100 + i));
            DataBaseController::SaveLocalUser();
        }
        ++round;
    });
    Frames(1);
    world->RemoveSystem(system);
    EXPECT_EQ(DataBaseController::SavesWritten(), before) << "written when the frame is over";
    Frames(1);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1);
    // The readers see the newest record at once, the file once flushed.
    EXPECT_NE(Stored().find("\"usd\":49.0"), std::string::npos);
    ASSERT_TRUE(DataBaseController::FlushSave());
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_NE(Stored().find("\"usd\":49.0"), std::string::npos);
    rig::PlayerPrefs::Close();
    Frames(1);
    EXPECT_EQ(DataBaseController::SavesWritten(), before + 1);
}

TEST_F(SaveTest, AWriteOfTheKeyAfterADeferredOneWins) {
    NewLocalUser();
    DataBaseController::localUser()->userName = "Deferred";
    DataBaseController::SaveLocalUserNow();
    rig::PlayerPrefs::SetString("User", "{\"userName\":\"Direct\"}");
    ASSERT_TRUE(rig::PlayerPrefs::Flush());
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_EQ(Stored(), "{\"userName\":\"Direct\"}");
    rig::PlayerPrefs::Close();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(SaveTest, ASnapshotWritesAsTheRecordAndStaysAsItWasWhileTheRecordChanges) {
    auto user = GameLoading::ReadStoredUser(ReadFile("game/user/tests/data/saved_user.json"));
    ASSERT_TRUE(user);
    GameLoading::ProcessNullFields(user);
    user->inventory->pcCase.push_back(LargeUser(1)->inventory->pcCase[0]);
    const std::string text = JSON::To(*user);
    ASSERT_GT(user->inventory->pc.size(), 0u);
    const User snapshot = rig::serial::Snapshot(*user);
    EXPECT_EQ(JSON::To(snapshot), text);
    EXPECT_EQ(JSON::To(rig::serial::Clone(*user)), text);

    // Changes of every kind to the record: a part's member, a computer's part, the lists.
    user->inventory->pcCase[0]->wear = 3;
    user->inventory->pc[0]->pcCase->model = "CHANGED";
    user->inventory->pcCase.clear();
    user->currency->SetUSD(1);
    user->userName = "Changed";
    EXPECT_EQ(JSON::To(snapshot), text);
}

TEST_F(SaveTest, ASaveKeepsTheRecordAsItWasWhenSaved) {
    auto user = NewLocalUser();
    user->userName = "At the save";
    DataBaseController::SaveLocalUserNow();
    const std::string saved = JSON::To(*user);
    // Changed at once, while the writer may still be writing the text.
    for (int i = 0; i < 200; ++i)
        user->inventory->pcCase.push_back(LargeUser(1)->inventory->pcCase[0]);
    user->userName = "After the save";
    ASSERT_TRUE(DataBaseController::FlushSave());
    EXPECT_EQ(Stored(), saved);
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_EQ(Stored(), saved);
    rig::PlayerPrefs::Close();
}

// A record with a part in every list of the inventory (a case among them missing), read from
// a saved record and filled from its computer's parts.
std::shared_ptr<User> FullUser() {
    auto user = GameLoading::ReadStoredUser(ReadFile("game/user/tests/data/saved_user.json"));
    if (!user) return nullptr;
    GameLoading::ProcessNullFields(user);
    auto& inventory = *user->inventory;
    const Caseworks::Data::PC& pc = *inventory.pc.at(0);
    auto copyOf = [](const auto& part) {
        return std::make_shared<std::decay_t<decltype(*part)>>(*part);
    };
    if (pc.motherBoard) inventory.mb.push_back(copyOf(pc.motherBoard));
    for (const auto& card : pc.videoCards) inventory.vc.push_back(copyOf(card));
    for (const auto& disk : pc.HDDs) inventory.hdd.push_back(copyOf(disk));
    if (pc.powerSupply) inventory.ps.push_back(copyOf(pc.powerSupply));
    if (pc.cooler) inventory.cool.push_back(copyOf(pc.cooler));
    inventory.tg.push_back(std::make_shared<Caseworks::Data::ThermalGrease>());
    inventory.os.push_back(std::make_shared<Caseworks::Data::OS>(pc.softWare.os));
    inventory.osP.push_back(std::make_shared<Caseworks::Data::OSProgram>());
    inventory.pcCase.push_back(nullptr);
    inventory.pcCase.push_back(LargeUser(1)->inventory->pcCase[0]);
    return user;
}

// Holds the store's writer (making the text of another key) until released or gone, so that
// what waits for it is not written meanwhile.
class HeldWriter {
public:
    HeldWriter() {
        std::promise<void> making;
        std::future<void> made = making.get_future();
        rig::PlayerPrefs::SetStringDeferred("Held",
                                            [released = release_.get_future().share(), &making] {
                                                making.set_value();
                                                released.wait();
                                                return std::string("held");
                                            });
        made.wait();
    }
    ~HeldWriter() { Release(); }
    void Release() {
        if (!released_) release_.set_value();
        released_ = true;
    }

private:
    std::promise<void> release_;
    bool released_ = false;
};

TEST_F(SaveTest, ASaveWritesTheRecordAsItIsAndLeavesItAsItWas) {
    auto user = FullUser();
    ASSERT_TRUE(user);
    DataBaseController::SetLocalUser(user);
    ASSERT_TRUE(DataBaseController::FlushSave());
    const std::string text = JSON::To(*user);
    HeldWriter held;
    DataBaseController::SaveLocalUserNow();
    // The record's lists are all back where they were.
    EXPECT_EQ(JSON::To(*user), text);
    EXPECT_EQ(user->inventory->pcCase.size(), 3u);

    // Every part changed in place before the writer writes the save: it stays as it was.
    auto& inventory = *user->inventory;
    for (const auto& part : inventory.Items())
        if (part) part->hwHash = "AFTER";
    for (const auto& system : inventory.os) system->hwHash = "AFTER";
    for (const auto& program : inventory.osP) program->hwHash = "AFTER";
    inventory.pc[0]->pcCase->hwHash = "AFTER";
    held.Release();
    ASSERT_TRUE(DataBaseController::FlushSave());
    EXPECT_EQ(Stored(), text);
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_EQ(Stored(), text);

    // The next save has every change.
    DataBaseController::SaveLocalUserNow();
    ASSERT_TRUE(DataBaseController::FlushSave());
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_EQ(Stored(), JSON::To(*user));
    EXPECT_NE(Stored(), text);
    rig::PlayerPrefs::Close();
}

TEST_F(SaveTest, QuickSavesLeaveTheNewestAndAChangeRightAfterASaveIsInTheNext) {
    auto user = LargeUser(2000);
    DataBaseController::SetLocalUser(user);
    // Saves faster than the writer writes them, each after a change of a part in place.
    for (int i = 0; i < 30; ++i) {
        user->inventory->pcCase[static_cast<std::size_t>(i * 61 % 2000)]->wear = float(i);
        user->userName = "save " + std::to_string(i);
        DataBaseController::SaveLocalUserNow();
    }
    const std::string newest = JSON::To(*user);
    EXPECT_EQ(Stored(), newest);
    ASSERT_TRUE(DataBaseController::FlushSave());
    const std::string path = rig::PlayerPrefs::Path();
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    EXPECT_EQ(Stored(), newest);

    // In frames: a change in the frame right after the one whose save was written is saved
    // when that frame is over.
    int frame = 0;
    const int system = world->AddSystem(rig::FramePhase::EarlyUpdate, [&] {
        user->inventory->pcCase[static_cast<std::size_t>(frame)]->model =
            "FRAME " + std::to_string(frame);
        DataBaseController::SaveLocalUser();
        ++frame;
    });
    Frames(2);
    world->RemoveSystem(system);
    Frames(1);
    ASSERT_EQ(frame, 2);
    ASSERT_TRUE(DataBaseController::FlushSave());
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    const std::string stored = Stored();
    EXPECT_EQ(stored, JSON::To(*user));
    EXPECT_NE(stored.find("\"FRAME 1\""), std::string::npos);
    rig::PlayerPrefs::Close();
}

// The child of the kill test: commits a large record once, says "ready", then saves it as
// fast as it can with a new name each time until it is killed.
TEST(SaveKillChild, SavesUntilKilled) {
    const char* path = std::getenv("RIGSMITH_SAVE_CHILD");
    if (!path) GTEST_SKIP() << "run by SaveTest.KillDuringSavesLeavesAWholeRecord";
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    auto user = LargeUser(2000);
    user->userName = "save first";
    DataBaseController::SetLocalUser(user);
    ASSERT_TRUE(DataBaseController::FlushSave());
    std::printf("ready\n");
    std::fflush(stdout);
    for (long i = 0;; ++i) {
        user->userName = "save " + std::to_string(i);
        DataBaseController::SaveLocalUserNow();
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}

TEST_F(SaveTest, KillDuringSavesLeavesAWholeRecord) {
    const std::string file = dir->File("killed.db");
    for (int run = 0; run < 3; ++run) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            setenv("RIGSMITH_SAVE_CHILD", file.c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl("/proc/self/exe", "child", "--gtest_filter=SaveKillChild.*", nullptr);
            _exit(127);
        }
        close(out[1]);
        // Once its first record is committed, let it save a while, then kill it in the middle
        // of whatever it does.
        std::string reported;
        char buffer[4096];
        while (reported.find("ready") == std::string::npos) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            reported.append(buffer, static_cast<size_t>(n));
        }
        ASSERT_NE(reported.find("ready"), std::string::npos) << reported;
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 230 * run));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        ASSERT_TRUE(rig::PlayerPrefs::Open(file));
        const std::string stored = rig::PlayerPrefs::GetString("User");
        rig::PlayerPrefs::Close();
        auto read = JSON::TryFrom<User>(stored);
        ASSERT_TRUE(read) << "run " << run << ": the stored record is broken";
        EXPECT_EQ(read->inventory->pcCase.size(), 2000u);
        EXPECT_EQ(read->userName.rfind("save ", 0), 0u) << read->userName;
    }
}

}  // namespace
}  // namespace Caseworks::User
