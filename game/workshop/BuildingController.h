#pragma once
// BuildingController: the one controller of the workshop scene "3DBuilding". A visit
// either assembles a new computer (Builder) or changes one of the player's computers
// (Editor). It works on deep copies: the working inventory ActiveInventory, the computer
// under construction ActivePC and the computer as it was, StartPC; nothing reaches the
// player's record until a finish succeeds (Construct saves and opens the main room,
// ConstructPC saves and stays); leaving otherwise (BruteClose) discards the copies.
//
// The screen is either the part list of one category (currentActiveIndex its position in
// HWOrder; 0, the case list, when a new build starts) or the category cards (-1). A tap on
// a card of a list opens the part's card with one action, Select or Deselect; selecting a
// part checks it against the computer (AddHW), queues every refusal on the building-
// exception panel, and stands the part's model at its slot anchor in the case or on the
// board. The lists of the inner parts stay closed while the side cover is on.
//
// Installed parts are scene objects under the workbench "Platform", by key in
// ActivePC3DItems: "PCCase" (object "PCCASE" under the workbench), "Motherboard"
// ("MOTHERBOARD" under the case), "CPU", "RAM", "VC" ("VIDEOCARD"), "Cooler" ("COOLER")
// under the board, "HDD", "SSD", "PS" under the case. Every installed part is tagged
// "Untagged". The cover "Cup" is a child of the case with the fasteners as its children.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/HWCategory.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartKinds.h"
#include "game/core/ui/ScrollViewMagnitude.h"
#include "game/pcmodel/BuildingTask.h"
#include "game/pcmodel/Inventory.h"

enum class BuildingMode { Builder = 0, Editor = 1 };

class BuildingFlex;

class BuildingController : public rig::MonoBehaviour {
public:
    using Action = std::function<void()>;

    // ---- statics
    static inline BuildingMode buildingMode = BuildingMode::Builder;
    static inline int EditoringPCIndex = 0;
    static inline rig::Ref<BuildingController> Instance;
    static inline std::vector<Action> DisableHighlite;

    // ---- state
    Caseworks::Data::HWCategory activeCategory = Caseworks::Data::HWCategory::PCCase;
    std::shared_ptr<Caseworks::Data::PC> StartPC;
    std::shared_ptr<Caseworks::Data::PC> ActivePC;
    Caseworks::Data::Inventory ActiveInventory;
    bool hideIncompatible = false;
    int currentActiveIndex = 0;
    std::vector<rig::Ref<rig::GameObject>> categories;
    rig::Ref<rig::GameObject> platform;
    rig::Ref<rig::GameObject> pcCaseLighting;

    // The model template and the record a tap on a list's card chose last, by category
    // number; the case's and the board's model is the installed object once one stands.
    struct Chosen {
        rig::Ref<rig::GameObject> model;
        std::shared_ptr<Caseworks::Data::Item> record;
    };
    std::array<Chosen, Caseworks::Data::kPartKindCount> chosen;
    template <class T>
    Chosen& ChosenOf() {
        return chosen[Caseworks::Data::KindOf<T>().index];
    }

    int ActiveScrewCount = 4;
    std::map<std::string, std::vector<rig::Ref<rig::GameObject>>> ActivePC3DItems;
    Action onItemInsert = [] {};
    Action onItemClick = [] {};
    Action onItemRemove = [] {};
    Action onCupOpen = [] {};
    Action onCupClose = [] {};
    std::vector<Caseworks::Data::HWCategory> HWOrder;
    std::vector<std::string> NoItemMain;

