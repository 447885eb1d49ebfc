#pragma once
// Routines: C++20 coroutines owned by a MonoBehaviour and resumed by the frame loop.
//
//   rig::Routine Blink(Image* img) {
//       while (true) {
//           img->SetEnabled(!img->enabled());
//           co_await rig::Wait{0.5f};   // scaled game time
//       }
//   }
//   StartCoroutine(Blink(image));
//
// The first step runs inside StartCoroutine, up to the first co_await. Waiting
// routines resume after the components' Update. Deactivating or destroying the owner
// ends them for good. `co_await OtherRoutine()` runs a nested routine to its end.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace rig {

class MonoBehaviour;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr exception;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine from another routine runs it nested, on the same owner.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Seconds of scaled game time.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Seconds of unscaled real time.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Resumes on the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Resumes at the end of this frame (after rendering), or the next one when already there.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Asks the predicate once a frame, after Update; resumes when it holds.
// g++ 12 destroys temporaries of a co_await expression twice, so a predicate that owns
// anything (captures a shared_ptr, a string, a moved std::function) must be awaited
// through a named awaiter:  rig::WaitUntil until{pred}; co_await until;
// Predicates that capture only references or plain values may be written inline.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// The handle of a started routine.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    bool valid() const { return !state_.expired(); }
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const Coroutine& o) const { return state_.lock() == o.state_.lock(); }
    std::shared_ptr<RoutineState> state() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace rig
