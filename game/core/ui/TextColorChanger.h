/*
 * Writes one of two configured colours to the Text on the same object, looking the label up on
 * each call and doing nothing without one.
 */
#pragma once
// Gives the label of its object its active or idle colour.

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

class TextColorChanger : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TextColorChanger";
    // Both colours default to white, so the two states look alike until one is set.
    rig::Color activeColor = rig::Color::white();
    rig::Color idleColor = rig::Color::white();

    void SetActiveColor() {
        if (auto* t = GetComponent<rig::Text>()) t->color = activeColor;
    }
    void SetIdleColor() {
        if (auto* t = GetComponent<rig::Text>()) t->color = idleColor;
    }

    template <class V>
    void Fields(V& v) {
        v("activeColor", activeColor);
        v("idleColor", idleColor);
    }
};