    // ---- scene references
    rig::Ref<rig::GameObject> categoriesScroll, itemsPanel, leftPanel, cupControl, finishBtn,
        removeItemBtn, HideIncompatibleButton, HWScrollContent, HWLoadingCircle, NoItemPanel,
        returnToMainMenuButton, flexHWItemPrefab;
    rig::Ref<rig::GameObject> BuildingProgressPanel, BuildingProgressLinesContent;
    rig::Ref<ScrollViewMagnitude> BuildingProgressScrollViewMagnitude;
    rig::Ref<rig::GameObject> mbLinePrefab, cpuLinePrefab, ramLinePrefab, gpuLinePrefab,
        diskLinePrefab, psLinePrefab, fanLinePrefab, osLinePrefab, HWItemPrefab;
    rig::Color noneNameColor{0.85f, 0.3f, 0.3f, 1.0f};
    rig::Color indicatorNone{0.4f, 0.4f, 0.4f, 1.0f};
    Caseworks::Data::PCCaseColor pcColor = Caseworks::Data::PCCaseColor::Red;
    rig::Ref<rig::GameObject> PCConstructingLoading, NotFinishBuildingPanel;
    rig::Ref<rig::Slider> PCSizeSlider, PCRotateSlider;

    template <class V>
    void Fields(V& v) {
        v("categories", categories);
        v("platform", platform);
        v("pcCaseLighting", pcCaseLighting);
        v("categoriesScroll", categoriesScroll);
        v("itemsPanel", itemsPanel);
        v("leftPanel", leftPanel);
        v("cupControl", cupControl);
        v("finishBtn", finishBtn);
        v("removeItemBtn", removeItemBtn);
        v("HideIncompatibleButton", HideIncompatibleButton);
        v("HWScrollContent", HWScrollContent);
        v("HWLoadingCircle", HWLoadingCircle);
        v("NoItemPanel", NoItemPanel);
        v("returnToMainMenuButton", returnToMainMenuButton);
        v("flexHWItemPrefab", flexHWItemPrefab);
        v("BuildingProgressPanel", BuildingProgressPanel);
        v("BuildingProgressLinesContent", BuildingProgressLinesContent);
        v("BuildingProgressScrollViewMagnitude", BuildingProgressScrollViewMagnitude);
        v("mbLinePrefab", mbLinePrefab);
        v("cpuLinePrefab", cpuLinePrefab);
        v("ramLinePrefab", ramLinePrefab);
        v("gpuLinePrefab", gpuLinePrefab);
        v("diskLinePrefab", diskLinePrefab);
        v("psLinePrefab", psLinePrefab);
        v("fanLinePrefab", fanLinePrefab);
        v("osLinePrefab", osLinePrefab);
        v("HWItemPrefab", HWItemPrefab);
        v("noneNameColor", noneNameColor);
        v("indicatorNone", indicatorNone);
        v("pcColor", pcColor);
        v("PCConstructingLoading", PCConstructingLoading);
        v("NotFinishBuildingPanel", NotFinishBuildingPanel);
        v("PCSizeSlider", PCSizeSlider);
        v("PCRotateSlider", PCRotateSlider);
    }

    BuildingController();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- navigation
    void Close();
    void ReturnToMainMenu();
    void ChangeActiveCategory(int index);
    void ChangeActiveCategory();
    void NextCategory();
    void PrevCategory();
    void StartBuilding();
    void StartEditing();
    void UpdateInventory();
    void ClearHWList();
    void SizeValueChangeCheck();
    void RotateValueChangeCheck();
    // The "continue building" control of NotFinishBuildingPanel: hides it, taps on 3D
    // objects on again.
    void ContinueBuilding();

    // ---- part lists
    void ShowItemList(bool hideIncompatible);
    void HideIncompatible();
    void ShowIncompatible();
    // The empty list's shop button: the online shop, open on the list's category.
    void OpenShopForCategory();
    void OnPointerDown() {}
    void SetFlexMarkItem(BuildingFlex* card);
    void ResetFlexMarkItem(BuildingFlex* card);
    void SetMarkItem(BuildingFlex* card);
    void ResetMarkItem(BuildingFlex* card);
    void SetFlexMarkItem(int index);
    void ResetFlexMarkItem(int index);
    void SetMarkItem(int index);
    void ResetMarkItem(int index);

