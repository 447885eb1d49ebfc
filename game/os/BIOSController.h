#pragma once
// The BIOS setup screen of a system panel: what the computer is made of, in five tabs
// (information, CPU, RAM, GPU, settings), and the CPU base clock and multiplier, the RAM
// frequency and the two GPU frequencies, which Apply checks against limits that grow with
// the player's Overclocking skill. A valid setting goes into the computer's BIOS record; an
// invalid one (a value out of its limits, or text that is not a whole number) crashes the
// computer and puts its BIOS back to the defaults. Fields of a kind that cannot be
// overclocked (mixed RAM or video-card models, no video card) are not read: the record
// keeps its "not adjustable" -1 there.
//
// The three buttons act after a short spinner; a press whose power-on is over by then (the
// computer was turned off, or the panel left the screen) does nothing.
//
// Main thread only. May include: engine, services, core, catalogue, pcmodel, user.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/PC.h"

class SoftwareController;

// The overclocking factors of one kind: at skill step 0 and at the full skill.
struct OverclockFactor {
    float Min = 1;
    float Max = 1;
    // Min + (Max - Min) * skillAmount.
    float At(float skillAmount) const { return Min + (Max - Min) * skillAmount; }
};

// Why a BIOS setting was refused; Valid when it was not.
enum class BIOSCheck {
    Valid,
    NotAWholeNumber,  // a field read is empty or not an integer (or too large for one)
    CPUTooLow,        // base clock x multiplier below 1000 MHz
    CPUTooHigh,       // above the CPU factor x the processor's clock
    RAMTooLow,        // below 600 MHz
    RAMTooHigh,
    GPUTooLow,  // a GPU frequency of 99 MHz or less
    GPUTooHigh,
    GPUMemoryTooHigh,
};
const char* BIOSCheckName(BIOSCheck check);

// The texts of the five input fields.
struct BIOSEntry {
    std::string cpuBaseClock, cpuClockMultiplier, ramFrequency, gpuFrequency, gpuMemoryFrequency;
};

struct BIOSFactors {
    OverclockFactor cpu{1.1f, 1.5f}, ram{1.1f, 1.4f}, gpu{1.1f, 1.4f}, gpuMemory{1.1f, 1.4f};
};

class BIOSRules {
public:
    // The whole number a field holds: optional blanks around an optional sign and decimal
    // digits that fit an int; nothing for any other text.
    static std::optional<int> WholeNumber(const std::string& text);
    // "#" and 6 or 8 hexadecimal digits.
    static std::optional<rig::Color> HtmlColor(const std::string& text);
    // Reads `entry` into `out` (a copy of the computer's record): the CPU fields always, the
    // RAM field only when RAM may be overclocked, the GPU fields only when the video cards
    // may be; the others keep what `out` holds. Then checks the values against the limits
    // for the skill (0..1). NotAWholeNumber leaves `out` as it was.
    static BIOSCheck Read(const Caseworks::Data::PC& pc, const BIOSEntry& entry, float skillAmount,
                          const BIOSFactors& factors, Caseworks::Data::BIOS& out);
    // The same check on values already read.
    static BIOSCheck Check(const Caseworks::Data::PC& pc, const Caseworks::Data::BIOS& bios,
                           float skillAmount, const BIOSFactors& factors);
};

