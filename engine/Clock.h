#pragma once
// The wall clock, injectable. Nothing in the game reads the system clock directly:
// it asks Clock::Now(), which tests replace with a ManualClock.

#include <chrono>
#include <memory>

namespace rig {

using WallTime = std::chrono::system_clock::time_point;

class IClock {
public:
    virtual ~IClock() = default;
    virtual WallTime Now() const = 0;
};

class SystemClock final : public IClock {
public:
    WallTime Now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock final : public IClock {
public:
    explicit ManualClock(WallTime start = WallTime{std::chrono::seconds{1767225600}})  // 2026-01-01
        : now_(start) {}
    WallTime Now() const override { return now_; }
    void Set(WallTime t) { now_ = t; }
    void Advance(std::chrono::duration<double> d) {
        now_ += std::chrono::duration_cast<WallTime::duration>(d);
    }

private:
    WallTime now_;
};

class Clock {
public:
    static WallTime Now();
    // Replaces the clock; nullptr restores the system clock.
    static void Set(std::shared_ptr<IClock> clock);
    static IClock& Current();
};

}  // namespace rig
