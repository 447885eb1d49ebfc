#pragma once
// The file log of a run: every engine log message whose type the mask selects is queued by the
// thread that logged it and appended by one writer thread to
// <persistentDataPath>/T_LOGS/<UTC ticks at start>.log, one entry each:
//   "[dd/MM/yyyy HH:mm:ss:ffff] [Type]: text\n\n"  or, with a stack trace,
//   "[dd/MM/yyyy HH:mm:ss:ffff] [Type]: text\nStackTrace: trace\n\n".
// Files are UTF-8 without a byte-order mark, opened and closed for every entry, and never
// deleted or rotated by the game.
//
// Shutdown: disposing a writer writes out everything queued before it, then ends the thread.
// An entry that keeps failing at that point is retried DisposeRetries times (5 ms apart);
// whatever is still queued then is dropped and counted in one warning. Messages offered after
// Dispose are dropped.
//
// Uses the engine (log, clock, dates, components, folders) only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Log.h"

namespace FileLogging {

// One queued message.
struct LogMessage {
    rig::LogType Type = rig::LogType::Log;
    rig::DateTime Time;  // UTC, when the message was made
    std::string Message;
    std::optional<std::string> StackTrace;

    LogMessage(rig::LogType type, std::string message);
    LogMessage(rig::LogType type, std::string message, std::string stackTrace);
};

// Appends text to one file, creating it when missing; other readers may read it meanwhile.
class FileAppender {
public:
    explicit FileAppender(std::string fileName);
    const std::string& FileName() const { return fileName_; }
    // True when all of the content was appended; false on any error.
    bool Append(const std::string& content);

private:
    std::string fileName_;
    std::mutex lock_;
};

// A wake-up flag that stays set until reset.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet) : set_(initiallySet) {}
    void Set();
    void Reset();
    // True when the event was set before `timeout` ran out.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_;
};

// The queue of messages and the one thread that writes them to this run's file.
class FileWriter {
public:
    static constexpr const char* LogTimeFormat = "[{0:dd/MM/yyyy HH:mm:ss:ffff}] [{1}]: {2}\n\n";
    static constexpr const char* LogTimeFormatST =
        "[{0:dd/MM/yyyy HH:mm:ss:ffff}] [{1}]: {2}\nStackTrace: {3}\n\n";
    // In characters (Unicode code points of the UTF-8 text).
    static constexpr int MAX_MESSAGE_LENGTH = 3500;
    // How often one failing entry is tried while disposing before the rest is dropped.
    static constexpr int DisposeRetries = 100;

    // The file is "{folder}/{UTC ticks now}.log"; the writer thread starts at once.
    explicit FileWriter(std::string folder);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    const std::string& Folder() const { return folder; }
    const std::string& FilePath() const { return filePath; }

    // Queues the message (an over-long one as its shortened form) and wakes the writer.
    // Any thread; never throws.
    void Write(LogMessage message) noexcept;
    // Writes out what is queued, then stops the writer thread. Safe to call twice.
    void Dispose();

    // The text of one entry in the file.
    static std::string FormatEntry(const LogMessage& message);

private:
    void Run();
    std::optional<LogMessage> Peek();
    void Pop();

    std::string folder;
    std::string filePath;
    std::unique_ptr<FileAppender> appender;  // made and used by the writer thread only
    std::mutex queueMutex;
    std::deque<LogMessage> messages;
    bool disposing = false;  // guarded by queueMutex
    ManualResetEvent mre{true};
    std::mutex disposeMutex;
    std::thread workingThread;
};

// The scene component that sends the engine's log to the run's file.
class ThreadedLogger : public rig::MonoBehaviour {
public:
    // The mask of the types to capture.
    enum class CustomLogType : int { Assert = 1, Error = 2, Exception = 4, Log = 8, Warning = 16 };

    explicit ThreadedLogger(CustomLogType mask = CustomLogType{}) : logType(mask) {}
    ThreadedLogger(const ThreadedLogger& other) : MonoBehaviour(other), logType(other.logType) {}

    // The latest logger that woke; reads null once it is destroyed.
    static rig::Ref<ThreadedLogger> Instance;
    // The folder and file of the registered logger ("" with none).
    static std::string LogsDirectory();
    static std::string FilePath();
    // Queues a message without stack trace whatever the mask. Without a registered logger
    // there is no file and the message goes nowhere.
    static void AddLogToFile(const std::string& message, rig::LogType type);

    void Awake() override;
    void OnDestroy() override;

    // Read when the component wakes; with no flag set nothing is captured.
    CustomLogType logType{};

    // The value set on the scene object.
    template <class V>
    void Fields(V& v) {
        v("logType", logType);
    }

    std::string logsDirectory;
    std::shared_ptr<FileWriter> fileWriter;

private:
    struct Capture {
        std::atomic<int> mask{0};
        std::shared_ptr<FileWriter> writer;
    };
    std::shared_ptr<Capture> capture_;
    int listenerId_ = 0;
};

constexpr ThreadedLogger::CustomLogType operator|(ThreadedLogger::CustomLogType a,
                                                  ThreadedLogger::CustomLogType b) {
    return static_cast<ThreadedLogger::CustomLogType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(ThreadedLogger::CustomLogType mask, ThreadedLogger::CustomLogType flag) {
    return (static_cast<int>(mask) & static_cast<int>(flag)) != 0;
}

}  // namespace FileLogging
