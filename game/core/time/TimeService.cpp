/*
 * Turns delays, intervals, condition waits and frame skips into routines on the registered service
 * and hands back a Timer that controls them. Each factory makes the handle first, passes it to its
 * routine and lets Start join the two. Stopping goes through the registered service, so without
 * one nothing is stopped. Pausing works through hooks stored in the handle; the delay routine
 * installs them, the other routines do not, so Pause alone does not halt those.
 */
#include "game/core/time/TimeService.h"

#include <chrono>
#include <utility>

#include "engine/Clock.h"
#include "engine/Log.h"

// ---------------------------------------------------------------- handle

void TimeService::Timer::Stop() {
    // The hooks are left in place because the pause hook itself calls Stop and then stores what
    // Resume needs.
    if (TimeService* service = TimeService::instance()) service->StopCoroutine(timer);
}

void TimeService::Timer::Kill() {
    if (!hasTimer) return;
    if (TimeService* service = TimeService::instance()) service->StopCoroutine(timer);
    // Without the hooks a killed delay cannot be brought back by Resume, even if it was paused
    // when killed.
    onPause = nullptr;
    onPauseResume = nullptr;
}

void TimeService::Timer::Kill(const std::shared_ptr<Timer>& timer) {
    if (timer) timer->Kill();
}

TimeService::Timer& TimeService::Timer::Pause() {
    if (onPause) {
        auto hook = onPause;  // the hook may replace itself
        hook();
    }
    return *this;
}

TimeService::Timer& TimeService::Timer::Resume() {
    if (onPauseResume) {
        // The resume hook clears onPauseResume while it runs, so a copy is called; otherwise the
        // closure would destroy its own captured values before using them.
        auto hook = onPauseResume;
        hook();
    }
    return *this;
}

void TimeService::Timer::OnPause(std::function<void()> onPauseHook) {
    // A hook set here displaces the one that stops a delay and stores its remaining time;
    // restarting a paused delay puts the built-in one back.
    onPause = std::move(onPauseHook);
}

void TimeService::Timer::SetCoroutine(rig::Coroutine routine) {
    timer = std::move(routine);
    hasTimer = true;
}

// ---------------------------------------------------------------- factories

void TimeService::Start(const TimerPtr& timer, rig::Routine routine) {
    // With no service the caller still gets a non-null handle, but hasTimer stays false and Kill
    // returns at once.
    TimeService* service = instance();
    if (!service) {
        rig::Debug::LogError("[" + TypeName() +
                             "] No timer service is running: the timer was not started");
        return;
    }
    // The engine hands out a routine's handle once its first step has run; from the
    // moment the factory returns the handle refers to its routine.
    timer->SetCoroutine(service->StartCoroutine(std::move(routine)));
}

TimeService::TimerPtr TimeService::Delay(float time, std::function<void()> onTimerComplete) {
    auto timer = std::make_shared<Timer>();
    Start(timer, TimerProcess(timer, time, std::move(onTimerComplete)));
    return timer;
}

TimeService::TimerPtr TimeService::LateInterval(float time, std::function<void()> onInterval) {
    auto timer = std::make_shared<Timer>();
    Start(timer, LateIntervalProcess(timer, time, std::move(onInterval)));
    return timer;
}

TimeService::TimerPtr TimeService::Interval(float time, std::function<void()> onInterval,
                                            bool onStart) {
    std::function<void(int)> counted;
    // An empty callback stays empty: wrapped in the lambda it would pass the later null tests and
    // throw when called.
    if (onInterval) counted = [action = std::move(onInterval)](int) { action(); };
    return Interval(time, std::move(counted), onStart);
}

TimeService::TimerPtr TimeService::Interval(float time, std::function<void(int)> onInterval,
                                            bool onStart) {
    auto timer = std::make_shared<Timer>();
    Start(timer, IntervalProcess(timer, time, std::move(onInterval), onStart));
    return timer;
}

TimeService::TimerPtr TimeService::Interval(float time, int iterations,
                                            std::function<void(int)> onInterval, bool onStart) {
    auto timer = std::make_shared<Timer>();
    Start(timer, IntervalProcess(timer, time, iterations, std::move(onInterval), onStart));
    return timer;
}

TimeService::TimerPtr TimeService::WaitUntil(std::function<bool()> condition,
                                             std::function<void()> onUntil) {
    auto timer = std::make_shared<Timer>();
    Start(timer, WaitUntilProcess(timer, std::move(condition), std::move(onUntil)));
    return timer;
}

