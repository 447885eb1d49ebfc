#pragma once
// The short type name a long-lived component states for itself ("TimeService"), used
// in object names and log lines:  static constexpr const char* kTypeName = "...";
// The engine's stated-name lookup, for the game's code outside namespace rig.

#include "engine/TypeName.h"

using rig::StatedTypeName;
using rig::StatesTypeName;
