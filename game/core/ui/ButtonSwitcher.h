#pragma once
// An on/off button: each click flips Value, gives the button the colour block of the new
// state and raises onValueChange with it. Colours are applied on clicks only.

#include "engine/ui/Selectable.h"

struct ButtonSwitcherStates {
    rig::ColorBlock ActiveState;
    rig::ColorBlock InactiveState;

    template <class V>
    void Fields(V& v) {
        v("ActiveState", ActiveState);
        v("InactiveState", InactiveState);
    }
};

class ButtonSwitcher : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ButtonSwitcher";
    bool Value = false;
    ButtonSwitcherStates States;
    rig::UIEvent<bool> onValueChange;

    void Start() override;
    template <class V>
    void Fields(V& v) {
        v("Value", Value);
        v("States", States);
        v("onValueChange", onValueChange);
    }

private:
    void Switch();
};
