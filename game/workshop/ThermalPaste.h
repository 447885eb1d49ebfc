#pragma once
// Thermal paste on the processor. Right after a processor goes into the board the panel
// "TGSpreadPanel" under "Canvas" opens: it lists the player's pastes; the player selects
// one and spreads it by dragging a finger over a grid of pieces on a picture of the
// processor. Every newly coloured piece spends a little of the paste (more with a low
// Spreading skill); the share of coloured pieces is the coverage. Confirming writes the
// paste and the coverage into the first processor of the computer under construction and
// throws away pastes that are used up.
//
// The paste spent is taken from the player's own paste records at once (not from the
// workshop's working copy), so it is kept however the visit ends: the player record is
// saved when the panel is confirmed and when it goes away with paste spent since.
//
// TGSpreadController sits on the panel; each piece is a child of "CPU/TGPieces" carrying
// an Image (its colour is its state), an Animation with "TGCellShow" and a TGSpreadDrawer.

#include <functional>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ThermalGrease.h"

#include "game/workshop/BuildingController.h"

class TGSpreadController : public rig::MonoBehaviour {
public:
    // The Spreading skill's amount, 0 to 1 (tests); else the local player record's.
    static inline std::function<float()> spreadingSkill;

    rig::Color IdleColor{1.0f, 1.0f, 1.0f, 0.1f};
    rig::Color ActiveColor{0.85f, 0.87f, 0.9f, 1.0f};
    float CPUSpreadArea = 0;
    bool SpreadingAllowed = false;
    // The selected paste: the player's own record, or a blank record when none is selected.
    std::shared_ptr<Caseworks::Data::ThermalGrease> activeTG =
        std::make_shared<Caseworks::Data::ThermalGrease>();

    rig::Ref<rig::GameObject> flexHWItemPrefab;
    rig::Ref<BuildingController> buildingController;
    rig::Ref<rig::GameObject> TGListContent, TGInfoPanel, INTOLImage, RMDImage, NoItemPanel;
    rig::Ref<rig::Text> UsedText, CPUAreaText;

    template <class V>
    void Fields(V& v) {
        v("IdleColor", IdleColor);
        v("ActiveColor", ActiveColor);
        v("flexHWItemPrefab", flexHWItemPrefab);
        v("buildingController", buildingController);
        v("TGListContent", TGListContent);
        v("TGInfoPanel", TGInfoPanel);
        v("INTOLImage", INTOLImage);
        v("RMDImage", RMDImage);
        v("NoItemPanel", NoItemPanel);
        v("UsedText", UsedText);
        v("CPUAreaText", CPUAreaText);
    }

    // Opens the panel under "Canvas" (again, when it is open: it starts over).
    static void ShowPanel();

    void OnEnable() override;
    void OnDisable() override;
    // A finger held down after pressing on a piece colours every piece it passes over.
    void Update() override;

    void ShowTGList();
    void ClearSpread();
    void SelectTG(const std::shared_ptr<Caseworks::Data::ThermalGrease>& paste);
    void DeselectTG();
    void CalculateSpreadArea();
    void DrawTGPiece(const std::string& pieceName);
    void Confirm();

    // The pieces under "CPU/TGPieces".
    std::vector<rig::Image*> Pieces() const;

private:
    BuildingController* Controller() const;
    void Submit(const std::shared_ptr<Caseworks::Data::ThermalGrease>& paste,
                rig::GameObject* card);
    bool spentSinceSave_ = false;
    bool stroke_ = false;
    glm::vec2 last_{0.0f};
};

// On each piece: while the primary pointer button is held, a press on the piece or the
// pointer entering it colours it.
class TGSpreadDrawer : public rig::MonoBehaviour,
                       public rig::IPointerDownHandler,
                       public rig::IPointerEnterHandler {
public:
    rig::Ref<TGSpreadController> tgSpredController;

    template <class V>
    void Fields(V& v) {
        v("tgSpredController", tgSpredController);
    }

    void Draw();
    void OnPointerDown(rig::PointerEventData&) override { Draw(); }
    void OnPointerEnter(rig::PointerEventData&) override { Draw(); }
};
