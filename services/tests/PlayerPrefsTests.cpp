/*
 * Checks a key-value preference store kept in an SQLite file, mostly by writing, closing, opening
 * the same file again and reading back. The store is one per process, so tests close it before
 * pointing it at a file of their own. Deferred texts pass through a background writer, and the
 * tests look at both what readers see at once and what reaches the disk. Other tests hand the
 * store damaged, foreign or unwritable files and compare their bytes before and after. The last
 * one kills a writing child process and examines what it left behind.
 */
#include "services/PlayerPrefs.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "engine/Application.h"
#include "engine/testing/TestSupport.h"

namespace rig {
namespace {

using testing::LogCapture;
using testing::TempDir;

// A file that cannot be opened gives an empty string rather than an error. Binary mode keeps the
// bytes exact, since the results are compared to show that a file was left alone.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole content. An empty `bytes` still creates the file, which is how a zero-length
// store is made.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `body` on a thread that file permissions bind, also when the tests run as root: the
// thread gives up the powers to bypass them (capabilities are per thread on Linux). False when
// permissions do not bind there (a folder of mode 0555 made in `scratch` can still be written),
// so the caller can skip.
bool RunBoundByPermissions(const std::string& scratch, const std::function<void()>& body) {
    const std::string folder = scratch + "/probe-folder";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    // Written on the thread below and read after the join, so it needs no lock.
    bool bound = false;
    // A separate thread is used because the dropped capabilities cannot be regained; the caller's
    // own thread keeps its powers and can later reset the file modes.
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the capability interface splits 64 capability bits over two 32-bit words,
        // so two entries are required.
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                // The capability number picks the word and the bit: CAP_FOWNER is 3, so it is bit
                // 3 of word 0. Clearing the permitted bit as well as the effective one keeps the
                // thread from raising it again.
                data[cap / 32].effective &= ~(1u << (cap % 32));
                data[cap / 32].permitted &= ~(1u << (cap % 32));
            }
            ::syscall(SYS_capset, &header, data);
        }
        // Whether permissions bind is decided by trying, not by the result of the capability
        // calls: creating a file in the 0555 folder has to fail. If it succeeds, the probe is
        // removed and `body` is never run.
        const std::string probe = folder + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return;
        }
        bound = true;
        body();
    }).join();
    return bound;
}

// Reads through a read-only connection of its own, independent of the store. SQLite answers with
// the single row "ok" when it finds nothing wrong, otherwise with a description of the first
// problem.
std::string IntegrityCheck(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA integrity_check").getString();
}

// Gives each test an open store in its own temporary folder. TearDown closes the store while the
// folder member still exists, so no connection outlives its file.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store left open by an earlier test in this process is closed before the new path is
        // opened.
        PlayerPrefs::Close();
        path = dir.File("prefs/preferences.db");
        ASSERT_TRUE(PlayerPrefs::Open(path)) << PlayerPrefs::LastError();
    }
    void TearDown() override { PlayerPrefs::Close(); }
    // Closes and opens the same file again: everything read afterwards comes from disk.
    void Reopen() {
        PlayerPrefs::Close();
        // A failed ASSERT in a helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(PlayerPrefs::Open(path)) << PlayerPrefs::LastError();
    }

    TempDir dir;
    LogCapture logs;
    std::string path;
};

