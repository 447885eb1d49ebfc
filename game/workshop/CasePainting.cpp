/*
 * Recolours the case on the workbench, paints on it and stores the paint. The scene object and the
 * case record are looked up afresh for each action, because the player may place or remove the
 * case in between. PaintToolButton shows a brush and sets the camera's isPainting flag through
 * PaintController; while that flag is set, CasePaintBrush turns the held pointer into dabs on the
 * body or cover layer. Nothing reaches the disk until applyPainting calls CasePaintLayers::Store,
 * which first remembers the older layer so that DiscardVisitPaint can restore it.
 */
#include "game/workshop/CasePainting.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Physics.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/ShowObject.h"
#include "game/workshop/BuildingController.h"
#include "game/workshop/CameraMovement.h"

using Caseworks::Data::PCCase;
using Caseworks::Data::PCCaseColor;
using rig::GameObject;
using rig::Ref;
using rig::Transform;

namespace {

// The case record of the computer under construction, or null.
std::shared_ptr<PCCase> ActiveCase() {
    BuildingController* bc = BuildingController::Instance.get();
    return bc && bc->ActivePC ? bc->ActivePC->pcCase : nullptr;
}

// The case object on the workbench, or null.
GameObject* CaseOnWorkbench() {
    GameObject* platform = GameObject::Find("Platform");
    Transform* t = platform ? platform->transform()->Find("PCCASE") : nullptr;
    return t ? t->gameObject() : nullptr;
}

// The case's cover anywhere under the case object (it is "Cup" in every case model).
GameObject* CoverOf(GameObject* caseObject) {
    GameObject* cup = nullptr;
    if (caseObject)
        caseObject->ForEachInTree([&](GameObject* o) {
            // The walk goes on after a match, so the test on cup keeps the first one found.
            if (!cup && o->name() == "Cup") cup = o;
        });
    return cup;
}

// The case's paint keys, given when the record has none (an older record): the layers
// need a name to be stored under.
void EnsurePaintKeys(PCCase& record) {
    // Each key is checked by itself and a valid one is kept, since a new key would cut the record
    // off from the layer stored under the old one.
    if (!rig::PaintableTexture::IsValidKey(record.pcPaintHash)) {
        record.pcPaintHash = EditorHelper::createUserHash(5);
        rig::Debug::Log("The case " + record.hwHash + " gets the paint key " + record.pcPaintHash);
    }
    if (!rig::PaintableTexture::IsValidKey(record.cupPaintHash))
        record.cupPaintHash = EditorHelper::createUserHash(5);
}

}  // namespace

// ---- stored layers

std::map<std::string, std::shared_ptr<rig::Texture>>& CasePaintLayers::Before() {
    // One map serves the whole program and outlives the scene, so a visit has to be ended by
    // DiscardVisitPaint or ForgetVisit.
    static std::map<std::string, std::shared_ptr<rig::Texture>> before;
    return before;
}

void CasePaintLayers::Load(GameObject* caseObject, const PCCase& record) {
    if (!caseObject || record.rarity == Caseworks::Data::Rarity::Quantum) return;
    auto load = [&](rig::PaintableTexture* layer, const std::string& key) {
        if (!layer || !rig::PaintableTexture::IsValidKey(key)) return;
        if (layer->Load(key))
            rig::Debug::Log("The case " + record.hwHash + " shows its paint " + key);
    };
    load(caseObject->GetComponent<rig::PaintableTexture>(), record.pcPaintHash);
    if (GameObject* cup = CoverOf(caseObject))
        load(cup->GetComponent<rig::PaintableTexture>(), record.cupPaintHash);
}

bool CasePaintLayers::Store(rig::PaintableTexture& layer, const std::string& key) {
    if (!rig::PaintableTexture::IsValidKey(key)) {
        rig::Debug::LogError("The paint cannot be stored: the case has no usable paint key");
        return false;
    }
    auto& before = Before();
    // Only the first store of a key in a visit is recorded, and it must come before Save
    // overwrites the file. If the key held A and the player applies B and then C, the entry stays
    // A. A null entry says that the key held nothing.
    if (!before.count(key))
        before[key] = rig::PaintableTexture::IsStored(key)
                          ? rig::Png::Read(rig::PaintableTexture::StoredPath(key), key)
                          : nullptr;
    return layer.Save(key);
}

