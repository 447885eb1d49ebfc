#pragma once
// DailyReward: which of the five daily rewards comes next and when the last one was collected
// (trusted time, as date text). The player record holds none until the daily reward's first
// check makes one.

#include <functional>
#include <string>

namespace Caseworks::Data {

class DailyReward {
public:
    int activeStep = 0;
    std::string lastCollectTime = "0001-01-01T00:00:00";

    template <class V>
    void Fields(V& v) {
        v("activeStep", activeStep);
        v("lastCollectTime", lastCollectTime);
    }
};

// The daily reward's start, armed by the start-up sequence once the main scene is active. The
// daily-reward screen sets it; until then nothing happens.
class DailyRewardController {
public:
    static inline std::function<void()> initialize;
    static void Initialize() {
        if (initialize) initialize();
    }
};

}  // namespace Caseworks::Data
