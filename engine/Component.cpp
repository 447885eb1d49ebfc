/*
 * Gives components access to their game object's data and passes enable changes and coroutine
 * calls on to the current World. A component without an object answers with null, empty or false
 * values.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace rig {

// Copies only the base state and the two type functions: the copy starts with no object, not awake
// and in no World list.
Component::Component(const Component& o) : Object(o), cloneFn_(o.cloneFn_), remapFn_(o.remapFn_) {}
Component::~Component() = default;

Transform* Component::transform() const {
    return go_ ? go_->transform() : nullptr;
}
const std::string& Component::name() const {
    static const std::string empty;
    return go_ ? go_->name() : empty;
}
const std::string& Component::tag() const {
    static const std::string empty;
    return go_ ? go_->tag() : empty;
}
bool Component::CompareTag(const std::string& t) const {
    return go_ && go_->CompareTag(t);
}
std::string Component::DebugName() const {
    return go_ ? go_->name() : "Component";
}

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again must not notify the World twice.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject()) World::Current().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

MonoBehaviour::~MonoBehaviour() = default;

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError(
            "Coroutine couldn't be started because the game object '" + name() + "' is inactive!",
            this);
        return {};
    }
    return World::Current().StartRoutine(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& c) {
    auto s = c.state();
    // A handle to another component's routine is ignored.
    if (s && s->owner == this) World::Current().StopRoutine(s);
}

void MonoBehaviour::StopAllCoroutines() {
    // Looping over a copy keeps the iteration valid if stopping a routine changes routines_.
    auto copy = routines_;
    for (auto& s : copy) World::Current().StopRoutine(s);
}

int MonoBehaviour::RunningCoroutineCount() const {
    int n = 0;
    for (auto& s : routines_)
        if (s->kind != RoutineState::Kind::Done) ++n;
    return n;
}

}  // namespace rig