TimeService::TimerPtr TimeService::SkipFrames(std::function<void()> afterFrames, int framesCount) {
    auto timer = std::make_shared<Timer>();
    Start(timer, SkipFrames(timer, std::move(afterFrames), framesCount));
    return timer;
}

void TimeService::StopAllDelays() {
    // A delay that is paused at this moment has no running routine, so its resume hook survives
    // and can still start it again.
    if (TimeService* service = instance()) service->StopAllCoroutines();
}

// ---------------------------------------------------------------- pause of a delay

void TimeService::InstallPauseHook(const TimerPtr& timer, float time,
                                   std::function<void()> onTimerComplete) {
    // Each start takes a new reading, so repeated pauses add up: a 10 second delay paused after 4
    // leaves 6, and paused again 2 seconds after its resume leaves 4.
    const rig::WallTime start = rig::Clock::Now();
    // The hook lives inside the Timer, so a shared pointer here would make the Timer keep itself
    // alive until the hook was cleared.
    std::weak_ptr<Timer> weak = timer;
    timer->onPause = [weak, time, start, action = std::move(onTimerComplete)] {
        TimerPtr self = weak.lock();
        // Paused already: the remaining time was noted when the delay stopped.
        if (!self || self->onPauseResume) return;
        self->Stop();
        const double elapsed = std::chrono::duration<double>(rig::Clock::Now() - start).count();
        const float remaining = static_cast<float>(static_cast<double>(time) - elapsed);
        self->onPauseResume = [weak, remaining, action] {
            TimerPtr resumed = weak.lock();
            if (!resumed) return;
            // One resume per pause: a second Resume would start a second wait.
            resumed->onPauseResume = nullptr;
            Start(resumed, TimerProcess(resumed, remaining, action));
        };
    };
}

// ---------------------------------------------------------------- routines

rig::Routine TimeService::TimerProcess(TimerPtr timer, float time,
                                       std::function<void()> onTimerComplete) {
    if (timer) InstallPauseHook(timer, time, onTimerComplete);
    co_await rig::Wait{time};
    // Once the delay has run out there is nothing left to pause or resume.
    if (timer) {
        timer->onPause = nullptr;
        timer->onPauseResume = nullptr;
    }
    if (onTimerComplete) onTimerComplete();
}

rig::Routine TimeService::LateIntervalProcess(TimerPtr timer, float time,
                                              std::function<void()> onInterval) {
    (void)timer;
    while (true) {
        co_await rig::Wait{time};
        if (onInterval) onInterval();
    }
}

rig::Routine TimeService::IntervalProcess(TimerPtr timer, float time,
                                          std::function<void(int)> onInterval, bool onStart) {
    (void)timer;
    int i = 1;
    // The index does not move after this immediate call, so 1 is given twice, the second time
    // after the first wait.
    if (!onStart && onInterval) onInterval(i);
    co_await rig::Wait{time};
    while (true) {
        if (onInterval) onInterval(i);
        ++i;
        co_await rig::Wait{time};
    }
}

rig::Routine TimeService::IntervalProcess(TimerPtr timer, float time, int iterations,
                                          std::function<void(int)> onInterval, bool onStart) {
    (void)timer;
    if (iterations < 0) co_return;
    int i = 1;
    if (!onStart) {
        if (onInterval) onInterval(i);
    } else if (i > iterations) {
        co_return;
    }
    co_await rig::Wait{time};
    while (true) {
        if (onInterval) onInterval(i);
        ++i;
        // The test comes before the wait, so the routine ends right after its last call. With
        // iterations 3 and onStart true the calls are 1, 2, 3; with onStart false they are 1, 1,
        // 2, 3.
        if (i > iterations) co_return;
        co_await rig::Wait{time};
    }
}

rig::Routine TimeService::WaitUntilProcess(TimerPtr timer, std::function<bool()> condition,
                                           std::function<void()> onUntil) {
    (void)timer;
    rig::WaitUntil until{std::move(condition)};  // named: see WaitUntil
    co_await until;
    if (onUntil) onUntil();
}

rig::Routine TimeService::SkipFrames(TimerPtr timer, std::function<void()> afterFrames,
                                     int framesCount) {
    (void)timer;
    int i = 0;
    // For a count of 2 the routine resumes on two later frames and runs the callback on the
    // second; for 0 it does not wait.
    while (i < framesCount) {
        co_await rig::NextFrame{};
        ++i;
    }
    if (afterFrames) afterFrames();
}
