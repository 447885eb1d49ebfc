#pragma once
// DailyReward: which of the five daily rewards comes next and when the last one was collected
// (trusted time, as date text). The player record holds none until the daily reward's first
// check makes one.

#include <functional>
#include <string>

#include "engine/DateTime.h"

namespace Caseworks::Data {

class DailyReward {
public:
    int activeStep = 0;
    std::string lastCollectTime = "0001-01-01T00:00:00";

    static constexpr int kRewards = 5;

    // True when `now` is at least one whole day after the last collection; an unreadable
    // stored time counts as long ago.
    bool AvailableToCollect(const rig::DateTime& now) const {
        rig::DateTime last;
        if (!rig::DateTime::TryParse(lastCollectTime, last)) return true;
        return (now - last).TotalDays() >= 1.0;
    }
    // Stamps the collection at `now` and moves to the next reward, back to the first after
    // the last.
    void Collect(const rig::DateTime& now) {
        lastCollectTime = Stamp(now);
        activeStep = activeStep + 1 >= kRewards || activeStep < 0 ? 0 : activeStep + 1;
    }
    static std::string Stamp(const rig::DateTime& time) {
        return time.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK");
    }

    template <class V>
    void Fields(V& v) {
        v("activeStep", activeStep);
        v("lastCollectTime", lastCollectTime);
    }
};

// The daily reward's start, armed by the start-up sequence once the main scene is active. The
// daily-reward screen sets it (a hook: the screen is in the orders, above the records); until
// then nothing happens.
class DailyRewardController {
public:
    static inline std::function<void()> initialize;
    static void Initialize() {
        if (initialize) initialize();
    }
};

}  // namespace Caseworks::Data
