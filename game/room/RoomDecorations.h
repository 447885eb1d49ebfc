#pragma once
// Decorations of the room templates: a desk lamp switched by a press, Christmas lights
// whose four bulbs blink in pairs every half second, and a label that follows a piece of
// furniture on the screen.

#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/render/PointerEvents.h"
#include "engine/ui/Graphic.h"

class LampToggle : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    // Presses count whether or not taps on 3D objects are on.
    void OnMouseDown() override;
};

class ChristmasLights : public rig::MonoBehaviour {
public:
    std::vector<int> materialsID{0, 2, 3, 4};
    rig::Color offColor = rig::Color::black();
    std::vector<rig::Color> colors;
    int i = 0;

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("materialsID", materialsID);
        v("offColor", offColor);
    }

private:
    rig::Routine Blink();
    void Apply();
};

class FurnitureDetails : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Text> nameLable;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("nameLable", nameLable);
    }
};
