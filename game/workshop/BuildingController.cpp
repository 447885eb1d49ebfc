/*
 * Runs the workshop scene, where a computer is built from inventory parts or a stored one is
 * edited. Start makes working copies through JSON; Select and Deselect then change ActivePC,
 * Generate3DPC brings the scene objects in line with it, and the card and progress lists are
 * redrawn from it. ConstructPC and Construct write the result to the player's inventory, while
 * BruteClose leaves without storing it. Working decides whether the part lists are the private
 * copy or the player's own, so code that touches them goes through it. Most per-kind work is a
 * walk over the part kinds table, whose order also gives the category steps.
 */
#include "game/workshop/BuildingController.h"

#include <algorithm>
#include <exception>
#include <type_traits>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenu.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/core/json/JSON.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/PopupDialog.h"
#include "game/core/ui/RayCastController.h"
#include "game/core/ui/ShowObject.h"
#include "game/core/ui/TutorialController.h"
#include "game/pcmodel/PCBuilding.h"
#include "game/user/UserOperations.h"
#include "game/workshop/BuildingExceptionPanel.h"
#include "game/workshop/BuildingFlex.h"
#include "game/workshop/CameraMovement.h"
#include "game/workshop/CasePainting.h"
#include "game/workshop/Cover.h"
#include "game/workshop/DragNDrop3D.h"
#include "game/workshop/DragNDropItem.h"
#include "game/workshop/SlotAnchors.h"
#include "game/workshop/ThermalPaste.h"
#include "game/workshop/WorkshopPlayer.h"
#include "game/workshop/WorkshopSidePanels.h"

using namespace Caseworks::Data;
using rig::GameObject;
using rig::Ref;
using rig::Transform;

namespace {

// Lays a list out at once, so its new entries have their places before the next tap.
void Relayout(const Ref<GameObject>& content) {
    if (!content) return;
    // Only a RectTransform can be laid out; content on a plain transform is left as it is.
    if (auto* rt = dynamic_cast<rig::RectTransform*>(content->transform()))
        rig::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// The part kinds of the workshop, read from the kinds table: where a kind sits in the
// computer, in the inventory and in the category order.
template <class T>
struct Kind {
    using Row = std::remove_cvref_t<decltype(KindOf<T>())>;
    // Chooses at compile time between the pointer form and the vector form of a kind in Installed,
    // Select and Deselect.
    static constexpr bool slot = Row::single;
    // The computer's slot (a kind held once) or list.
    static auto& Slot(PC& pc) { return pc.*Row::inPC; }
    // Names the same member as Slot; the callers use Of where the kind is a list and Slot where it
    // is one pointer.
    static auto& Of(PC& pc) { return pc.*Row::inPC; }
    static auto& List(Inventory& inv) { return inv.*Row::inStack; }
    static const HWCategory& Category() { return *KindOf<T>().category; }
};

// Compares hashes, not pointers: the computer and the working lists can hold separate JSON copies
// of one part, and those share only the hash.
template <class T>
bool Installed(PC& pc, const std::string& hash) {
    if constexpr (Kind<T>::slot) {
        auto& s = Kind<T>::Slot(pc);
        return s && s->hwHash == hash;
    } else {
        for (const auto& p : Kind<T>::Of(pc))
            if (p && p->hwHash == hash) return true;
        return false;
    }
}

// Fills in the first "{0}" only, so "No {0}" with "RAM" gives "No RAM"; a pattern without the mark
// comes back unchanged.
std::string Format(std::string pattern, const std::string& argument) {
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, argument);
    return pattern;
}

// Turns parts of one kind into base Item pointers, the form SetCard takes. The overload for a
// single slot gives no entry for an empty slot and one entry otherwise.
template <class T>
std::vector<std::shared_ptr<Item>> AsItems(const std::vector<std::shared_ptr<T>>& list) {
    return {list.begin(), list.end()};
}
template <class T>
std::vector<std::shared_ptr<Item>> AsItems(const std::shared_ptr<T>& one) {
    if (!one) return {};
    return {one};
}

// Lets generic code loop over a member without knowing whether it is a list or a slot. An empty
// slot becomes an empty list, but null entries of a real list are passed on.
template <class T>
std::vector<std::shared_ptr<T>> Parts(const std::vector<std::shared_ptr<T>>& list) {
    return list;
}
template <class T>
std::vector<std::shared_ptr<T>> Parts(const std::shared_ptr<T>& one) {
    if (!one) return {};
    return {one};
}

// Removes from `list` every entry whose hash is one of `hashes` (used parts leaving an
// inventory).
template <class T, class U>
void RemoveByHashes(std::vector<std::shared_ptr<T>>& list,
                    const std::vector<std::shared_ptr<U>>& used) {
    // Every entry with a used hash goes, duplicates included. Null entries of the list stay where
    // they are, and null used parts match nothing.
    std::erase_if(list, [&](const std::shared_ptr<T>& e) {
        return e && std::any_of(used.begin(), used.end(), [&](const std::shared_ptr<U>& u) {
                   return u && u->hwHash == e->hwHash;
               });
    });
}
// Takes out one entry at most, so a second entry with the same hash stays in the inventory.
template <class T>
void RemoveFirstByHash(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& used) {
    if (!used) return;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& e) { return e && e->hwHash == used->hwHash; });
    if (it != list.end()) list.erase(it);
}

// Appends the parts of `working` that neither `player` holds nor the computer uses.
template <class T>
void ReturnFreed(std::vector<std::shared_ptr<T>>& player,
                 const std::vector<std::shared_ptr<T>>& working, PC& pc) {
    // The finds are gathered apart and appended after the loop, so each working part is checked
    // against the player's list as it was on entry.
    std::vector<std::shared_ptr<T>> add;
    for (const auto& w : working) {
        if (!w) continue;
        bool owned = std::any_of(player.begin(), player.end(),
                                 [&](const auto& p) { return p && p->hwHash == w->hwHash; });
        if (!owned && !Installed<T>(pc, w->hwHash)) add.push_back(w);
    }
    player.insert(player.end(), add.begin(), add.end());
}

// Whether the computer holds a part of a kind of the group (the drives: a disk of either
// kind); an entry of a list counts as it is.
bool HoldsPartOfGroup(const PC& pc, const HWCategory& group) {
    bool holds = false;
    ForEachPartKind([&](const auto& kind) {
        if (*kind.group == group && !PartsOf(pc, kind).empty()) holds = true;
    });
    return holds;
}

// The case's colour slot: the gradient material for Gradient, else the palette colour.
void ShowCaseColour(GameObject* caseObject, const PCCase& record) {
    auto* renderer = caseObject->GetComponent<rig::MeshRenderer>();
    GameController* colours = GameController::GetGameControllerInstance();
    if (!renderer || !colours) return;
    // This is a local copy of the material list, so a replaced entry shows only once the list is
    // handed back with SetMaterials.
    auto materials = renderer->materials();
    const int slot = record.colorIndex;
    // The record says which material slot carries the colour; an index the model doesn't have
    // leaves its look untouched.
    if (slot < 0 || slot >= int(materials.size())) return;
    if (record.color == Caseworks::Data::PCCaseColor::Gradient) {
        materials[size_t(slot)] = colours->CaseMaterial(record.color);
        renderer->SetMaterials(materials);
    } else {
        renderer->SetColor(slot, colours->CaseColor(record.color));
    }
}

}  // namespace