void CasePaintLayers::DiscardVisitPaint() {
    for (const auto& [key, old] : Before()) {
        const std::string path = rig::PaintableTexture::StoredPath(key);
        if (old) {
            if (!rig::Png::Write(path, *old))
                rig::Debug::LogError("The paint stored under " + key + " could not be put back");
        } else {
            // Nothing was stored before the visit, so going back means deleting the file; the
            // error_code overload keeps a file that is already gone from throwing.
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
    // Forgotten once handled, so a second call cannot overwrite paint stored later.
    Before().clear();
}

void CasePaintLayers::ForgetVisit() {
    Before().clear();
}

std::vector<std::string> CasePaintLayers::VisitKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, old] : Before()) keys.push_back(key);
    return keys;
}

// ---- colour buttons

void ColorPCController::SetMark(bool on) {
    if (Transform* mark = transform()->Find("Selected")) mark->gameObject()->SetActive(on);
}

void ColorPCController::OnEnable() {
    pcCase = Ref<GameObject>(CaseOnWorkbench());
    auto record = ActiveCase();
    // Each button runs this when it is shown, and only the one whose colour matches the record
    // goes on to colour the model and mark itself.
    if (!pcCase || !record || record->color != pcCaseColor) return;
    auto* renderer = pcCase->GetComponent<rig::MeshRenderer>();
    GameController* colours = GameController::GetGameControllerInstance();
    if (renderer && colours)
        renderer->SetColor(record->colorIndex, colours->CaseColor(record->color));
    SetMark(true);
    Ref<ColorPCController> self(this);
    // The action is shared by all the colour buttons and may outlive this one, so it holds a Ref
    // and does nothing once the button is destroyed.
    deselectLastColorButton = [self] {
        if (auto* c = self.get()) c->SetMark(false);
    };
}

void ColorPCController::ChangeColor() {
    pcCase = Ref<GameObject>(CaseOnWorkbench());
    auto record = ActiveCase();
    if (!pcCase || !record) {
        PopupDialog::Show(PopupType::Warning, "Place PC case first");
        return;
    }
    auto* renderer = pcCase->GetComponent<rig::MeshRenderer>();
    const int slot = record->colorIndex;
    auto materials =
        renderer ? renderer->materials() : std::vector<std::shared_ptr<rig::Material>>{};
    // The record's colorIndex may not fit this model's materials. The model is then left alone,
    // but the choice is still recorded and marked.
    const bool hasSlot = slot >= 0 && slot < int(materials.size());
    if (hasSlot) {
        // A fresh default material goes in first, so a gradient from an earlier choice does not
        // stay under a plain colour.
        materials[size_t(slot)] = std::make_shared<rig::Material>("Case", DefaultMaterial.bottom);
        renderer->SetMaterials(materials);
    }
    record->color = pcCaseColor;
    // The old mark is cleared before the new one is set: when the same button is pressed twice, it
    // unmarks itself here and is marked again below.
    if (deselectLastColorButton) deselectLastColorButton();
    GameController* colours = GameController::GetGameControllerInstance();
    if (hasSlot && colours) renderer->SetColor(slot, colours->CaseColor(pcCaseColor));
    SetMark(true);
    Ref<ColorPCController> self(this);
    deselectLastColorButton = [self] {
        if (auto* c = self.get()) c->SetMark(false);
    };
    if (hasSlot && pcCaseColor == PCCaseColor::Gradient) {
        auto gradient = std::make_shared<rig::Material>("Gradient", GradientMaterial.bottom);
        gradient->SetGradient(rig::Gradient{GradientMaterial.bottom, GradientMaterial.top});
        // The list is read again because SetColor has run since the first copy; writing that copy
        // back could undo its change.
        materials = renderer->materials();
        materials[size_t(slot)] = gradient;
        renderer->SetMaterials(materials);
    }
}

// ---- palette button

void BuildingHelper::Awake() {
    // The controller on the Canvas is preferred; the shared instance is the fallback.
    if (GameObject* canvas = GameObject::Find("Canvas"))
        if (auto* bc = canvas->GetComponent<BuildingController>()) buildingController = bc;
    if (!buildingController) buildingController = BuildingController::Instance;
}

void BuildingHelper::Start() {
    if (colorUnlocked) return;
    // In the locked state the children are hidden, and a tap brings up only the LoadingCircle
    // child.
    for (Transform* child : transform()->Children()) child->gameObject()->SetActive(false);
    if (auto* button = GetComponent<rig::Button>()) {
        Ref<BuildingHelper> self(this);
        button->onClick.AddListener([self] {
            BuildingHelper* h = self.get();
            if (!h) return;
            if (Transform* t = h->transform()->Find("LoadingCircle"))
                t->gameObject()->SetActive(true);
            if (Transform* t = h->transform()->Find("Free")) t->gameObject()->SetActive(false);
        });
    }
}

