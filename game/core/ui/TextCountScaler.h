#pragma once
// Every frame the label shows Scale x TargetCount as a whole number (half away from
// zero); animating Scale from 0 to 1 counts up to the target.

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

class TextCountScaler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TextCountScaler";
    float Scale = 0;
    int TargetCount = 0;

    static std::string Format(float scale, int target) {
        double v = std::round(double(scale) * double(target));
        if (v == 0) v = 0;  // no "-0"
        return std::to_string(static_cast<long long>(v));
    }
    void Update() override {
        if (auto* t = GetComponent<rig::Text>()) t->SetText(Format(Scale, TargetCount));
    }

    template <class V>
    void Fields(V& v) {
        v("Scale", Scale);
        v("TargetCount", TargetCount);
    }
};
