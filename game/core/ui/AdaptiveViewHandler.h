#pragma once
// Adapts the orthographic camera size and the canvas scaling to the screen's aspect
// ratio: narrow screens (below ratioLine) get size 6 and width matching, wide ones
// size 5 and height matching, unless preferred sizes are set.

#include "engine/Component.h"
#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

class AdaptiveViewHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "AdaptiveViewHandler";
    rig::Resolution previousResolution;
    float currentRatio = 0;
    float ratioLine = 1.64f;
    float preferredCameraSizeMin = -1;
    float preferredCameraSizeMax = -1;
    rig::Ref<rig::Camera> camera;
    rig::Ref<rig::CanvasScaler> canvasScaler;
    bool Initialized = false;

    void Initialize();
    void Recalculate();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCloned(const rig::CloneMap&) override { Initialized = false; }

    template <class V>
    void Fields(V& v) {
        v("ratioLine", ratioLine);
        v("preferredCameraSizeMin", preferredCameraSizeMin);
        v("preferredCameraSizeMax", preferredCameraSizeMax);
        v("camera", camera);
        v("canvasScaler", canvasScaler);
    }
};
