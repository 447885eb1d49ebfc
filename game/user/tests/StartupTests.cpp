// Start-up: the loading sequence with a stored, a damaged and a migrated record, the
// once-per-version hook, and the prizes of push messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/ui/PopupDialog.h"
#include "game/user/GameLoading.h"
#include "game/user/VersionMerger.h"
#include "game/user/tests/UserFixture.h"

namespace Caseworks::User {
namespace {

using testing::UserTest;

// The path is relative, so the tests must run from the source folder. A missing file gives an
// empty text here and shows only later, when the record is loaded.
std::string Fixture(const std::string& name) {
    std::ifstream in("game/user/tests/data/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StartupTest : public UserTest {
protected:
    // Runs the loading scene's start-up over what the store holds now.
    void RunLoading() {
        auto* go = rig::GameObject::Create("Loading");
        go->AddComponent<GameLoading>();
        // Callers check the outcome as soon as this returns, so the time has to cover the whole
        // loading sequence.
        Seconds(3.2f);
    }
};

// Expected values belong to the fixture file: whoever changes one must change the other. The
// record in memory and the stored text are both checked, since a migration that was not saved
// would run again at the next start.
TEST_F(StartupTest, AVersionZeroRecordIsRepairedThenMigrated) {
    const std::string text = Fixture("version0_user.json");
    rig::PlayerPrefs::SetString("User", text);
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    ASSERT_TRUE(DataBaseController::FlushSave());
    auto user = DataBaseController::localUser();
    EXPECT_EQ(user->version, 1);
    EXPECT_EQ(user->stats->usrLvl.EXP(), 10500);
    EXPECT_EQ(user->stats->usrLvl.Level(), 7);
    EXPECT_EQ(user->stats->reputation, 1400);
    EXPECT_FLOAT_EQ(user->currency->USD(), 2000);
    // Compared with a tolerance, because 0.65 has no exact binary form and the balance is the
    // result of a calculation.
    EXPECT_NEAR(user->currency->BTC(), 0.65, 1e-5);
    EXPECT_EQ(user->orders->concurrentOrdersLimit, 10);
    EXPECT_EQ(*user->openedRooms, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(*user->openedMonitors, (std::set<int32_t>{0, 1}));
    EXPECT_TRUE(user->skills && user->quantumRoom) << "repaired before the migration";
    EXPECT_EQ(user->property->monitor.model, "SECOND MONITOR");
    auto saved = rig::serial::Json::parse(Stored());
    EXPECT_EQ(saved["version"], 1);
    EXPECT_EQ(saved["stats"]["usrLvl"]["exp"], 10500);
    EXPECT_EQ(saved["openedRooms"], rig::serial::Json::parse("[0,1,2]"));

    // Loaded again, the record is version 1 and stays as it is.
    DataBaseController::ResetState();
    // The read starts from the store again, so this also shows that the migrated version number
    // was saved. A second migration would pay the old rank once more.
    ASSERT_TRUE(DataBaseController::LoadLocalUser());
    EXPECT_EQ(DataBaseController::localUser()->stats->reputation, 1400);
}

// A record saved before the tutorial existed has no "tutorialPassed": its player is past the
// tutorial, so the tour never replaces his orders and inventory. A record that says it has
// not passed it (a new player, or one who left the tour midway) keeps saying so.
TEST_F(StartupTest, ARecordFromBeforeTheTutorialCountsAsPastIt) {
    struct Case {
        const char* document;
        bool passed;
    };
    // The first two documents lack the member, the second also the version, so it takes the way
    // through the migration and must come out the same. The last two state the member, and their
    // value wins over the rule for old records.
    const Case cases[] = {
        {R"({"version":1,"userName":"Old","orders":{"orders":[]}})", true},
        {R"({"userName":"Older"})", true},
        {R"({"version":1,"userName":"New","tutorialPassed":false})", false},
        {R"({"version":1,"userName":"Done","tutorialPassed":true})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        DataBaseController::ResetState();
        rig::PlayerPrefs::SetString("User", c.document);
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        ASSERT_TRUE(DataBaseController::FlushSave());
        EXPECT_EQ(DataBaseController::localUser()->tutorialPassed, c.passed);
        // The stored text must state the value as well. Then the next start reads it and does not
        // have to conclude it from a missing member again.
        EXPECT_EQ(rig::serial::Json::parse(Stored())["tutorialPassed"], c.passed);
    }
}

// The start-up log: made empty once, kept on later starts; each line written is the local time
// in brackets and the text.
TEST_F(StartupTest, TheStartUpLogIsMadeOnceAndTakesTimedLines) {
    const std::string path = GameLoading::LoadingLogPath();
    // A log left by an earlier start would make the first Open() return false, as the second one
    // below does.
    std::filesystem::remove(path);
    LoadingDebuger log(path);
    // True means that the file was made by this call; false means it was there already and its
    // lines were kept.
    EXPECT_TRUE(log.Open());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    log.WriteLog("first");
    log.WriteLog("second");
    EXPECT_FALSE(log.Open()) << "an existing log is kept";
    std::ifstream in(path);
    std::string a, b, rest;
    std::getline(in, a);
    std::getline(in, b);
    // A third read must fail: two calls leave two lines, and the second Open() added nothing.
    EXPECT_FALSE(std::getline(in, rest));
    EXPECT_EQ(a.rfind("[ ", 0), 0u) << a;
    EXPECT_NE(a.find(" ] first"), std::string::npos) << a;
    // The text " ] first" has 8 characters and " ] second" has 9, so these compare the line's end
    // and would notice anything written after the text.
    EXPECT_EQ(a.substr(a.size() - 8), " ] first");
    EXPECT_EQ(b.substr(b.size() - 9), " ] second");
}

// Runs the migration over ranks it knows and ranks it does not. "expert" in small letters, a
// number in place of the name and no rank at all bring no experience and leave the reputation at
// 100, while "GOD" gives 22500 and 1900. The version becomes 1 in the unknown cases too, so they
// are not tried again at each start.
TEST_F(StartupTest, RankNamesAreComparedExactly) {
    struct Case {
        const char* document;
        int64_t exp;
        int32_t reputation;
    };
    for (const Case& c : {
             Case{R"({"stats":{"userLevel":{"name":"expert"}}})", 0, 100},
             Case{R"({"stats":{"userLevel":{"name":5}}})", 0, 100},
             Case{R"({"stats":{"reputation":100}})", 0, 100},
             Case{R"({"stats":{"userLevel":{"name":"GOD"}}})", 22500, 1900},
             // A current record is never migrated, whatever it holds.
             Case{R"({"version":1,"stats":{"userLevel":{"name":"GOD"}}})", 0, 100},
         }) {
        DataBaseController::ResetState();
        rig::PlayerPrefs::SetString("User", c.document);
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        auto user = DataBaseController::localUser();
        EXPECT_EQ(user->stats->usrLvl.EXP(), c.exp) << c.document;
        EXPECT_EQ(user->stats->reputation, c.reputation) << c.document;
        EXPECT_EQ(user->version, 1) << c.document;
    }
}

TEST_F(StartupTest, ADamagedRecordIsKeptAsideAndRegistrationIsOffered) {
    // The text stops inside a string, so it does not parse at all. That differs from a record with
    // a single bad member, which is still loaded.
    rig::PlayerPrefs::SetString("User", "{\"userName\": \"Half writ");
    RunLoading();
    EXPECT_FALSE(rig::PlayerPrefs::HasKey("User")) << "nothing is stored before registering";
    EXPECT_FALSE(DataBaseController::localUser());
    ASSERT_EQ(PopupDialog::OpenDialogs().size(), 1u);
    // The damaged text is still there, under its own key.
    const std::string path = rig::PlayerPrefs::Path();
    // Closing and opening the store again makes the check below read the file, so the copy is
    // known to be on disk and not just in memory.
    rig::PlayerPrefs::Close();
    ASSERT_TRUE(rig::PlayerPrefs::Open(path));
    bool kept = false;
    for (const auto& line : logs->Lines())
        if (auto at = line.text.find(GameLoading::kDamagedPrefix); at != std::string::npos) {
            // The log line quotes the key, so it runs from the prefix up to the next double quote.
            const std::string key = line.text.substr(at, line.text.find('"', at) - at);
            EXPECT_EQ(rig::PlayerPrefs::GetString(key), "{\"userName\": \"Half writ");
            kept = true;
        }
    // The comparison sits inside the search and would not run if no line named a key; this makes a
    // missing line a failure.
    EXPECT_TRUE(kept);
    rig::PlayerPrefs::Close();
}

// Reads in binary mode, so that two results can be compared byte for byte. A file that cannot be
// opened gives an empty text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string MessageOf(rig::GameObject* dialog) {
    rig::Transform* t = dialog->transform()->Find("Window/Message");
    return t ? t->gameObject()->GetComponent<rig::Text>()->text() : "<none>";
}

// The key the loading screen's log line names for the copy of a damaged record.
std::string KeptKey(const rig::testing::LogCapture& logs) {
    // Takes the first line that matches, so a test with several rounds has to clear the log before
    // each, or it gets the key of an earlier round. Empty when nothing was kept.
    for (const auto& line : logs.Lines())
        if (auto at = line.text.find(GameLoading::kDamagedPrefix); at != std::string::npos)
            return line.text.substr(at, line.text.find('"', at) - at);
    return "";
}

// Each member of the record in turn holds a value of the wrong type: that member starts anew,
// every other member is kept as it was, and the stored text is kept aside, byte for byte,
// before anything is saved.
TEST_F(StartupTest, AMemberOfTheWrongTypeIsResetAndTheRecordKeptAside) {
    // The record gets values a new one does not have. Otherwise a member that was wrongly reset
    // could still equal the original and pass as kept.
    auto user = NewLocalUser("Keeper", 4);
    user->currency->SetUSD(1234);
    user->stats->usrLvl.AddEXP(5000);
    user->openedRooms = std::set<int32_t>{0, 1, 2};
    DataBaseController::SaveLocalUserNow();
    ASSERT_TRUE(DataBaseController::FlushSave());
    const auto original = rig::serial::Json::parse(Stored());
    // Guards the loop below, which would prove little over a record that was written with few
    // members.
    ASSERT_GE(original.size(), 25u);
    for (const auto& [member, value] : original.items()) {
        SCOPED_TRACE(member);
        auto doc = original;
        // Picks a value that cannot fit: a text or null becomes the array [1], everything else
        // becomes the text "x". So "userName" turns into [1] and "currency", an object, into "x".
        doc[member] = value.is_string() || value.is_null() ? rig::serial::Json::parse("[1]")
                                                           : rig::serial::Json("x");
        const std::string text = doc.dump();
        DataBaseController::ResetState();
        logs->Clear();
        rig::PlayerPrefs::SetString("User", text);
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        ASSERT_TRUE(DataBaseController::FlushSave());
        const auto& damage = DataBaseController::lastDamage();
        ASSERT_TRUE(damage);
        // Compares the whole list, so a second member reset along with the damaged one is a
        // failure too.
        EXPECT_EQ(damage->reset, std::vector<std::string>{member});
        ASSERT_FALSE(damage->keptAs.empty());
        EXPECT_EQ(damage->keptAs.rfind(GameLoading::kDamagedPrefix, 0), 0u);
        EXPECT_EQ(rig::PlayerPrefs::GetString(damage->keptAs), text) << "kept as it was";
        EXPECT_EQ(KeptKey(*logs), damage->keptAs);
        EXPECT_TRUE(logs->Contains("could not be read whole: " + member + " start anew"));
        const auto saved = rig::serial::Json::parse(Stored());
        // All members but the damaged one must come back with their old values; "contract" is left
        // out of this comparison.
        for (const auto& [other, was] : original.items())
            if (other != member && other != "contract") {
                EXPECT_EQ(saved[other], was) << other << " is kept";
            }
        // Members differ in what they start anew with, so this checks only that the bad value is
        // gone from the store.
        EXPECT_NE(saved[member], doc[member]) << "the member starts anew";
        // Removes this round's copy, so copies do not pile up in the store over the rounds.
        rig::PlayerPrefs::DeleteKey(damage->keptAs);
    }
}

// The player is told which members start anew; the loading goes on with the record.
TEST_F(StartupTest, ThePlayerIsToldWhatStartsAnew) {
    auto user = NewLocalUser("Told", 2);
    auto doc = rig::serial::Json::parse(Stored());
    // Two members are damaged at once, an object replaced by a text and a list by a number. They
    // must share one dialog, which names both.
    doc["inventory"] = "x";
    doc["friends"] = 7;
    rig::PlayerPrefs::SetString("User", doc.dump());
    // Drops the live record, so the loading has to read the damaged text from the store.
    DataBaseController::ResetState();
    RunLoading();
    ASSERT_TRUE(DataBaseController::localUser());
    EXPECT_EQ(DataBaseController::localUser()->userName, "Told");
    const auto open = PopupDialog::OpenDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(MessageOf(open[0]).find("inventory, friends"), std::string::npos)
        << MessageOf(open[0]);
    EXPECT_EQ(rig::PlayerPrefs::GetString(KeptKey(*logs)), doc.dump());
}

// A version this game does not know is a damaged record: kept aside, told, never migrated.
// Numbers that are out of range or not finite are refused the same way.
TEST_F(StartupTest, UnknownVersionsAndNumbersThatAreNotFiniteAreDamage) {
    // The common end of the documents carries both the new experience and an old rank. If a
    // refused version were taken for 0, the migration would act on "NOVICE" and the checks for
    // 5000 points and the opened rooms and monitors would notice.
    const std::string rest =
        R"("userHash":"H1","userName":"Late","stats":{"usrLvl":{"exp":5000},)"
        R"("userLevel":{"name":"NOVICE"}},"openedRooms":[0,1,2],"openedMonitors":[0,1,2,3])";
    // Several numbers are chosen to look harmless once cut short: 65536 has 16 zero bits at its
    // low end and 4294967296 has 32, so a narrowing read would make 0 of them. 1e39 is beyond the
    // largest float, about 3.4e38, and -1e308 fits a double but not a float. The last currency
    // cases spell the value as a text, since JSON has no literal for it.
    const struct {
        std::string text;
        const char* reset;
    } cases[] = {
        {R"({"version":65536,)" + rest + "}", "version"},
        {R"({"version":2,)" + rest + "}", "version"},
        {R"({"version":-1,)" + rest + "}", "version"},
        {R"({"version":1,"currency":{"usd":1e39},)" + rest + "}", "currency"},
        {R"({"version":1,"currency":{"btc":-1e308},)" + rest + "}", "currency"},
        {R"({"version":1,"currency":{"usd":"Infinity"},)" + rest + "}", "currency"},
        {R"({"version":1,"currency":{"qbtc":"NaN"},)" + rest + "}", "currency"},
        {R"({"version":1,"avatarId":4294967296,)" + rest + "}", "avatarId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DataBaseController::ResetState();
        rig::PlayerPrefs::SetString("User", c.text);
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        ASSERT_TRUE(DataBaseController::FlushSave());
        // Asserted, not just expected, because the next lines look into the damage report.
        ASSERT_TRUE(DataBaseController::lastDamage());
        EXPECT_EQ(DataBaseController::lastDamage()->reset, std::vector<std::string>{c.reset});
        EXPECT_EQ(rig::PlayerPrefs::GetString(DataBaseController::lastDamage()->keptAs), c.text);
        auto user = DataBaseController::localUser();
        // The refused version starts anew as the current one, so the record is not migrated at a
        // later start either.
        EXPECT_EQ(user->version, 1);
        EXPECT_EQ(user->stats->usrLvl.EXP(), 5000) << "not migrated";
        EXPECT_EQ(*user->openedRooms, (std::set<int32_t>{0, 1, 2}));
        EXPECT_EQ(*user->openedMonitors, (std::set<int32_t>{0, 1, 2, 3}));
        EXPECT_TRUE(std::isfinite(user->currency->USD()) && std::isfinite(user->currency->BTC()) &&
                    std::isfinite(user->currency->QBTC()));
        // What was saved reads whole on the next start.
        DataBaseController::ResetState();
        ASSERT_TRUE(DataBaseController::LoadLocalUser());
        // A report here would mean that the repaired record was saved with something the reader
        // refuses, and the player would be told of damage at every start.
        EXPECT_FALSE(DataBaseController::lastDamage());
        EXPECT_EQ(DataBaseController::localUser()->stats->usrLvl.EXP(), 5000);
    }
}

// A store whose file exists but cannot be opened holds a saved game that is not missing: the
// player is told the game cannot save and why, and registration is not offered over it.
TEST_F(StartupTest, AStoreThatCannotBeOpenedIsNeverTakenForNoSave) {
    // The store lets go of its file first, so the bytes below replace it while nothing has it
    // open.
    rig::PlayerPrefs::Close();
    const std::string path = rig::PlayerPrefs::DefaultPath();
    // 8192 equal letters are no database, so the file exists and has a size but opening it as a
    // store fails.
    const std::string bytes = std::string(8192, 'z');
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    auto* registration = rig::GameObject::Create("Registration");
    registration->SetActive(false);
    auto* go = rig::GameObject::Create("Loading");
    // The panel is assigned before the first frame runs, so the loading has a registration it
    // could offer. That gives the check for its staying hidden a meaning.
    go->AddComponent<GameLoading>()->RegistrationPanel = registration;
    Seconds(3.2f);
    EXPECT_FALSE(registration->activeSelf()) << "no registration over the saved game";
    EXPECT_FALSE(DataBaseController::localUser());
    const auto open = PopupDialog::OpenDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(MessageOf(open[0]).rfind("The game cannot save: ", 0), 0u) << MessageOf(open[0]);
    // The path is part of the message, so the player can find the file that is in the way.
    EXPECT_NE(MessageOf(open[0]).find(path), std::string::npos);
    rig::PlayerPrefs::Close();
    std::ifstream in(path, std::ios::binary);
    std::stringstream now;
    now << in.rdbuf();
    // Compares the content after the store was closed: neither the failed opening nor the closing
    // may replace or empty the file.
    EXPECT_EQ(now.str(), bytes) << "the file is left as it is";
}

// While alive, file permissions bind the calling thread also when the tests run as root: it sets
// aside the powers that bypass them (capabilities are per thread on Linux) and takes them back
// at the end. bound() is false where a folder of mode 0555 can still be written even so.
class PermissionsBind {
public:
    // Clears three bits in the effective set and leaves the permitted set alone, which is what
    // allows the destructor to raise them again. A capability's number gives its word and bit:
    // CAP_DAC_OVERRIDE is 1, so it is bit 1 of data[0]. Whether that was enough is found by
    // trying, not by asking for the user.
    explicit PermissionsBind(const std::string& scratch) {
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct data[2] = {saved_[0], saved_[1]};
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[cap / 32].effective &= ~(1u << (cap % 32));
            // Remembered so that the destructor puts the old set back only where it was really
            // changed.
            dropped_ = ::syscall(SYS_capset, &header_, data) == 0;
        }
        const std::string folder = scratch + "/probe-folder";
        // Does nothing if the folder is there from an earlier use of the same scratch path, so the
        // guard can be made repeatedly.
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0555);
        const std::string probe = folder + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        // Being refused is the wanted outcome. If the file could be made, it is closed and removed
        // again.
        bound_ = fd < 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    }
    ~PermissionsBind() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would put the capabilities back a second time, at the end of its own life.
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;
    bool bound() const { return bound_; }

private:
    // The 0 stands for the calling thread. Version 3 of this interface describes 64 capabilities
    // in two 32-bit words, hence the arrays of two.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
    bool bound_ = false;
};

// A data folder that cannot be written: the game plays, from the saved game when there is one
// and from a new registration when there is none; nothing is saved, the player is told why,
// and the log says it once, not at every save.
TEST_F(StartupTest, AReadOnlyDataFolderPlaysWithoutSaving) {
    // Both rounds use the same folder and path, so each begins by removing the store's file and
    // ends by undoing the permissions, the live record and the dialogs.
    for (const bool withSave : {true, false}) {
        SCOPED_TRACE(withSave ? "a saved game" : "no saved game");
        const std::string folder = rig::Application::persistentDataPath();
        const std::string path = rig::PlayerPrefs::DefaultPath();
        rig::PlayerPrefs::Close();
        std::filesystem::remove(path);
        if (withSave) {
            User user("Reader", 2);
            user.currency->SetUSD(777);
            ASSERT_TRUE(rig::PlayerPrefs::SetString("User", JSON::To(user)));
        }
        // Closed before its bytes are read, so that the comparison at the end starts from the
        // finished file.
        rig::PlayerPrefs::Close();
        // Makes the start-up log while the folder still takes new files. Once it is locked the
        // loading could not create it.
        std::ofstream(GameLoading::LoadingLogPath()).flush();
        // No file and an empty text count as the same, so one comparison at the end serves both
        // rounds.
        const auto before = std::filesystem::exists(path) ? ReadAll(path) : std::string();
        // Nothing in the folder can be written, as on a read-only mount.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0444);
        ::chmod(folder.c_str(), 0555);
        {
            // Made after the folder is locked, so its scratch place must be one that can still be
            // written. The inner block keeps the guard alive over all the play below and ends it
            // before the permissions are given back.
            PermissionsBind bind(dir->File("scratch"));
            // Skipping leaves the test at once, so the folder's mode is put back first; otherwise
            // the fixture's files could not be removed.
            if (!bind.bound()) {
                ::chmod(folder.c_str(), 0755);
                GTEST_SKIP() << "a folder cannot be made unwritable here";
            }
            logs->Clear();
            std::string loaded;
            GameLoading::OnUserLoaded().Add(this, [&](User& u) { loaded = u.userName; });
            auto* registration = rig::GameObject::Create("Registration");
            registration->SetActive(false);
            auto* form = registration->AddComponent<Registration>();
            // Held by a Ref, since the object may be gone when the block ends and the check there
            // has to notice it.
            rig::Ref<rig::GameObject> loading(rig::GameObject::Create("Loading"));
            loading->AddComponent<GameLoading>()->RegistrationPanel = registration;
            Seconds(3.2f);
            if (!withSave) {
                ASSERT_TRUE(registration->activeSelf()) << "a new player registers";
                // Takes the place of filling in the form: the new record is handed over directly
                // and the registration is finished, which must work although it cannot be stored.
                form->registratingUser = std::make_shared<User>("Newcomer", 1);
                form->FinishRegistration();
                Frames(2);
            }
            auto user = DataBaseController::localUser();
            ASSERT_TRUE(user) << "the game plays";
            EXPECT_EQ(user->userName, withSave ? "Reader" : "Newcomer");
            if (withSave) {
                EXPECT_FLOAT_EQ(user->currency->USD(), 777);
            }
            GameLoading::OnUserLoaded().Remove(this);
            EXPECT_EQ(loaded, user->userName) << "the loading went through";
            const auto open = PopupDialog::OpenDialogs();
            ASSERT_GE(open.size(), 1u);
            EXPECT_EQ(MessageOf(open[0]).rfind("The game cannot save: ", 0), 0u)
                << MessageOf(open[0]);
            // The reason depends on what is there: with a saved game the message names the file
            // that cannot be written, without one the folder in which none can be made.
            EXPECT_NE(MessageOf(open[0]).find(withSave ? "\"" + path + "\", cannot be written"
                                                       : "folder \"" + folder + "\""),
                      std::string::npos)
                << MessageOf(open[0]);
            // Playing on: every change asks for a save.
            for (int i = 0; i < 5; ++i) {
                user->currency->SetUSD(1000 + i);
                DataBaseController::SaveLocalUser();
                Frames(2);
            }
            // The result is not checked, as nothing can be stored here. The call is there to bring
            // out any log line that a waiting save would still cause.
            DataBaseController::FlushSave();
            // Collects warnings and errors, without those about a scene's build index, which do
            // not concern saving.
            std::vector<std::string> lines;
            for (const auto& line : logs->Lines())
                if ((line.type == rig::LogType::Warning || line.type == rig::LogType::Error) &&
                    line.text.find("Scene with build index") == std::string::npos)
                    lines.push_back(line.text);
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
            // Closed while the folder is still locked, so that nothing left waiting can reach the
            // file once it may be written again.
            rig::PlayerPrefs::Close();
            if (loading) rig::Object::DestroyImmediate(loading.get());
        }
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(std::filesystem::exists(path) ? ReadAll(path) : std::string(), before)
            << "nothing is saved";
        DataBaseController::ResetState();
        // A dialog left open would be the first one in the next round, and its message would be
        // checked in place of the new one.
        for (auto* dialog : PopupDialog::OpenDialogs()) rig::Object::DestroyImmediate(dialog);
    }
}

// The mark for a version lies in the store under a key that contains the version. Both rounds use
// the same version and store: the first finds no mark, sets -0.5 to 0 and leaves the mark as 1;
// the second finds it and lets the balance stand.
TEST_F(StartupTest, TheFirstStartOfAVersionResetsANegativeBitcoinBalance) {
    rig::Application::SetVersion("1.2.34.5");
    for (const char* version : {"first", "second"}) {
        DataBaseController::ResetState();
        User user("Miner", 0);
        // Written straight into the member, so that the record starts with a balance below zero.
        user.currency->btc = -0.5f;
        rig::PlayerPrefs::SetString("User", JSON::To(user));
        logs->Clear();
        RunLoading();
        auto loaded = DataBaseController::localUser();
        ASSERT_TRUE(loaded) << version;
        if (std::string(version) == "first") {
            EXPECT_FLOAT_EQ(loaded->currency->BTC(), 0);
            EXPECT_TRUE(logs->Contains(
                "[Version Controller] Key [ Version_Injection_1.2.34.5 ] Exists: False"));
            EXPECT_TRUE(logs->Contains("Injection complete"));
            EXPECT_EQ(rig::PlayerPrefs::GetInt("Version_Injection_1.2.34.5"), 1);
        } else {
            EXPECT_FLOAT_EQ(loaded->currency->BTC(), -0.5f);
            EXPECT_TRUE(logs->Contains("Exists: True"));
        }
    }
}

TEST_F(StartupTest, TheUserLoadedEventCarriesTheRecord) {
    NewLocalUser("Eve", 1);
    const std::string stored = JSON::To(*DataBaseController::localUser());
    std::string heard;
    // The listener is known by the fixture's address and writes to a local variable, so it has to
    // be removed before the test returns.
    GameLoading::OnUserLoaded().Add(this, [&](User& user) { heard = user.userName; });
    RunLoading();
    GameLoading::OnUserLoaded().Remove(this);
    EXPECT_EQ(heard, "Eve");
}

// Prizes come from outside the game as texts, so each one is checked by itself and a bad one does
// not spoil the others. Of the five, the negative experience, the huge reputation and the unknown
// name are dropped. The two that remain come back as btc, then usd, though they were given the
// other way round.
TEST(PushPrizeTest, OnlySoundAmountsPay) {
    const auto prizes = DataBaseController::PushPrizes(
        {{"usd", "250"}, {"btc", "0.5"}, {"exp", "-100"}, {"rep", "1e300"}, {"other", "5"}});
    const std::vector<std::pair<std::string, std::string>> expected = {{"btc", "0.5"},
                                                                       {"usd", "250"}};
    EXPECT_EQ(prizes, expected);
    // Texts that a number parser may accept, in whole or in part, are among them: "nan" and "inf"
    // are read as numbers by strtod, and "12abc" as 12.
    for (const char* bad : {"nan", "inf", "", "12abc", "-0.01", "1e8"})
        EXPECT_TRUE(DataBaseController::PushPrizes({{"usd", bad}}).empty()) << bad;
    // Zero is not negative, so the entry stays in the list.
    EXPECT_EQ(DataBaseController::PushPrizes({{"exp", "0"}}).size(), 1u);
}

// One letter is too few and two are enough. A space may stand inside, but a tab may not. In "Zoë"
// the last letter takes two bytes in UTF-8, so a rule that let only ASCII bytes pass would refuse
// it.
TEST(NicknameTest, TheNicknameRule) {
    struct Case {
        const char* nickname;
        bool allowed;
    };
    for (const Case& c :
         {Case{"A", false}, Case{"Al", true}, Case{"Al Bo", true}, Case{"a.b", false},
          Case{"me@x", false}, Case{"tag#1", false}, Case{"x$y", false}, Case{"[ab]", false},
          Case{"tab\there", false}, Case{"Zoë", true}, Case{"", false}}) {
        EXPECT_EQ(Registration::isAllowedNickname(c.nickname), c.allowed) << c.nickname;
    }
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

// The number given to Generate counts the words: 3 gives a first name and two last names, 1 a
// first name alone, and 0 is treated like 1.
TEST_F(StartupTest, CustomerNamesComeFromTheNamesAsset) {
    ASSERT_TRUE(RandomNameGenerator::LoadNames());
    EXPECT_GE(RandomNameGenerator::boys.size(), 24u);
    EXPECT_GE(RandomNameGenerator::girls.size(), 24u);
    EXPECT_GE(RandomNameGenerator::last.size(), 24u);
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    const std::string name = RandomNameGenerator::Generate(Sex::Female, 3);
    // For "Ann Bee Cole" the spaces are at 3 and 7, so the words start at 0, 4 and 8. With no
    // space, first is npos and adding 1 wraps to 0, so second is npos too and the assertion below
    // catches it.
    const auto first = name.find(' '), second = name.find(' ', first + 1);
    ASSERT_NE(second, std::string::npos) << name;
    // No third space, so the name has exactly three words.
    EXPECT_EQ(name.find(' ', second + 1), std::string::npos) << name;
    EXPECT_TRUE(has(RandomNameGenerator::girls, name.substr(0, first))) << name;
    EXPECT_TRUE(has(RandomNameGenerator::last, name.substr(first + 1, second - first - 1)));
    EXPECT_TRUE(has(RandomNameGenerator::last, name.substr(second + 1)));
    EXPECT_TRUE(has(RandomNameGenerator::boys, RandomNameGenerator::Generate(Sex::Male, 1)));
    EXPECT_TRUE(has(RandomNameGenerator::boys, RandomNameGenerator::Generate(Sex::Male, 0)));
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

// Push messages pay only when they opened the game: delivered during loading, paid once the
// main scene is active and the tutorial is over.
class PushMessageTest : public testing::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The order gives the numbers that LoadScene takes: 0 is the loading scene, 1 the main
        // scene.
        world->SetBuildList({"GameLoading", "Main"});
        world->RegisterSceneBuilder("GameLoading", [] {
            rig::GameObject::Create("DataBase")->AddComponent<DataBaseController>();
        });
        world->RegisterSceneBuilder("Main", [] {});
        // Records the prizes in place of showing them. The function holds the fixture's address
        // and is kept in a static member, so TearDown must clear it.
        DataBaseController::showPrizes = [this](const auto& prizes) { shown.push_back(prizes); };
        world->LoadScene(0);
        Frames(2);
    }
    void TearDown() override {
        DataBaseController::showPrizes = nullptr;
        UserTest::TearDown();
    }
    // One entry for each time prizes were shown, so its size tells how often a message paid.
    std::vector<std::vector<std::pair<std::string, std::string>>> shown;
};

TEST_F(PushMessageTest, APrizeOfTheOpeningMessageWaitsForTheMainSceneAndTheTutorial) {
    auto user = NewLocalUser();
    rig::PushMessages::DeliverToken("token-1");
    EXPECT_EQ(DataBaseController::PUSH_TOKEN, "token-1");
    EXPECT_FALSE(logs->Contains("token-1")) << "the token is not logged";
    rig::PushMessages::DeliverMessage({"sender", {{"usd", "100"}, {"gift", "x"}}});
    // A message whose data holds no prize must neither add a showing of its own nor push out the
    // prize that is waiting.
    rig::PushMessages::DeliverMessage({"sender", {{"gift", "x"}}});
    world->LoadScene(1);
    // Longer than the delay tested below, so it is the tutorial that holds the prize back here and
    // not the time.
    Seconds(2);
    EXPECT_TRUE(shown.empty()) << "the tutorial is not over";
    user->tutorialPassed = true;
    Seconds(0.5f);
    EXPECT_TRUE(shown.empty()) << "one second after";
    // Brings the time since the end of the tutorial to 1.2 seconds, just past the one second that
    // the 0.5 before fell short of.
    Seconds(0.7f);
    ASSERT_EQ(shown.size(), 1u);
    // The unknown "gift" was dropped from the same message without costing the player the money.
    EXPECT_EQ(shown[0], (std::vector<std::pair<std::string, std::string>>{{"usd", "100"}}));
    EXPECT_TRUE(logs->Contains("Received a new message from: sender"));

    // In the main scene a message pays nothing.
    rig::PushMessages::DeliverMessage({"sender", {{"usd", "100"}}});
    // Waits well beyond the delay, so a prize that was merely late would still be noticed.
    Seconds(3);
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

// SetUp has loaded scene 0 once, and its builder makes a DataBase object at each load. After the
// way through the main scene and back, a second component would handle each push message twice.
TEST_F(PushMessageTest, TheLoadingSceneEnteredAgainKeepsOneDatabaseComponent) {
    world->LoadScene(1);
    Frames(2);
    world->LoadScene(0);
    Frames(2);
    EXPECT_EQ(rig::GameObject::FindObjectsOfType<DataBaseController>().size(), 1u);
}

}  // namespace
}  // namespace Caseworks::User

namespace Caseworks::User {
namespace {

TEST(LoadingSceneTest, HoldsTheWindowRegistryAsItsTemplateIs) {
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        // Parsing without exceptions: a missing or broken file gives a discarded value, which is
        // not an object, so the assertion below fails in place of an exception ending the test.
        return rig::serial::Json::parse(in, nullptr, false);
    };
    const auto scene = read("assets/Scenes/GameLoading.json");
    const auto registry = read("assets/Prefabs/PrefabsController.json");
    ASSERT_TRUE(scene.is_object() && registry.is_object());
    int copies = 0;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "PrefabsController") {
            ++copies;
            EXPECT_EQ(object, registry) << "the scene's registry has drifted from its template";
        }
    // Without a copy the comparison above would never have run, and with two the scene would hold
    // a second registry.
    EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace Caseworks::User
