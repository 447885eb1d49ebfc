#pragma once
// Turns its object about its own axes, RotatingVector x RotatingSpeed degrees a second.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/World.h"

class Rolling : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "Rolling";
    glm::vec3 RotatingVector{0, 1, 0};
    float RotatingSpeed = 35;

    void Update() override {
        transform()->Rotate(RotatingVector * RotatingSpeed * rig::Time::deltaTime());
    }

    template <class V>
    void Fields(V& v) {
        v("RotatingVector", RotatingVector);
        v("RotatingSpeed", RotatingSpeed);
    }
};