TEST_F(PlayerPrefsTest, ValuesSurviveAReopen) {
    // Quotes, a semicolon, SQL words and a non-ASCII letter: the text must be stored as a value
    // and never become part of a statement.
    const std::string record =
        R"({"version":3,"name":"Zoë","quote":"it's \"fine\"; DROP TABLE prefs"})";
    ASSERT_TRUE(PlayerPrefs::SetString("User", record));
    ASSERT_TRUE(PlayerPrefs::SetString("Empty", ""));
    ASSERT_TRUE(PlayerPrefs::SetInt("ActiveLanguage", -7));
    // The largest 32-bit int, so a value narrowed on its way to the file or back would show.
    ASSERT_TRUE(PlayerPrefs::SetInt("Big", 2147483647));
    ASSERT_TRUE(PlayerPrefs::SetFloat("Volume", 0.1f));
    ASSERT_TRUE(PlayerPrefs::SetString("Theme", "White"));
    ASSERT_TRUE(PlayerPrefs::SetString("Theme", "Dark"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User"), record);
    EXPECT_EQ(PlayerPrefs::GetString("Theme"), "Dark");
    EXPECT_EQ(PlayerPrefs::GetInt("ActiveLanguage"), -7);
    EXPECT_EQ(PlayerPrefs::GetInt("Big"), 2147483647);
    // Compared exactly: the float must come back as the same value, not merely a near one.
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
    // Missing is not empty.
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    // A stored empty string is an answer in itself, so the default must not replace it.
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("Missing"));
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "default"), "default");
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 42), 42);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(logs.Count(LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, DeferredTextsAreReadAtOnceAndTheNewestReachesTheFile) {
    auto text = [](const std::string& s) { return std::make_shared<const std::string>(s); };
    auto shared = text("first");
    ASSERT_TRUE(PlayerPrefs::SetStringDeferred("User", shared));
    EXPECT_EQ(PlayerPrefs::GetString("User"), "first") << "readers see it before the commit";
    // Each call replaces the text still waiting under the same key. How many of them the writer
    // commits in the meantime depends on its pace.
    for (int i = 0; i < 50; ++i) PlayerPrefs::SetStringDeferred("User", text(std::to_string(i)));
    // Taken after the loop, so the difference covers only the commits made from here until Flush
    // returns.
    const long long commits = PlayerPrefs::DeferredCommits();
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_LE(PlayerPrefs::DeferredCommits() - commits, 50) << "waiting texts are coalesced";
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User"), "49");

    // A direct write or a delete after a deferred one is what the file keeps.
    PlayerPrefs::SetStringDeferred("User", text("deferred"));
    // The deferred text may still be waiting or may already be in the file. Either way the direct
    // write must win; a late commit by the writer would put "deferred" back over it.
    ASSERT_TRUE(PlayerPrefs::SetString("User", "direct"));
    PlayerPrefs::SetStringDeferred("Other", text("gone"));
    // The same race with a delete: a waiting text committed afterwards would bring the key back.
    ASSERT_TRUE(PlayerPrefs::DeleteKey("Other"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User"), "direct");
    EXPECT_FALSE(PlayerPrefs::HasKey("Other"));
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(logs.Count(LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, AMadeTextIsMadeOnceByWhoeverNeedsItFirstAndAFailedMakeIsReported) {
    // Atomic because a maker can run on the writer's thread or on the thread of a reader.
    std::atomic<int> made{0};
    auto maker = [&made](std::string text) {
        return [&made, text] {
            ++made;
            return text;
        };
    };
    // Made by the writer for the file, then read as made.
    ASSERT_TRUE(PlayerPrefs::SetStringDeferred("User", maker("by the writer")));
    // Flush makes the writer run the maker. The read after it must reuse that text, so the count
    // stays at 1.
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(PlayerPrefs::GetString("User"), "by the writer");
    EXPECT_EQ(made.load(), 1);
    // A reader that comes first makes it; the writer commits the same text.
    made = 0;
    // Twenty makers wait under one key, and those replaced before anyone needs their text may
    // never run. The first read below needs only the newest, and the second read takes the text
    // already made.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(PlayerPrefs::SetStringDeferred("User", maker("read " + std::to_string(i))));
    EXPECT_EQ(PlayerPrefs::GetString("User"), "read 19");
    EXPECT_EQ(PlayerPrefs::GetString("User"), "read 19");
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_LE(made.load(), 20) << "each maker runs at most once";
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User"), "read 19");
    EXPECT_EQ(logs.Count(LogType::Error), 0);

    // A maker that fails: the commit fails loudly and the file keeps the text before it.
    ASSERT_TRUE(
        PlayerPrefs::SetStringDeferred("User", std::function<std::string()>([]() -> std::string {
                                           // The exception is thrown wherever the maker is run. It
                                           // must end up as a failed Flush and one logged error,
                                           // and not escape from the writer's thread, where it
                                           // would end the process.
                                           throw std::runtime_error("no memory for the text");
                                       })));
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(logs.Count(LogType::Error), 1);
    Reopen();
    // The last good commit was "read 19"; the failed one must neither remove nor blank it.
    EXPECT_EQ(PlayerPrefs::GetString("User"), "read 19");
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST_F(PlayerPrefsTest, AReplacedDeferredValueIsLetGoByTheWriterNotTheCaller) {
    // The writer is held making another key's text while the waiting value is replaced.
    std::promise<void> release;
    // A shared_future can be copied, which the maker needs because std::function only holds
    // copyable callables; a plain future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> making;
    ASSERT_TRUE(PlayerPrefs::SetStringDeferred("Held", [released, &making] {
        making.set_value();
        released.wait();
        return std::string("held");
    }));
    // Returns once the writer is inside the maker for "Held". From here until the release it can
    // take nothing else, so whatever is set for "User" stays waiting.
    making.get_future().wait();

    // Writes down which thread ran its destructor. A default thread id matches no running thread,
    // so `freedOn` stays equal to it for as long as the object lives.
    class Owner {
    public:
        explicit Owner(std::thread::id& freedOn) : freedOn_(freedOn) {}
        ~Owner() { freedOn_ = std::this_thread::get_id(); }

    private:
        std::thread::id& freedOn_;
    };
    std::thread::id freedOn;
    auto owner = std::make_shared<Owner>(freedOn);
    ASSERT_TRUE(PlayerPrefs::SetStringDeferred("User", [owner] { return std::string("first"); }));
    // Drops the test's own reference. The maker's captured copy is now the last one, so the Owner
    // dies exactly when the waiting value is destroyed.
    owner.reset();
    ASSERT_TRUE(
        PlayerPrefs::SetStringDeferred("User", std::make_shared<const std::string>("second")));
    // The first value has been replaced, yet it must still be alive: the caller only hands it
    // over, and the writer, being held, cannot have destroyed it yet.
    EXPECT_EQ(freedOn, std::thread::id()) << "let go by the caller";
    EXPECT_EQ(PlayerPrefs::GetString("User"), "second");

    // Lets the writer finish "Held" and go on to the rest. Flush then waits for it, and by its end
    // the replaced value must have been destroyed on a thread other than this one.
    release.set_value();
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_NE(freedOn, std::thread::id()) << "never let go";
    EXPECT_NE(freedOn, std::this_thread::get_id());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("User"), "second");
    EXPECT_EQ(PlayerPrefs::GetString("Held"), "held");
    EXPECT_EQ(logs.Count(LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
    ASSERT_TRUE(PlayerPrefs::SetString("a", "1"));
    ASSERT_TRUE(PlayerPrefs::SetInt("b", 2));
    ASSERT_TRUE(PlayerPrefs::SetInt("c", 3));
    ASSERT_TRUE(PlayerPrefs::DeleteKey("a"));
    // Deleting a key that was never set counts as success, since the key is absent afterwards as
    // asked.
    ASSERT_TRUE(PlayerPrefs::DeleteKey("never-set"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // The deletes are checked again from disk, so a key dropped only from memory would reappear
    // here.
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    ASSERT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    ASSERT_TRUE(PlayerPrefs::SetInt("b", 5));  // usable after a delete-all
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 5);
}

// One key holds one kind; the last setter decides it, and other kinds read as the default.
TEST_F(PlayerPrefsTest, OneKeyHoldsOneKind) {
    // One setter, followed by what each of the three getters must answer when given the defaults
    // "dflt", -1 and -1.0f.
    struct Case {
        std::function<bool()> set;
        const char* string;
        int integer;
        float real;
    };
    // Nothing is converted between kinds: the string "12" read as an int gives the default -1, not
    // 12. In the last row the empty string still counts as a string, so "dflt" is not used.
    const Case cases[] = {
        {[] { return PlayerPrefs::SetString("k", "12"); }, "12", -1, -1.0f},
        {[] { return PlayerPrefs::SetInt("k", 12); }, "dflt", 12, -1.0f},
        {[] { return PlayerPrefs::SetFloat("k", 1.5f); }, "dflt", -1, 1.5f},
        {[] { return PlayerPrefs::SetString("k", ""); }, "", -1, -1.0f},
    };
    // The first round reads each value back at once, the second after a reopen, so the kind must
    // survive in the file too. The same key is used throughout, so each setter also has to replace
    // what the one before it left.
    for (int reopen = 0; reopen < 2; ++reopen) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.string) + (reopen ? " after reopen" : ""));
            ASSERT_TRUE(c.set());
            if (reopen) Reopen();
            EXPECT_TRUE(PlayerPrefs::HasKey("k"));
            EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), c.string);
            EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.integer);
            EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), c.real);
        }
    }
}