void BuildingHelper::TogglePalette() {
    if (!colorUnlocked || !ColorPalletePanel) return;
    ColorPalletePanel->SetActive(!ColorPalletePanel->activeSelf());
}

// ---- brushes

bool CasePaintBrush::PaintAt(glm::vec2 screen) {
    rig::Camera* cam = rig::Camera::main();
    if (!cam) return false;
    const rig::Ray ray = cam->ScreenPointToRay(glm::vec3(screen, 0.0f));
    GameObject* caseObject = CaseOnWorkbench();
    if (!caseObject) return false;
    GameObject* cover = CoverOf(caseObject);
    // The nearest hit on the case body or its cover; parts inside do not take paint.
    for (const rig::RaycastHit& hit : rig::Physics::RaycastAll(ray)) {
        GameObject* go = hit.gameObject();
        // Other objects are skipped rather than ending the search, so a part in front of the case
        // does not shield it from the brush. A body or cover without an enabled layer is passed
        // over in the same way.
        if (go != caseObject && go != cover) continue;
        auto* layer = go->GetComponent<rig::PaintableTexture>();
        if (!layer || !layer->enabled()) continue;
        return layer->Paint(hit, rig::Brush{color, radius});
    }
    return false;
}

void CasePaintBrush::Update() {
    CameraMovement* camera = CameraMovement::Instance.get();
    const bool held = rig::Input::GetMouseButton(0);
    if (!held) {
        // Letting go ends the stroke and lifts the block, so the next press is judged anew.
        stroking_ = false;
        blocked_ = false;
        return;
    }
    const glm::vec2 pointer = rig::Input::mousePosition();
    // Decided once, at the press: a stroke begun on the UI stays blocked until release even if it
    // slides onto the case, and one begun on the case goes on across the UI.
    if (rig::Input::GetMouseButtonDown(0))
        blocked_ = rig::EventSystem::current() && !rig::EventSystem::RaycastAll(pointer).empty();
    if (!camera || !camera->isPainting || blocked_) {
        // Without this, painting resumed under a held finger would draw a line from the old last_
        // to the pointer.
        stroking_ = false;
        return;
    }
    // Dabs a few pixels apart along the way the finger went this frame, so a quick stroke
    // stays a line.
    const glm::vec2 from = stroking_ ? last_ : pointer;
    const float length = glm::length(pointer - from);
    // A move of 15 pixels gives ceil(15 / 6) = 3 steps, with dabs at 5, 10 and 15; the start was
    // dabbed in the frame before. A still pointer has length 0, and the minimum of 1 gives one dab
    // and avoids dividing by zero.
    const int steps = std::max(1, int(std::ceil(length / 6.0f)));
    for (int i = 1; i <= steps; ++i) PaintAt(from + (pointer - from) * (float(i) / float(steps)));
    last_ = pointer;
    stroking_ = true;
}

// The order matters: HideTools would also hide this brush if it ran later, and BlockOnSelect reads
// the alpha that the loop has just set. With its own alpha at 1, the button switches painting on.
void PaintToolButton::Choose() {
    PaintController* pc = paintController.get();
    if (pc) pc->HideTools();
    if (brush) brush->SetActive(true);
    if (pc && pc->toolButtons)
        for (Transform* t : pc->toolButtons->transform()->Children())
            if (auto* group = t->gameObject()->GetComponent<rig::CanvasGroup>())
                group->alpha = t->gameObject() == gameObject() ? 1.0f : 0.5f;
    if (pc) pc->BlockOnSelect(GetComponent<rig::CanvasGroup>());
}

// ---- the paint panel

void PaintController::OnEnable() {
    if (!brushSize || !PaintItemsHandler || PaintItemsHandler->transform()->childCount() == 0)
        return;
    if (auto* brush = PaintItemsHandler->transform()
                          ->GetChild(0)
                          ->gameObject()
                          ->GetComponent<CasePaintBrush>())
        brushSize->SetValueWithoutNotify(brush->radius);
}

void PaintController::HideTools() {
    if (!PaintItemsHandler) return;
    for (Transform* t : PaintItemsHandler->transform()->Children())
        t->gameObject()->SetActive(false);
}

