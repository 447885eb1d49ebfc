/*
 * Keeps one static time that is set from the device and then moved on by a routine, one second for
 * each real second.
 */
#include "game/core/time/ServerTime.h"

#include "game/core/time/TimeService.h"

std::string ServerTime::ToTimeString(const rig::DateTime& value) {
    return value.ToString("yyyy-MM-ddTHH:mm:ss.fffffffK");
}

bool ServerTime::CheckDayPassed(const rig::DateTime& from, int days) {
    // Going from 23:59 on one date to 00:01 on the next counts as 1 day.
    return (_now.Date() - from.Date()).Days() >= days;
}

void ServerTime::Initialize(std::function<void(bool)> onInitialize) {
    if (IsInitialized) {
        if (onInitialize) onInitialize(true);
        return;
    }
    auto timeout = TimeService::Delay(6.0f, [onInitialize] {
        if (onInitialize) onInitialize(false);
    });
    _now = rig::DateTime::Now();
    IsInitialized = true;
    if (timeout) timeout->Stop();
    if (!ticking) {
        ticking = true;
        StartCoroutine(Tick());
    }
    // IsInitialized is now true, so this second call takes the early branch and reports success
    // once.
    Initialize(std::move(onInitialize));
}

void ServerTime::Execute() {
    Initialize([](bool) {});
}

void ServerTime::OnApplicationFocus(bool focus) {
    if (focus) _now = rig::DateTime::Now();
}

rig::Routine ServerTime::Tick() {
    while (true) {
        co_await rig::WaitRealtime{1.0f};
        _now = _now.AddSeconds(1);
    }
}
