#pragma once
// The look of the case under construction: a palette of colour buttons recolours the
// case model's colour slot and stores the choice in the case record's `color`; a paint
// mode lets the player paint the case body ("PCCASE") and its side cover ("Cup") with
// brushes, and "apply" stores the two paint layers under the case record's paint keys
// (pcPaintHash for the body, cupPaintHash for the cover), so the paint follows the case
// into the room and back into the workshop.
//
// CasePaintLayers keeps what this visit stored: the first time a key is stored, the layer
// stored under it before the visit is remembered, so that abandoning a new build puts
// back exactly what was there (a case painted in an earlier build keeps its paint).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Texture.h"
#include "engine/render/Material.h"
#include "engine/render/Paint.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/ui/GameController.h"
#include "game/workshop/BuildingController.h"

class CasePaintLayers {
public:
    // Loads the case's stored paint into the body's and the cover's paint layers of a
    // case object (a quantum case is never painted). Empty or unusable keys load nothing.
    static void Load(rig::GameObject* caseObject, const Caseworks::Data::PCCase& record);
    // Stores a layer under key, remembering first what the key held before this visit.
    static bool Store(rig::PaintableTexture& layer, const std::string& key);
    // Puts back what every key stored during this visit held before it, and forgets.
    static void DiscardVisitPaint();
    // Keeps what this visit stored (a visit starts, or its build was stored).
    static void ForgetVisit();
    // The keys stored during this visit.
    static std::vector<std::string> VisitKeys();

private:
    // Per key: the layer before the visit, null when nothing was stored.
    static std::map<std::string, std::shared_ptr<rig::Texture>>& Before();
};

// One colour button of the palette. Each has a child "Selected", its selection mark.
class ColorPCController : public rig::MonoBehaviour {
public:
    static inline std::function<void()> deselectLastColorButton = [] {};

    Caseworks::Data::PCCaseColor pcCaseColor = Caseworks::Data::PCCaseColor::Red;
    rig::Ref<rig::GameObject> pcCase;
    MaterialData DefaultMaterial;
    MaterialData GradientMaterial;

    template <class V>
    void Fields(V& v) {
        v("pcCaseColor", pcCaseColor);
        v("DefaultMaterial", DefaultMaterial);
        v("GradientMaterial", GradientMaterial);
    }

    void OnEnable() override;
    void ChangeColor();

private:
    void SetMark(bool on);
};

// The palette button: with colorUnlocked cleared it shows a locked state.
class BuildingHelper : public rig::MonoBehaviour {
public:
    bool colorUnlocked = true;
    rig::Ref<BuildingController> buildingController;
    rig::Ref<rig::GameObject> GradientButton, ColorPalletePanel;

    template <class V>
    void Fields(V& v) {
        v("colorUnlocked", colorUnlocked);
        v("GradientButton", GradientButton);
        v("ColorPalletePanel", ColorPalletePanel);
    }

    void Awake() override;
    void Start() override;
    // Shows or hides the palette (the palette button's click while the colours are free).
    void TogglePalette();
};

// A brush of the painting tools: while it is shown and the camera holds still for
// painting, a drag over the case paints its layers where the finger goes.
class CasePaintBrush : public rig::MonoBehaviour {
public:
    rig::Color color = rig::Color::black();
    float radius = 12.0f;  // in layer pixels

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("radius", radius);
    }

    void OnDisable() override { stroking_ = false; }
    void Update() override;
    // Paints one dab where the screen point shows the case; false when it shows no
    // paintable part of it.
    bool PaintAt(glm::vec2 screen);

private:
    bool stroking_ = false;
    bool blocked_ = false;
    glm::vec2 last_{0.0f};
};

class PaintController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Button> switchRotationButton;
    const rig::Sprite* onImage = nullptr;
    const rig::Sprite* offImage = nullptr;
    rig::Ref<rig::GameObject> PaintItemsHandler, paintingTutorialPanel, buildingPhase,
        paintingPhase, applyColorButton;
    rig::Ref<rig::Slider> brushSize;
    rig::Ref<rig::GameObject> toolButtons;  // the panel's tool buttons, to mark
    std::vector<rig::Ref<rig::GameObject>> screws;

    template <class V>
    void Fields(V& v) {
        v("switchRotationButton", switchRotationButton);
        v("onImage", onImage);
        v("offImage", offImage);
        v("PaintItemsHandler", PaintItemsHandler);
        v("paintingTutorialPanel", paintingTutorialPanel);
        v("buildingPhase", buildingPhase);
        v("paintingPhase", paintingPhase);
        v("brushSize", brushSize);
        v("applyColorButton", applyColorButton);
        v("toolButtons", toolButtons);
    }

    void OnEnable() override;

    void OpenPaintMode();
    void ClosePaintMode();
    // The switch between painting and turning the camera.
    void isPainting();
    void BlockOnSelect(rig::CanvasGroup* group);
    void applyPainting();
    // The brush-size slider's change: every brush takes its value as radius.
    void ApplyBrushSize();

    void HideTools();
    void ShowSwitch(bool painting);
};

// A tool button of the paint panel: choosing it shows its brush (hiding the others) and
// marks itself through its canvas group (1 chosen, 0.5 the others).
class PaintToolButton : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> brush;
    rig::Ref<PaintController> paintController;

    template <class V>
    void Fields(V& v) {
        v("brush", brush);
        v("paintController", paintController);
    }

    void Choose();
};
