#pragma once
// Tints the image on the direct child named imageName, only while the button on its
// object is interactable.

#include <string>

#include "engine/ui/Graphic.h"

class ButtonImageColorSwaper : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ButtonImageColorSwaper";
    rig::Color idleColor = rig::Color::white();
    rig::Color activeColor = rig::Color::white();
    std::string imageName = "Image";

    void SetIdleState();
    void SetActiveState();

    template <class V>
    void Fields(V& v) {
        v("idleColor", idleColor);
        v("activeColor", activeColor);
        v("imageName", imageName);
    }

private:
    void Apply(rig::Color c);
};
