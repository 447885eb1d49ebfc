#pragma once
// The first-run tutorial's flag that other screens read. The tutorial itself lives with
// its own subsystem; this header holds the flag until then.

#include "engine/ProcessState.h"

class TutorialController {
public:
    // True while the first-run tutorial runs.
    static inline bool isPlaying = false;

private:
    static inline const bool kReset =
        rig::ProcessState::OnReset("TutorialController", [] { isPlaying = false; });
};
