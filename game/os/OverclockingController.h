#pragma once
// The overclocking scene: one computer on a workbench beside the player's monitor, its case
// turning slowly, and three sliders for the clocks of its processors and video cards. Each
// slider moves within a range around the part's catalogue clock whose width grows with the
// player's Overclocking skill (a part missing from the catalogue centres its range on its
// current clock). Apply writes the chosen clocks into the parts themselves, every processor
// the same and every video card the same, and saves; the BIOS record is not touched. The
// room's overclock action sets the computer and opens the scene; Close goes back to the room.
//
// Main thread only. May include: engine, core, catalogue, user, room.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PC.h"
#include "game/room/RoomRecords.h"

// The allowed range of one clock, and the clock chosen in it.
class ClockRange {
public:
    float minValue = 0;
    float maxValue = 0;
    float value = 0;

    ClockRange() = default;
    // The value starts at the middle.
    ClockRange(float min, float max)
        : minValue(min), maxValue(max), value(min + (max - min) * 0.5f) {}
    float Value() const { return value; }
    // Stores the value clamped to the range.
    void SetValue(float v);
    // min + (max - min) * m, clamped to the range.
    void SetValueByMultiplier(float m);
    // The slider position of the value (0 for an empty range).
    float GetMultiplierValue() const;
    // The range around `native` for the skill (0..1): native x (1 -/+ (0.1 + 0.4 x skill)).
    static ClockRange Around(float native, float skillAmount);
};

class OverclockingController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "OverclockingController";
    // Set by the room before it opens the scene.
    static inline std::shared_ptr<Caseworks::Data::PC> activePC;
    static inline int PCReferenceID = -1;

    ClockRange cpuFrequencyClock, gpuCoreFrequencyClock, gpuMemoryFrequencyClock;
    bool hasVideoCard = false;
    // ---- the scene's objects
    rig::Ref<rig::Slider> cpuFrequencySlider, gpuCoreFrequencySlider, gpuMemoryFrequencySlider;
    rig::Ref<rig::Text> cpuFrequencyValueText, gpuCoreFrequencyValueText,
        gpuMemoryFrequencyValueText;
    rig::Ref<rig::GameObject> GPUCoreFrequencyPanel, GPUMemoryFrequencyPanel;
    rig::Ref<rig::Button> ResetButton, ApplyButton;
    rig::Ref<rig::GameObject> WorkshopTable;
    std::vector<PCCaseEP> caseModels;
    std::vector<rig::Ref<rig::GameObject>> Monitors;
    std::string pcAnimationClip;
    // Where the case model stands on the table, and its size.
    glm::vec3 casePosition{0, 0, 0};
    float caseScale = 0.25f;

    template <class V>
    void Fields(V& v) {
        v("cpuFrequencySlider", cpuFrequencySlider);
        v("gpuCoreFrequencySlider", gpuCoreFrequencySlider);
        v("gpuMemoryFrequencySlider", gpuMemoryFrequencySlider);
        v("cpuFrequencyValueText", cpuFrequencyValueText);
        v("gpuCoreFrequencyValueText", gpuCoreFrequencyValueText);
        v("gpuMemoryFrequencyValueText", gpuMemoryFrequencyValueText);
        v("GPUCoreFrequencyPanel", GPUCoreFrequencyPanel);
        v("GPUMemoryFrequencyPanel", GPUMemoryFrequencyPanel);
        v("ResetButton", ResetButton);
        v("ApplyButton", ApplyButton);
        v("WorkshopTable", WorkshopTable);
        v("caseModels", caseModels);
        v("Monitors", Monitors);
        v("pcAnimationClip", pcAnimationClip);
        v("casePosition", casePosition);
        v("caseScale", caseScale);
    }

    void Start() override;

    void SetValueCPUFreq();
    void SetValueGPUCoreFreq();
    void SetValueGPUMemFreq();
    void DisplaySliderValues();
    void DisplayValues();
    void ApplyOverclocking();
    void ResetOverclocking();
    void Close();
    // Puts the model of the computer's case on the table, in place of any earlier one.
    void PlaceCase(const Caseworks::Data::PCCase& pcCase);

    // The clock a range is centred on: the catalogue entry's, or the part's own when the
    // catalogue does not hold the part.
    static float NativeCPUClock(const Caseworks::Data::CPU& cpu);
    static float NativeCoreClock(const Caseworks::Data::VideoCard& card);
    static float NativeMemoryClock(const Caseworks::Data::VideoCard& card);

private:
    std::shared_ptr<Caseworks::Data::PC> Computer() const;
    bool started_ = false;
};
