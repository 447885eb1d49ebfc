/*
 * Keeps a mutex-guarded list of named reset hooks, which OnReset appends to and Reset runs from a
 * copy, with the mutex released so that a hook can call OnReset without deadlock.
 */
#include "engine/ProcessState.h"

#include <mutex>
#include <utility>

namespace rig {
namespace {

struct Hook {
    std::string owner;
    std::function<void()> reset;
};

struct Hooks {
    std::mutex m;
    std::vector<Hook> list;
};

// Built on first call, so OnReset works from other files' static initialisers whatever order they
// run in.
Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

bool ProcessState::OnReset(std::string owner, std::function<void()> reset) {
    auto& h = hooks();
    std::lock_guard lock(h.m);
    h.list.push_back({std::move(owner), std::move(reset)});
    return true;
}

void ProcessState::Reset() {
    std::vector<Hook> list;
    {
        auto& h = hooks();
        std::lock_guard lock(h.m);
        list = h.list;  // a hook may register another
    }
    for (auto& hook : list) hook.reset();
}

std::vector<std::string> ProcessState::Owners() {
    auto& h = hooks();
    std::lock_guard lock(h.m);
    std::vector<std::string> out;
    for (auto& hook : h.list) out.push_back(hook.owner);
    return out;
}

}  // namespace rig
