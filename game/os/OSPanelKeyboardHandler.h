#pragma once
// The installation keyboard of the system panel and the animation relay.
//
// OSPanelKeyboardHandler: each tap speeds game time up by IncreaseStep, up to three times
// normal; every frame the speed falls back toward 1 by DecreaseSpeed per second of game
// time. The speed is the engine's one global time scale, so everything timed runs faster
// while it is up. A badge "X2.5" shows while the speed is 1.1 or more. Hiding the keyboard
// restores normal speed.
//
// SoftwareStateHandler: on a state screen; its FinishState (bound as the end event of the
// screen's clip) ends the panel's current state.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

class SoftwareController;

class OSPanelKeyboardHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OSPanelKeyboardHandler";
    float _scale = 1;
    float DecreaseSpeed = 0.3f;
    float IncreaseStep = 0.1f;
    rig::Ref<rig::GameObject> Multiplier;
    rig::Ref<rig::Text> Text;

    template <class V>
    void Fields(V& v) {
        v("DecreaseSpeed", DecreaseSpeed);
        v("IncreaseStep", IncreaseStep);
        v("Multiplier", Multiplier);
        v("Text", Text);
    }

    float Scale() const;
    void SetScale(float value);
    void Click();
    void Update() override;
    void OnDisable() override;

private:
    void ShowBadge();
};

class SoftwareStateHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SoftwareStateHandler";
    rig::Ref<rig::GameObject> softwareController;

    template <class V>
    void Fields(V& v) {
        v("softwareController", softwareController);
    }

    void FinishState();
};
