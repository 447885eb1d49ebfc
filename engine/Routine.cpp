/*
 * Ties the awaitable types to the World that schedules them. Each timed awaiter notes on the
 * waiting routine's state what it waits for, while awaiting a Routine hands its coroutine frame to
 * RunNested. A Routine owns its frame until Release gives it up.
 */
#include "engine/Routine.h"

#include "engine/World.h"

namespace rig {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    Handle child = Release();
    // A parent without state is not known to a World, so the child cannot be scheduled. Its frame,
    // already released, is destroyed here, and returning false lets the parent go on at once.
    if (!ps) {
        child.destroy();
        return false;
    }
    // Runs the child's first step now; suspends the parent only if the child waits.
    return World::Current().RunNested(ps, child) != nullptr;
}

namespace {
RoutineState* StateOf(Routine::Handle h) {
    return h.promise().state;
}
}  // namespace

void Wait::await_suspend(Routine::Handle h) const {
    World::Current().SetRoutineWait(StateOf(h), RoutineState::Kind::Scaled, seconds);
}
void WaitRealtime::await_suspend(Routine::Handle h) const {
    World::Current().SetRoutineWait(StateOf(h), RoutineState::Kind::Realtime, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    World::Current().SetRoutineWait(StateOf(h), RoutineState::Kind::Frame, 0);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    World::Current().SetRoutineWait(StateOf(h), RoutineState::Kind::EndOfFrame, 0);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    World::Current().SetRoutineWait(StateOf(h), RoutineState::Kind::Until, 0, predicate);
}

bool Coroutine::IsRunning() const {
    auto s = state_.lock();
    return s && s->kind != RoutineState::Kind::Done;
}

}  // namespace rig