// ---- lifecycle

BuildingController::BuildingController() {
    // HWOrder takes the table's order, and NextCategory, PrevCategory and the empty-list text all
    // work with positions in it.
    ForEachPartKind([this](const auto& kind) { HWOrder.push_back(*kind.category); });
}

// Prepares one "you have none" text per kind in the same order as HWOrder, so ShowItemList can use
// a category's position as the index here.
void BuildingController::Awake() {
    NoItemMain.clear();
    const std::string pattern = LanguageTranslator::TranslateByKey("buildingYouHaveNoMain");
    ForEachPartKind([&](const auto& kind) {
        NoItemMain.push_back(Format(pattern, std::string(kind.step.caption)));
    });
}

// Only the registered controller clears the pointer, so destroying another one doesn't unregister
// it.
void BuildingController::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

// The lists that cards, selections and capacity checks work on. They are the private copy until
// ConstructPC has written it to the player, and the player's own inventory from then on.
Inventory& BuildingController::Working() {
    return sharedWithPlayer_ ? WorkshopPlayer::Inventory() : ActiveInventory;
}

void BuildingController::Start() {
    if (!Instance) Instance = this;
    // The screws' turns are timers: the service runs from the loading scene on, and is
    // made here when the workshop is the first scene.
    TimeService::GetInstance();
    // A visit starts clean: no outline actions or refusals left by an earlier one.
    DisableHighlite.clear();
    BuildingExceptionPanel::Clear();
    CasePaintLayers::ForgetVisit();
    DragNDropItem::canDrag = true;
    DragNDrop3D::targetTag.clear();
    sharedWithPlayer_ = false;
    // The reload has to come before the copy below, so that the working lists start from the
    // reloaded inventory.
    WorkshopPlayer::Reload();
    Inventory& player = WorkshopPlayer::Inventory();
    // The lists hold shared pointers, so a plain copy would still share the parts; the trip
    // through JSON makes new part objects.
    ActiveInventory = JSON::UFrom<Inventory>(JSON::UTo(player));

    // Has to run before the mode is branched on: the edit branch reads player.pc at this index and
    // dereferences the entry, so a bad index or an empty entry must already have become a new
    // build.
    if (buildingMode == BuildingMode::Editor &&
        (EditoringPCIndex < 0 || EditoringPCIndex >= int(player.pc.size()) ||
         !player.pc[size_t(EditoringPCIndex)])) {
        rig::Debug::LogWarning("The computer to edit is not in the inventory; a new one is built");
        buildingMode = BuildingMode::Builder;
    }

    if (buildingMode == BuildingMode::Builder) {
        // Only ActivePC is given a hash here. Construct looks for an earlier computer to replace
        // only when StartPC has one.
        ActivePC = std::make_shared<PC>();
        StartPC = std::make_shared<PC>();
        ActivePC->CreateHWHash();
        // There is no case to look at yet, so the camera aims at the lighting object until
        // Generate3DPC places one.
        if (CameraMovement::Instance) CameraMovement::Instance->target = pcCaseLighting;
    } else {
        // Two separate copies are made: ActivePC takes the changes, and StartPC keeps the state at
        // the start, whose hash Construct uses to find the stored entry.
        const PC& stored = *player.pc[size_t(EditoringPCIndex)];
        ActivePC = std::make_shared<PC>(JSON::UFrom<PC>(JSON::UTo(stored)));
        StartPC = std::make_shared<PC>(JSON::UFrom<PC>(JSON::UTo(stored)));
        Inventory& w = ActiveInventory;
        // Every part but the case (which stays on the stand) goes to the front of its list.
        ForEachPartKind([&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            // Select and Deselect look parts up in the working lists, so the parts inside the
            // edited computer must be there too, or they could not be taken out.
            if constexpr (!std::is_same_v<typename K::Type, PCCase>) {
                auto& list = w.*K::inStack;
                // Inserting at the front one by one turns the order round: installed parts A, B
                // end up as B, A ahead of the rest.
                for (const auto& p : PartsOf(*ActivePC, kind)) list.insert(list.begin(), p);
            }
        });
        // Must come before the camera is aimed, since placing the case is what sets the chosen
        // case's model used below.
        Generate3DPC();
        if (pcCaseLighting) Destroy(pcCaseLighting.get());
        if (CameraMovement::Instance) CameraMovement::Instance->target = ChosenOf<PCCase>().model;
    }

    if (HideIncompatibleButton)
        if (auto* b = HideIncompatibleButton->GetComponent<rig::Button>())
            hideListener_ = b->onClick.AddListener([this] {
                hideIncompatible = !hideIncompatible;
                ShowItemList(hideIncompatible);
            });

    // A new build opens on the list of cases. An edit goes through the same list and then on to
    // the overview, which resets currentActiveIndex to -1 and fills the category cards.
    currentActiveIndex = 0;
    activeCategory = HWCategory::PCCase;
    ShowItemList(false);
    if (buildingMode == BuildingMode::Editor) ReturnToMainMenu();
}

void BuildingController::Update() {
    if (rig::Input::GetKeyDown(rig::KeyCode::Escape) && !TutorialController::isPlaying) Close();
}

// ---- navigation

void BuildingController::Close() {
    // Without a case there is nothing to ask about, so the scene is left at once. Otherwise the
    // question panel opens and ray casts stay off until ContinueBuilding or Leave turns them on
    // again.
    if (!ActivePC || !ActivePC->pcCase) return BruteClose();
    Show(NotFinishBuildingPanel, true);
    RayCastController::DisableRayCasts();
}

void BuildingController::ContinueBuilding() {
    Show(NotFinishBuildingPanel, false);
    RayCastController::EnableRayCasts();
}

void BuildingController::RefreshFinishButton() {
    Show(finishBtn, ActivePC && ActivePC->isCompleted());
}

// Shows the overview with one card per category. It is also where ShowItemList ends up when a
// category can't be opened yet, so it has to work from any list state.
void BuildingController::ReturnToMainMenu() {
    // Tapping a board's card may have made another board the chosen one through Generate3DModel;
    // leaving the list sets the choice back to the installed board.
    if (activeCategory == HWCategory::MB && ActivePC->motherBoard) {
        ChosenOf<MotherBoard>() = {Ref<GameObject>(ActivePC->motherBoard->GetPrefabGameobject()),
                                   ActivePC->motherBoard};
    }
    RefreshFinishButton();
    Show(categoriesScroll, true);
    Show(itemsPanel, false);
    Show(leftPanel, true);
    Show(cupControl, true);
    Show(removeItemBtn, false);
    Show(HideIncompatibleButton, false);
    // The actions are moved out before they run, so each runs once, and one that registers a new
    // action doesn't alter the list being walked.
    auto actions = std::move(DisableHighlite);
    DisableHighlite = {};
    for (auto& a : actions)
        if (a) a();
    ClearHWList();
    Show(HWScrollContent, true);
    Show(HWLoadingCircle, false);
    Show(NoItemPanel, false);
    if (CameraMovement::Instance) CameraMovement::Instance->DisableFocus();
    PC& pc = *ActivePC;
    // One card for every kind after the case, in category order.
    ForEachPartKind([&](const auto& kind) {
        // The case has index 0 and no card, so a kind's card sits one place lower: the kind with
        // index 3 fills categories[2].
        if (kind.index > 0) SetCard(int(kind.index) - 1, AsItems(PartsOf(pc, kind)));
    });
    // Marks that the overview is open and no category list is; the ChangeActiveCategory without
    // arguments tests for it.
    currentActiveIndex = -1;
}

