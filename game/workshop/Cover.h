#pragma once
// The side cover of a case in the workshop and its four fasteners: screws on ordinary
// cases, the keys of a keypad on the quantum case. Tapping a screw turns it out (0.6 s);
// when the last one is out the cover comes off by itself. The workshop's cover button puts
// the cover back or takes it off again while no fastener is in. The workshop keeps one
// count of the fasteners that are in (BuildingController::ActiveScrewCount).
//
// The clips move the cover and the screws relative to where they rest, through the float
// fields `open` and `turn`, so one clip fits every case model.

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/PointerEvents.h"
#include "engine/scene/UIEvent.h"
#include "engine/ui/Animation.h"
#include "game/core/time/TimeService.h"

// Raises its events when a press on the object's collider begins and ends (while taps on
// 3D objects are switched on).
class MouseActions : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    rig::UIEvent<> _OnMouseDown;
    rig::UIEvent<> _OnMouseUp;

    void OnMouseDown() override;
    void OnMouseUp() override;

    template <class V>
    void Fields(V& v) {
        v("_OnMouseDown", _OnMouseDown);
        v("_OnMouseUp", _OnMouseUp);
    }
};

class CupController : public rig::MonoBehaviour {
public:
    bool isCUPDeleted = false;
    bool isCupReturned = false;
    // 0 resting on the case, 1 taken off; set by the cover clips.
    float open = 0;

    template <class V>
    void Fields(V& v) {
        v("open", open);
    }

    // The cover button.
    void CupControl();
    // Hides every direct child of the cover (the fasteners).
    void HideAllScrews();
    // The end of a taking-off clip: the cover leaves the view.
    void HideCup();

    // Plays the taking-off or putting-back clip of this case.
    void PlayOff();
    void PlayBack();
    rig::Animation* animation() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    glm::vec3 rest_{0.0f};
    bool quantum_ = false;
    bool appleModel_ = false;
    int listener_ = 0;
};

class ScrewController : public rig::MonoBehaviour {
public:
    bool isScrewing = false;
    TimeService::TimerPtr delayTimer;
    // 0 screwed in, 1 turned out; set by the screw clips.
    float turn = 0;

    template <class V>
    void Fields(V& v) {
        v("turn", turn);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void TurnOut();
    void TurnIn();

private:
    bool AnyTurning() const;
    void ArmTurnOut();
    glm::vec3 rest_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
};

class NumPadController : public rig::MonoBehaviour {
public:
    rig::Ref<MouseActions> mouseActions;
    rig::Ref<CupController> cupController;
    rig::Ref<rig::Animation> cupAnimation;

    void Start() override;
    void Press();
    void Release();
};
