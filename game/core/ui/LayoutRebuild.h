#pragma once
// Rebuilds the toolkit's layout of its rectangle now and twice more, 0.05 and 0.10
// seconds later, for content whose size is known only a moment after it was added.

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/RectTransform.h"

class LayoutRebuild : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LayoutRebuild";
    rig::Ref<rig::RectTransform> rect;
    bool RebuildOnStart = true;
    bool RebuildOnEnable = true;

    void Rebuild();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnCloned(const rig::CloneMap& map) override { map.Remap(rect); }

    template <class V>
    void Fields(V& v) {
        v("RebuildOnStart", RebuildOnStart);
        v("RebuildOnEnable", RebuildOnEnable);
    }

private:
    rig::Routine Later(rig::Ref<rig::RectTransform> target);
};
