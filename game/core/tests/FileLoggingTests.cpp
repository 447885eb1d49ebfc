/*
 * Drives the log writer on its own and through the logger component, then compares the files it
 * leaves with the exact expected text. Messages go into a FileWriter queue, and Dispose, or
 * destroying the logger, has to come before a file is read, since only then is the queue known to
 * be written out. A hand-driven clock fixes both the time stamps and the tick-based file names.
 * The later tests cover copies, a missing folder and several threads logging at once.
 */
#include "game/core/log/FileLogging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/testing/TestSupport.h"

namespace FileLogging {
namespace {

using C = ThreadedLogger::CustomLogType;
using rig::DateTime;
using rig::LogType;

// Reads in binary mode so that line ends are compared as they were written. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// 2021-03-05 14:07:09.1234567 UTC.
const rig::WallTime kAt = rig::WallTime{std::chrono::seconds{1614953229}} +
                          std::chrono::microseconds{123456} + std::chrono::nanoseconds{700};

// Pins the clock to kAt after the base set-up, so a test that leaves the clock alone knows its
// stamp in advance. Folder only builds a path under the test's own directory; tests that use a
// bare FileWriter create the folder themselves, because the writer does not.
class FileLoggingTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        clock->Set(kAt);
    }
    std::string Folder() const { return dir->File("logs"); }
};

TEST_F(FileLoggingTest, EntriesHaveTheirExactForm) {
    struct Case {
        LogType type;
        std::string message;
        std::optional<std::string> stack;
        std::string expected;
    };
    // Day comes before month, and the fraction has four digits cut off, not rounded: .1234567
    // gives 1234, where rounding would give 1235.
    const std::string stamp = "[05/03/2021 14:07:09:1234] ";
    // The cases pin the odd corners: an empty stack prints no StackTrace line, just like no stack
    // at all; an empty message keeps the space after the colon; braces and percent signs pass
    // through untouched, so the text is never used as a format.
    const std::vector<Case> cases = {
        {LogType::Warning, "x", std::nullopt, stamp + "[Warning]: x\n\n"},
        {LogType::Error, "boom", "at A()\nat B()",
         stamp + "[Error]: boom\nStackTrace: at A()\nat B()\n\n"},
        {LogType::Exception, "bad", "", stamp + "[Exception]: bad\n\n"},
        {LogType::Assert, "", std::nullopt, stamp + "[Assert]: \n\n"},
        {LogType::Log, "{0} {1} {} %s", "{2}", stamp + "[Log]: {0} {1} {} %s\nStackTrace: {2}\n\n"},
        {LogType::Log, "Zoë ✓\nsecond line", std::nullopt, stamp + "[Log]: Zoë ✓\nsecond line\n\n"},
    };
    std::string expected;
    {
        std::filesystem::create_directories(Folder());
        FileWriter writer(Folder());
        for (const Case& c : cases) {
            writer.Write(c.stack ? LogMessage(c.type, c.message, *c.stack)
                                 : LogMessage(c.type, c.message));
            expected += c.expected;
        }
        // Without this the file could be read while entries are still queued.
        writer.Dispose();
        EXPECT_EQ(ReadFile(writer.FilePath()), expected);
    }
}

// The limit is 3500 characters, not bytes: 3500 two-byte letters take 7000 bytes and are still
// written whole. One character more and the entry becomes a notice with the full length and the
// first 3500 characters. A cut made by bytes would keep only 1750 of these letters.
TEST_F(FileLoggingTest, OverLongMessagesAreReplacedByAPreview) {
    const std::string e = "\xC3\xA9";  // é: two bytes, one character
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string message;
        std::string written;
    };
    const std::string a3500 = std::string(3500, 'a');
    const std::vector<Case> cases = {
        {a3500, a3500},
        {a3500 + "b", "Message is too long 3501. Preview: " + a3500},
        {a3500 + std::string(1000, 'c'), "Message is too long 4500. Preview: " + a3500},
        {repeat(e, 3500), repeat(e, 3500)},
        {repeat(e, 3501), "Message is too long 3501. Preview: " + repeat(e, 3500)},
    };
    std::filesystem::create_directories(Folder());
    FileWriter writer(Folder());
    std::string expected;
    for (const Case& c : cases) {
        LogMessage m(LogType::Error, c.message, "trace");
        // Replaces the time the message was given on creation, so the stamp here does not depend
        // on the clock.
        m.Time = DateTime(2020, 1, 2, 3, 4, 5, 0, rig::DateTimeKind::Utc);
        writer.Write(m);
        // A replaced message also loses its stack trace, so the expected entry ends right after
        // the preview.
        const bool replaced = c.written != c.message;
        expected += "[02/01/2020 03:04:05:0000] [Error]: " + c.written +
                    (replaced ? "\n\n" : "\nStackTrace: trace\n\n");
    }
    writer.Dispose();
    EXPECT_EQ(ReadFile(writer.FilePath()), expected);
}

