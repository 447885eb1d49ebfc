#pragma once
// Helpers for tests: capture log lines, make a temporary folder, and a fixture with a
// fresh World, a seeded random generator, a manual wall clock and isolated folders.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace rig::testing {

struct LogLine {
    LogType type;
    std::string text;
    std::string stack;
};

// Records every log line while alive and mutes the console.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogType type) const;
    int Count(LogType type) const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex m_;
    std::vector<LogLine> lines_;
    int id_;
    bool consoleWas_;
};

// Sets the process's time zone (TZ) for the life of the object, then puts it back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone);
    ~ZoneScope();
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> old_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A World with stepped time, a manual clock, seed 12345, data and config folders of its
// own, and every process-wide state reset (ProcessState) before and after the test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Steps frames of `dt`, moving the manual wall clock along.
    void Frames(int n, float dt = 1.0f / 60.0f);
    void Seconds(float seconds, float dt = 1.0f / 60.0f);

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<World> world;
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<LogCapture> logs;
};

}  // namespace rig::testing
