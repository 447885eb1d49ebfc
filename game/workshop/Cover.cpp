/*
 * Opens and closes a computer case's cover as its fasteners come out and go in. MouseActions
 * passes a press to a fastener, which then swaps its own listener so that the next press does the
 * reverse. Screws and keys share BuildingController::ActiveScrewCount: the one that brings it to 0
 * opens the cover, the one that brings it back to 4 calls onCupClose. CupControl, run by the
 * workshop's button, refuses to open while the count is above 0. Clips only drive the floats open
 * and turn, which LateUpdate makes into positions.
 */
#include "game/workshop/Cover.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/TutorialController.h"
#include "game/workshop/BuildingController.h"

using rig::GameObject;
using rig::Transform;

namespace {

// Null while there is no workshop, so callers look it up afresh and test it, also inside delayed
// callbacks.
BuildingController* Controller() {
    return BuildingController::Instance.get();
}

// How far the cover slides when it comes off, in the case's own (scaled) units: out and
// forward, away from the camera's usual view.
constexpr glm::vec3 kCupSlide{12.0f, 0.0f, 0.9f};
// How far a screw comes out of its thread, in the cover's units, and how often it turns.
constexpr glm::vec3 kScrewSlide{6.0f, 0.0f, 0.0f};
// A whole number of turns leaves the screw at its resting angle at both ends: turn 1 gives 360 * 3
// = 1080 degrees, turn 0.5 gives 540.
constexpr float kScrewTurns = 3;

}  // namespace

namespace {
// A press over the UI is the UI's, not the 3D object's behind it.
bool PointerOverUI() {
    return rig::EventSystem::current() &&
           !rig::EventSystem::RaycastAll(rig::Input::mousePosition()).empty();
}
}  // namespace

void MouseActions::OnMouseDown() {
    if (!RayCastController::RayCastsEnabled || PointerOverUI()) return;
    _OnMouseDown.Invoke();
}

// No UI test here: a press that began on the object still gets its release after the pointer has
// moved over the UI.
void MouseActions::OnMouseUp() {
    if (!RayCastController::RayCastsEnabled) return;
    _OnMouseUp.Invoke();
}

// ---- the cover

rig::Animation* CupController::animation() const {
    return gameObject()->GetComponent<rig::Animation>();
}

void CupController::Awake() {
    rest_ = transform()->localPosition();
}

// The rarity and model are read once, so the computer must be active by now; without one both
// flags stay false and the ordinary clips and slide apply.
void CupController::Start() {
    isCUPDeleted = false;
    if (BuildingController* bc = Controller()) {
        if (auto pc = bc->ActivePC ? bc->ActivePC->pcCase : nullptr) {
            quantum_ = pc->rarity == Caseworks::Data::Rarity::Quantum;
            appleModel_ = pc->model == "MAC PRO";
        }
        if (auto* button = bc->CupButton())
            listener_ = button->onClick.AddListener([this] { CupControl(); });
    }
}

void CupController::OnDestroy() {
    if (BuildingController* bc = Controller())
        if (auto* button = bc->CupButton()) button->onClick.RemoveListener(listener_);
}

// Measured from the stored rest position, not the current one, so repeated frames don't add up.
// With open at 0.5 an ordinary cover is moved by (6, 0, 0.45), a quantum one by half that.
void CupController::LateUpdate() {
    transform()->SetLocalPosition(rest_ + kCupSlide * (quantum_ ? 0.5f : 1.0f) * open);
}

void CupController::HideAllScrews() {
    for (Transform* child : transform()->Children()) child->gameObject()->SetActive(false);
}

void CupController::HideCup() {
    if (!quantum_) gameObject()->SetActive(false);
}

// The model is tested before the rarity, here and in PlayBack, so both directions use clips of the
// same pair.
void CupController::PlayOff() {
    if (auto* a = animation()) a->Play(appleModel_ ? "CupAPPLE" : quantum_ ? "OpenQuantum" : "Cup");
}

void CupController::PlayBack() {
    if (auto* a = animation())
        a->Play(appleModel_ ? "CupReverseAPPLE" : quantum_ ? "QuantumReverse" : "CupReverse");
}

// Toggles on isCUPDeleted, and drops a tap while a clip plays so that the flag and the clips stay
// in step. The count is left alone: a cover put back here still has its fasteners counted as out
// and can come off again at once.
void CupController::CupControl() {
    BuildingController* bc = Controller();
    if (!bc) return;
    if (auto* a = animation(); a && a->isPlaying()) return;
    if (isCUPDeleted) {
        // Must precede PlayBack, since HideCup may have switched the whole object off and
        // HideAllScrews its children.
        gameObject()->SetActive(true);
        for (Transform* child : transform()->Children()) {
            child->gameObject()->SetActive(true);
            if (!quantum_)
                for (Transform* grand : child->Children()) grand->gameObject()->SetActive(false);
        }
        PlayBack();
        bc->SetCupButtonLook(false);
        isCUPDeleted = false;
        return;
    }
    if (bc->ActiveScrewCount > 0) {
        PopupDialog::Show(PopupType::Warning,
                          LanguageTranslator::TranslateByKey("warningBoltsDescription"));
        return;
    }
    PlayOff();
    if (!quantum_) HideAllScrews();
    bc->SetCupButtonLook(true);
    isCUPDeleted = true;
}

// ---- the screws

void ScrewController::Awake() {
    rest_ = transform()->localPosition();
    restRotation_ = transform()->localRotation();
}