// The mask filters what arrives through Debug, while AddLogToFile goes around it. With an empty
// mask the file therefore holds just the "added" line. Entries come out in the order they were
// logged, whatever the order of the flags in the mask.
TEST_F(FileLoggingTest, TheMaskSelectsTypes) {
    struct Case {
        C mask;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {C{}, {}},
        {C::Error | C::Exception, {"[Error]: error", "[Exception]: exception"}},
        {C::Warning, {"[Warning]: warning"}},
        {C::Assert | C::Log, {"[Log]: log", "[Assert]: assert"}},
        {C::Assert | C::Error | C::Exception | C::Log | C::Warning,
         {"[Log]: log", "[Warning]: warning", "[Error]: error", "[Assert]: assert",
          "[Exception]: exception"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        clock->Advance(std::chrono::seconds(1));  // a file of its own
        auto* go = rig::GameObject::Create("Logger");
        go->AddComponent<ThreadedLogger>(c.mask);
        // Must be asked while the logger lives: once no logger is left, FilePath returns an empty
        // string.
        const std::string path = ThreadedLogger::FilePath();
        rig::Debug::Log("log");
        rig::Debug::LogWarning("warning");
        rig::Debug::LogError("error");
        rig::Debug::LogAssertion("assert");
        rig::Debug::LogException(std::runtime_error("exception"));
        ThreadedLogger::AddLogToFile("added", LogType::Warning);  // whatever the mask
        // Destroying the logger finishes its file, so this has to come before ReadFile.
        rig::Object::DestroyImmediate(go);

        std::vector<std::string> lines;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line.rfind("StackTrace: ", 0) == 0) continue;
            // Cuts the stamp off at the first "] ", so "[05/03/2021 ...] [Error]: error" becomes
            // "[Error]: error".
            lines.push_back(line.substr(line.find("] ") + 2));
        }
        std::vector<std::string> expected = c.written;
        expected.push_back("[Warning]: added");
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(FileLoggingTest, EachLoggerWritesAFileNamedByItsStartTicks) {
    // File names count ticks of 100 ns from the year 1. The Unix epoch is tick 621355968000000000,
    // and 1767225600 seconds add 17672256000000000, which gives 639028224000000000.
    clock->Set(rig::WallTime{std::chrono::seconds{1767225600}});  // 2026-01-01 00:00 UTC
    auto* first = rig::GameObject::Create("Logger");
    first->AddComponent<ThreadedLogger>(C::Log);
    const std::string folder = rig::Application::persistentDataPath() + "/T_LOGS";
    EXPECT_EQ(ThreadedLogger::LogsDirectory(), folder);
    EXPECT_EQ(ThreadedLogger::FilePath(), folder + "/639028224000000000.log");
    EXPECT_EQ(ThreadedLogger::Instance.get(), first->GetComponent<ThreadedLogger>());

    // 1.5 seconds are 15000000 ticks, so the second name ends in 015000000.
    clock->Advance(std::chrono::milliseconds(1500));
    auto* second = rig::GameObject::Create("Logger");
    second->AddComponent<ThreadedLogger>(C::Log);
    EXPECT_EQ(ThreadedLogger::FilePath(), folder + "/639028224015000000.log");
    // The newest logger takes over Instance and FilePath, but the first one goes on listening,
    // which is why "both" lands in two files.
    EXPECT_EQ(ThreadedLogger::Instance.get(), second->GetComponent<ThreadedLogger>());

    rig::Debug::Log("both");
    rig::Object::DestroyImmediate(first);
    rig::Object::DestroyImmediate(second);
    EXPECT_EQ(ThreadedLogger::Instance.get(), nullptr);
    EXPECT_EQ(ThreadedLogger::FilePath(), "");
    std::set<std::string> files;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        files.insert(entry.path().filename().string());
        // Both files carry the time of the message, 1.5 seconds past midnight, although the first
        // file is named by the earlier start time.
        EXPECT_EQ(ReadFile(entry.path().string()), "[01/01/2026 00:00:01:5000] [Log]: both\n\n");
    }
    EXPECT_EQ(files, (std::set<std::string>{"639028224000000000.log", "639028224015000000.log"}));
    ThreadedLogger::AddLogToFile("nobody listens", LogType::Log);  // no logger: no crash
}

// A copy of a live logger has a writer and file of its own; removing it leaves the first one
// writing.
TEST_F(FileLoggingTest, CopiedLoggerKeepsItsOwnWriter) {
    auto* go = rig::GameObject::Create("Logger");
    auto* original = go->AddComponent<ThreadedLogger>(C::Log);
    // Moves the clock on so that the copy, whose file is named by its start ticks, does not share
    // the original's file.
    clock->Advance(std::chrono::seconds(1));
    auto* copy = rig::GameObject::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->logType, C::Log);
    EXPECT_NE(copy->fileWriter, original->fileWriter);
    rig::Object::DestroyImmediate(copy->gameObject());
    rig::Debug::Log("still here");
    // Kept before the original is destroyed, since its writer cannot be reached afterwards.
    const std::string path = original->fileWriter->FilePath();
    rig::Object::DestroyImmediate(go);
    EXPECT_EQ(ReadFile(path), "[05/03/2021 14:07:10:1234] [Log]: still here\n\n");
}