// A kind for which the scene has no card is passed over without an error.
void BuildingController::SetCard(int index, const std::vector<std::shared_ptr<Item>>& parts) {
    if (index < 0 || index >= int(categories.size()) || !categories[size_t(index)]) return;
    if (auto* card = categories[size_t(index)]->GetComponent<CategoryCardController>())
        card->SetProperties(parts);
}

// Opens a category from the overview. The index counts from the case, as in HWOrder.
void BuildingController::ChangeActiveCategory(int index) {
    if (index < 0 || index >= int(HWOrder.size())) return;
    activeCategory = HWOrder[size_t(index)];
    currentActiveIndex = index;
    // The camera counts from the first kind after the case, so category 4 asks for focus 3.
    if (CameraMovement::Instance) CameraMovement::Instance->Focus(index - 1);
    Show(categoriesScroll, false);
    Show(itemsPanel, true);
    Show(leftPanel, false);
    Show(cupControl, false);
    // Has to be last: when the category is still barred, ShowItemList goes back to the overview,
    // and panel switches made after it would cover that up.
    ShowItemList(false);
}

// Redraws the current list, except when the overview is open and a case has been chosen, where a
// redraw would replace the overview with a list.
void BuildingController::ChangeActiveCategory() {
    if (currentActiveIndex == -1 && ChosenOf<PCCase>().model) return;
    ShowItemList(false);
}

// Moves the build one step on, or finishes it at the last step. Select calls it as soon as a case
// is accepted.
void BuildingController::NextCategory() {
    PC& pc = *ActivePC;
    const std::string& c = activeCategory.name;
    // Stays true for a step that needs no part. For one that does, any part of the kind's group is
    // enough, so a disk of either kind satisfies both drive steps.
    bool met = true;
    ForEachPartKind([&](const auto& kind) {
        if (kind.category->name == c && kind.step.needsPart)
            met = HoldsPartOfGroup(pc, *kind.group);
    });
    if (!met) {
        BuildingExceptionPanel(
            BuildingTask(BuildingException::InstallComponentBeforeContinuing).SetError());
        return;
    }
    auto at = std::find(HWOrder.begin(), HWOrder.end(), activeCategory);
    int position = at == HWOrder.end() ? 0 : int(at - HWOrder.begin());
    // The last category has no successor, so going on from it means finishing the build.
    if (position == int(HWOrder.size()) - 1) {
        ConstructPC();
    } else {
        activeCategory = HWOrder[size_t(std::min(position + 1, int(HWOrder.size()) - 1))];
        Show(BuildingProgressPanel, true);
        ShowItemList(false);
    }
    GeneratePCHWList();
}

// Steps back and empties the step being left. The parts remain in the working lists, so they can
// be picked again.
void BuildingController::PrevCategory() {
    PC& pc = *ActivePC;
    auto at = std::find(HWOrder.begin(), HWOrder.end(), activeCategory);
    int position = at == HWOrder.end() ? 0 : int(at - HWOrder.begin());
    // Going back from the first step after the case of a new build returns to choosing the case,
    // so the board is taken out and the progress panel hidden.
    if (buildingMode == BuildingMode::Builder && position == 1) {
        Show(BuildingProgressPanel, false);
        pc.motherBoard = nullptr;
    } else {
        // The active category's parts come out again; the case and the board stay.
        ForEachPartKind([&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            using T = typename K::Type;
            if (*kind.category != activeCategory) return;
            if constexpr (!K::single)
                (pc.*K::inPC).clear();
            else if constexpr (!std::is_same_v<T, PCCase> && !std::is_same_v<T, MotherBoard>)
                pc.*K::inPC = nullptr;
        });
    }
    // The lower bound keeps the first category active when there is nothing before it.
    activeCategory = HWOrder[size_t(std::max(position - 1, 0))];
    ShowItemList(false);
    GeneratePCHWList();
}

void BuildingController::StartBuilding() {
    activeCategory = HWOrder.front();
    Show(BuildingProgressPanel, false);
    ShowItemList(hideIncompatible);
}

// An edit begins at the last category, with the progress list already filled from the computer's
// parts.
void BuildingController::StartEditing() {
    activeCategory = HWOrder.back();
    Show(BuildingProgressPanel, true);
    GeneratePCHWList();
    ShowItemList(hideIncompatible);
}

void BuildingController::UpdateInventory() {
    ShowItemList(hideIncompatible);
}

// Removes the entries immediately rather than later: ShowItemList counts the children right after
// refilling, and CardAt finds cards by name, so leftovers would give wrong answers.
void BuildingController::ClearHWList() {
    if (!HWScrollContent) return;
    auto children = HWScrollContent->transform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyImmediate((*it)->gameObject());
}

// One slider value is used on all three axes, so the proportions are kept.
void BuildingController::SizeValueChangeCheck() {
    if (!platform || !PCSizeSlider) return;
    float v = PCSizeSlider->value();
    platform->transform()->SetLocalScale({v, v, v});
}

void BuildingController::RotateValueChangeCheck() {
    if (!platform || !PCRotateSlider) return;
    platform->transform()->SetEulerAngles({0.0f, PCRotateSlider->value(), 0.0f});
}

// ---- part lists

CupController* BuildingController::Cover() const {
    // Finds the cover through the object names "PCCASE", set by Generate3DPC, and "Cup". The
    // result is null when no case is placed or the case has no such child, and ShowItemList then
    // treats the cover as still on.
    if (!ActivePC3DItems.count("PCCase") || !platform) return nullptr;
    Transform* pcCase = platform->transform()->Find("PCCASE");
    Transform* cup = pcCase ? pcCase->Find("Cup") : nullptr;
    return cup ? cup->gameObject()->GetComponent<CupController>() : nullptr;
}

template <class T>
void BuildingController::AddCards(std::vector<std::shared_ptr<T>>& list, bool hide) {
    const HWCategory& category = Kind<T>::Category();
    const bool editor = buildingMode == BuildingMode::Editor;
    // The list may change while cards are made (it does not here), so walk a copy.
    const auto parts = list;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::shared_ptr<T> part = parts[i];
        if (!part) continue;
        // A trial run: the callback only notes a refusal. Putting the part in is done by the
        // callback in Select, so a part that passes here is merely shown.
        if (hide && category != HWCategory::PCCase) {
            bool refused = false;
            AddHW(*ActivePC, part, [&](const BuildingTask& t) { refused |= !t.isCompleted; });
            if (refused) continue;
        }
        if (!flexHWItemPrefab || !HWScrollContent) return;
        GameObject* go =
            GameObject::Instantiate(flexHWItemPrefab.get(), HWScrollContent->transform());
        // The number is the part's place in the working list, not the count of cards shown. If the
        // filter leaves out entry 1, the cards are [0] and [2], and Select still reaches the right
        // card by list index.
        go->SetName(category.name + " [" + std::to_string(i) + "]");
        auto* card = go->GetComponent<BuildingFlex>();
        if (!card) continue;
        // The card's actions hold a reference they can test, so one that fires after the
        // controller is gone does nothing.
        Ref<BuildingController> self(this);
        card->Init(
            part,
            [self, part] {
                if (auto* c = self.get()) c->OpenContextMenu(part);
            },
            [self, part] {
                BuildingController* c = self.get();
                if (!c) return;
                c->Generate3DModel(part);
            });
        // Cards of installed parts are shown as chosen from the start. The case is the exception
        // during a new build: its card isn't flagged as the chosen item, while in an edit it is.
        if (Installed<T>(*ActivePC, part->hwHash)) {
            const bool single = std::is_same_v<T, PCCase>;
            if (card->mark) card->mark->gameObject()->SetActive(editor);
            if (card->dragNDropItem && (!single || editor)) card->dragNDropItem->choosenItem = true;
            SetFlexMarkItem(card);
        }
    }
}

