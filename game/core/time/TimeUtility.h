#pragma once
// The one-shot network time for features that need a trusted "now" once (the daily
// reward): the trusted-time server's answer plus InternetTimeDaysOffset days.

#include <functional>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Object.h"

class TimeUtility : public rig::MonoBehaviour {
public:
    static TimeUtility* Instance() { return instance.get(); }

    // Days added to every network time (settable on the scene object).
    int InternetTimeDaysOffset = 0;

    // The action gets the network time plus the registered instance's offset; on failure
    // (or with no instance) it is never called.
    static void GetNetworkTime(std::function<void(rig::DateTime)> action);

    void Awake() override;

private:
    static inline rig::Ref<TimeUtility> instance;
};
