#pragma once
// The global switch that lets taps reach objects of the 3D scene. Windows that cover the
// scene clear it while open and set it when they close. It holds no count: the first
// window that closes switches taps on again, even with another window still open.

#include "engine/ProcessState.h"

class RayCastController {
public:
    static inline bool RayCastsEnabled = true;
    static void EnableRayCasts() { RayCastsEnabled = true; }
    static void DisableRayCasts() { RayCastsEnabled = false; }

private:
    static inline const bool kReset =
        rig::ProcessState::OnReset("RayCastController", &EnableRayCasts);
};
