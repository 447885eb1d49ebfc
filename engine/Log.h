#pragma once
// The engine's log: info, warning, error, exception and assert lines with an optional
// context object. Every line goes to the console sink (unless muted) and to every
// threaded listener, on the thread that logged it.

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace rig {

class Object;

// Numbering as written into log files.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Debug {
public:
    using Listener =
        std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogAssertion(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& e, const Object* context = nullptr);
    static void LogException(std::exception_ptr e, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace,
                      const Object* context);

    // The threaded-log hook: called for every line on the thread that logged it.
    static int AddThreadedListener(Listener listener);
    static void RemoveThreadedListener(int id);

    // Console output (stderr). On by default; tests and benchmarks may mute it.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

}  // namespace rig