class BIOSController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "BIOSController";

    // ---- theme
    rig::Color ThemeColor{0.0588235f, 0.0823529f, 0.709804f, 1};
    rig::Ref<rig::Image> ThemeBackground;
    // ---- screens
    rig::Ref<rig::GameObject> BIOSLoadingPanel, BIOSPanel;
    // ---- tabs
    rig::Ref<rig::Button> InformationTabButton, CPUTabButton, RAMTabButton, GPUTabButton,
        SettingsTabButton;
    rig::Ref<rig::GameObject> Tabs, InformationTab, CPUTab, RAMTab, GPUTab, SettingsTab;
    // ---- actions
    rig::Ref<rig::Button> ResetButton, RebootButton, ApplyButton;
    // ---- information tab
    rig::Ref<rig::Text> InformationMotherboard, InformationCPU, InformationRAM, InformationGPU;
    // ---- CPU tab
    rig::Ref<rig::GameObject> CPUInformation, CPUOverclocking, CPUOverclockingNS;
    rig::Ref<rig::Text> CPUInformationCPU, CPUInformationCPUBaseClock,
        CPUInformationCPUClockMultiplier;
    rig::Ref<rig::InputField> CPUOverclockingCPUBaseClock, CPUOverclockingCPUMultiplier;
    // ---- RAM tab
    rig::Ref<rig::GameObject> RAMInformation, RAMOverclocking, RAMOverclockingNS;
    rig::Ref<rig::Text> RAMInformationRAM, RAMInformationRAMFrequency, RAMInformationRAMTimings;
    rig::Ref<rig::InputField> RAMOverclockingRAMFrequency;
    // ---- GPU tab
    rig::Ref<rig::GameObject> GPUInformation, GPUOverclocking, GPUOverclockingNS;
    rig::Ref<rig::Text> GPUInformationGPU, GPUInformationGPUFrequency,
        GPUInformationGPUMemoryFrequency;
    rig::Ref<rig::InputField> GPUOverclockingGPUFrequency, GPUOverclockingMemoryFrequency;
    // ---- logos
    rig::Ref<rig::Image> MiniBIOSManufacturer, BIOSManufacturer;
    // ---- owner
    rig::Ref<SoftwareController> softwareController;
    // ---- limits
    float OVMCPUFrequencyMin = 1.1f, OVMCPUFrequencyMax = 1.5f, OVMRAMFrequencyMin = 1.1f,
          OVMRAMFrequencyMax = 1.4f, OVMGPUFrequencyMin = 1.1f, OVMGPUFrequencyMax = 1.4f,
          OVMGPUMemoryFrequencyMin = 1.1f, OVMGPUMemoryFrequencyMax = 1.4f;

    template <class V>
    void Fields(V& v) {
        v("ThemeBackground", ThemeBackground);
        v("BIOSLoadingPanel", BIOSLoadingPanel);
        v("BIOSPanel", BIOSPanel);
        v("InformationTabButton", InformationTabButton);
        v("CPUTabButton", CPUTabButton);
        v("RAMTabButton", RAMTabButton);
        v("GPUTabButton", GPUTabButton);
        v("SettingsTabButton", SettingsTabButton);
        v("Tabs", Tabs);
        v("InformationTab", InformationTab);
        v("CPUTab", CPUTab);
        v("RAMTab", RAMTab);
        v("GPUTab", GPUTab);
        v("SettingsTab", SettingsTab);
        v("ResetButton", ResetButton);
        v("RebootButton", RebootButton);
        v("ApplyButton", ApplyButton);
        v("InformationMotherboard", InformationMotherboard);
        v("InformationCPU", InformationCPU);
        v("InformationRAM", InformationRAM);
        v("InformationGPU", InformationGPU);
        v("CPUInformation", CPUInformation);
        v("CPUOverclocking", CPUOverclocking);
        v("CPUOverclockingNS", CPUOverclockingNS);
        v("CPUInformationCPU", CPUInformationCPU);
        v("CPUInformationCPUBaseClock", CPUInformationCPUBaseClock);
        v("CPUInformationCPUClockMultiplier", CPUInformationCPUClockMultiplier);
        v("CPUOverclockingCPUBaseClock", CPUOverclockingCPUBaseClock);
        v("CPUOverclockingCPUMultiplier", CPUOverclockingCPUMultiplier);
        v("RAMInformation", RAMInformation);
        v("RAMOverclocking", RAMOverclocking);
        v("RAMOverclockingNS", RAMOverclockingNS);
        v("RAMInformationRAM", RAMInformationRAM);
        v("RAMInformationRAMFrequency", RAMInformationRAMFrequency);
        v("RAMInformationRAMTimings", RAMInformationRAMTimings);
        v("RAMOverclockingRAMFrequency", RAMOverclockingRAMFrequency);
        v("GPUInformation", GPUInformation);
        v("GPUOverclocking", GPUOverclocking);
        v("GPUOverclockingNS", GPUOverclockingNS);
        v("GPUInformationGPU", GPUInformationGPU);
        v("GPUInformationGPUFrequency", GPUInformationGPUFrequency);
        v("GPUInformationGPUMemoryFrequency", GPUInformationGPUMemoryFrequency);
        v("GPUOverclockingGPUFrequency", GPUOverclockingGPUFrequency);
        v("GPUOverclockingMemoryFrequency", GPUOverclockingMemoryFrequency);
        v("MiniBIOSManufacturer", MiniBIOSManufacturer);
        v("BIOSManufacturer", BIOSManufacturer);
        v("softwareController", softwareController);
        v("OVMCPUFrequencyMin", OVMCPUFrequencyMin);
        v("OVMCPUFrequencyMax", OVMCPUFrequencyMax);
        v("OVMRAMFrequencyMin", OVMRAMFrequencyMin);
        v("OVMRAMFrequencyMax", OVMRAMFrequencyMax);
        v("OVMGPUFrequencyMin", OVMGPUFrequencyMin);
        v("OVMGPUFrequencyMax", OVMGPUFrequencyMax);
        v("OVMGPUMemoryFrequencyMin", OVMGPUMemoryFrequencyMin);
        v("OVMGPUMemoryFrequencyMax", OVMGPUMemoryFrequencyMax);
    }

    void Start() override;

    // Fills every label and field from the computer and its BIOS record.
    void GenerateUI();
    // Applies an HTML colour text ("#" and 6 or 8 hex digits) as the theme; other text is
    // logged and changes nothing.
    void SetThemeColor(const std::string& color);
    void SetTabButtonActive(rig::Button* tabButton);
    void SetTabActive(rig::GameObject* tab);
    // Reads the fields and the theme into the computer's BIOS record when they are valid,
    // and saves; false (and the record unchanged) when they are not.
    bool ApplyBIOS();
    // The buttons, after their spinners.
    void ApplyButtonPressed();
    void RebootButtonPressed();
    void ResetButtonPressed();

    // Why the last Apply was refused (Valid after a valid one).
    BIOSCheck lastCheck() const { return lastCheck_; }
    BIOSFactors Factors() const;

private:
    std::shared_ptr<Caseworks::Data::PC> Computer() const;
    uint64_t Generation() const;
    // Whether a press made in power-on `gen` may still act.
    bool StillHere(uint64_t gen) const;
    // A button's press: its spinner turns for `seconds`, then `act` runs if the screen is still
    // the one of that power-on.
    void AfterSpinner(const rig::Ref<rig::Button>& button, float seconds,
                      std::function<void(BIOSController&)> act);
    bool started_ = false;
    BIOSCheck lastCheck_ = BIOSCheck::Valid;
};
