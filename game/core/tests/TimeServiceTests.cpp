/*
 * Checks when the timers of TimeService call back, and how stopping, pausing, scene loads and a
 * missing service affect them. The fixture loads a scene that creates the service, then steps the
 * game in quarter-second frames while the callbacks log their value and game time. The expected
 * logs are compared exactly, which works only because the times are multiples of the frame. Tests
 * that go through a table rebuild the world for each case, so that time and log start from zero.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/testing/TestSupport.h"
#include "game/core/time/TimeService.h"

namespace {

using rig::GameObject;
using rig::Ref;
using TimerPtr = TimeService::TimerPtr;

// Frames of a quarter second: exact in binary, so times compare exactly.
constexpr float kFrame = 0.25f;

// One callback: the value it carried (0 for plain actions) and the game time of it.
struct Call {
    int value;
    double at;
    bool operator==(const Call&) const = default;
};
// Lets gtest print a call in readable form, such as {2 @1.5}, when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.value << " @" << c.at << "}";
}

class TimeServiceTest : public rig::testing::WorldTest {
protected:
    // Scene 0 creates the service and scene 1 creates nothing, so a service seen in Main must have
    // survived the change of scene. The log is cleared here because table tests call SetUp again
    // on the same fixture object.
    void SetUp() override {
        WorldTest::SetUp();
        calls.clear();
        world->SetBuildList({"GameLoading", "Main"});
        world->RegisterSceneBuilder(
            "GameLoading", [] { GameObject::Create("TimeService")->AddComponent<TimeService>(); });
        world->RegisterSceneBuilder("Main", [] {});
        ASSERT_TRUE(world->LoadScene(0));
        ASSERT_NE(TimeService::instance(), nullptr);
    }

    // The time is read when the callback runs, not when it is made. The function keeps a pointer
    // to the fixture, so it must not outlive the test.
    std::function<void()> Record() {
        return [this] { calls.push_back({0, world->time()}); };
    }
    std::function<void(int)> RecordIndex() {
        return [this](int i) { calls.push_back({i, world->time()}); };
    }
    void Run(float seconds) { Seconds(seconds, kFrame); }

    std::vector<Call> calls;
};

// ---------------------------------------------------------------- what each timer calls

TEST_F(TimeServiceTest, EachTimerFormCallsAtItsTimes) {
    using Start = std::function<TimerPtr()>;
    // In the interval cases the last argument skips the call at the start: false calls at once,
    // true waits for the first period. A delay of 0 or less still waits for the next frame, at
    // 0.25, whereas skipping 0 or fewer frames calls back inside the factory.
    struct Case {
        const char* name;
        Start start;
        std::vector<Call> expected;  // at 0: inside the factory call
    };
    // The call at the start passes index 1, and the first timed call passes 1 again. Three
    // iterations with a call at the start thus give four calls: 1 at 0 s, then 1, 2 and 3 at their
    // seconds. With 0 iterations that form still calls at 0 and 1, while the form without a start
    // call stays silent; with -1 both stay silent.
    const Case cases[] = {
        {"delay", [this] { return TimeService::Delay(1.0f, Record()); }, {{0, 1.0}}},
        {"delay of 0 waits a frame",
         [this] { return TimeService::Delay(0.0f, Record()); },
         {{0, 0.25}}},
        {"negative delay waits a frame",
         [this] { return TimeService::Delay(-2.0f, Record()); },
         {{0, 0.25}}},
        {"interval, call at start",
         [this] { return TimeService::Interval(1.0f, Record(), false); },
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"interval, no call at start",
         [this] { return TimeService::Interval(1.0f, Record(), true); },
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"indexed interval, call at start",
         [this] { return TimeService::Interval(1.0f, RecordIndex(), false); },
         {{1, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"indexed interval, no call at start",
         [this] { return TimeService::Interval(1.0f, RecordIndex(), true); },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"3 iterations, call at start",
         [this] { return TimeService::Interval(1.0f, 3, RecordIndex(), false); },
         {{1, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"3 iterations, no call at start",
         [this] { return TimeService::Interval(1.0f, 3, RecordIndex(), true); },
         {{1, 1}, {2, 2}, {3, 3}}},
        {"2 iterations of half a second",
         [this] { return TimeService::Interval(0.5f, 2, RecordIndex(), true); },
         {{1, 0.5}, {2, 1.0}}},
        {"1 iteration, call at start",
         [this] { return TimeService::Interval(1.0f, 1, RecordIndex(), false); },
         {{1, 0}, {1, 1}}},
        {"0 iterations, call at start",
         [this] { return TimeService::Interval(1.0f, 0, RecordIndex(), false); },
         {{1, 0}, {1, 1}}},
        {"0 iterations, no call at start",
         [this] { return TimeService::Interval(1.0f, 0, RecordIndex(), true); },
         {}},
        {"-1 iterations, call at start",
         [this] { return TimeService::Interval(1.0f, -1, RecordIndex(), false); },
         {}},
        {"-1 iterations, no call at start",
         [this] { return TimeService::Interval(1.0f, -1, RecordIndex(), true); },
         {}},
        {"late interval",
         [this] { return TimeService::LateInterval(1.5f, Record()); },
         {{0, 1.5}, {0, 3.0}}},
        {"skip 0 frames", [this] { return TimeService::SkipFrames(Record(), 0); }, {{0, 0}}},
        {"skip -3 frames", [this] { return TimeService::SkipFrames(Record(), -3); }, {{0, 0}}},
        {"skip 2 frames",
         [this] { return TimeService::SkipFrames(Record(), 2); },
         {{0, 2 * kFrame}}},
        {"wait until",
         [this] {
             // The condition is looked at once per frame. It is false at 1.25 and true at 1.5, so
             // the callback runs at 1.5 and not at 1.4.
             return TimeService::WaitUntil([this] { return world->time() >= 1.4; }, Record());
         },
         {{0, 1.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so the old world is taken down before a new one is
        // built. Each case then begins at time 0, as the expected times require.
        TearDown();
        SetUp();
        TimerPtr timer = c.start();
        ASSERT_NE(timer, nullptr);
        // Far enough for the calls at 4 s, but short of the next ones, due at 4.5 s for the late
        // interval and 5 s for the others.
        Run(4.1f);
        EXPECT_EQ(calls, c.expected);
    }
}

// ---------------------------------------------------------------- stop and kill

TEST_F(TimeServiceTest, StopAndKillEndARunningTimer) {
    struct Case {
        const char* name;
        bool interval;
        bool kill;
    };
    const Case cases[] = {
        {"stop a delay", false, false},
        {"kill a delay", false, true},
        {"stop an interval", true, false},
        {"kill an interval", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TimerPtr timer = c.interval ? TimeService::Interval(1.0f, Record(), false)
                                    : TimeService::Delay(2.0f, Record());
        // At 1.5 s the interval has called at 0 and 1, and the delay, due at 2, has not called
        // yet. The 5 s after the end would bring further calls if the timer were still alive.
        Run(1.5f);
        const auto before = calls;
        c.kill ? timer->Kill() : timer->Stop();
        Run(5.0f);
        EXPECT_EQ(calls, before);
        // Again on the ended timer: harmless.
        timer->Stop();
        timer->Kill();
    }
}

TEST_F(TimeServiceTest, CallbackMayStopItsOwnTimer) {
    // Declared first because the callback captures it by reference. The call at the start happens
    // inside the factory, while this is still null; only the call with index 2, at 2 s, uses it.
    TimerPtr timer;
    timer = TimeService::Interval(
        1.0f,
        [&](int i) {
            calls.push_back({i, world->time()});
            if (i == 2) timer->Stop();
        },
        false);
    Run(5.0f);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 0}, {1, 1}, {2, 2}}));
}

// ---------------------------------------------------------------- pause and resume

// A delay of 10 s paused after 3 s of play, resumed 20 s later; `extraWall` seconds of
// wall-clock time pass without frames before the pause (the pause counts the wall clock).
TEST_F(TimeServiceTest, PausedDelayResumesForWhatWasLeft) {
    enum class Before { Nothing, Stop, Kill };
    struct Case {
        const char* name;
        Before before;
        double extraWall;
        double firesAfterResume;  // < 0: never
    };
    // Pausing after 3 of 10 s leaves 7 s. Stop keeps the timer resumable with the same 7 s, while
    // Kill ends it for good. With 2 s of extra wall clock the pause counts 5 s as spent and leaves
    // 5.
    const Case cases[] = {
        {"pause and resume", Before::Nothing, 0.0, 7.0},
        {"stopped, then paused and resumed", Before::Stop, 0.0, 7.0},
        {"killed, then paused and resumed", Before::Kill, 0.0, -1.0},
        {"wall clock ran ahead of the game", Before::Nothing, 2.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TimerPtr timer = TimeService::Delay(10.0f, Record());
        Run(3.0f);
        if (c.before == Before::Stop) timer->Stop();
        if (c.before == Before::Kill) timer->Kill();
        clock->Advance(std::chrono::duration<double>(c.extraWall));
        timer->Pause();
        // Game time passes the original due time of 10 s here, so a delay that ignored the pause
        // would show up.
        Run(20.0f);
        EXPECT_TRUE(calls.empty());

        // Game time went on during the pause, so the wait is measured from here: resumed at 23 s,
        // a delay with 7 s left fires at about 30 s.
        const double resumedAt = world->time();
        timer->Resume();
        Run(15.0f);
        if (c.firesAfterResume < 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NEAR(calls[0].at - resumedAt, c.firesAfterResume, kFrame);
        }
    }
}

TEST_F(TimeServiceTest, KillAfterResumePreventsTheCallback) {
    TimerPtr timer = TimeService::Delay(10.0f, Record());
    Run(3.0f);
    timer->Pause();
    Run(20.0f);
    timer->Resume();
    Run(4.0f);
    // Resume started a new wait for the remaining 7 s, and 4 of them are over. The old handle must
    // be able to end that new wait too.
    timer->Kill();
    Run(10.0f);
    EXPECT_TRUE(calls.empty());
    timer->Pause().Resume();
    Run(10.0f);
    EXPECT_TRUE(calls.empty());
}

// Repeated or late pauses and resumes must not run the callback twice or early.
TEST_F(TimeServiceTest, PauseAndResumeCannotRepeatTheCallback) {
    struct Case {
        const char* name;
        std::function<void(TimeService::Timer&)> play;
        int calls;
    };
    const Case cases[] = {
        {"pause and resume after the callback",
         [this](TimeService::Timer& timer) {
             // The callback has already run at 10 s, so the later pause and resume must find
             // nothing left to start again.
             Run(12.0f);
             timer.Pause();
             Run(1.0f);
             timer.Resume();
         },
         1},
        {"resume twice",
         [this](TimeService::Timer& timer) {
             Run(3.0f);
             timer.Pause();
             Run(1.0f);
             timer.Resume();
             // A second wait started here would add a second call during the 30 s that follow.
             timer.Resume();
         },
         1},
        {"pause twice keeps the first remaining time",
         [this](TimeService::Timer& timer) {
             Run(3.0f);
             timer.Pause();
             Run(20.0f);
             timer.Pause();
             timer.Resume();
             // The first pause left 7 s, so nothing may fire within 6.5 s. Had the second pause
             // counted anew, after 23 s, the delay would have been used up.
             Run(6.5f);
             EXPECT_TRUE(calls.empty());
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        TimerPtr timer = TimeService::Delay(10.0f, Record());
        c.play(*timer);
        Run(30.0f);
        EXPECT_EQ(static_cast<int>(calls.size()), c.calls);
    }
}

TEST_F(TimeServiceTest, OnlyDelaysCanBePaused) {
    TimerPtr interval = TimeService::Interval(1.0f, Record(), true);
    TimerPtr skip = TimeService::SkipFrames(Record(), 8);
    TimerPtr wait = TimeService::WaitUntil([this] { return world->time() >= 1.0; }, Record());
    // Pause has no effect on these three kinds. Their logged values are all 0, so the order of two
    // calls in the same frame does not matter to the comparison below.
    for (const TimerPtr& t : {interval, skip, wait}) t->Pause();
    Run(3.0f);
    // Nothing paused: interval at 1, 2, 3, the wait at 1, the eighth frame at 2.
    EXPECT_EQ(calls, (std::vector<Call>{{0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 3}}));
}

TEST_F(TimeServiceTest, OnPauseReplacesThePauseHook) {
    TimerPtr timer = TimeService::Delay(2.0f, Record());
    int paused = 0;
    timer->OnPause([&] { ++paused; });
    // The new hook runs in place of the one that halts the delay, so the wait goes on to its end
    // at 2 s. Resume then has nothing to continue and must not add a second call.
    timer->Pause().Resume();
    Run(3.0f);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(calls.size(), 1u);  // the delay itself was not paused
}

TEST_F(TimeServiceTest, KillActsOnlyOnHandlesWithARoutine) {
    int paused = 0;
    TimeService::Timer idle;
    idle.OnPause([&] { ++paused; });
    idle.Kill();  // no routine: the hook stays
    idle.Pause();
    // The hook counted this pause, which shows that the Kill before it did not clear it.
    EXPECT_EQ(paused, 1);

    // A routine built and started by hand, then handed to its handle.
    auto timer = std::make_shared<TimeService::Timer>();
    // This handle is built from the started routine itself, so killing it must end that routine
    // although no factory made it.
    TimeService::Timer byHand(TimeService::instance()->StartCoroutine(
        TimeService::LateIntervalProcess(timer, 1.0f, Record())));
    // Exactly one period passes, giving the call at 1 s. The calls at 2, 3 and 4 s would follow
    // without the kill.
    Run(1.0f);
    byHand.Kill();
    Run(3.0f);
    EXPECT_EQ(calls, (std::vector<Call>{{0, 1}}));
}

// ---------------------------------------------------------------- every timer at once

TEST_F(TimeServiceTest, StopAllDelaysEndsEveryTimerAndHandlesStayUsable) {
    std::vector<TimerPtr> timers = {
        TimeService::Delay(1.0f, Record()),
        TimeService::Interval(0.5f, Record(), true),
        TimeService::LateInterval(0.75f, Record()),
        TimeService::WaitUntil([this] { return world->time() >= 2.0; }, Record()),
        TimeService::SkipFrames(Record(), 3),
    };
    // One frame sets the timers going without reaching a due time: the earliest is the interval at
    // 0.5 s.
    Frames(1, kFrame);
    TimeService::StopAllDelays();
    EXPECT_EQ(TimeService::instance()->RunningCoroutineCount(), 0);
    Run(5.0f);
    EXPECT_TRUE(calls.empty());
    for (const TimerPtr& t : timers) {
        // The routines behind these handles were ended by the service and not through the handles,
        // which must cope with that.
        t->Stop();
        t->Kill();
    }
    // Stopping all timers leaves the service itself running, so a new delay still works.
    TimeService::Delay(0.5f, Record());
    Run(1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

// ---------------------------------------------------------------- time scale

TEST_F(TimeServiceTest, DelaysCountScaledGameTime) {
    for (float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        TearDown();
        SetUp();
        world->SetTimeScale(scale);
        double firedAtRealTime = -1;
        // The delay counts game time, the log takes unscaled time. At scale 3 a frame of 0.25 s
        // advances the game by 0.75 s, so four frames make 3 s and the callback comes after 1 s of
        // real time.
        TimeService::Delay(3.0f, [&] { firedAtRealTime = world->unscaledTime(); });
        Run(5.0f);
        EXPECT_DOUBLE_EQ(firedAtRealTime, 3.0 / scale);
    }
}

// ---------------------------------------------------------------- the service object

TEST_F(TimeServiceTest, TimersOutliveScenesUntilTheLoadingSceneRenewsTheService) {
    struct Case {
        int scene;
        bool timersGoOn;
    };
    // Scene 1 leaves the service and its timers alone. Scene 0 builds a new service, and the old
    // one goes together with its timers.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.scene);
        TearDown();
        SetUp();
        // The Ref turns false once its object is destroyed, which tells a surviving service from a
        // replaced one.
        Ref<TimeService> old = TimeService::instance();
        TimeService::Delay(2.0f, Record());
        TimeService::Interval(1.0f, Record(), true);
        // Loads the scene before a timer is due, so the calls counted later were all made after
        // the load.
        Run(0.5f);
        ASSERT_TRUE(world->LoadScene(c.scene));
        EXPECT_EQ(static_cast<bool>(old), c.timersGoOn);
        ASSERT_NE(TimeService::instance(), nullptr);
        Run(3.0f);
        EXPECT_EQ(calls.size(), c.timersGoOn ? 4u : 0u);  // interval 1, 2, 3 and the delay
        // The service in place runs new timers.
        calls.clear();
        TimeService::Delay(1.0f, Record());
        Run(1.0f);
        // The new delay gives one call. If the old interval survived, its call at 4 s falls into
        // the same second and makes two.
        EXPECT_EQ(calls.size(), c.timersGoOn ? 2u : 1u);
    }
}

TEST_F(TimeServiceTest, WithoutServiceTimersReportAndNeverRun) {
    rig::Object::DestroyImmediate(TimeService::instance()->gameObject());
    // Drops earlier messages, so the count below covers just the two factory calls, one error for
    // each.
    logs->Clear();
    TimerPtr timer = TimeService::Delay(0.5f, Record());
    // Skipping 0 frames normally calls back at once, inside the factory. Without a service even
    // that call must not happen.
    TimerPtr frames = TimeService::SkipFrames(Record(), 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(logs->Count(rig::LogType::Error), 2);
    EXPECT_TRUE(logs->Contains("[TimeService] No timer service is running"));
    Run(2.0f);
    EXPECT_TRUE(calls.empty());
    // The factories still return handles when no service exists, so callers can use them without a
    // null check.
    timer->Pause().Resume();
    timer->Stop();
    timer->Kill();
    TimeService::StopAllDelays();
    EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

class TimeServiceOwnedStateTest : public TimeServiceTest {};

TEST_F(TimeServiceOwnedStateTest, WaitUntilConditionOwningStateFiresOnceAndIsReleased) {
    // The condition holds its own copy of this pointer, so the use count tells whether the service
    // still keeps the condition.
    auto open = std::make_shared<bool>(false);
    int fired = 0;
    TimeService::WaitUntil([open] { return *open; }, [&fired] { ++fired; });
    // Shorter than a frame, yet the second run below has to yield at least one, or the opened
    // condition would not be noticed.
    Run(0.1f);
    EXPECT_EQ(fired, 0);
    *open = true;
    Run(0.1f);
    EXPECT_EQ(fired, 1);
    // Only the copy in this test is left, so the finished wait has let go of its condition and
    // whatever it owned.
    EXPECT_EQ(open.use_count(), 1);
}

}  // namespace
