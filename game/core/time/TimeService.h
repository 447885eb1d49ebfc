#pragma once
// The timer service: all deferred and periodic work of the game (delays,
// endless or counted intervals, waits for a condition, frame skips) runs as a routine on
// the timer service's persistent object, so timers outlive the scene that started them
// and end when they finish, are stopped, or the service object is replaced (entering
// the loading scene again).
//
//   auto timer = TimeService::Delay(2.0f, [] { ... });  // seconds of scaled game time
//   timer->Kill();                                       // it never runs
//
// Every factory starts its routine at once: its first step (up to the first wait) runs
// inside the call. Waits count the engine's scaled game time; the pause arithmetic of a
// delay alone uses the wall clock (rig::Clock). The factories use the registered
// service and never create one. Main thread only; a callback may start or stop timers,
// its own included.

#include <functional>
#include <memory>
#include <utility>

#include "engine/Routine.h"
#include "game/core/base/Service.h"

class TimeService : public Service<TimeService> {
public:
    static constexpr const char* kTypeName = "TimeService";

    // The handle of one timer, owned by whoever keeps it. It stays valid after its
    // routine has ended; Stop and Kill on it then do nothing harmful.
    class Timer {
    public:
        Timer() = default;
        // A handle for a routine already running on the timer service.
        explicit Timer(rig::Coroutine routine) { SetCoroutine(std::move(routine)); }

        // Stops the routine on the registered timer service; the pause hooks stay.
        void Stop();
        // Stops the routine (when a timer service is registered) and clears both hooks,
        // so later Pause and Resume do nothing. A handle without a routine is unchanged.
        void Kill();
        static void Kill(const std::shared_ptr<Timer>& timer);
        // Runs the pause hook (delays only): the delay stops and remembers what is left.
        Timer& Pause();
        // Runs the resume hook: the delay starts again for the seconds that were left.
        Timer& Resume();
        // Replaces the pause hook.
        void OnPause(std::function<void()> onPauseHook);

        void SetCoroutine(rig::Coroutine routine);
        rig::Coroutine GetTimer() const { return timer; }

    private:
        friend class TimeService;
        rig::Coroutine timer;
        bool hasTimer = false;
        std::function<void()> onPause;
        std::function<void()> onPauseResume;
    };
    using TimerPtr = std::shared_ptr<Timer>;

    // Runs onTimerComplete once after `time` seconds (never inside the call, also for 0).
    static TimerPtr Delay(float time, std::function<void()> onTimerComplete);
    // Runs onInterval every `time` seconds, the first one interval after the call.
    static TimerPtr LateInterval(float time, std::function<void()> onInterval);
    // Runs onInterval every `time` seconds for ever; with onStart false also once at once.
    static TimerPtr Interval(float time, std::function<void()> onInterval, bool onStart);
    // As above with the call's index: onStart false gives 1 (at once), 1, 2, 3, ...;
    // onStart true gives 1, 2, 3, ... starting one interval after the call.
    static TimerPtr Interval(float time, std::function<void(int)> onInterval, bool onStart);
    // The counted form: goes on while the index is at most `iterations`.
    static TimerPtr Interval(float time, int iterations, std::function<void(int)> onInterval,
                             bool onStart);
    // Asks condition once per frame and runs onUntil once when it first holds.
    static TimerPtr WaitUntil(std::function<bool()> condition, std::function<void()> onUntil);
    // Runs afterFrames on the framesCount-th frame after the call (inside it for <= 0).
    static TimerPtr SkipFrames(std::function<void()> afterFrames, int framesCount);
    // Stops every routine of the timer service: every running timer of every feature.
    // The handles are not told.
    static void StopAllDelays();

    // The routines behind the factories, for the given handle.
    static rig::Routine TimerProcess(TimerPtr timer, float time,
                                     std::function<void()> onTimerComplete);
    static rig::Routine LateIntervalProcess(TimerPtr timer, float time,
                                            std::function<void()> onInterval);
    static rig::Routine IntervalProcess(TimerPtr timer, float time,
                                        std::function<void(int)> onInterval, bool onStart);
    static rig::Routine IntervalProcess(TimerPtr timer, float time, int iterations,
                                        std::function<void(int)> onInterval, bool onStart);
    static rig::Routine WaitUntilProcess(TimerPtr timer, std::function<bool()> condition,
                                         std::function<void()> onUntil);
    static rig::Routine SkipFrames(TimerPtr timer, std::function<void()> afterFrames,
                                   int framesCount);

    // The timer service has no start-up work of its own.
    void Execute() override {}

private:
    // Starts the routine for the handle on the registered service.
    static void Start(const TimerPtr& timer, rig::Routine routine);
    static void InstallPauseHook(const TimerPtr& timer, float time,
                                 std::function<void()> onTimerComplete);
};