// Fills the scroll list with the active category's cards, or warns and returns to the overview if
// the category can't be worked on yet. The filter value is used for this one drawing and isn't
// stored.
void BuildingController::ShowItemList(bool hide) {
    ClearHWList();
    Show(HWScrollContent, true);
    Show(HWLoadingCircle, false);
    Show(NoItemPanel, false);

    CupController* cup = Cover();
    // No case, or a case without a cover controller, counts as the cover being on, which bars
    // every category but the case.
    const bool coverOff = cup && cup->isCUPDeleted;

    // The filter button needs a building skill of exactly 1. The bottom padding leaves space below
    // the last card, and for the case category the button is hidden again further down.
    if (WorkshopPlayer::BuildingSkill() == 1.0f) {
        Show(HideIncompatibleButton, true);
        if (HWScrollContent)
            if (auto* layout = HWScrollContent->GetComponent<rig::VerticalLayoutGroup>())
                layout->padding.bottom = 120;
    } else {
        Show(HideIncompatibleButton, false);
    }

    PC& pc = *ActivePC;
    const std::string& c = activeCategory.name;
    std::string refusal;
    // Each category after the case needs the cover off. The board needs nothing more, a cooler
    // also needs a processor, memory needs a board and a processor, and the others need a board.
    // So with a board in but no processor, memory is barred while the processor list opens.
    bool gated = false;
    if (c == "PCCase") {
        Show(returnToMainMenuButton, false);
        Show(HideIncompatibleButton, false);
    } else {
        Show(returnToMainMenuButton, true);
        if (c == "MotherBoard") {
            gated = !coverOff;
            refusal = LanguageTranslator::TranslateByKey("warningCoverDescription");
        } else if (c == "RAM") {
            gated = !pc.motherBoard || pc.CPUs.empty() || !coverOff;
            refusal = "Install first CPU";
        } else if (c == "Cooler") {
            gated = pc.CPUs.empty() || !coverOff;
            refusal = "Install first CPU";
        } else {
            gated = !pc.motherBoard || !coverOff;
            refusal = LanguageTranslator::TranslateByKey("warningDescriptionInstallMB");
        }
    }
    if (gated) {
        PopupDialog::Show(PopupType::Warning, refusal);
        // The scroll list was already emptied above, so the overview is restored instead of
        // leaving an empty list on screen.
        ReturnToMainMenu();
        return;
    }

    Inventory& w = Working();
    // Turns the category name into a typed list; only the row whose name matches adds cards.
    ForEachPartKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if (kind.category->name != c) return;
        // The cases are always shown.
        AddCards(w.*K::inStack, std::is_same_v<typename K::Type, PCCase> ? false : hide);
    });

    Relayout(HWScrollContent);
    // Zero children can mean that the player has no such part or that the filter refused them all;
    // the same panel is shown for both.
    if (HWScrollContent && HWScrollContent->transform()->childCount() == 0) {
        Show(NoItemPanel, true);
        // A category not found in HWOrder gives a position equal to its size, which the bounds
        // check below turns away.
        auto at = std::find(HWOrder.begin(), HWOrder.end(), activeCategory);
        size_t position = size_t(at - HWOrder.begin());
        if (NoItemPanel && position < NoItemMain.size())
            if (Transform* t = NoItemPanel->transform()->Find("NoItemMain"))
                if (auto* text = t->gameObject()->GetComponent<rig::Text>())
                    text->SetText(NoItemMain[position]);
    }
}

// Opens the shop on the tab of the active category. The shop button is looked up by its path in
// the scene, so renaming or moving that object breaks the lookup, and only an error is logged.
void BuildingController::OpenShopForCategory() {
    auto* opener = GameObject::Find("Canvas/LeftPanel/ShopButton");
    auto* shop = opener ? opener->GetComponent<BuildingSceneShopController>() : nullptr;
    if (!shop) {
        rig::Debug::LogError("The workshop has no shop button");
        return;
    }
    GameObject* window = shop->OpenShop();
    if (!window) return;
    // The shop's tab is the kind's group (both kinds of disk under one).
    std::string tab = activeCategory.name;
    ForEachPartKind([&](const auto& kind) {
        if (*kind.category == activeCategory) tab = kind.group->name;
    });
    rig::Methods::Invoke(window, "SelectCategory", tab, "OnlineShopController");
}

// The flag is set as well as passed on, because later redraws through UpdateInventory,
// StartBuilding and StartEditing read it.
void BuildingController::HideIncompatible() {
    hideIncompatible = true;
    ShowItemList(true);
}

void BuildingController::ShowIncompatible() {
    hideIncompatible = false;
    ShowItemList(false);
}

// Looks a card up by the name AddCards gave it. The result is null when the list isn't shown or
// the filter left that part out, and the mark methods accept null.
BuildingFlex* BuildingController::CardAt(int index) const {
    if (!HWScrollContent) return nullptr;
    Transform* t = HWScrollContent->transform()->Find(activeCategory.name + " [" +
                                                      std::to_string(index) + "]");
    return t ? t->gameObject()->GetComponent<BuildingFlex>() : nullptr;
}

namespace {
void PlayOn(BuildingFlex* card, const char* clip) {
    if (!card) return;
    if (auto* a = card->gameObject()->GetComponent<rig::Animation>()) a->Play(clip);
}
// Tells whether the child has been shifted from x = 0. The reset methods use it so that the unmark
// clip doesn't play on a card that isn't marked.
bool OffRest(BuildingFlex* card, const char* child) {
    if (!card) return false;
    Transform* t = card->transform()->Find(child);
    auto* rt = t ? dynamic_cast<rig::RectTransform*>(t) : nullptr;
    return rt && rt->anchoredPosition().x != 0;
}
}  // namespace

void BuildingController::SetFlexMarkItem(BuildingFlex* card) {
    PlayOn(card, "FlexMarkHW");
}
void BuildingController::ResetFlexMarkItem(BuildingFlex* card) {
    if (OffRest(card, "Border")) PlayOn(card, "FlexUnMarkHW");
}
void BuildingController::SetMarkItem(BuildingFlex* card) {
    PlayOn(card, "MarkHW");
}
void BuildingController::ResetMarkItem(BuildingFlex* card) {
    if (OffRest(card, "HWButton")) PlayOn(card, "UnMarkHW");
}
// The index versions take a place in the active category's working list, as in the card names; an
// index without a card does nothing.
void BuildingController::SetFlexMarkItem(int index) {
    SetFlexMarkItem(CardAt(index));
}
void BuildingController::ResetFlexMarkItem(int index) {
    ResetFlexMarkItem(CardAt(index));
}
void BuildingController::SetMarkItem(int index) {
    SetMarkItem(CardAt(index));
}
void BuildingController::ResetMarkItem(int index) {
    ResetMarkItem(CardAt(index));
}