    // ---- part actions (a tap on a list card)
    template <class T>
    void OpenContextMenu(const std::shared_ptr<T>& part);
    // The two actions a card offers, also for tests.
    template <class T>
    void Select(const std::shared_ptr<T>& part);
    template <class T>
    void Deselect(const std::shared_ptr<T>& part);

    // ---- progress list and summary
    void GeneratePCHWList();
    void ClearPCHWList();
    void ShowPCHWList();
    void ConfirmColor();

    // ---- 3D
    // Stands the parts of ActivePC in the scene at their anchors, as far as their holders
    // and slots allow, and takes out the objects of parts it no longer holds.
    void Generate3DPC();
    // The chosen model template and record of the part's kind (the case's template posed
    // for the workbench).
    template <class T>
    void Generate3DModel(const std::shared_ptr<T>& part);

    // ---- removing (the actions a removed part runs; each changes only ActivePC, then
    // refreshes the finish button; the board and processor ones first remove the parts
    // that depend on them)
    Action RemoveMB();
    Action RemoveCPU(const std::shared_ptr<Caseworks::Data::CPU>& part);
    // The removal action of a part of any kind: the board's and the processor's own, for the
    // other fitted kinds taking the part out of its slot or list; none for a case or a paste.
    template <class T>
    Action RemovalOf(const std::shared_ptr<T>& part) {
        using Kind = std::decay_t<decltype(Caseworks::Data::KindOf<T>())>;
        if constexpr (std::is_same_v<T, Caseworks::Data::MotherBoard>)
            return RemoveMB();
        else if constexpr (std::is_same_v<T, Caseworks::Data::CPU>)
            return RemoveCPU(part);
        else if constexpr (!Kind::fitted || std::is_same_v<T, Caseworks::Data::PCCase>)
            return nullptr;
        else
            return TakeOut<Kind>(part);
    }

    // ---- finishing
    void Construct();
    void ConstructPC();
    void BruteClose();

    // ---- cover
    rig::Button* CupButton() const;
    // The cover button's look: "CLOSE THE COVER" with the arrow turned while the cover is off.
    void SetCupButtonLook(bool coverOff);
    // The cover of the case on the workbench, or null.
    class CupController* Cover() const;

    // The working inventory (the player's own once ConstructPC has stored the build).
    Caseworks::Data::Inventory& Working();

private:
    friend class DragNDrop3D;
    friend class RemovingController;
    // Takes the slot records of the 3D registry from the computer, after a part went in or
    // out by drag or tap, so a later rebuild keeps what stands.
    void NotePlaced();
    // A part stood up from a saved computer: no drag of its own, its removal action set.
    void WireInstalled(rig::GameObject* go, const std::shared_ptr<Caseworks::Data::Item>& part);
    void RefreshFinishButton();
    // Takes the part out of ActivePC (a slot of the kind is emptied whatever it holds), then
    // refreshes the finish button.
    template <class Kind>
    Action TakeOut(const std::shared_ptr<typename Kind::Type>& part) {
        rig::Ref<BuildingController> self(this);
        return [self, part] {
            BuildingController* bc = self.get();
            if (!bc || !bc->ActivePC) return;
            auto& held = (*bc->ActivePC).*Kind::inPC;
            if constexpr (Kind::single) {
                held = nullptr;
            } else {
                auto it = std::find(held.begin(), held.end(), part);
                if (it != held.end()) held.erase(it);
            }
            bc->RefreshFinishButton();
        };
    }
    void SetCard(int index, const std::vector<std::shared_ptr<Caseworks::Data::Item>>& parts);
    BuildingFlex* CardAt(int index) const;
    void PrepareCase(rig::GameObject* caseObject);
    template <class T>
    void AddCards(std::vector<std::shared_ptr<T>>& list, bool hide);
    template <class T>
    void GeneratePCHWLine(const std::shared_ptr<T>& part, rig::GameObject* prefab,
                          std::string_view group);
    void Leave();

    // The hashes standing in 3D per registry key, in slot order.
    std::map<std::string, std::vector<std::string>> placed_;
    bool sharedWithPlayer_ = false;
    int hideListener_ = -1;
};
