/*
 * Finds the ScrollRect on its own object, caches it, and moves it to one configured position when
 * Magnetize is called.
 */
#pragma once
// Snaps the scroll view of its object to magnitudeDirection (a normalized position).

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"

class ScrollViewMagnitude : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ScrollViewMagnitude";
    glm::vec2 magnitudeDirection{0.0f};

    void Start() override { scroll_ = rig::Ref<rig::ScrollRect>(GetComponent<rig::ScrollRect>()); }
    void Magnetize() {
        // The cache is empty before Start and after OnCloned, so the lookup is repeated here;
        // without a ScrollRect the call does nothing.
        if (!scroll_) scroll_ = rig::Ref<rig::ScrollRect>(GetComponent<rig::ScrollRect>());
        if (rig::ScrollRect* s = scroll_.get()) s->SetNormalizedPosition(magnitudeDirection);
    }
    void OnCloned(const rig::CloneMap&) override { scroll_.reset(); }

    template <class V>
    void Fields(V& v) {
        v("magnitudeDirection", magnitudeDirection);
    }

private:
    rig::Ref<rig::ScrollRect> scroll_;
};