// ---- part actions

template <class T>
void BuildingController::OpenContextMenu(const std::shared_ptr<T>& part) {
    if (!part) return;
    // Read once when the menu opens, so the button does what fitted the part at that moment: take
    // it out if installed, put it in if not.
    const bool installed = Installed<T>(*ActivePC, part->hwHash);
    Ref<BuildingController> self(this);
    Action action = [self, part, installed] {
        BuildingController* c = self.get();
        if (!c) return;
        if (installed)
            c->Deselect(part);
        else
            c->Select(part);
    };
    HWContextMenu(*part, HWContextMenuMode::Overview, std::move(action));
}

// Puts a part into the computer if AddHW accepts it, then updates the card marks, the 3D objects
// and the progress list. The part stays in the working list; it leaves only when the computer is
// stored.
template <class T>
void BuildingController::Select(const std::shared_ptr<T>& part) {
    if (!part || !ActivePC) return;
    PC& pc = *ActivePC;
    auto& list = Kind<T>::List(Working());

    if constexpr (std::is_same_v<T, CPU>) {
        // The board holds as many processors as it can: the first one makes room.
        if (!Installed<CPU>(pc, part->hwHash) && pc.motherBoard &&
            int(pc.CPUs.size()) == pc.motherBoard->cpuCount && !pc.CPUs.empty()) {
            // With room for two and A, B installed, picking C takes A out, leaving B and the free
            // place for C. The loop must stop there, since CPUs[0] is then another processor or
            // doesn't exist.
            for (size_t j = 0; j < list.size(); ++j)
                if (list[j] && pc.CPUs[0] && list[j]->hwHash == pc.CPUs[0]->hwHash) {
                    pc.CPUs.erase(pc.CPUs.begin());
                    ResetMarkItem(int(j));
                    break;
                }
        }
    }

    bool changed = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || list[i]->hwHash != part->hwHash) continue;
        // The callback does the installing and uses this function's locals by reference, so it has
        // to run before AddHW returns; the code after the loop already reads what it set.
        AddHW(pc, part, [&](const BuildingTask& report) {
            if (!report.isCompleted) {
                BuildingExceptionPanel{report};
                return;
            }
            if constexpr (Kind<T>::slot)
                Kind<T>::Slot(pc) = part;
            else
                Kind<T>::Of(pc).push_back(part);
            changed = true;
            SetMarkItem(int(i));
        });
    }
    // A slot holds one part, so every other card loses its mark. The comparison is with what is
    // installed now, so after a refusal the earlier part keeps its mark.
    if constexpr (Kind<T>::slot && !std::is_same_v<T, PCCase>) {
        if (auto& installed = Kind<T>::Slot(pc))
            for (size_t j = 0; j < list.size(); ++j)
                if (list[j] && list[j]->hwHash != installed->hwHash) ResetMarkItem(int(j));
    }
    // A processor may have been taken out above to make room even if the new one is then refused,
    // so for processors the scene is always brought up to date.
    if (changed || std::is_same_v<T, CPU>) Generate3DPC();
    if (changed) onItemInsert();
    if constexpr (std::is_same_v<T, CPU>)
        if (changed) TGSpreadController::ShowPanel();
    // NextCategory redraws the progress list itself, so the other kinds do it here.
    if constexpr (std::is_same_v<T, PCCase>) {
        if (changed) NextCategory();
    } else {
        GeneratePCHWList();
    }
}

// Takes a part out of the computer and leaves it in the working list, where it can be chosen
// again. Nothing is taken out unless the working list has an entry with its hash.
template <class T>
void BuildingController::Deselect(const std::shared_ptr<T>& part) {
    if (!part || !ActivePC) return;
    PC& pc = *ActivePC;
    auto& list = Kind<T>::List(Working());
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || list[i]->hwHash != part->hwHash) continue;
        if constexpr (Kind<T>::slot) {
            Kind<T>::Slot(pc) = nullptr;
        } else {
            // The installed entry may be a different object from the one on the card, so it is
            // found by hash; one entry is erased for each match in the working list.
            auto& installed = Kind<T>::Of(pc);
            auto it = std::find_if(installed.begin(), installed.end(),
                                   [&](const auto& p) { return p && p->hwHash == part->hwHash; });
            if (it != installed.end()) installed.erase(it);
        }
        ResetMarkItem(int(i));
    }
    Generate3DPC();
    if constexpr (!std::is_same_v<T, PCCase>) GeneratePCHWList();
}

namespace workshop_actions {
// The part actions of every row of the kinds table, emitted here for the callers in other
// files: the class's explicit instantiation defines the member, which names each action.
template <class Rows>
struct PartActions;
template <class... Row>
struct PartActions<std::tuple<Row...>> {
    // Holds one member pointer per table row, so a new row gets its Select and Deselect without
    // another line here.
    static const std::tuple<void (BuildingController::*)(
        const std::shared_ptr<typename Row::Type>&)...>
        select, deselect;
};
template <class... Row>
const std::tuple<void (BuildingController::*)(const std::shared_ptr<typename Row::Type>&)...>
    PartActions<std::tuple<Row...>>::select{&BuildingController::Select<typename Row::Type>...};
template <class... Row>
const std::tuple<void (BuildingController::*)(const std::shared_ptr<typename Row::Type>&)...>
    PartActions<std::tuple<Row...>>::deselect{&BuildingController::Deselect<typename Row::Type>...};
// Has to stay below the definitions of Select and Deselect, since their bodies must be visible
// where they are instantiated.
template struct PartActions<std::remove_cv_t<decltype(kPartKinds)>>;
}  // namespace workshop_actions

// ---- progress list and summary

void BuildingController::ClearPCHWList() {
    if (!BuildingProgressLinesContent) return;
    auto children = BuildingProgressLinesContent->transform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        DestroyImmediate((*it)->gameObject());
}

// Adds one line to the progress list. A null part gives the "not installed" line in the neutral
// colours, otherwise the line shows the part's short name and rarity colour.
template <class T>
void BuildingController::GeneratePCHWLine(const std::shared_ptr<T>& part, GameObject* prefab,
                                          std::string_view group) {
    if (!prefab || !BuildingProgressLinesContent) return;
    GameObject* line = GameObject::Instantiate(prefab, BuildingProgressLinesContent->transform());
    Transform* nameT = line->transform()->Find("Name");
    Transform* indicatorT = line->transform()->Find("Indicator");
    auto* name = nameT ? nameT->gameObject()->GetComponent<rig::Text>() : nullptr;
    auto* indicator = indicatorT ? indicatorT->gameObject()->GetComponent<rig::Image>() : nullptr;
    if (part) {
        if (name) name->SetText(part->ShortName());
        if (indicator) indicator->SetColor(part->RarityColor());
    } else {
        if (name) {
            name->SetText(LanguageTranslator::TranslateByKey("buildingNotInstalled"));
            name->SetColor(noneNameColor);
        }
        if (indicator) indicator->SetColor(indicatorNone);
    }
    // The line's own image marks the current step only: the step of a kind of the line.
    if (auto* own = line->GetComponent<rig::Image>()) {
        bool current = false;
        ForEachPartKind([&](const auto& kind) {
            current |= kind.lines.progress == group && *kind.category == activeCategory;
        });
        own->SetEnabled(current);
    }
}

