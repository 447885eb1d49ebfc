/*
 * Sends log lines to stderr and to registered listeners. The Log functions all end in Write, which
 * prints the line if the console is on, copies the listener list under its mutex and then calls
 * each listener on the calling thread. The list and its mutex are function-local statics, built on
 * first use, so logging also works while other statics are still being initialised.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"

namespace rig {
namespace {

struct ListenerEntry {
    int id;
    Debug::Listener fn;
};

std::mutex& ListenerMutex() {
    static std::mutex m;
    return m;
}
std::vector<ListenerEntry>& Listeners() {
    static std::vector<ListenerEntry> v;
    return v;
}
std::atomic<int> g_nextId{1};
std::atomic<bool> g_console{true};

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only for a value outside the enumeration.
    return "Log";
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace,
                  const Object* context) {
    // Owned copies, because a string_view need not end in a null character and listeners take
    // std::string.
    std::string text(message);
    std::string stack(stackTrace);
    if (g_console.load(std::memory_order_relaxed)) {
        std::string ctx;
        if (context != nullptr) ctx = " (" + context->DebugName() + ")";
        std::fprintf(stderr, "[%s] %s%s\n", LogTypeName(type), text.c_str(), ctx.c_str());
        if (!stack.empty()) std::fprintf(stderr, "%s\n", stack.c_str());
    }
    std::vector<ListenerEntry> snapshot;
    {
        std::lock_guard lock(ListenerMutex());
        snapshot = Listeners();
    }
    // Called without the lock, so a listener may itself log, add or remove listeners; this line
    // still goes to the copied set.
    for (auto& l : snapshot) l.fn(text, stack, type);
}

void Debug::Log(std::string_view message, const Object* context) {
    Write(LogType::Log, message, {}, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
    Write(LogType::Warning, message, {}, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
    Write(LogType::Error, message, {}, context);
}
void Debug::LogAssertion(std::string_view message, const Object* context) {
    Write(LogType::Assert, message, {}, context);
}
void Debug::LogException(const std::exception& e, const Object* context) {
    // typeid on the reference gives the exception's dynamic type, in the implementation's own
    // spelling.
    std::string stack = std::string(typeid(e).name()) + ": " + e.what();
    Write(LogType::Exception, e.what(), stack, context);
}
void Debug::LogException(std::exception_ptr e, const Object* context) {
    try {
        // Rethrowing gives access to the exception's type, which picks the handler below; a null
        // pointer logs nothing.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex, context);
    } catch (...) {
        Write(LogType::Exception, "unknown exception", "unknown exception", context);
    }
}

int Debug::AddThreadedListener(Listener listener) {
    std::lock_guard lock(ListenerMutex());
    // Ids count up from 1 and do not depend on list positions, so removing one listener leaves the
    // others' ids valid.
    int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Debug::RemoveThreadedListener(int id) {
    std::lock_guard lock(ListenerMutex());
    auto& v = Listeners();
    std::erase_if(v, [id](const ListenerEntry& e) { return e.id == id; });
}

void Debug::SetConsoleEnabled(bool enabled) {
    g_console = enabled;
}
bool Debug::ConsoleEnabled() {
    return g_console;
}

}  // namespace rig
