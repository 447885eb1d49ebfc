#pragma once
// The trusted clock: set from the trusted-time server's answer (see NetworkTime.h) and
// advanced by one second per real second in between. Its routines run on the component
// that hosts it (the database component of the loading scene, which survives scene loads).
//
// The refresher asks the server again 45 seconds (timer service) after each successful
// answer. A failed request or an unreadable answer ends the polling for the rest of the
// run; the clock keeps ticking from its last value.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Object.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"

class TrustedClock {
public:
    // The clock's value (zero until the first answer).
    static rig::DateTime GetNetworkDateTime() { return networkDateTime; }
    // An answer has arrived at least once.
    static bool NetworkTimeLoaded() { return loaded; }
    // The one-second ticker is running.
    static bool TimeHandlerStarted() { return handlerStarted; }

    // Starts the refresher on the host: load now, and again 45 s after each success.
    static void NetworkTimeLoader(rig::MonoBehaviour* host);
    // Asks each address in turn; the first readable answer sets the clock, starts the
    // ticker and calls onComplete. Errors are logged; when every address failed (or an
    // answer could not be read) onComplete is not called.
    static rig::Routine LoadNetworkTime(rig::MonoBehaviour* host, std::function<void()> onComplete);
    // The ticker: once started it runs for good; later calls end at once.
    static rig::Routine TimeHandler(rig::DateTime dateTime);

    // The time-server addresses, in the order they are tried.
    static std::vector<std::string> Addresses();

    // Forgets the clock and its ticker (a fresh run).
    static void ResetState();

private:
    static inline rig::DateTime networkDateTime;
    static inline bool loaded = false;
    static inline bool handlerStarted = false;
    // Bumped by ResetState, so a ticker of an earlier run stops touching the clock.
    static inline int generation = 0;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("TrustedClock", &ResetState);
};
