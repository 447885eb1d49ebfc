/*
 * Carries log messages from the threads that make them to one file. The listener set up in Awake
 * filters by type and passes each match to FileWriter, whose worker copies the front entry,
 * appends it and removes it once the append succeeded. Static callers reach the same writer
 * through a mutex-guarded record that Awake fills and OnDestroy clears. Disposal joins the worker,
 * so it can block while the queue drains.
 */
#include "game/core/log/FileLogging.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/Application.h"
#include "engine/GameObject.h"

namespace FileLogging {
namespace {

// Code points of UTF-8 text (a stray byte counts as one).
size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` code points, never cutting one in half.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts at the lead byte of the first character too many: for "aéb" and a count of 2
            // that is index 3, so both bytes of "é" stay.
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

ThreadedLogger::CustomLogType FlagOf(rig::LogType type) {
    using C = ThreadedLogger::CustomLogType;
    switch (type) {
        case rig::LogType::Error:
            return C::Error;
        case rig::LogType::Assert:
            return C::Assert;
        case rig::LogType::Warning:
            return C::Warning;
        case rig::LogType::Log:
            return C::Log;
        case rig::LogType::Exception:
            return C::Exception;
    }
    return C::Log;
}

// The writer of the registered logger, for the static operations from any thread.
struct Registered {
    std::mutex m;
    std::shared_ptr<FileWriter> writer;
    std::string directory;
};
Registered& TheRegistered() {
    static Registered r;
    return r;
}

}  // namespace

// ---- LogMessage ----

LogMessage::LogMessage(rig::LogType type, std::string message)
    : Type(type), Time(rig::DateTime::UtcNow()), Message(std::move(message)) {}

LogMessage::LogMessage(rig::LogType type, std::string message, std::string stackTrace)
    : Type(type),
      Time(rig::DateTime::UtcNow()),
      Message(std::move(message)),
      StackTrace(std::move(stackTrace)) {}

// ---- FileAppender ----

FileAppender::FileAppender(std::string fileName) : fileName_(std::move(fileName)) {}

bool FileAppender::Append(const std::string& content) {
    std::lock_guard lock(lock_);
    const int fd = ::open(fileName_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (done < content.size()) {
        // One write may take only part: if 60 of 100 bytes went out, the next call offers the
        // other 40 from offset 60.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // An error held back from an earlier write can surface at close, so it counts as a failed
    // append.
    if (::close(fd) != 0) ok = false;
    return ok;
}

// ---- ManualResetEvent ----

void ManualResetEvent::Set() {
    {
        // Changed under the mutex, or a waiter could test the flag, miss the notification and
        // sleep out its timeout.
        std::lock_guard lock(m_);
        set_ = true;
    }
    cv_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(m_);
    set_ = false;
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
}

// ---- FileWriter ----

FileWriter::FileWriter(std::string folderPath) : folder(std::move(folderPath)) {
    // Settled before the thread starts, because the worker reads it without a lock.
    filePath = folder + "/" + std::to_string(rig::DateTime::UtcNow().Ticks()) + ".log";
    workingThread = std::thread([this] { Run(); });
}

FileWriter::~FileWriter() {
    Dispose();
}

std::string FileWriter::FormatEntry(const LogMessage& message) {
    const char* typeName = rig::LogTypeName(message.Type);
    // The listener always passes a trace, possibly empty, so an empty one gets the form without
    // the StackTrace line.
    if (message.StackTrace && !message.StackTrace->empty())
        return fmt::format(fmt::runtime(LogTimeFormatST), message.Time, typeName, message.Message,
                           *message.StackTrace);
    return fmt::format(fmt::runtime(LogTimeFormat), message.Time, typeName, message.Message);
}

void FileWriter::Write(LogMessage message) noexcept {
    try {
        const size_t length = CharacterCount(message.Message);
        if (length > static_cast<size_t>(MAX_MESSAGE_LENGTH)) {
            // A text of 4000 characters becomes "Message is too long 4000. Preview: " and its
            // first 3500; one of exactly 3500 passes unchanged. The original time is kept, the
            // stack trace is not.
            LogMessage shortened(message.Type,
                                 fmt::format("Message is too long {0}. Preview: {1}", length,
                                             FirstCharacters(message.Message, MAX_MESSAGE_LENGTH)));
            shortened.Time = message.Time;
            message = std::move(shortened);
        }
        {
            std::lock_guard lock(queueMutex);
            // Tested under the lock that also guards the push, so nothing joins the queue after
            // Run has found it empty while disposing.
            if (disposing) return;  // no writer any more
            messages.push_back(std::move(message));
        }
        mre.Set();
    } catch (...) {
        // A producer never fails because of the log; the message is lost.
    }
}

std::optional<LogMessage> FileWriter::Peek() {
    std::lock_guard lock(queueMutex);
    if (messages.empty()) return std::nullopt;
    // Returns a copy, so formatting and disk access run without queueMutex and do not hold up
    // threads in Write.
    return messages.front();
}

void FileWriter::Pop() {
    std::lock_guard lock(queueMutex);
    if (!messages.empty()) messages.pop_front();
}

void FileWriter::Run() {
    // Below normal priority: on Linux a thread's nice value is its own.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    int failuresWhileDisposing = 0;
    for (;;) {
        // Reset before looking at the queue, so a Write from here on wakes the wait below.
        mre.Reset();
        while (true) {
            std::optional<LogMessage> next;
            try {
                next = Peek();
            } catch (...) {
                // Copying the entry may throw when memory is short; an exception leaving the
                // thread function would end the process.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (!next) break;
            bool written = false;
            try {
                if (!appender || appender->FileName() != filePath)
                    appender = std::make_unique<FileAppender>(filePath);
                written = appender->Append(FormatEntry(*next));
            } catch (...) {
                written = false;
            }
            if (written) {
                Pop();
                failuresWhileDisposing = 0;
                continue;
            }
            bool stopping = false;
            {
                std::lock_guard lock(queueMutex);
                stopping = disposing;
            }
            // Only failures during disposal count, and a success resets the count, so giving up
            // takes 100 in a row, about half a second of pauses. Before disposal an entry is
            // retried without limit.
            if (stopping && ++failuresWhileDisposing >= DisposeRetries) {
                size_t dropped = 0;
                {
                    std::lock_guard lock(queueMutex);
                    dropped = messages.size();
                    messages.clear();
                }
                // Logged with queueMutex released: a listener passing this warning back to Write
                // would need that mutex, which one thread cannot lock twice.
                rig::Debug::LogWarning(fmt::format(
                    "[FileWriter] {} log entries could not be written to {} and were dropped",
                    dropped, filePath));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        {
            // Write refuses new messages once disposing is set, so an empty queue stays empty.
            std::lock_guard lock(queueMutex);
            if (disposing && messages.empty()) return;
        }
        mre.WaitFor(std::chrono::milliseconds(500));
    }
}

void FileWriter::Dispose() {
    // Lets one caller at a time test and join the thread; a later one finds it no longer joinable.
    std::lock_guard lock(disposeMutex);
    {
        std::lock_guard queueLock(queueMutex);
        disposing = true;
    }
    mre.Set();
    if (workingThread.joinable() && workingThread.get_id() != std::this_thread::get_id())
        workingThread.join();
}

// ---- ThreadedLogger ----

rig::Ref<ThreadedLogger> ThreadedLogger::Instance;

std::string ThreadedLogger::LogsDirectory() {
    Registered& r = TheRegistered();
    std::lock_guard lock(r.m);
    return r.directory;
}

std::string ThreadedLogger::FilePath() {
    Registered& r = TheRegistered();
    std::lock_guard lock(r.m);
    return r.writer ? r.writer->FilePath() : std::string();
}

void ThreadedLogger::AddLogToFile(const std::string& message, rig::LogType type) {
    std::shared_ptr<FileWriter> writer;
    {
        Registered& r = TheRegistered();
        std::lock_guard lock(r.m);
        // The copied pointer keeps the writer alive if OnDestroy clears the record meanwhile, and
        // Write runs without holding the record's mutex.
        writer = r.writer;
    }
    if (writer) writer->Write(LogMessage(type, message));
}

void ThreadedLogger::Awake() {
    Instance = this;
    rig::Object::DontDestroyOnLoad(gameObject());
    logsDirectory = rig::Application::persistentDataPath() + "/T_LOGS";
    std::error_code ec;
    // The error code form does not throw. If the folder is absent, opening the file fails and
    // entries wait in the queue.
    std::filesystem::create_directories(logsDirectory, ec);
    fileWriter = std::make_shared<FileWriter>(logsDirectory);
    {
        Registered& r = TheRegistered();
        std::lock_guard lock(r.m);
        r.writer = fileWriter;
        r.directory = logsDirectory;
    }
    capture_ = std::make_shared<Capture>();
    capture_->mask = static_cast<int>(logType);
    capture_->writer = fileWriter;
    // Holds the shared Capture rather than this, so a callback still running during destruction
    // does not touch the component.
    listenerId_ = rig::Debug::AddThreadedListener(
        [capture = capture_](const std::string& text, const std::string& stackTrace,
                             rig::LogType type) {
            const int flag = static_cast<int>(FlagOf(type));
            // With Error | Exception the mask is 6: an Error (2) passes, a Warning (16) gives 0
            // and is skipped.
            if ((capture->mask.load(std::memory_order_relaxed) & flag) == 0) return;
            capture->writer->Write(LogMessage(type, text, stackTrace));
        });
}

void ThreadedLogger::OnDestroy() {
    // Taken off before the writer is shut down, so the listener stops feeding the queue first; 0
    // means no listener is held.
    if (listenerId_ != 0) rig::Debug::RemoveThreadedListener(listenerId_);
    listenerId_ = 0;
    {
        Registered& r = TheRegistered();
        std::lock_guard lock(r.m);
        // A logger that woke later may have put its own writer here, and that registration must
        // stay.
        if (r.writer == fileWriter) {
            r.writer.reset();
            r.directory.clear();
        }
    }
    if (fileWriter) fileWriter->Dispose();
}

}  // namespace FileLogging
