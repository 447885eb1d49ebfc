#pragma once
// Lines up the active children of a rectangle in one row or one column with padding and
// spacing, and sizes the rectangle along that direction to fit. With Automatically set
// it recalculates when it wakes, when it starts and whenever its children change.

#include <vector>
#include "engine/serial/EnumNames.h"

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

enum class LayoutMode { Horizontal = 0, Vertical = 1 };
RIG_ENUM_NAMES(LayoutMode, Horizontal, Vertical)

struct SmoothLayoutPadding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    template <class V>
    void Fields(V& v) {
        v("Left", Left);
        v("Right", Right);
        v("Top", Top);
        v("Bottom", Bottom);
    }
};

class OptimizedLayout : public rig::MonoBehaviour, public rig::ITransformChildrenChanged {
public:
    static constexpr const char* kTypeName = "OptimizedLayout";
    bool Automatically = false;
    LayoutMode Mode = LayoutMode::Horizontal;
    SmoothLayoutPadding Padding;
    float Spacing = 0;
    glm::vec2 ManualSize{0.0f};
    std::vector<rig::Ref<rig::RectTransform>> childs;
    rig::Ref<rig::RectTransform> rect;

    void Calculate();

    void Awake() override;
    void Start() override;
    void OnTransformChildrenChanged() override;
    void OnCloned(const rig::CloneMap&) override { childs.clear(), rect.reset(); }

    template <class V>
    void Fields(V& v) {
        v("Automatically", Automatically);
        v("Mode", Mode);
        v("Padding", Padding);
        v("Spacing", Spacing);
        v("ManualSize", ManualSize);
    }
};