void BuildingController::GeneratePCHWList() {
    ClearPCHWList();
    PC& pc = *ActivePC;
    // Each kind's parts on its line template, in category order; a line group (rows that
    // name one template: the drives) none of whose kinds has a part shows one empty line.
    std::vector<std::string_view> groups;
    ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        // The template is found through the field name in the kinds table; a kind whose name
        // matches no field gets no line.
        const auto* tpl = BoundField<Ref<GameObject>>(*this, kind.lines.progress);
        if (!tpl) return;
        // The first kind of a group decides about the empty line for all of them. With two drive
        // kinds and a disk only in the second, the inner walk finds that disk and no empty line is
        // made; with no disk at all there is exactly one.
        if (std::find(groups.begin(), groups.end(), kind.lines.progress) == groups.end()) {
            groups.push_back(kind.lines.progress);
            bool held = false;
            ForEachPartKind([&](const auto& other) {
                if (other.lines.progress == kind.lines.progress && !PartsOf(pc, other).empty())
                    held = true;
            });
            if (!held) GeneratePCHWLine(std::shared_ptr<T>(), tpl->get(), kind.lines.progress);
        }
        for (const auto& part : PartsOf(pc, kind))
            GeneratePCHWLine(part, tpl->get(), kind.lines.progress);
    });
    // The new lines need their places before the scroll view is moved.
    Relayout(BuildingProgressLinesContent);
    if (BuildingProgressScrollViewMagnitude) BuildingProgressScrollViewMagnitude->Magnetize();
}

// Shows the finished build's parts as a summary in the same scroll area as the category lists,
// which is why that area is emptied first.
void BuildingController::ShowPCHWList() {
    ClearHWList();
    if (!HWItemPrefab || !HWScrollContent) return;
    PC& pc = *ActivePC;
    // One entry per part; a tap opens the part's detail card to look at.
    auto add = [&](const auto& parts) {
        for (auto& part : Parts(parts)) {
            if (!part) continue;
            GameObject* entry =
                GameObject::Instantiate(HWItemPrefab.get(), HWScrollContent->transform());
            Transform* button = entry->transform()->Find("HWButton");
            if (!button) continue;
            if (Transform* n = button->Find("ShortName"))
                if (auto* t = n->gameObject()->GetComponent<rig::Text>())
                    t->SetText(part->ShortName());
            if (Transform* n = button->Find("Icon"))
                if (auto* i = n->gameObject()->GetComponent<rig::Image>())
                    i->sprite = part->IconSprite();
            if (auto* i = button->gameObject()->GetComponent<rig::Image>())
                i->SetColor(part->RarityColor());
            if (auto* b = button->gameObject()->GetComponent<rig::Button>())
                b->onClick.AddListener(
                    [part] { HWContextMenu(*part, HWContextMenuMode::Overview); });
        }
    };
    ForEachPartKind([&](const auto& kind) { add(pc.*kind.inPC); });
    Relayout(HWScrollContent);
}

// Stores the picked colour on the player's record of the computer and saves at once. An edit uses
// its own index and a build the last entry: with three computers that is position 2, and with none
// it is -1, which ends the method.
void BuildingController::ConfirmColor() {
    Inventory& player = WorkshopPlayer::Inventory();
    int position =
        buildingMode == BuildingMode::Editor ? EditoringPCIndex : int(Working().pc.size()) - 1;
    if (position < 0 || position >= int(player.pc.size()) || !player.pc[size_t(position)] ||
        !player.pc[size_t(position)]->pcCase)
        return;
    player.pc[size_t(position)]->pcCase->color = pcColor;
    WorkshopPlayer::Save();
}

// ---- 3D

namespace {

GameObject* Spawn(const Item& record, Transform* parent) {
    GameObject* tpl = nullptr;
    bool known = false;
    ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        // The first kind whose type fits the record decides, even if it has no template, and later
        // kinds are not tried.
        if (known) return;
        if (auto* typed = dynamic_cast<const T*>(&record)) {
            known = true;
            tpl = typed->GetPrefabGameobject();
        }
    });
    if (!tpl) return nullptr;
    return GameObject::Instantiate(tpl, parent);
}

// The hashes of a computer's parts of one kind, in list order.
template <class T>
std::vector<std::string> Hashes(const std::vector<std::shared_ptr<T>>& list) {
    // The list's order is part of the result, so Generate3DPC rebuilds a kind when the order
    // changes. Null entries are left out and don't cause a rebuild.
    std::vector<std::string> out;
    for (auto& p : list)
        if (p) out.push_back(p->hwHash);
    return out;
}
template <class T>
std::vector<std::string> Hashes(const std::shared_ptr<T>& one) {
    if (!one) return {};
    return {one->hwHash};
}

}  // namespace

// Gives a freshly placed case what its cover needs to be worked: animations, the cover's
// controller, and mouse handling on the screws and keys. It adds components without looking for
// existing ones, so it is called once per spawned case.
void BuildingController::PrepareCase(GameObject* caseObject) {
    Transform* cupT = caseObject->transform()->Find("Cup");
    // A case without a "Cup" child gets none of this, and Cover then returns null for it.
    if (!cupT) return;
    GameObject* cup = cupT->gameObject();
    auto* cupAnimation = cup->AddComponent<rig::Animation>();
    cupAnimation->clips = {"Cup",         "CupReverse",    "CupAPPLE", "CupReverseAPPLE",
                           "OpenQuantum", "QuantumReverse"};
    auto* cupController = cup->AddComponent<CupController>();
    for (Transform* f : cupT->Children()) {
        GameObject* fastener = f->gameObject();
        if (fastener->CompareTag("screw")) {
            fastener->AddComponent<MouseActions>();
            auto* a = fastener->AddComponent<rig::Animation>();
            a->clips = {"ScrewDriving", "ScrewDrivingReverse"};
            fastener->AddComponent<ScrewController>();
        } else if (fastener->name().rfind("Key", 0) == 0) {
            // A name has to begin with "Key" to count, so "Key7" does and "BigKey" doesn't. Each
            // key is tied to its own mouse handler and to the one cover they all share.
            auto* mouse = fastener->AddComponent<MouseActions>();
            auto* key = fastener->AddComponent<NumPadController>();
            key->mouseActions = mouse;
            key->cupController = cupController;
            key->cupAnimation = cupAnimation;
        }
    }
}

