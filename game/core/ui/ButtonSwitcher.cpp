/*
 * Start hooks the switch to the button's click. Value flips first, so both the colours and the
 * listeners get the new state.
 */
#include "game/core/ui/ButtonSwitcher.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void ButtonSwitcher::Start() {
    if (auto* b = GetComponent<rig::Button>())
        b->onClick.AddListener([self = rig::Ref<ButtonSwitcher>(this)] {
            if (ButtonSwitcher* s = self.get()) s->Switch();
        });
}

void ButtonSwitcher::Switch() {
    Value = !Value;
    if (auto* b = GetComponent<rig::Button>())
        b->SetColors(Value ? States.ActiveState : States.InactiveState);
    onValueChange.Invoke(Value);
}
