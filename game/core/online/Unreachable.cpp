/*
 * Keeps the names of the services already reported as missing, so that each is logged once until
 * the process state is reset.
 */
#include "game/core/online/Unreachable.h"

#include <set>

#include "engine/Log.h"
#include "engine/ProcessState.h"

namespace Unreachable {
namespace {

std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

const bool kReset = rig::ProcessState::OnReset("Online.Unreachable", [] { Reported().clear(); });

}  // namespace

bool ReportOnce(const std::string& service, const std::string& why, const std::string& fallback) {
    (void)kReset;
    // insert answers false in second for a name already in the set.
    if (!Reported().insert(service).second) return false;
    rig::Debug::Log(service + " cannot be reached (" + why + "); the game goes on with " +
                    fallback);
    return true;
}

}  // namespace Unreachable