// Brings the scene in line with ActivePC, rebuilding only what changed. The order is case, board,
// then the rest, because each stage needs the object that holds it. It can be called after any
// change and keeps objects whose part hashes are the same.
void BuildingController::Generate3DPC() {
    if (!platform || !ActivePC) return;
    PC& pc = *ActivePC;
    // Both maps lose the key together; a hash entry left in placed_ would make a removed object
    // look as if it were still in place.
    auto destroyKey = [&](const std::string& key) {
        for (auto& o : ActivePC3DItems[key])
            if (o) DestroyImmediate(o.get());
        ActivePC3DItems.erase(key);
        placed_.erase(key);
    };

    // The case: kept while it is the same part, so its cover and screws keep their state.
    const auto caseHashes = Hashes(pc.pcCase);
    // Reading a missing key gives an empty list, which equals the hashes of a computer without a
    // case, so an empty workshop causes no rebuild here.
    if (placed_["PCCase"] != caseHashes) {
        // Everything else stands under the case or the board, so a new case clears all kinds; the
        // stages below then place them again.
        ForEachPartKind([&](const auto& kind) { destroyKey(std::string(kind.sceneKey)); });
        if (pc.pcCase) {
            GameObject* go = Spawn(*pc.pcCase, platform->transform());
            if (go) {
                CaseSlots slots = PCCaseManager::Read(go);
                go->transform()->SetLocalPosition(slots.PCCase.position);
                go->transform()->SetLocalEulerAngles(slots.PCCase.rotation);
                go->transform()->SetLocalScale(slots.PCCase.scale);
                go->SetName("PCCASE");
                go->SetTag("Untagged");
                WireInstalled(go, pc.pcCase);
                PCCaseManager::Of(go);
                PrepareCase(go);
                // A saved computer stands in its colour, as in the room; a new case keeps
                // its template's look until it is painted.
                if (buildingMode == BuildingMode::Editor) ShowCaseColour(go, *pc.pcCase);
                CasePaintLayers::Load(go, *pc.pcCase);
                ChosenOf<PCCase>().model = go;
                ActivePC3DItems["PCCase"] = {Ref<GameObject>(go)};
                placed_["PCCase"] = caseHashes;
                // A newly placed case starts with all four screws counted as in. Construct refuses
                // to finish at three or fewer.
                ActiveScrewCount = 4;
                SetCupButtonLook(false);
                if (pcCaseLighting) Destroy(pcCaseLighting.get());
                if (CameraMovement::Instance) CameraMovement::Instance->target = go;
            }
        }
    }
    // Null also when the case had no template. Nothing was recorded in placed_ then, so the next
    // call tries again.
    GameObject* caseObject = ActivePC3DItems.count("PCCase") && !ActivePC3DItems["PCCase"].empty()
                                 ? ActivePC3DItems["PCCase"][0].get()
                                 : nullptr;

    // The key is spelled "Motherboard" here, while the category name tested in ShowItemList is
    // "MotherBoard"; the two can't be swapped.
    const auto boardHashes = Hashes(pc.motherBoard);
    if (placed_["Motherboard"] != boardHashes || !caseObject) {
        // The board and the kinds it holds.
        const std::string_view board = KindOf<MotherBoard>().sceneKey;
        ForEachPartKind([&](const auto& kind) {
            if (kind.sceneKey == board || kind.holderKey == board)
                destroyKey(std::string(kind.sceneKey));
        });
        if (caseObject && pc.motherBoard) {
            PCCaseManager* slots = PCCaseManager::Of(caseObject);
            GameObject* go = Spawn(*pc.motherBoard, caseObject->transform());
            if (go) {
                slots->MB.Apply(go->transform());
                go->SetName("MOTHERBOARD");
                go->SetTag("Untagged");
                WireInstalled(go, pc.motherBoard);
                for (Transform* child : go->transform()->Children())
                    child->gameObject()->SetTag("Untagged");
                MotherBoardController::Of(go);
                ChosenOf<MotherBoard>().model = go;
                ActivePC3DItems["Motherboard"] = {Ref<GameObject>(go)};
                placed_["Motherboard"] = boardHashes;
            }
        }
    }
    GameObject* boardObject =
        ActivePC3DItems.count("Motherboard") && !ActivePC3DItems["Motherboard"].empty()
            ? ActivePC3DItems["Motherboard"][0].get()
            : nullptr;

    // One kind: rebuilt whole when its parts changed, as far as the holder has slots.
    auto place = [&](const PartKind& kind, const auto& member, GameObject* holder) {
        const std::string key = kind.key;
        const auto hashes = Hashes(member);
        // Without a holder the shortcut is not taken, so the kind's old objects and records are
        // cleared even when its parts are unchanged.
        if (placed_.count(key) && placed_[key] == hashes && holder) return;
        destroyKey(key);
        if (!holder || hashes.empty()) return;
        const std::vector<HWItemTransform3D>* slots = PartKinds::SlotsOn(kind, holder);
        if (!slots) return;
        std::vector<Ref<GameObject>> objects;
        size_t i = 0;
        for (const auto& part : Parts(member)) {
            // With two slots and three parts, the third is only logged. All three hashes are still
            // recorded below, so the kind isn't rebuilt until its parts change.
            if (i >= slots->size()) {
                rig::Debug::LogWarning("No free slot for another " + key);
                break;
            }
            GameObject* go = Spawn(*part, holder->transform());
            // A part that gives no object uses up no slot; the next part takes this one.
            if (!go) continue;
            (*slots)[i].Apply(go->transform());
            go->SetName(kind.snapName);
            go->SetTag("Untagged");
            WireInstalled(go, part);
            objects.emplace_back(go);
            ++i;
        }
        ActivePC3DItems[key] = objects;
        placed_[key] = hashes;
    };
    // The kinds after the board, each on the board or in the case that holds it.
    ForEachPartKind([&](const auto& row) {
        // The case and the board were handled above, so only the rows after the board are left.
        if (row.index <= KindOf<MotherBoard>().index) return;
        const PartKind* kind = PartKinds::OfCategory(int(row.index));
        if (!kind) return;
        place(*kind, pc.*std::decay_t<decltype(row)>::inPC,
              row.holderKey == KindOf<MotherBoard>().sceneKey ? boardObject : caseObject);
    });
}

namespace {
template <class T>
rig::GameObject* Template(const std::shared_ptr<T>& part) {
    return part ? part->GetPrefabGameobject() : nullptr;
}
}  // namespace

// Records the template and the part as the current choice of this kind. It places nothing in the
// scene; that is left to Generate3DPC.
template <class T>
void BuildingController::Generate3DModel(const std::shared_ptr<T>& part) {
    GameObject* tpl = Template(part);
    ChosenOf<T>() = {Ref<GameObject>(tpl), part};
    if constexpr (std::is_same_v<T, PCCase>) {
        // The case template stands in its workbench pose.
        if (!tpl) return;
        // The pose is written to the template itself, not to a copy.
        CaseSlots slots = PCCaseManager::Read(tpl);
        tpl->transform()->SetLocalPosition(slots.PCCase.position);
        tpl->transform()->SetLocalEulerAngles(slots.PCCase.rotation);
        tpl->transform()->SetLocalScale(slots.PCCase.scale);
    }
}

// ---- cover button

rig::Button* BuildingController::CupButton() const {
    return cupControl ? cupControl->GetComponent<rig::Button>() : nullptr;
}

