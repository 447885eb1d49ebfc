/*
 * A press records position and time and starts the hold timer; then either the timer or the
 * release decides the outcome. onUpSkip connects the two: the timer sets it before raising the
 * long click, so the release that follows returns early. Whether the button is interactable is
 * asked when the click is raised, not when the press begins.
 */
#include "game/core/ui/AdvancedButton.h"

#include "engine/Input.h"
#include "game/core/ui/TutorialController.h"

bool AdvancedButton::Same(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    // Compares the squared distance, so positions count as equal within 0.00001 units on the
    // screen.
    return d.x * d.x + d.y * d.y < 1e-10f;
}

void AdvancedButton::Start() {
    button_ = rig::Ref<rig::Button>(GetComponent<rig::Button>());
}

bool AdvancedButton::Clickable() const {
    rig::Button* b = button_.get();
    return b && b->IsInteractable();
}

void AdvancedButton::OnPointerDown(rig::PointerEventData& e) {
    onDownPosition = e.position;
    clickDownTime = rig::Clock::Now();
    onUpSkip = false;
    rig::Ref<AdvancedButton> self(this);
    // The delay is in milliseconds and the timer takes seconds: 40 becomes 0.04.
    holdTimer_ = TimeService::Delay(longClickDelay / 1000.0f, [self] {
        AdvancedButton* b = self.get();
        // Reads the live pointer, since the event's position dates from the press.
        if (!b || !Same(rig::Input::mousePosition(), b->onDownPosition)) return;
        b->onUpSkip = true;
        b->LongClick();
    });
}

void AdvancedButton::OnPointerUp(rig::PointerEventData& e) {
    if (onUpSkip) return;
    if (!Same(e.position, onDownPosition)) return;
    double ms =
        std::chrono::duration<double, std::milli>(rig::Clock::Now() - clickDownTime).count();
    if (ms >= longClickDelay)
        LongClick();
    else
        Click();
    if (holdTimer_) holdTimer_->Stop();
}

void AdvancedButton::LongClick() {
    if (!Clickable()) return;
    if (TutorialController::isPlaying) {
        Click();
        return;
    }
    onLongClick.Invoke();
}

void AdvancedButton::Click() {
    if (Clickable()) onClick.Invoke();
}
