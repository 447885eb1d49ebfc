#pragma once
// The building-exception panel: every refused building step (a BuildingTask that is not
// completed) waits in one first-in, first-out queue, and one panel window at a time shows
// the first of them: the page named after its exception, the error or warning look, and
// its arguments in the page's labels "Value1" and "Value2". Closing the panel takes the
// task away and opens the next.
//
// The queue outlives scenes; the workshop clears it when a visit starts and when it ends,
// so a panel left open by an earlier visit never holds up the ones of a later visit.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/pcmodel/BuildingTask.h"

class BuildingExceptionPanel {
public:
    static inline std::vector<Caseworks::Data::BuildingTask> exceptionsQuery;

    // Queues the task; shows it at once when the queue was empty.
    explicit BuildingExceptionPanel(const Caseworks::Data::BuildingTask& task);

    // Empties the queue (a workshop visit starts or ends).
    static void Clear();
    // Opens a panel window for the first task (after the one on screen was closed).
    static void OpenFirst();
};

class BuildingExceptionPanelController : public rig::MonoBehaviour {
public:
    Caseworks::Data::BuildingException currentBuildingException =
        Caseworks::Data::BuildingException::None;
    rig::Ref<rig::GameObject> ExceptionsPanel;
    rig::Ref<rig::GameObject> ErrorIndicator;
    rig::Ref<rig::GameObject> ErrorMainText;
    rig::Ref<rig::GameObject> WarningIndicator;
    rig::Ref<rig::GameObject> WarningMainText;
    std::vector<std::string> args;

    template <class V>
    void Fields(V& v) {
        v("ExceptionsPanel", ExceptionsPanel);
        v("ErrorIndicator", ErrorIndicator);
        v("ErrorMainText", ErrorMainText);
        v("WarningIndicator", WarningIndicator);
        v("WarningMainText", WarningMainText);
    }

    void GenerateExceptionUI(const Caseworks::Data::BuildingTask& task);
    // The panel's close control.
    void Close();
};
