#pragma once
// A component with no behaviour, kept because scene data names it.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class TestCompression : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TestCompression";
    template <class V>
    void Fields(V&) {}
};