// The label names what a press will do, not the present state: with the cover off it offers to
// close it. The button's first child is turned by 180 degrees to match.
void BuildingController::SetCupButtonLook(bool coverOff) {
    if (!cupControl) return;
    if (auto* label = cupControl->GetComponentInChildren<rig::Text>(true))
        label->SetText(
            coverOff ? LanguageTranslator::TranslateOr("workshopCloseCover", "CLOSE THE COVER")
                     : LanguageTranslator::TranslateOr("workshopOpenCover", "OPEN THE COVER"));
    if (cupControl->transform()->childCount() > 0)
        cupControl->transform()->GetChild(0)->SetLocalEulerAngles(
            {0.0f, 0.0f, coverOff ? 180.0f : 0.0f});
}

// ---- finishing

void BuildingController::Leave() {
    // The shared exit for storing and for abandoning. Waiting highlight actions are dropped
    // without being run, and ray casts are turned on because Close may have turned them off.
    BuildingExceptionPanel::Clear();
    DisableHighlite.clear();
    RayCastController::EnableRayCasts();
    rig::World::Current().LoadScene(1);
}

// Stores the computer and leaves the scene, unless it is incomplete, its screws are out or the
// room is full.
void BuildingController::Construct() {
    if (!ActivePC || !ActivePC->isCompleted()) return;
    if (ActiveScrewCount <= 3) {
        PopupDialog::Show(PopupType::Warning, "Screw the bolts first");
        return;
    }
    // Only a new build needs a free place, since an edit replaces a stored computer. With a
    // capacity of five, a sixth is refused.
    if (buildingMode == BuildingMode::Builder &&
        int(Working().pc.size()) >= WorkshopPlayer::MaxCapacityPC()) {
        PopupDialog::Show(PopupType::Error,
                          LanguageTranslator::TranslateByKey("popupErrorRoomNotEnoughSpace"));
        return;
    }
    PC& pc = *ActivePC;
    pc.InitializeBIOS();
    Inventory& player = WorkshopPlayer::Inventory();
    Inventory& working = Working();
    // The earlier version is taken out before the storage check, so the check sees the inventory
    // without it.
    if (StartPC && StartPC->hwHash) {
        auto it = std::find_if(player.pc.begin(), player.pc.end(),
                               [&](const auto& p) { return p && p->hwHash == StartPC->hwHash; });
        if (it != player.pc.end()) player.pc.erase(it);
    }
    // A computer is stored once: one stored already (a second finish) is left as it is.
    using Caseworks::User::UserOperations;
    const auto check = UserOperations::CanStoreComputerIn(player, ActivePC, WorkshopPlayer::Rack());
    if (!check) {
        rig::Debug::LogWarning(std::string("The computer is not stored again: ") +
                               Caseworks::User::RefusalName(check.refusal));
        CasePaintLayers::ForgetVisit();
        Leave();
        return;
    }
    // The player's list and the working one are the same once ConstructPC has stored a
    // build: the parts are read from a copy of the working lists first.
    const Inventory freed = working;
    player.pc.push_back(ActivePC);
    // Parts now inside the computer leave the player's lists: one entry for a kind held once,
    // every entry with a matching hash for a list kind.
    ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        if constexpr (std::decay_t<decltype(kind)>::single)
            RemoveFirstByHash(player.ListOf<T>(), pc.*kind.inPC);
        else
            RemoveByHashes(player.ListOf<T>(), pc.*kind.inPC);
    });
    // Gives back what came off an edited computer. If it arrived with cooler A and leaves with B,
    // A is in the working copy but neither in the player's list nor in the computer, so it is
    // added.
    ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        ReturnFreed(player.ListOf<T>(), freed.ListOf<T>(), pc);
    });

    WorkshopPlayer::Save();
    CasePaintLayers::ForgetVisit();
    rig::Debug::Log("The computer " + pc.hwHash.value_or("") + " is stored");
    Leave();
}

// Stores a finished computer without leaving the scene; NextCategory calls it after the last step.
void BuildingController::ConstructPC() {
    Show(PCConstructingLoading, true);
    const bool full = buildingMode == BuildingMode::Builder &&
                      int(Working().pc.size()) >= WorkshopPlayer::MaxCapacityPC();
    if (!ActivePC || !ActivePC->isCompleted() || full) {
        // A full room is explained to the player, while an incomplete computer just ends the
        // attempt.
        if (ActivePC && ActivePC->isCompleted() && full)
            PopupDialog::Show(PopupType::Error,
                              LanguageTranslator::TranslateByKey("popupErrorRoomNotEnoughSpace"));
        Show(PCConstructingLoading, false);
        return;
    }
    PC& pc = *ActivePC;
    Inventory& w = Working();
    using Caseworks::User::UserOperations;
    // A computer is stored once: a second finish of the same build is refused.
    const bool editing = buildingMode == BuildingMode::Editor && EditoringPCIndex >= 0 &&
                         EditoringPCIndex < int(w.pc.size());
    const auto check =
        editing ? UserOperations::CanReplaceComputerIn(w, w.pc[size_t(EditoringPCIndex)], ActivePC,
                                                       WorkshopPlayer::Rack())
                : UserOperations::CanStoreComputerIn(w, ActivePC, WorkshopPlayer::Rack());
    if (buildingMode == BuildingMode::Builder && !check) {
        rig::Debug::LogWarning(std::string("The computer is not stored again: ") +
                               Caseworks::User::RefusalName(check.refusal));
        Show(PCConstructingLoading, false);
        return;
    }
    ForEachPartKind([&](const auto& kind) {
        using T = typename std::decay_t<decltype(kind)>::Type;
        // PartsOf gives slots and lists the same form, so one call covers each kind.
        RemoveByHashes(w.ListOf<T>(), PartsOf(pc, kind));
    });
    pc.InitializeBIOS();
    if (buildingMode == BuildingMode::Editor) {
        if (editing) UserOperations::ReplaceComputerIn(w, w.pc[size_t(EditoringPCIndex)], ActivePC);
    } else {
        // Reached only after the check above has passed, so a refused build keeps the hash and
        // source it had.
        pc.CreateHWHash();
        pc.SetPCSource(HWSourceType::Created);
        UserOperations::StoreComputerIn(w, ActivePC, WorkshopPlayer::Rack());
    }
    Inventory& player = WorkshopPlayer::Inventory();
    // The copy is written over the player's inventory only once per visit; afterwards the working
    // lists are the player's own and there is nothing left to copy.
    if (!sharedWithPlayer_) {
        // Paste spent during the visit went to the player's own paste objects; the copy
        // made at the start still has them as they were, so the player's list is kept.
        w.tg = player.tg;
        player = w;
        // From here on Working returns the player's inventory, so a later finish or ConfirmColor
        // counts the stored computers, and BruteClose no longer takes the paint back.
        sharedWithPlayer_ = true;
    }
    WorkshopPlayer::Save();
    CasePaintLayers::ForgetVisit();
    if (buildingMode == BuildingMode::Builder) {
        Show(BuildingProgressPanel, false);
        ShowPCHWList();
    }
}

// Leaves without asking. Close uses it directly when there is no case yet.
void BuildingController::BruteClose() {
    // Nothing of the visit is stored. A new build that is abandoned takes the paint applied
    // during the visit with it: each key painted gets back what it held before (so a case
    // painted in an earlier build keeps that paint). An edit keeps its paint.
    if (buildingMode == BuildingMode::Builder && !sharedWithPlayer_)
        CasePaintLayers::DiscardVisitPaint();
    Leave();
}