// Changes only the picture; callers set the camera's isPainting flag themselves.
void PaintController::ShowSwitch(bool painting) {
    if (!switchRotationButton || switchRotationButton->transform()->childCount() == 0) return;
    if (auto* image = switchRotationButton->transform()
                          ->GetChild(0)
                          ->gameObject()
                          ->GetComponent<rig::Image>())
        image->sprite = painting ? onImage : offImage;
}

void PaintController::OpenPaintMode() {
    // Both refusals come before any panel is switched, so a refused call leaves the building phase
    // as it was.
    if (!CaseOnWorkbench()) {
        PopupDialog::Show(PopupType::Warning, "Place PC case first");
        return;
    }
    auto record = ActiveCase();
    if (record && record->rarity == Caseworks::Data::Rarity::Quantum) {
        PopupDialog::Show(PopupType::Warning, "Quantum case cannot be painted");
        return;
    }
    Show(buildingPhase, false);
    Show(paintingPhase, true);
    if (paintingTutorialPanel) paintingTutorialPanel->SetActive(false);
    // The screws found now are remembered, so ClosePaintMode can switch their colliders and
    // outlines back on. Meanwhile a disabled collider takes no pointer hits.
    screws.clear();
    for (GameObject* screw : GameObject::FindGameObjectsWithTag("screw")) {
        screws.emplace_back(screw);
        if (auto* sphere = screw->GetComponent<rig::SphereCollider>()) sphere->SetEnabled(false);
        if (auto* outline = screw->GetComponent<rig::Outline>()) outline->SetEnabled(false);
    }
}

// Paint that was not applied is neither stored nor wiped here.
void PaintController::ClosePaintMode() {
    Show(buildingPhase, true);
    Show(paintingPhase, false);
    for (auto& screw : screws) {
        if (!screw) continue;  // taken away meanwhile
        if (auto* sphere = screw->GetComponent<rig::SphereCollider>()) sphere->SetEnabled(true);
        if (auto* outline = screw->GetComponent<rig::Outline>()) outline->SetEnabled(true);
    }
    screws.clear();
    // The camera turns again once the paint mode is closed.
    if (CameraMovement::Instance) CameraMovement::Instance->isPainting = false;
}

// A toggle, not a query. Switching off also hides the brushes, and switching on shows none, so
// after that the player has to choose a tool again.
void PaintController::isPainting() {
    CameraMovement* camera = CameraMovement::Instance.get();
    if (camera && camera->isPainting) {
        ShowSwitch(false);
        HideTools();
        camera->isPainting = false;
    } else {
        ShowSwitch(true);
        if (camera) camera->isPainting = true;
    }
}

void PaintController::BlockOnSelect(rig::CanvasGroup* group) {
    if (!group) return;
    CameraMovement* camera = CameraMovement::Instance.get();
    // The exact comparison works because Choose writes these same two values and a float holds
    // both exactly. At another alpha, as in a fade, nothing changes.
    if (group->alpha == 0.5f) {
        if (camera) camera->isPainting = false;
        ShowSwitch(false);
    } else if (group->alpha == 1.0f) {
        if (camera) camera->isPainting = true;
        ShowSwitch(true);
    }
}

void PaintController::applyPainting() {
    auto record = ActiveCase();
    GameObject* caseObject = CaseOnWorkbench();
    if (record && caseObject) {
        // The keys must exist before either layer is stored, because Store refuses an unusable
        // key.
        EnsurePaintKeys(*record);
        if (auto* body = caseObject->GetComponent<rig::PaintableTexture>())
            CasePaintLayers::Store(*body, record->pcPaintHash);
    }
    HideTools();
    ShowSwitch(false);
    if (record)
        if (GameObject* cup = CoverOf(caseObject))
            if (auto* cover = cup->GetComponent<rig::PaintableTexture>())
                CasePaintLayers::Store(*cover, record->cupPaintHash);
    if (CameraMovement::Instance) CameraMovement::Instance->isPainting = false;
    rig::Debug::Log("The paint of the case is stored");
}

void PaintController::ApplyBrushSize() {
    if (!brushSize || !PaintItemsHandler) return;
    // Hidden brushes are set as well, so the chosen size holds when the player changes tools.
    for (Transform* t : PaintItemsHandler->transform()->Children())
        if (auto* brush = t->gameObject()->GetComponent<CasePaintBrush>())
            brush->radius = brushSize->value();
}
