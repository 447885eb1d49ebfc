#include "engine/Clock.h"

#include <mutex>

namespace rig {
namespace {
// Read from logging threads too, so the slot is guarded.
std::mutex g_mutex;
std::shared_ptr<IClock>& Slot() {
    static std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    return clock;
}
std::shared_ptr<IClock> Get() {
    std::lock_guard lock(g_mutex);
    return Slot();
}
}  // namespace

WallTime Clock::Now() {
    return Get()->Now();
}
void Clock::Set(std::shared_ptr<IClock> clock) {
    std::lock_guard lock(g_mutex);
    Slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}
IClock& Clock::Current() {
    return *Get();
}

}  // namespace rig
