#include "game/tutorial/TutorialStages.h"

#include <glm/vec2.hpp>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/time/TimeService.h"
#include "game/core/ui/RayCastController.h"
#include "game/orders/OrdersSystemHandler.h"
#include "game/os/SoftwareController.h"
#include "game/room/PCCaseController.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialMarkers.h"
#include "game/workshop/BuildingController.h"

namespace Caseworks::Tutorial {

namespace {

using S = StageScreen;
using B = StageBlock;
using A = StageAwait;
using T = StageThen;
using P = StagePlace;

constexpr const char* kBack = "BuildingBackCategory";

// Stages 13, 16, 23, ... 38: a part of the chosen category dropped into its place, with the
// back button blocked.
StageRow Insert(int index) {
    return {index,         S::Workshop, true,      B::None, nullptr,
            A::ItemInsert, T::OwnNext,  P::Canvas, false,   kBack};
}
// Stages 12, 15, 22, ... 37: the category picked.
StageRow Category(int index, const char* tag) {
    return {index, S::Workshop, true, B::Only, tag, A::Click, T::OwnNext, P::Beside};
}
// Stages 21, 24, ... 39: back to the categories; the stage-14 handler, still on the back
// button, moves the tour on.
StageRow Back(int index) {
    return {index, S::Workshop, true, B::Only, kBack, A::Click, T::PanelOnly, P::Beside};
}
StageRow Complete(int index, S screen, bool restore = true) {
    return {index, screen, restore, B::None, nullptr, A::Complete, T::OwnNext};
}
StageRow OS(int index, const char* tag, std::function<void()>* hook) {
    StageRow r{index, S::OS, true, B::Only, tag, A::Click, T::Hook};
    r.hook = hook;
    return r;
}

std::vector<StageRow> MakeTable() {
    std::vector<StageRow> t;
    // The room: the welcome, the orders panel, the way to the workshop.
    StageRow welcome{0, S::Room, false, B::None, nullptr, A::CompleteSkip, T::OwnNext};
    welcome.raysOff = true;
    t.push_back(welcome);
    t.push_back(Complete(1, S::Room, false));
    StageRow orders{2, S::Room, false, B::Only, "MainMenuOrders", A::Click, T::Hook};
    orders.disableClicked = true;
    orders.unclickableOnClick = "OrdersPanelClose";
    orders.hook = &OrdersSystemHandler::onOpen;
    t.push_back(orders);
    StageRow accept{3,        S::Orders,  true,     B::Only, "OrdersPanelAccept",
                    A::Click, T::OwnNext, P::Group, true,    "OrdersPanelClose"};
    t.push_back(accept);
    t.push_back({4, S::Orders, true, B::Only, "OrdersPanelClose", A::Click, T::OwnNext});
    // The room has no context menu of its own: the build button is in its main menu, which
    // this stage shows; only the panel's complete button moves on.
    t.push_back({5, S::Room, true, B::Nothing, nullptr, A::Complete, T::OwnNext});
    StageRow create{6,        S::Room,  true,     B::Only, "MainContextMenuCreatePC",
                    A::Click, T::Scene, P::Beside};
    create.scene = "3DBuilding";
    t.push_back(create);
    // The workshop: the case, its cover, the parts one by one.
    t.push_back(Complete(7, S::Workshop));
    t.push_back(Complete(8, S::Workshop));
    t.push_back(Complete(9, S::Workshop));
    t.push_back({10, S::Workshop, true, B::None, nullptr, A::ItemInsert, T::OwnNext});
    t.push_back({11, S::Workshop, true, B::None, nullptr, A::Complete, T::CupOpen});
    t.push_back(Category(12, "MBBuildCategory"));
    t.push_back(Insert(13));
    t.push_back({14, S::Workshop, true, B::Only, kBack, A::Click, T::ActiveNext, P::Beside});
    t.push_back(Category(15, "CPUBuildCategory"));
    t.push_back(Insert(16));
    // The thermal paste: its card, the detail card's select, the spreading, apply.
    // The paste's card sits in a scrolled list that would clip a panel beside it: the panel
    // shows above the paste window instead.
    StageRow card{17,         S::Workshop, true,  B::None,  "HWItem", A::LastHWItem,
                  T::OwnNext, P::Canvas,   false, "TGApply"};
    t.push_back(card);
    t.push_back({18, S::DetailCard, true, B::Only, "HWContextMenuSelect", A::Click, T::OwnNext,
                 P::Group, true});
    t.push_back(Complete(19, S::Workshop, false));
    t.push_back({20, S::Workshop, true, B::Only, "TGApply", A::Click, T::OwnNext});
    t.push_back(Back(21));
    const char* categories[] = {"RAMBuildCategory", "GPUBuildCategory", "HDDBuildCategory",
                                "SSDBuildCategory", "PSBuildCategory",  "COOLERBuildCategory"};
    for (int i = 0; i < 6; ++i) {
        t.push_back(Category(22 + 3 * i, categories[i]));
        t.push_back(Insert(23 + 3 * i));
        t.push_back(Back(24 + 3 * i));
    }
    // The cover back on, its screws in, the build finished.
    t.push_back({40, S::Workshop, true, B::Only, "BuildingReturnCup", A::Click, T::OwnNext});
    // The screws are turned on the case itself: no button but the panel's own.
    t.push_back({41, S::Workshop, true, B::Nothing, nullptr, A::Complete, T::CupClose, P::Canvas,
                 false, "BuildingReturnCup"});
    StageRow finish{42, S::Workshop, true, B::Only, "BuildingFinish", A::Click, T::Scene};
    finish.scene = "Main";
    t.push_back(finish);
    // The room again: the computer on the table, started.
    StageRow table{43, S::Room, true, B::Nothing, nullptr, A::CaseOnTable, T::OwnNext};
    table.delay = 0.2f;
    t.push_back(table);
    StageRow play{44, S::Room, true, B::Only, "PlayButton", A::Click, T::Hook};
    play.hook = &SoftwareController::onOpen;
    play.raysOff = true;
    t.push_back(play);
    // The system: Linux installed, the driver pack, the window closed.
    StageRow power = OS(45, "OSPowerButton", &SoftwareController::onSelectionOSInstalling);
    power.disableClicked = true;
    t.push_back(power);
    t.push_back(OS(46, "OSLinuxInstall", &SoftwareController::onStartingInstalling));
    t.push_back(OS(47, "OSInstall", &SoftwareController::onOSWorkSpace));
    t.push_back({48, S::OS, true, B::Only, "OSInstallPrograms", A::Click, T::ActiveNext});
    StageRow pack = OS(49, "OSDownloadDriverPack", &SoftwareController::onProgramInstalled);
    // (Its panel is not put inside the entry: the installer's scrolled list would clip it.)
    pack.lookupOnce = true;
    t.push_back(pack);
    StageRow tile{50, S::OS, true, B::Only, "ProgramTile", A::Click, T::ActiveNext};
    tile.lookupOnce = true;
    tile.disableClicked = true;
    tile.delay = 0.5f;
    t.push_back(tile);
    StageRow search =
        OS(51, "OSDriverPackSearchButton", &SoftwareController::onDriverPackProcessed);
    search.delay = 0.5f;
    t.push_back(search);
    StageRow close{52, S::OS, true, B::Only, "OSCloseButton", A::Click, T::ActiveNext};
    close.lookupOnce = true;
    close.disableClicked = true;
    close.delay = 1.0f;
    t.push_back(close);
    // The computer back on the floor, the order delivered.
    // The room takes a computer off its table by the back button of the computer's actions
    // (a case on the table cannot be lifted, so it is never released away from the table):
    // the stage waits for that button.
    StageRow ground{53, S::Room, true, B::Only, "PCContextMenuBack", A::Click, T::ActiveNext};
    ground.delay = 0.5f;
    ground.caseOff = true;
    t.push_back(ground);
    t.push_back({54, S::Room, false, B::Only, "MainMenuOrders", A::Click, T::PanelOnly});
    t.push_back({55, S::Orders, false, B::Only, "OrdersPanelConfirm", A::Click, T::ActiveNext,
                 P::Group, true});
    t.push_back({56, S::Room, true, B::None, nullptr, A::Complete, T::Finish});
    return t;
}

rig::Button* ButtonOf(rig::GameObject* go) {
    if (!go) return nullptr;
    if (auto* b = go->GetComponent<rig::Button>()) return b;
    return go->GetComponentInChildren<rig::Button>();
}

bool InPanel(const rig::Button* button, const rig::Ref<rig::GameObject>& panel) {
    rig::GameObject* p = panel.get();
    return button && p && button->transform()->IsChildOf(p->transform());
}

void SetClickable(const char* tag, bool value) {
    if (!tag) return;
    if (rig::Button* b = ButtonOf(TutorialController::GetGameObjectByTutorialTag(tag)))
        b->SetInteractable(value);
}

// The room's case takes no more taps.
void CaseOff() {
    if (rig::GameObject* pcCase = rig::GameObject::FindWithTag("PCCase"))
        if (auto* collider = pcCase->GetComponent<rig::BoxCollider>()) collider->SetEnabled(false);
}

// After `delay` seconds (at once for none), on the controller if it is still there.
void Later(float delay, std::function<void()> action) {
    if (delay <= 0) {
        action();
        return;
    }
    TimeService::Delay(delay, std::move(action));
}

void Place(rig::GameObject* panel, rig::GameObject* target, StagePlace place) {
    if (!panel || !target || place == StagePlace::Canvas) return;
    switch (place) {
        case StagePlace::Beside:
            panel->transform()->SetParent(target->transform(), true);
            if (auto* rt = dynamic_cast<rig::RectTransform*>(panel->transform()))
                rt->SetAnchoredPosition(glm::vec2(-64, 0));
            break;
        case StagePlace::Group: {
            rig::Button* b = ButtonOf(target);
            rig::Transform* group = b ? b->transform()->parent() : nullptr;
            if (group) panel->transform()->SetParent(group, false);
            break;
        }
        case StagePlace::Inside:
            panel->transform()->SetParent(target->transform(), false);
            break;
        case StagePlace::Canvas:
            break;
    }
}

void Arm(const std::shared_ptr<StageContext>& ctx, const StageRow& row, rig::GameObject* target);

void SetUpRest(const std::shared_ptr<StageContext>& ctx, const StageRow& row) {
    TutorialController* controller = ctx->controller.get();
    if (!controller) return;
    rig::GameObject* target = nullptr;
    if (row.tag) {
        target = TutorialController::GetGameObjectByTutorialTag(row.tag);
        if (!target) {
            rig::Debug::LogError("[Tutorial] Stage " + std::to_string(row.index) +
                                 ": no object carries the tutorial tag \"" + row.tag +
                                 "\"; the stage waits");
            return;
        }
    }
    Place(ctx->StageObject.get(), target, row.place);
    SetClickable(row.unclickable, false);
    const rig::Ref<rig::GameObject> panel = ctx->StageObject;
    if (row.block == StageBlock::Only) {
        if (row.lookupOnce) {
            rig::Ref<rig::Button> only(ButtonOf(target));
            controller->DisableAllButtons([only, panel](const rig::Button* b) {
                return (only.get() && b == only.get()) || InPanel(b, panel);
            });
        } else {
            std::string tag = row.tag;
            controller->DisableAllButtons([tag, panel](const rig::Button* b) {
                rig::Button* only = ButtonOf(TutorialController::GetGameObjectByTutorialTag(tag));
                return (only && b == only) || InPanel(b, panel);
            });
        }
    } else if (row.block == StageBlock::Nothing) {
        controller->DisableAllButtons([panel](const rig::Button* b) { return InPanel(b, panel); });
    }
    Arm(ctx, row, target);
}

// What follows the awaited event, as one action; `removePanel` first unless told otherwise.
std::function<void()> Then(const std::shared_ptr<StageContext>& ctx, const StageRow& row) {
    // The handlers keep the context alive: it lives as long as one of them may fire.
    std::shared_ptr<StageContext> weak = ctx;
    const rig::Ref<TutorialController> controller = ctx->controller;
    auto ownNext = [weak] {
        if (auto c = weak) c->OwnNext();
    };
    auto activeNext = [controller] {
        if (TutorialController* t = controller.get()) t->NextStage();
    };
    const float delay = row.delay;
    switch (row.then) {
        case StageThen::OwnNext:
            return [weak, ownNext, delay] {
                if (auto c = weak) c->RemovePanel();
                Later(delay, ownNext);
            };
        case StageThen::ActiveNext:
            return [weak, activeNext, delay] {
                if (auto c = weak) c->RemovePanel();
                Later(delay, activeNext);
            };
        case StageThen::PanelOnly:
            return [weak] {
                if (auto c = weak) c->RemovePanel();
            };
        case StageThen::Hook: {
            std::function<void()>* hook = row.hook;
            return [weak, hook, activeNext, delay] {
                if (auto c = weak) c->RemovePanel();
                if (hook) *hook = [activeNext, delay] { Later(delay, activeNext); };
            };
        }
        case StageThen::Scene: {
            std::string scene = row.scene ? row.scene : "";
            return [weak, scene, ownNext] {
                if (auto c = weak) c->RemovePanel();
                TutorialSceneEvent::OnSceneLoaded(scene, ownNext);
            };
        }
        case StageThen::CupOpen:
        case StageThen::CupClose: {
            const bool open = row.then == StageThen::CupOpen;
            return [weak, ownNext, open] {
                if (auto c = weak) c->RemovePanel();
                BuildingController* bc = BuildingController::Instance.get();
                if (!bc) {
                    rig::Debug::LogError("[Tutorial] The workshop is not open");
                    return;
                }
                (open ? bc->onCupOpen : bc->onCupClose) = ownNext;
            };
        }
        case StageThen::Finish:
            return [weak, controller] {
                if (auto c = weak) c->RemovePanel();
                if (TutorialController* t = controller.get()) t->FinishTutorial();
            };
    }
    return [] {};
}

void Arm(const std::shared_ptr<StageContext>& ctx, const StageRow& row, rig::GameObject* target) {
    TutorialStageHandler* handler =
        ctx->StageObject.get() ? ctx->StageObject->GetComponent<TutorialStageHandler>() : nullptr;
    std::function<void()> then = ctx->Handler("then", [&] { return Then(ctx, row); });
    // The handlers keep the context alive: it lives as long as one of them may fire.
    std::shared_ptr<StageContext> weak = ctx;
    switch (row.await) {
        case StageAwait::CompleteSkip:
            if (handler) {
                const rig::Ref<TutorialController> controller = ctx->controller;
                handler->OnSkipTutorial([weak, controller] {
                    if (auto c = weak) c->RemovePanel();
                    if (TutorialController* t = controller.get()) t->SkipTheTutorial();
                });
            }
            [[fallthrough]];
        case StageAwait::Complete:
            if (handler)
                handler->OnComplete(then);
            else
                rig::Debug::LogError("[Tutorial] Stage " + std::to_string(row.index) +
                                     " has no complete button");
            break;
        case StageAwait::Click: {
            rig::Button* button = ButtonOf(target);
            if (!button) {
                rig::Debug::LogError("[Tutorial] Stage " + std::to_string(row.index) +
                                     ": the tagged object has no button");
                return;
            }
            rig::Ref<rig::Button> clicked(button);
            const bool disableClicked = row.disableClicked;
            const bool caseOff = row.caseOff;
            const char* other = row.unclickableOnClick;
            button->onClick.AddListener([clicked, disableClicked, caseOff, other, then] {
                if (disableClicked)
                    if (rig::Button* b = clicked.get()) b->SetInteractable(false);
                SetClickable(other, false);
                if (caseOff) CaseOff();
                then();
            });
            break;
        }
        case StageAwait::LastHWItem: {
            rig::Button* button = ButtonOf(target);
            if (!button) return;
            const char* apply = row.unclickable;
            button->onClick.AddListener([apply, then] {
                SetClickable(apply, true);
                then();
            });
            break;
        }
        case StageAwait::ItemInsert: {
            BuildingController* bc = BuildingController::Instance.get();
            if (!bc) {
                rig::Debug::LogError("[Tutorial] Stage " + std::to_string(row.index) +
                                     ": the workshop is not open");
                return;
            }
            bc->onItemInsert = then;
            break;
        }
        case StageAwait::CaseOnTable:
        case StageAwait::CaseOnGround: {
            const bool table = row.await == StageAwait::CaseOnTable;
            // Once: the hook is then replaced by one that does nothing, so later moves of the
            // case do nothing here. (Replaced on the next frame: the hook running now is the
            // one replaced.)
            auto fired = std::make_shared<bool>(false);
            auto once = [then, fired, table] {
                if (*fired) return;
                *fired = true;
                TimeService::Delay(0, [table] {
                    (table ? PCCaseController::onTable : PCCaseController::onGround) = [] {};
                });
                if (!table) CaseOff();
                then();
            };
            if (table)
                PCCaseController::OnTable(once);
            else
                PCCaseController::OnGround(once);
            break;
        }
    }
}

}  // namespace

const std::vector<StageRow>& TutorialStages::Table() {
    static const std::vector<StageRow> table = MakeTable();
    return table;
}

std::vector<const char*> TutorialStages::TagsOf(const StageRow& row) {
    std::vector<const char*> tags;
    // (The tag made unclickable at the click is on the window the click opens.)
    for (const char* t : {row.tag, row.unclickable})
        if (t) tags.push_back(t);
    return tags;
}

void TutorialStages::SetUp(const std::shared_ptr<StageContext>& ctx) {
    const auto& table = Table();
    if (!ctx || ctx->index < 0 || ctx->index >= int(table.size())) return;
    const StageRow& row = table[size_t(ctx->index)];
    TutorialController* controller = ctx->controller.get();
    if (!controller) return;
    if (row.restore) controller->EnableCachedButtons();
    if (row.raysOff) RayCastController::DisableRayCasts();
    if (row.await == StageAwait::LastHWItem) {
        // The paste's card comes with its list, after the card of the processor just placed:
        // wait for two, however long it takes, and point at the last.
        std::string tag = row.tag;
        TimeService::WaitUntil(
            [tag] { return TutorialController::GetGameObjectsByTutorialTag(tag).size() >= 2; },
            [ctx, &row] {
                auto cards = TutorialController::GetGameObjectsByTutorialTag(row.tag);
                if (!cards.empty()) rig::Debug::Log(cards.front()->name());
                SetUpRest(ctx, row);
            });
        return;
    }
    SetUpRest(ctx, row);
}

}  // namespace Caseworks::Tutorial
