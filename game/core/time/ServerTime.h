#pragma once
// The service clock: starts from the device's local time, advances by one second per
// real second (whatever the game's time scale) and is reset to the device's time each
// time the application regains focus.

#include <functional>
#include <string>

#include "engine/DateTime.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "game/core/base/Service.h"

class ServerTime : public Service<ServerTime> {
public:
    static constexpr const char* kTypeName = "ServerTime";

    static rig::DateTime Now() { return _now; }
    // Forgets the time (as a fresh process has it).
    static void ResetState() { _now = rig::DateTime(); }
    // Now as "yyyy-MM-ddTHH:mm:ss.fffffffK" (seven fraction digits, the zone's offset).
    static std::string TimeString() { return ToTimeString(_now); }
    static std::string ToTimeString(const rig::DateTime& value);
    // Whether at least `days` calendar days lie between from's date and Now's date (the
    // time of day does not count).
    static bool CheckDayPassed(const rig::DateTime& from, int days = 1);

    // Reads the device's time (once per service) and starts the ticking; calls
    // onInitialize(true) before returning.
    void Initialize(std::function<void(bool)> onInitialize);
    void Execute() override;
    void OnApplicationFocus(bool focus) override;

private:
    rig::Routine Tick();

    static inline rig::DateTime _now;
    bool IsInitialized = false;
    bool ticking = false;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("ServerTime", &ResetState);
};
