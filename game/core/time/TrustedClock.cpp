/*
 * Keeps one shared clock going through a chain of routines and timers. The loader starts a request
 * routine; its success sets the clock, starts the ticker and runs a callback that schedules the
 * next load. That callback is the only link that continues the chain, so a load that ends without
 * it is the last one. The clock, its flags and the run counter are static, so hosts share them.
 */
#include "game/core/time/TrustedClock.h"

#include "engine/Log.h"
#include "game/core/time/NetworkTime.h"
#include "game/core/time/TimeService.h"
#include "services/Http.h"

std::vector<std::string> TrustedClock::Addresses() {
    return {NetworkTime::Address()};
}

void TrustedClock::NetworkTimeLoader(rig::MonoBehaviour* host) {
    if (!host) return;
    rig::Ref<rig::MonoBehaviour> owner(host);
    host->StartCoroutine(LoadNetworkTime(host, [owner] {
        // Without a TimeService instance no timer is set, and the chain ends here.
        if (!TimeService::GetInstance()) return;
        TimeService::Delay(45.0f, [owner] {
            if (rig::MonoBehaviour* h = owner.get()) NetworkTimeLoader(h);
        });
    }));
}

rig::Routine TrustedClock::LoadNetworkTime(rig::MonoBehaviour* host,
                                           std::function<void()> onComplete) {
    rig::Ref<rig::MonoBehaviour> owner(host);
    for (const std::string& address : Addresses()) {
        auto op = rig::Http::Get(address, {});
        rig::WaitUntil answered{[op] { return op->isDone(); }};
        co_await answered;
        // A failed request moves on to the next address, while an answer that cannot be parsed
        // ends the whole routine.
        if (!op->response().ok()) {
            rig::Debug::Log(op->response().error);
            continue;
        }
        rig::DateTime time;
        std::string error;
        if (!NetworkTime::ParseAnswer(op->response().text(), time, error)) {
            rig::Debug::LogError(error);
            co_return;
        }
        networkDateTime = time;
        // Once the ticker runs, this new routine ends at once, so the assignment above is what
        // corrects the clock on later answers.
        if (rig::MonoBehaviour* h = owner.get()) h->StartCoroutine(TimeHandler(time));
        loaded = true;
        if (onComplete) onComplete();
        co_return;
    }
}

rig::Routine TrustedClock::TimeHandler(rig::DateTime dateTime) {
    if (handlerStarted) co_return;
    handlerStarted = true;
    // The ticker remembers its run number. If it started at 0 and ResetState makes the counter 1,
    // it leaves the loop at its next wake, while a new ticker may already have started.
    const int run = generation;
    networkDateTime = dateTime;
    while (run == generation) {
        networkDateTime = networkDateTime.AddSeconds(1);
        co_await rig::WaitRealtime{1.0f};
    }
}

void TrustedClock::ResetState() {
    networkDateTime = rig::DateTime();
    loaded = false;
    handlerStarted = false;
    ++generation;
}