// Everything queued before Dispose reaches the file, in order; later messages are dropped.
TEST_F(FileLoggingTest, DisposeWritesOutTheQueue) {
    constexpr int kCount = 3000;
    std::string path;
    {
        std::filesystem::create_directories(Folder());
        FileWriter writer(Folder());
        path = writer.FilePath();
        for (int i = 0; i < kCount; ++i)
            writer.Write(LogMessage(LogType::Log, "m" + std::to_string(i)));
        writer.Dispose();
        // This entry must be dropped. If it were written, the loop below would meet "after" where
        // it expects m3000 and fail. The second Dispose has to return without doing any harm.
        writer.Write(LogMessage(LogType::Log, "after"));
        writer.Dispose();
    }
    std::istringstream in(ReadFile(path));
    int next = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        ASSERT_EQ(line, "[05/03/2021 14:07:09:1234] [Log]: m" + std::to_string(next));
        ++next;
    }
    EXPECT_EQ(next, kCount);
}

TEST_F(FileLoggingTest, FailedAppendsAreRetriedAndDisposeGivesUpInTheEnd) {
    // The folder is missing at first: the entry stays queued until it can be written.
    {
        FileWriter writer(Folder());
        writer.Write(LogMessage(LogType::Warning, "kept"));
        // The folder appears only after the entry was queued, so Dispose has to write out what
        // could not be appended before.
        std::filesystem::create_directories(Folder());
        writer.Dispose();
        EXPECT_EQ(ReadFile(writer.FilePath()), "[05/03/2021 14:07:09:1234] [Warning]: kept\n\n");
    }
    // A folder that never appears: Dispose still returns, and says what was dropped.
    {
        FileWriter writer(dir->File("missing/folder"));
        writer.Write(LogMessage(LogType::Log, "a"));
        writer.Write(LogMessage(LogType::Log, "b"));
        writer.Dispose();
        EXPECT_FALSE(std::filesystem::exists(writer.FilePath()));
        EXPECT_TRUE(logs->Contains("[FileWriter] 2 log entries could not be written to " +
                                   writer.FilePath()));
    }
}

// Eight threads write 400 entries each. Entries of different threads may mix freely, but each
// entry must be whole and each thread's own numbers must rise by one. Every third entry, starting
// with 0, is an error with a stack, and the others are warnings without one.
TEST_F(FileLoggingTest, ManyThreadsLogWholeEntriesInTheirOwnOrder) {
    constexpr int kThreads = 8;
    constexpr int kEach = 400;
    auto* go = rig::GameObject::Create("Logger");
    go->AddComponent<ThreadedLogger>(C::Warning | C::Error);
    const std::string path = ThreadedLogger::FilePath();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // The tail of 0 to 49 '#' varies the length, so text lost from an entry or mixed
                // into it shows up in the comparison.
                const std::string text = "t" + std::to_string(t) + " " + std::to_string(i) + " " +
                                         std::string(static_cast<size_t>(i % 50), '#');
                if (i % 3 == 0)
                    rig::Debug::Write(LogType::Error, text, "stack of " + std::to_string(t),
                                      nullptr);
                else
                    rig::Debug::LogWarning(text);
            }
        });
    }
    // All threads must be done before the logger goes, or their last messages would find nobody
    // listening.
    for (auto& th : threads) th.join();
    rig::Object::DestroyImmediate(go);

    const std::string text = ReadFile(path);
    std::vector<int> next(kThreads, 0);
    size_t pos = 0;
    int entries = 0;
    while (pos < text.size()) {
        // A blank line ends an entry. No text or stack used here contains one, so the search
        // cannot stop inside an entry.
        const size_t end = text.find("\n\n", pos);
        ASSERT_NE(end, std::string::npos) << "a torn entry at " << pos;
        const std::string entry = text.substr(pos, end - pos);
        pos = end + 2;
        ++entries;
        int t = -1;
        int i = -1;
        const bool error = entry.find("] [Error]: ") != std::string::npos;
        const size_t body = entry.find("]: ") + 3;
        ASSERT_EQ(std::sscanf(entry.c_str() + body, "t%d %d", &t, &i), 2) << entry;
        ASSERT_TRUE(t >= 0 && t < kThreads) << entry;
        // next[t] is the number expected from thread t; a lost, repeated or swapped entry breaks
        // the match.
        EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
        next[t] = i + 1;
        std::string expected = "t" + std::to_string(t) + " " + std::to_string(i) + " " +
                               std::string(static_cast<size_t>(i % 50), '#');
        if (error) expected += "\nStackTrace: stack of " + std::to_string(t);
        EXPECT_EQ(entry.substr(body), expected);
        EXPECT_EQ(error, i % 3 == 0);
    }
    EXPECT_EQ(entries, kThreads * kEach);
}

}  // namespace
}  // namespace FileLogging
