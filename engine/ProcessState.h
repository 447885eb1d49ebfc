#pragma once
// Process-wide state: the statics that outlive a World (switches, caches, the current
// service of an interface). Each owner registers, once, a hook that puts its state back
// as a fresh process has it; Reset runs every hook. The test fixture (WorldTest) runs it
// around each test, so a new static that registers here cannot leak between tests.
//
//   const bool kReset = rig::ProcessState::OnReset("TrustedClock", &TrustedClock::ResetState);
//
// in the owner's source file (or as an inline variable in a header-only owner's header).

#include <functional>
#include <string>
#include <vector>

namespace rig {

class ProcessState {
public:
    // Adds a reset hook under the owner's name. Returns true, to initialise a constant.
    static bool OnReset(std::string owner, std::function<void()> reset);
    // Runs every hook, in the order they were added.
    static void Reset();
    // The owners that registered, in order.
    static std::vector<std::string> Owners();
};

}  // namespace rig
