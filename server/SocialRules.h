#pragma once
// The checks of the friends feature's writes that look further than one node: a dialog text's
// length, and the friend-trade settlement, which may rewrite the offering player's inventory
// only as the exact swap of a pending offer that the same update removes (and the accepting
// player's own inventory with it). Rules.cpp adds them to its checks by name.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/Rules.h"

namespace rig::server {

// The longest text of a dialog message, in bytes.
inline constexpr size_t kMaxDialogTextBytes = 500;

using AccessCheck = std::function<std::string(Access&, const std::vector<std::string>&)>;
// name -> (number of arguments, the check: "" when it holds, else why not).
const std::map<std::string, std::pair<size_t, AccessCheck>>& SocialChecks();

}  // namespace rig::server
