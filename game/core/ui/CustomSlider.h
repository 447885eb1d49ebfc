#pragma once
// A selectable slider look (fill area, handle, fill image, range and value). A drag on
// it starts at the first movement; it has no drag behaviour of its own.

#include "engine/ui/Selectable.h"

class CustomSlider : public rig::Selectable, public rig::IInitializePotentialDragHandler {
public:
    static constexpr const char* kTypeName = "CustomSlider";
    rig::Ref<rig::RectTransform> fillArea;
    rig::Ref<rig::RectTransform> handler;
    rig::Ref<rig::Image> filler;
    float minValue = 0, maxValue = 1, value = 0;

    void OnInitializePotentialDrag(rig::PointerEventData& e) override {
        e.useDragThreshold = false;
    }
    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("fillArea", fillArea);
        v("handler", handler);
        v("filler", filler);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("value", value);
    }
};
