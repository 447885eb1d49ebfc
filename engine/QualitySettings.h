#pragma once
// Rendering quality switches the game sets: the kind of shadows and vertical sync.
// The renderer reads them when it draws.

namespace rig {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

class QualitySettings {
public:
    static inline ShadowQuality shadows = ShadowQuality::All;
    static inline int vSyncCount = 1;
};

}  // namespace rig
