#pragma once
// Switches a list of images and texts between an active and an idle colour (tabs).

#include <vector>

#include "engine/ui/Graphic.h"

struct ButtonStateElement {
    rig::Ref<rig::Image> image;
    rig::Ref<rig::Text> text;
    rig::Color activeColor;
    rig::Color idleColor;

    template <class V>
    void Fields(V& v) {
        v("image", image);
        v("text", text);
        v("activeColor", activeColor);
        v("idleColor", idleColor);
    }
};

class ButtonStatesHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ButtonStatesHandler";
    std::vector<ButtonStateElement> elements;

    void SetActiveState();
    void SetIdleState();
    template <class V>
    void Fields(V& v) {
        v("elements", elements);
    }
};
