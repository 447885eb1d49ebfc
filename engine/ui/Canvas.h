#pragma once
// The canvas (root of a UI tree drawn over the screen), its scaler and canvas groups.
// A root canvas covers the whole screen: its rectangle is the screen size divided by
// the scale factor, so children are laid out in reference units (1920x1080 by default).

#include <glm/vec2.hpp>
#include "engine/serial/EnumNames.h"

#include <algorithm>
#include <vector>

#include "engine/Component.h"

namespace rig {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
RIG_ENUM_NAMES(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas : public Behaviour {
public:
    static constexpr const char* kTypeName = "Canvas";
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;

    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Screen pixels per canvas unit: from the scaler on this object, else 1.
    float scaleFactor() const;
    // The screen size in pixels, and the root rectangle's size in canvas units.
    glm::vec2 pixelSize() const;
    glm::vec2 canvasSize() const;

    // The screen size the UI lays out for: rig::Screen's (1920x1080 headless).
    static glm::vec2 screenSize();
    static void SetScreenSize(glm::vec2 pixels);

    // Every enabled graphic of the screen canvases in drawing order, back to front: by
    // sorting order, then depth-first through each canvas. UI ray casts use the reverse.
    static std::vector<Graphic*> GraphicsInDrawOrder();

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
    }
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
RIG_ENUM_NAMES(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class CanvasScaler : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 matches the width, 1 the height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // the constant pixel size mode's factor

    float ComputeScaleFactor(glm::vec2 screen) const;

    template <class V>
    void Fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleFactor", scaleFactor);
    }
};

// Alpha, interactivity and ray-cast blocking for a subtree.
class CanvasGroup : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Products over this object and its ancestors (stopping at ignoreParentGroups).
    static float EffectiveAlpha(const GameObject* go);
    static bool EffectiveInteractable(const GameObject* go);
    static bool EffectiveBlocksRaycasts(const GameObject* go);

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};

}  // namespace rig
