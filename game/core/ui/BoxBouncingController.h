#pragma once
// Keeps its local height and, startDelay seconds after it starts, plays "BoxBouncing".

#include "engine/Component.h"
#include "engine/Routine.h"

class BoxBouncingController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BoxBouncingController";
    float startDelay = 0;
    float y = 0;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("startDelay", startDelay);
    }

private:
    rig::Routine Bounce();
};
