/*
 * Compares ActiveIndex with the last index tried on each update and touches the image when the two
 * differ. A change to Sprites alone is therefore not picked up until the index changes too.
 */
#pragma once
// Shows the entry ActiveIndex of Sprites on the image of its object, following changes.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"

class ImageCollectionSwaper : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ImageCollectionSwaper";
    std::vector<const rig::Sprite*> Sprites;
    int ActiveIndex = 0;

    void Start() override { Apply(); }
    void Update() override {
        if (ActiveIndex != applied_) Apply();
    }

    template <class V>
    void Fields(V& v) {
        v("Sprites", Sprites);
        v("ActiveIndex", ActiveIndex);
    }

private:
    void Apply() {
        // Recorded before the checks, so a bad index, such as 3 in a list of 3, logs one error
        // rather than one per frame.
        applied_ = ActiveIndex;
        auto* image = GetComponent<rig::Image>();
        if (!image) return;
        if (ActiveIndex < 0 || ActiveIndex >= static_cast<int>(Sprites.size())) {
            rig::Debug::LogError(
                "Sprite index " + std::to_string(ActiveIndex) + " is outside the list", this);
            return;
        }
        image->sprite = Sprites[static_cast<size_t>(ActiveIndex)];
    }
    int applied_ = -1;
};
