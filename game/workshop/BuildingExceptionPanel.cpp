/*
 * Turns queued tasks into panel windows, one after another. A new task is appended by the
 * constructor, and OpenFirst builds a window from the front entry without removing it. That entry
 * stays queued while its window shows, and Close erases it before calling OpenFirst again, so the
 * queue length tells the constructor whether an earlier task still holds the turn.
 */
#include "game/workshop/BuildingExceptionPanel.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/ShowObject.h"

using Caseworks::Data::BuildingException;
using Caseworks::Data::BuildingTask;

BuildingExceptionPanel::BuildingExceptionPanel(const BuildingTask& task) {
    exceptionsQuery.push_back(task);
    // With two or more entries an earlier task is still at the front, and Close reaches this one
    // later.
    if (exceptionsQuery.size() == 1) OpenFirst();
}

void BuildingExceptionPanel::Clear() {
    // Drops only the waiting tasks; a window already on screen stays, which is why Close checks
    // for an empty queue.
    exceptionsQuery.clear();
}

void BuildingExceptionPanel::OpenFirst() {
    if (exceptionsQuery.empty()) return;
    rig::GameObject* window = nullptr;
    try {
        window = PrefabsController::GetUI("BuildingExceptionPanel");
    } catch (const std::exception& e) {
        rig::Debug::LogError(std::string("The building exception panel cannot open: ") + e.what());
        return;
    }
    if (!window) return;
    window->SetName("BuildingExceptionPanel");
    // The task goes in as a reference into the vector, so GenerateExceptionUI must not add to or
    // erase from the queue.
    if (auto* c = window->GetComponent<BuildingExceptionPanelController>())
        c->GenerateExceptionUI(exceptionsQuery.front());
}

namespace {

// Which labels of a page take which argument: {Value1, Value2}, -1 for none.
std::pair<int, int> ArgumentSlots(BuildingException e) {
    using E = BuildingException;
    // The numbers index task.args: WrongSocket gives {0, 1}, so args[0] fills Value1 and args[1]
    // fills Value2, while RAMCountLimit gives {-1, 0}, so args[0] goes to Value2 and Value1 keeps
    // its text.
    switch (e) {
        case E::WrongSocket:
        case E::MBRAMType:
            return {0, 1};
        case E::CoolerNotSupportedSocket:
            return {0, -1};
        case E::MotherBoardFormFactor:
        case E::RAMCountLimit:
        case E::MBRAMSizeLimit:
        case E::MBRAMFrequencyLimit:
        case E::CPURAMSizeLimit:
        case E::CPURAMFrequencyLimit:
        case E::PCIESlotsLimit:
        case E::HDDSATALimit:
        case E::SSDSATALimit:
        case E::SSDM2Limit:
        case E::PSMBPowerError:
        case E::PSCPUPowerError:
            return {-1, 0};
        default:
            return {-1, -1};
    }
}

void SetLabel(rig::Transform* page, const char* name, const BuildingTask& task, int index) {
    if (index < 0 || !page) return;
    rig::Transform* label = page->Find(name);
    if (!label) return;
    auto* text = label->gameObject()->GetComponent<rig::Text>();
    if (!text) return;
    // A task without the argument leaves the label empty rather than reading past the list.
    text->SetText(task.args && size_t(index) < task.args->size() ? (*task.args)[size_t(index)]
                                                                 : std::string());
}

}  // namespace

void BuildingExceptionPanelController::GenerateExceptionUI(const BuildingTask& task) {
    currentBuildingException = task.exception;
    rig::Transform* page = nullptr;
    if (ExceptionsPanel) {
        using Names = Caseworks::Data::EnumNames<BuildingException>;
        const size_t value = size_t(task.exception);
        // A value past the name list becomes an empty name instead of an out-of-range read. Pages
        // are matched by exact object name, so renaming one breaks its link to the enum.
        const std::string name(value < Names::count ? Names::list[value] : "");
        for (rig::Transform* child : ExceptionsPanel->transform()->Children()) {
            bool match = child->gameObject()->name() == name;
            child->gameObject()->SetActive(match);
            if (match) page = child;
        }
    }
    // All four go off first because the two flags are tested independently: both looks, one or
    // neither may come on.
    Show(ErrorIndicator, false);
    Show(WarningIndicator, false);
    Show(ErrorMainText, false);
    Show(WarningMainText, false);
    if (task.isError) {
        Show(ErrorIndicator, true);
        Show(ErrorMainText, true);
    }
    if (task.isWarning) {
        Show(WarningIndicator, true);
        Show(WarningMainText, true);
    }
    auto [first, second] = ArgumentSlots(task.exception);
    SetLabel(page, "Value1", task, first);
    SetLabel(page, "Value2", task, second);
}

void BuildingExceptionPanelController::Close() {
    if (auto* a = gameObject()->GetComponent<rig::Animation>();
        !a || !a->Play("BuildingExceptionPanelHide"))
        Destroy(gameObject());
    // Erasing has to precede OpenFirst, or the same task would be shown again.
    if (!BuildingExceptionPanel::exceptionsQuery.empty())
        BuildingExceptionPanel::exceptionsQuery.erase(
            BuildingExceptionPanel::exceptionsQuery.begin());
    // The window going away keeps its name until the end of the frame; the next one is
    // found by the name it takes.
    gameObject()->SetName("BuildingExceptionPanel(Closing)");
    BuildingExceptionPanel::OpenFirst();
}
