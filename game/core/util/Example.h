#pragma once
// A plain class with an array of objects and a name; nothing uses it.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class Example {
public:
    std::vector<rig::Ref<rig::Object>> objects;
    std::string name;
};