void ScrewController::Start() {
    ArmTurnOut();
}

// Clears first because it also runs after TurnIn; otherwise one press would call both TurnIn and
// TurnOut.
void ScrewController::ArmTurnOut() {
    if (auto* m = GetComponent<MouseActions>()) {
        m->_OnMouseDown.RemoveAllListeners();
        m->_OnMouseDown.AddListener([this] { TurnOut(); });
    }
}

void ScrewController::OnDestroy() {
    TimeService::Timer::Kill(delayTimer);
}

void ScrewController::LateUpdate() {
    transform()->SetLocalPosition(rest_ + kScrewSlide * turn);
    // The screw's own axis is its local y (the model lies along it).
    transform()->SetLocalRotation(
        restRotation_ *
        glm::angleAxis(glm::radians(360.0f * kScrewTurns * turn), glm::vec3(0, 1, 0)));
}

// Covers every screw under the same parent, so only one moves at a time. A screw without a parent
// checks just itself.
bool ScrewController::AnyTurning() const {
    Transform* parent = transform()->parent();
    if (!parent) return isScrewing;
    for (Transform* s : parent->Children())
        if (auto* c = s->gameObject()->GetComponent<ScrewController>(); c && c->isScrewing)
            return true;
    return false;
}

void ScrewController::TurnOut() {
    if (AnyTurning()) return;
    CupController* cup = transform()->parent()
                             ? transform()->parent()->gameObject()->GetComponent<CupController>()
                             : nullptr;
    // isCupReturned is set when the last fastener comes out, so during the tutorial the screws
    // can't be taken out a second time.
    if (TutorialController::isPlaying && cup && cup->isCupReturned) return;
    isScrewing = true;
    if (auto* a = GetComponent<rig::Animation>()) a->Play("ScrewDriving");
    // The callback holds a Ref instead of this, as the screw may be destroyed within the delay.
    rig::Ref<ScrewController> self(this);
    delayTimer = TimeService::Delay(0.6f, [self] {
        ScrewController* s = self.get();
        if (!s) return;
        // Cleared before the workshop is looked up, so that an early return can't leave the other
        // screws blocked by AnyTurning.
        s->isScrewing = false;
        BuildingController* bc = Controller();
        if (!bc) return;
        bc->ActiveScrewCount--;
        if (auto* m = s->GetComponent<MouseActions>()) {
            m->_OnMouseDown.RemoveAllListeners();
            m->_OnMouseDown.AddListener([self] {
                if (ScrewController* c = self.get()) c->TurnIn();
            });
        }
        if (bc->ActiveScrewCount == 0) {
            Transform* parent = s->transform()->parent();
            CupController* c =
                parent ? parent->gameObject()->GetComponent<CupController>() : nullptr;
            if (c) {
                c->isCupReturned = true;
                c->PlayOff();
                c->HideAllScrews();
                c->isCUPDeleted = true;
            }
            bc->SetCupButtonLook(true);
            bc->onCupOpen();
        }
    });
}

void ScrewController::TurnIn() {
    if (AnyTurning()) return;
    isScrewing = true;
    if (auto* a = GetComponent<rig::Animation>()) a->Play("ScrewDrivingReverse");
    rig::Ref<ScrewController> self(this);
    TimeService::Delay(0.6f, [self] {
        BuildingController* bc = Controller();
        if (ScrewController* s = self.get()) s->isScrewing = false;
        if (!bc) return;
        bc->ActiveScrewCount++;
        // Only the step from 3 to 4 counts as closed; reaching 1, 2 or 3 calls nothing.
        if (bc->ActiveScrewCount == 4) bc->onCupClose();
        if (ScrewController* s = self.get()) s->ArmTurnOut();
    });
}

// ---- the keypad

void NumPadController::Start() {
    if (!mouseActions) return;
    mouseActions->_OnMouseDown.RemoveAllListeners();
    mouseActions->_OnMouseDown.AddListener([this] { Press(); });
}

namespace {
void ColourKey(GameObject* key, rig::Color c) {
    if (auto* r = key->GetComponent<rig::MeshRenderer>()) r->SetColor(0, c);
}
}  // namespace

// A key counts at once, with no delay and no check of the other keys. Swapping the listener makes
// Press and Release alternate, so one key can't lower the count twice in a row.
void NumPadController::Press() {
    BuildingController* bc = Controller();
    if (!bc) return;
    ColourKey(gameObject(), rig::Color(0, 1, 0, 1));
    bc->ActiveScrewCount--;
    if (mouseActions) {
        mouseActions->_OnMouseDown.RemoveAllListeners();
        mouseActions->_OnMouseDown.AddListener([this] { Release(); });
    }
    if (bc->ActiveScrewCount == 0) {
        if (cupController) {
            cupController->isCupReturned = true;
            cupController->isCUPDeleted = true;
        }
        if (cupAnimation) cupAnimation->Play("OpenQuantum");
        bc->SetCupButtonLook(true);
        bc->onCupOpen();
    }
}

void NumPadController::Release() {
    BuildingController* bc = Controller();
    if (!bc) return;
    ColourKey(gameObject(), rig::Color(0, 0.6f, 1, 1));
    bc->ActiveScrewCount++;
    if (bc->ActiveScrewCount == 4) bc->onCupClose();
    if (mouseActions) {
        mouseActions->_OnMouseDown.RemoveAllListeners();
        mouseActions->_OnMouseDown.AddListener([this] { Press(); });
    }
}
