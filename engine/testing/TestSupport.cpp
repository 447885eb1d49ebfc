/*
 * Gives tests a controlled setting and undoes it afterwards. The small guard classes change
 * process-wide state, or make a folder, in their constructors and restore or remove it in their
 * destructors. WorldTest combines them with a manual clock and a World, and its Frames and Seconds
 * move the clock and the World together.
 */
#include "engine/testing/TestSupport.h"

#include <unistd.h>
#include <atomic>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/ProcessState.h"
#include "engine/Random.h"

namespace rig::testing {

LogCapture::LogCapture() : consoleWas_(Debug::ConsoleEnabled()) {
    Debug::SetConsoleEnabled(false);
    id_ =
        Debug::AddThreadedListener([this](const std::string& t, const std::string& s, LogType ty) {
            // Listeners may be called from any logging thread, so lines_ is touched only under the
            // lock.
            std::lock_guard lock(m_);
            lines_.push_back({ty, t, s});
        });
}
LogCapture::~LogCapture() {
    // The listener holds this, so it has to go before the members it writes to are destroyed.
    Debug::RemoveThreadedListener(id_);
    Debug::SetConsoleEnabled(consoleWas_);
}
// Returns a copy, so Texts and Contains can search it without holding the lock.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(m_);
    return lines_;
}
std::vector<std::string> LogCapture::Texts(LogType type) const {
    std::vector<std::string> out;
    for (auto& l : Lines())
        if (l.type == type) out.push_back(l.text);
    return out;
}
int LogCapture::Count(LogType type) const {
    return static_cast<int>(Texts(type).size());
}
bool LogCapture::Contains(const std::string& f) const {
    for (auto& l : Lines())
        if (l.text.find(f) != std::string::npos) return true;
    return false;
}
void LogCapture::Clear() {
    std::lock_guard lock(m_);
    lines_.clear();
}

// Copies the old value, since setenv may invalidate the pointer from getenv. An unset TZ leaves
// old_ empty, and the destructor then unsets it again.
ZoneScope::ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
}

ZoneScope::~ZoneScope() {
    if (old_)
        ::setenv("TZ", old_->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The process id separates test programs running at once, and the counter separates folders within
// one.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("rigsmith-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    path_ = base.string();
}
TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
}

void WorldTest::SetUp() {
    ProcessState::Reset();
    dir = std::make_unique<TempDir>();
    Application::SetPersistentDataPath(dir->File("data"));
    // The configuration folder is the player's to make; tests write settings into it.
    std::filesystem::create_directories(dir->File("config"));
    Application::SetConfigPath(dir->File("config"));
    clock = std::make_shared<ManualClock>();
    Clock::Set(clock);
    Random::InitState(12345);
    Input::Reset();
    logs = std::make_unique<LogCapture>();
    world = std::make_unique<World>();
}

void WorldTest::TearDown() {
    // The World goes first, while its clock, folders and log capture still exist for anything its
    // destruction runs.
    world.reset();
    logs.reset();
    Clock::Set(nullptr);
    Input::Reset();
    Application::SetPersistentDataPath("");
    Application::SetConfigPath("");
    dir.reset();
    ProcessState::Reset();
}

void WorldTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        // The clock moves before the tick, so code run in the frame sees the new time.
        clock->Advance(std::chrono::duration<double>(dt));
        world->Tick(dt);
    }
}

void WorldTest::Seconds(float seconds, float dt) {
    // Runs whole frames, so 0.3 s at dt 0.25 takes two. The 1e-9 keeps a rounding error from
    // adding a frame.
    double target = world->unscaledTime() + seconds - 1e-9;
    while (world->unscaledTime() < target) Frames(1, dt);
}

}  // namespace rig::testing
