#include "engine/Clock.h"

namespace rig {
namespace {
std::shared_ptr<IClock>& Slot() {
    static std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    return clock;
}
}  // namespace

WallTime Clock::Now() {
    return Slot()->Now();
}
void Clock::Set(std::shared_ptr<IClock> clock) {
    Slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}
IClock& Clock::Current() {
    return *Slot();
}

}  // namespace rig