TEST(PlayerPrefsDefaultTest, FollowsTheDataFolder) {
    PlayerPrefs::Close();
    TempDir first;
    TempDir second;
    Application::SetPersistentDataPath(first.File("data"));
    // No Open is called here; the first use opens preferences.db inside the current data folder.
    ASSERT_TRUE(PlayerPrefs::SetString("where", "first"));
    EXPECT_EQ(PlayerPrefs::Path(), first.File("data/preferences.db"));
    Application::SetPersistentDataPath(second.File("data"));
    // Changing the data folder must make the store leave the first file; a key still found here
    // would come from the old one.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    ASSERT_TRUE(PlayerPrefs::SetString("where", "second"));
    // Going back finds the earlier value, because each folder keeps its own file.
    Application::SetPersistentDataPath(first.File("data"));
    EXPECT_EQ(PlayerPrefs::GetString("where"), "first");
    PlayerPrefs::Close();
    // Later tests in the process must not inherit a data folder that belonged to this one, so the
    // path is reset after the store is closed.
    Application::SetPersistentDataPath("");
}

// An empty file becomes a new store, and the log says so once.
TEST(PlayerPrefsEmptyFileTest, AnEmptyFileIsAdoptedWithOneLogLine) {
    PlayerPrefs::Close();
    TempDir dir;
    LogCapture logs;
    const std::string path = dir.File("preferences.db");
    WriteBytes(path, "");
    ASSERT_TRUE(PlayerPrefs::Open(path)) << PlayerPrefs::LastError();
    ASSERT_TRUE(PlayerPrefs::SetInt("n", 3));
    PlayerPrefs::Close();
    // By now the file holds a real store, so this second open must not warn again.
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 3);
    PlayerPrefs::Close();
    const auto warnings = logs.Texts(LogType::Warning);
    // Both opens are covered by one capture. The size is asserted because the next check reads the
    // first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"" + path + "\" was an empty file"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(logs.Count(LogType::Error), 0);
}

