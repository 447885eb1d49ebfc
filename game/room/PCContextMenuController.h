#pragma once
// The context menu of the computer on the work table (object "PCContextMenu" under
// "Canvas", its content in the child "Info"): one line per part (at most 13, then one line
// standing for the rest), a spacer, the panel of its operating system, the star rating and
// the wear bar, revealed one line after another. Main thread only.

#include <vector>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/ui/Graphic.h"

class PCContextMenuController : public rig::MonoBehaviour {
public:
    static constexpr int kMaxPartLines = 13;
    static inline rig::Ref<PCContextMenuController> Instance;
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("PCContextMenuController", [] { Instance.reset(); });

    rig::Ref<rig::GameObject> MBLinePrefab, CPULinePrefab, RAMLinePrefab, GPULinePrefab,
        DiskLinePrefab, PSLinePrefab, CoolerLinePrefab;
    rig::Ref<rig::GameObject> SpacePrefab;
    rig::Ref<rig::GameObject> OtherPrefab;
    rig::Ref<rig::GameObject> Windows10OSPanel, Windows7OSPanel, Windows11OSPanel, WindowsXPOSPanel,
        MacOSPanel, LinuxOSPanel;
    rig::Ref<rig::GameObject> OSPanel;
    rig::Ref<rig::GameObject> HWList;
    rig::Ref<rig::GameObject> Rating;
    std::vector<rig::Ref<rig::Image>> Stars;
    rig::Ref<rig::GameObject> WearIndicator;
    rig::Coroutine listAnimation;

    void Awake() override;
    void GenerateNewHWList();
    rig::Routine ListAnimation(std::vector<rig::Ref<rig::GameObject>> lines);

    template <class V>
    void Fields(V& v) {
        v("MBLinePrefab", MBLinePrefab);
        v("CPULinePrefab", CPULinePrefab);
        v("RAMLinePrefab", RAMLinePrefab);
        v("GPULinePrefab", GPULinePrefab);
        v("DiskLinePrefab", DiskLinePrefab);
        v("PSLinePrefab", PSLinePrefab);
        v("CoolerLinePrefab", CoolerLinePrefab);
        v("SpacePrefab", SpacePrefab);
        v("OtherPrefab", OtherPrefab);
        v("Windows10OSPanel", Windows10OSPanel);
        v("Windows7OSPanel", Windows7OSPanel);
        v("Windows11OSPanel", Windows11OSPanel);
        v("WindowsXPOSPanel", WindowsXPOSPanel);
        v("MacOSPanel", MacOSPanel);
        v("LinuxOSPanel", LinuxOSPanel);
        v("OSPanel", OSPanel);
        v("HWList", HWList);
        v("Rating", Rating);
        v("Stars", Stars);
        v("WearIndicator", WearIndicator);
    }
};
