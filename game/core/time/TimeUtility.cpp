/*
 * Runs a network time request on the single registered instance and adds that instance's day
 * offset before calling the action.
 */
#include "game/core/time/TimeUtility.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/core/time/NetworkTime.h"

void TimeUtility::GetNetworkTime(std::function<void(rig::DateTime)> action) {
    TimeUtility* self = Instance();
    if (!self) {
        rig::Debug::LogError("[TimeUtility] No time utility is registered for a network time");
        return;
    }
    NetworkTime time;
    // The request takes time, so a Ref is kept: if the instance is destroyed meanwhile, get
    // returns null and the action is skipped.
    rig::Ref<TimeUtility> owner(self);
    self->StartCoroutine(time.GetNetworkTime([owner, action](rig::DateTime t) {
        TimeUtility* u = owner.get();
        if (!u || !action) return;
        action(t.AddDays(u->InternetTimeDaysOffset));
    }));
}

void TimeUtility::Awake() {
    if (instance && instance.get() != this) {
        rig::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    rig::Object::DontDestroyOnLoad(gameObject());
}