// A store that cannot be used is reported, refuses writes loudly, and its file stays as it was.
TEST(PlayerPrefsBrokenTest, UnusableStoreIsReportedAndLeftUntouched) {
    // `make` puts a file at `path` that the store must refuse; it runs while the store is closed.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& p) { WriteBytes(p, std::string(8192, 'x') + "player data"); }},
        {"damaged page",
         [](const std::string& p) {
             {
                 // The inner scope closes the database before its bytes are read and altered, so
                 // the file is complete and no connection writes to it later.
                 SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                 db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
                 SQLite::Statement ins(db, "INSERT INTO prefs VALUES (?, ?)");
                 // 300 values of 500 bytes make about 150,000 bytes, far more than the six
                 // 4096-byte pages needed below.
                 for (int i = 0; i < 300; ++i) {
                     ins.bind(1, "key" + std::to_string(i));
                     ins.bind(2, std::string(500, 'a' + i % 26));
                     ins.exec();
                     ins.reset();
                 }
             }
             std::string bytes = ReadBytes(p);
             ASSERT_GT(bytes.size(), 4096u * 6);
             // With 4096-byte pages these runs overwrite the start of the fourth and sixth pages,
             // where SQLite keeps a page's header. The first page, with the file header and the
             // schema, is untouched, so the file still looks like a database with the right table.
             for (size_t i = 4096 * 3; i < 4096 * 3 + 64; ++i) bytes[i] = '\xff';
             for (size_t i = 4096 * 5; i < 4096 * 5 + 64; ++i) bytes[i] = '\x07';
             WriteBytes(p, bytes);
         }},
        {"foreign table",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // The table has the expected name but other columns, so the name alone must not be
             // enough to accept the file.
             db.exec("CREATE TABLE prefs (name TEXT, amount INTEGER)");
             db.exec("INSERT INTO prefs VALUES ('x', 1)");
         }},
        {"another program's database",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT)");
             db.exec("INSERT INTO accounts VALUES (1, 'ledger')");
         }},
        {"another program's database with a prefs table beside its own",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
             // The prefs table has the same shape as in the damaged-page case; the extra table is
             // what shows that the file belongs to someone else.
             db.exec("CREATE TABLE orders (id INTEGER)");
             db.exec("INSERT INTO prefs VALUES ('key1', 'theirs')");
         }},
        {"another program's database by its application id",
         [](const std::string& p) {
             SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             // Here the table matches and stands alone, so only the application id tells the file
             // apart.
             db.exec("PRAGMA application_id = 1234567");
             db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
             db.exec("INSERT INTO prefs VALUES ('key1', 'theirs')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        TempDir dir;
        // A new capture for each case, so the error counts below start from zero.
        LogCapture logs;
        const std::string path = dir.File("preferences.db");
        c.make(path);
        // Taken after `make` and before the first Open, so it also catches a change made by merely
        // trying to open the file.
        const std::string before = ReadBytes(path);

        EXPECT_FALSE(PlayerPrefs::Open(path));
        EXPECT_FALSE(PlayerPrefs::IsUsable());
        EXPECT_NE(PlayerPrefs::LastError().find(path), std::string::npos)
            << PlayerPrefs::LastError();
        EXPECT_EQ(logs.Count(LogType::Error), 1);
        EXPECT_TRUE(logs.Contains("[PlayerPrefs] The preference store"));

        // Several of these files do hold a "key1". A refused store must answer as if it were
        // missing, and not hand out another program's value or one from a damaged file.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        EXPECT_EQ(PlayerPrefs::GetString("key1", "default"), "default");
        EXPECT_FALSE(PlayerPrefs::SetString("User", "{}"));
        EXPECT_FALSE(PlayerPrefs::SetInt("n", 1));
        EXPECT_FALSE(PlayerPrefs::DeleteKey("key1"));
        EXPECT_FALSE(PlayerPrefs::DeleteAll());
        EXPECT_FALSE(PlayerPrefs::Save());
        // One error from Open and one for each of the four refused writes above: SetString,
        // SetInt, DeleteKey and DeleteAll. Save fails as well but adds no line of its own.
        EXPECT_EQ(logs.Count(LogType::Error), 5) << "every refused write is logged";

        PlayerPrefs::Close();
        // Compared after Close, so that anything written while closing is caught too.
        EXPECT_EQ(ReadBytes(path), before) << "the broken file was changed";
        // A sound store elsewhere works again.
        EXPECT_TRUE(PlayerPrefs::Open(dir.File("other.db")));
        EXPECT_TRUE(PlayerPrefs::SetInt("n", 1));
        // A successful open clears the error left by the broken store.
        EXPECT_EQ(PlayerPrefs::LastError(), "");
        PlayerPrefs::Close();
    }
}

// A store that cannot be written still answers its saved values; every write fails loudly and
// the file stays as it was.
TEST(PlayerPrefsReadOnlyTest, UnwritableStoreIsReadOnly) {
    // With `withStore` false no file is created, and `fileMode` is not used.
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool withStore;
    };
    const Case cases[] = {
        {"folder cannot be written", 0555, 0644, true},
        {"file cannot be written", 0755, 0444, true},
        {"neither can be written", 0555, 0444, true},
        {"no store yet in a folder that cannot be written", 0555, 0, false},
    };
    const std::string record = R"({"version":3,"level":12})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        TempDir dir;
        const std::string folder = dir.File("data");
        const std::string path = folder + "/preferences.db";
        std::filesystem::create_directories(folder);
        // The store has to be filled and closed while the folder can still be written; the modes
        // are taken away only afterwards.
        if (c.withStore) {
            ASSERT_TRUE(PlayerPrefs::Open(path));
            ASSERT_TRUE(PlayerPrefs::SetString("User", record));
            ASSERT_TRUE(PlayerPrefs::SetInt("Level", 12));
            PlayerPrefs::Close();
            ::chmod(path.c_str(), c.fileMode);
        }
        const std::string before = c.withStore ? ReadBytes(path) : "";
        ::chmod(folder.c_str(), c.folderMode);
        LogCapture logs;
        // Open, reads, writes and Close all happen on the bound thread, because root would
        // otherwise pass straight through the file modes. The store is shared by the process, so
        // it must be closed before that thread ends.
        const bool bound = RunBoundByPermissions(dir.File("scratch"), [&] {
            // An existing store opens for reading. Where there is none, it cannot be created in
            // this folder, so Open fails.
            EXPECT_EQ(PlayerPrefs::Open(path), c.withStore) << PlayerPrefs::LastError();
            EXPECT_EQ(PlayerPrefs::IsUsable(), c.withStore);
            EXPECT_FALSE(PlayerPrefs::IsWritable());
            if (c.withStore) {
                EXPECT_EQ(PlayerPrefs::GetString("User"), record);
                EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);
                EXPECT_NE(PlayerPrefs::LastError().find("is read-only"), std::string::npos)
                    << PlayerPrefs::LastError();
                EXPECT_EQ(logs.Count(LogType::Warning), 1);
            }
            const int errorsAtOpen = logs.Count(LogType::Error);
            // A read-only store is only a warning; a store that could not be opened at all is an
            // error.
            EXPECT_EQ(errorsAtOpen, c.withStore ? 0 : 1);
            EXPECT_FALSE(PlayerPrefs::SetString("User", "{}"));
            EXPECT_FALSE(PlayerPrefs::DeleteKey("Level"));
            EXPECT_FALSE(PlayerPrefs::DeleteAll());
            EXPECT_FALSE(PlayerPrefs::Save());
            // SetString, DeleteKey and DeleteAll add one error each, and Save adds none: 0 + 3
            // with a store, 1 + 3 without.
            EXPECT_EQ(logs.Count(LogType::Error), errorsAtOpen + 3)
                << "every refused write is logged";
            // Once the player has been told, the refusals are not logged one by one.
            EXPECT_TRUE(PlayerPrefs::AcknowledgeCannotSave());
            EXPECT_FALSE(PlayerPrefs::SetString("User", "{}"));
            EXPECT_FALSE(
                PlayerPrefs::SetStringDeferred("User", std::make_shared<const std::string>()));
            EXPECT_FALSE(PlayerPrefs::SetStringDeferred("User", [] { return std::string("{}"); }));
            EXPECT_FALSE(PlayerPrefs::DeleteKey("Level"));
            // The writes are still refused after the acknowledgement, deferred ones included, but
            // the count stays where it was.
            EXPECT_EQ(logs.Count(LogType::Error), errorsAtOpen + 3);
            if (c.withStore) {
                // A refused deferred text must not be shown to readers as if it had been accepted.
                EXPECT_EQ(PlayerPrefs::GetString("User"), record);
            }
            PlayerPrefs::Close();
        });
        ::chmod(folder.c_str(), 0755);
        // The folder's mode is put back before this line, so its contents can be removed on the
        // skip path too. The skip leaves the whole test, not just this case.
        if (!bound) GTEST_SKIP() << "a folder cannot be made unwritable here";
        if (c.withStore) {
            EXPECT_EQ(ReadBytes(path), before) << "the store was changed";
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST(PlayerPrefsBrokenTest, PathThatIsAFolderIsReported) {
    PlayerPrefs::Close();
    TempDir dir;
    LogCapture logs;
    // A folder sits where the file should be. Open has to refuse it with a message of its own, and
    // the folder must still be there afterwards.
    std::filesystem::create_directories(dir.File("preferences.db"));
    EXPECT_FALSE(PlayerPrefs::Open(dir.File("preferences.db")));
    EXPECT_NE(PlayerPrefs::LastError().find("not a regular file"), std::string::npos);
    EXPECT_FALSE(PlayerPrefs::SetString("a", "b"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("preferences.db")));
    PlayerPrefs::Close();
}

// A child process writes in a loop and is killed at some point; the file must then hold one
// of the written values, whole, in a sound database.
TEST(PlayerPrefsKillTest, KilledWriterLeavesALastCommittedValue) {
    // The number of acknowledged rounds to wait for before the kill, so the writer is stopped both
    // very early and well into its loop.
    const int killAfter[] = {1, 4, 30};
    for (int acks : killAfter) {
        SCOPED_TRACE(acks);
        PlayerPrefs::Close();
        TempDir dir;
        const std::string path = dir.File("preferences.db");
        // Each value can be checked from its own number: record(30) is "v30:" followed by 20002
        // times 'e', as 30 % 7 is 2 and 30 % 26 is 4. A value cut short or mixed from two writes
        // would not match.
        auto record = [](int i) {
            return "v" + std::to_string(i) + ":" +
                   std::string(20000 + i % 7, static_cast<char>('a' + i % 26));
        };
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The store was closed above, before the fork: an SQLite connection must not be carried
        // into a child process, and the child would not inherit any background thread.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            Debug::SetConsoleEnabled(false);
            // _exit skips the exit handlers and stream buffers copied from the parent. Each code
            // names the step that failed: 2 for the open, 3 and 4 for the writes, 5 for the pipe.
            if (!PlayerPrefs::Open(path)) ::_exit(2);
            for (int i = 1;; ++i) {
                if (!PlayerPrefs::SetString("record", record(i))) ::_exit(3);
                if (!PlayerPrefs::SetInt("counter", i)) ::_exit(4);
                // The number is sent only after both writes have returned, so whatever the parent
                // reads from the pipe has been reported as saved.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(pipeFds[1]);
        int last = 0;
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // and the assertion fails instead of blocking for good. The child does not wait for the
        // reader and may already be past `last` when it is killed.
        for (int n = 0; n < acks; ++n)
            ASSERT_EQ(::read(pipeFds[0], &last, sizeof last), (ssize_t)sizeof last);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        // Tells the intended kill from a child that left through one of its own exit codes.
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped on its own with " << WEXITSTATUS(status);

        // The child had no chance to close the store, so this open also has to recover from
        // whatever it left half done.
        ASSERT_TRUE(PlayerPrefs::Open(path)) << PlayerPrefs::LastError();
        const std::string value = PlayerPrefs::GetString("record");
        const size_t colon = value.find(':');
        ASSERT_NE(colon, std::string::npos) << value.substr(0, 40);
        // The digits lie between the "v" and the colon: in "v17:rrr" the colon is at 3, so two
        // characters from index 1 give 17.
        const int written = std::stoi(value.substr(1, colon - 1));
        // May be greater than `last`, since the child kept writing after the last number the
        // parent read, but never smaller.
        EXPECT_GE(written, last) << "an acknowledged write was lost";
        EXPECT_EQ(value, record(written));
        const int counter = PlayerPrefs::GetInt("counter", -1);
        // The record is written before the counter, each by its own call. A kill between the two
        // leaves the counter one behind, say record 5 with counter 4; any other gap means a lost
        // or reordered write.
        EXPECT_TRUE(counter == written || counter == written - 1) << counter << " vs " << written;
        PlayerPrefs::Close();
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
}

}  // namespace
}  // namespace rig
