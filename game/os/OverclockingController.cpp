/*
 * Runs the overclocking scene, where sliders set clock speeds within a range that depends on the
 * player's skill. Start finds the chosen computer, builds a range for the processor and, if there
 * is one, the video card, and puts the case on the workbench. Slider handlers change only the
 * ranges held here and the texts. The player record changes in ApplyOverclocking alone, so leaving
 * without it keeps the old clocks. activePC must be set before Start runs.
 */
#include "game/os/OverclockingController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/VideoCard.h"
#include "game/catalogue/ui/GameController.h"
#include "game/core/ui/Rolling.h"
#include "game/room/PCCaseController.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"
#include "game/user/UserOperations.h"

using Caseworks::Data::PC;
using Caseworks::User::DataBaseController;

namespace {

std::string Whole(float v) {
    return std::to_string(static_cast<long long>(std::trunc(v)));
}
void SetText(const rig::Ref<rig::Text>& t, const std::string& s) {
    if (rig::Text* text = t.get()) text->SetText(s);
}
void SetSlider(const rig::Ref<rig::Slider>& s, float v) {
    // Set without notifying, so moving a slider to match a clock raises no change event that could
    // write back into that clock.
    if (rig::Slider* slider = s.get()) slider->SetValueWithoutNotify(v);
}
float SliderValue(const rig::Ref<rig::Slider>& s) {
    rig::Slider* slider = s.get();
    // A missing slider counts as the middle, which in a range made by Around is the native clock.
    return slider ? slider->value() : 0.5f;
}
// Without a user or skills the amount is 0, which gives the narrowest range.
float SkillAmount() {
    auto user = DataBaseController::localUser();
    return user && user->skills
               ? user->skills->GetSkillAmount(Caseworks::User::SkillType::Overclocking)
               : 0;
}

}  // namespace

// ---- a range

void ClockRange::SetValue(float v) {
    // std::clamp requires the lower bound first, so the bounds are sorted in case the range was
    // built the other way round.
    value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void ClockRange::SetValueByMultiplier(float m) {
    // Maps 0..1 onto the range; a multiplier outside 0..1 ends at the nearer bound because
    // SetValue clamps.
    SetValue(minValue + (maxValue - minValue) * m);
}

float ClockRange::GetMultiplierValue() const {
    // A range of zero width, as a native clock of 0 gives, would otherwise divide by zero.
    if (maxValue == minValue) return 0;
    return (value - minValue) / (maxValue - minValue);
}

ClockRange ClockRange::Around(float native, float skill) {
    // The spread runs from 10% at skill 0 to 50% at skill 1. A native clock of 3000 gives about
    // 2700 to 3300 without skill and 1500 to 4500 with full skill.
    const float s = 0.1f + 0.4f * std::clamp(skill, 0.0f, 1.0f);
    return ClockRange((1 - s) * native, (1 + s) * native);
}

// ---- the scene

float OverclockingController::NativeCPUClock(const Caseworks::Data::CPU& cpu) {
    // The native record is preferred because ApplyOverclocking rewrites the part's own frequency;
    // centring on that would move the range after an overclock. The own value is used only when
    // there is no native record.
    auto native = cpu.GetNativeHW();
    return float(native ? native->frequency : cpu.frequency);
}
float OverclockingController::NativeCoreClock(const Caseworks::Data::VideoCard& card) {
    auto native = card.GetNativeHW();
    return float(native ? native->coreFrequency : card.coreFrequency);
}
float OverclockingController::NativeMemoryClock(const Caseworks::Data::VideoCard& card) {
    auto native = card.GetNativeHW();
    return float(native ? native->memoryFrequency : card.memoryFrequency);
}

std::shared_ptr<PC> OverclockingController::Computer() const {
    // The room's computer, found again in the inventory: by object, else by its hash.
    auto user = DataBaseController::localUser();
    auto inv = user ? user->GetInventory() : nullptr;
    if (!inv || !activePC) return nullptr;
    // The same object is looked for first; the hash is the fallback for when the inventory holds
    // another object for the same computer. Returning the inventory's object matters, since
    // ApplyOverclocking edits what it gets from here.
    for (const auto& pc : inv->pc)
        if (pc == activePC) return pc;
    for (const auto& pc : inv->pc)
        if (pc && pc->hwHash && activePC->hwHash && *pc->hwHash == *activePC->hwHash) return pc;
    return nullptr;
}

void OverclockingController::Start() {
    started_ = true;
    auto user = DataBaseController::localUser();
    const int monitor = user && user->property ? user->property->monitor.prefabId : 0;
    rig::GameObject* table = WorkshopTable.get();
    // The monitor becomes a child of the table before PlaceCase clears it, so its prefab needs the
    // "Monitor" tag to stay. An index outside the list places no monitor.
    if (table && monitor >= 0 && monitor < int(Monitors.size()) && Monitors[size_t(monitor)])
        rig::GameObject::Instantiate(Monitors[size_t(monitor)].get(), table->transform());
    auto pc = Computer();
    // The first processor supplies the range, so without it there is nothing to adjust: the card
    // panels and both buttons are switched off and no case is placed.
    if (!pc || pc->CPUs.empty() || !pc->CPUs[0]) {
        rig::Debug::LogError("The overclocking scene has no computer to work on");
        if (rig::GameObject* p = GPUCoreFrequencyPanel.get()) p->SetActive(false);
        if (rig::GameObject* p = GPUMemoryFrequencyPanel.get()) p->SetActive(false);
        if (rig::Button* b = ApplyButton.get()) b->SetInteractable(false);
        if (rig::Button* b = ResetButton.get()) b->SetInteractable(false);
        return;
    }
    // Only the first slot is looked at; its card sets the ranges and starting clocks for all
    // cards.
    hasVideoCard = !pc->videoCards.empty() && pc->videoCards[0];
    if (!hasVideoCard) {
        if (rig::GameObject* p = GPUCoreFrequencyPanel.get()) p->SetActive(false);
        if (rig::GameObject* p = GPUMemoryFrequencyPanel.get()) p->SetActive(false);
    }
    const float skill = SkillAmount();
    const auto& cpu = *pc->CPUs[0];
    // The range has to exist before SetValue, which clamps to it. A saved clock of 4200 with a
    // range of 2700 to 3300 starts at 3300.
    cpuFrequencyClock = ClockRange::Around(NativeCPUClock(cpu), skill);
    cpuFrequencyClock.SetValue(float(cpu.frequency));
    if (hasVideoCard) {
        const auto& card = *pc->videoCards[0];
        gpuCoreFrequencyClock = ClockRange::Around(NativeCoreClock(card), skill);
        gpuMemoryFrequencyClock = ClockRange::Around(NativeMemoryClock(card), skill);
        gpuCoreFrequencyClock.SetValue(float(card.coreFrequency));
        gpuMemoryFrequencyClock.SetValue(float(card.memoryFrequency));
    }
    DisplaySliderValues();
    DisplayValues();
    if (pc->pcCase) PlaceCase(*pc->pcCase);
}

void OverclockingController::SetValueCPUFreq() {
    // With a range of 2700 to 3300, a slider at 0.75 gives 2700 + 600 * 0.75 = 3150.
    cpuFrequencyClock.SetValueByMultiplier(SliderValue(cpuFrequencySlider));
    DisplayValues();
}
void OverclockingController::SetValueGPUCoreFreq() {
    if (!hasVideoCard) return;
    gpuCoreFrequencyClock.SetValueByMultiplier(SliderValue(gpuCoreFrequencySlider));
    DisplayValues();
}
void OverclockingController::SetValueGPUMemFreq() {
    if (!hasVideoCard) return;
    gpuMemoryFrequencyClock.SetValueByMultiplier(SliderValue(gpuMemoryFrequencySlider));
    DisplayValues();
}

void OverclockingController::DisplaySliderValues() {
    SetSlider(cpuFrequencySlider, cpuFrequencyClock.GetMultiplierValue());
    if (!hasVideoCard) return;
    SetSlider(gpuCoreFrequencySlider, gpuCoreFrequencyClock.GetMultiplierValue());
    SetSlider(gpuMemoryFrequencySlider, gpuMemoryFrequencyClock.GetMultiplierValue());
}

void OverclockingController::DisplayValues() {
    // Each clock change ends here, so this re-enables the button that ApplyOverclocking greys out
    // after saving.
    if (rig::Button* b = ApplyButton.get()) b->SetInteractable(true);
    SetText(cpuFrequencyValueText, Whole(cpuFrequencyClock.Value()));
    if (!hasVideoCard) return;
    SetText(gpuCoreFrequencyValueText, Whole(gpuCoreFrequencyClock.Value()));
    SetText(gpuMemoryFrequencyValueText, Whole(gpuMemoryFrequencyClock.Value()));
}

void OverclockingController::ApplyOverclocking() {
    rig::Button* apply = ApplyButton.get();
    rig::Transform* content = apply ? apply->transform()->Find("Content") : nullptr;
    rig::Transform* circle = apply ? apply->transform()->Find("LoadingCircle") : nullptr;
    // The visible loading circle doubles as a busy flag: a second press while it is shown does
    // nothing.
    if (circle && circle->gameObject()->activeSelf()) return;
    if (content) content->gameObject()->SetActive(false);
    if (circle) circle->gameObject()->SetActive(true);
    // Looked up again instead of kept from Start, so the edit goes to the object the inventory
    // holds now.
    auto pc = Computer();
    auto user = DataBaseController::localUser();
    if (pc && user) {
        const int cpuClock = int(std::trunc(cpuFrequencyClock.Value()));
        const int core = int(std::trunc(gpuCoreFrequencyClock.Value()));
        const int memory = int(std::trunc(gpuMemoryFrequencyClock.Value()));
        const bool cards = hasVideoCard;
        Caseworks::User::UserOperations::Edit(*user, [&](Caseworks::User::User&) {
            // All processors get the one clock, and below all cards get the same pair, although
            // the ranges came from the first of each.
            for (auto& cpu : pc->CPUs)
                if (cpu) cpu->frequency = cpuClock;
            if (cards)
                for (auto& card : pc->videoCards)
                    if (card) {
                        card->coreFrequency = core;
                        card->memoryFrequency = memory;
                    }
        });
        rig::Debug::Log("Overclocked " + pc->hwHash.value_or("") + ": CPU " +
                        std::to_string(cpuClock) + " MHz");
    }
    if (content) content->gameObject()->SetActive(true);
    if (circle) circle->gameObject()->SetActive(false);
    // Stays disabled until a slider or the reset changes a value and DisplayValues runs.
    if (apply) apply->SetInteractable(false);
}

void OverclockingController::ResetOverclocking() {
    // The middle of a range made by Around is the native clock: 2700 to 3300 gives 3000. The
    // record keeps its old clocks until ApplyOverclocking is called.
    cpuFrequencyClock.SetValueByMultiplier(0.5f);
    if (hasVideoCard) {
        gpuCoreFrequencyClock.SetValueByMultiplier(0.5f);
        gpuMemoryFrequencyClock.SetValueByMultiplier(0.5f);
    }
    DisplayValues();
    DisplaySliderValues();
}

void OverclockingController::Close() {
    rig::SceneManager::LoadSceneAsync(1);
}

void OverclockingController::PlaceCase(const Caseworks::Data::PCCase& pcCase) {
    rig::GameObject* table = WorkshopTable.get();
    if (!table) return;
    // Clears whatever stood on the table before the new case goes on, sparing children tagged
    // "Monitor".
    for (rig::Transform* child : table->transform()->ChildrenView())
        if (child->gameObject()->tag() != "Monitor") rig::Object::Destroy(child->gameObject());
    const int model = pcCase.prefabIndex;
    // An unknown model is logged after the clearing above, so the table is then left without a
    // case.
    if (model < 0 || model >= int(caseModels.size()) || !caseModels[size_t(model)].prefab) {
        rig::Debug::LogError("No case model " + std::to_string(model) + " for the workbench");
        return;
    }
    rig::GameObject* go =
        rig::GameObject::Instantiate(caseModels[size_t(model)].prefab.get(), table->transform());
    // The bench copy is only for show, so the room's controller is taken off before the case is
    // set up further.
    if (auto* room = go->GetComponent<PCCaseController>()) rig::Object::DestroyImmediate(room);
    if (auto* renderer = go->GetComponentInChildren<rig::MeshRenderer>(true))
        if (GameController* colours = GameController::GetGameControllerInstance()) {
            auto materials = renderer->materials();
            const int slot = pcCase.colorIndex;
            // A colour slot the model does not have leaves the prefab's own look unchanged.
            if (slot >= 0 && slot < int(materials.size())) {
                // A gradient needs a different material, so the slot is swapped in the local list
                // and the list handed back to the renderer; other colours only tint the material
                // already there.
                if (pcCase.color == Caseworks::Data::PCCaseColor::Gradient) {
                    materials[size_t(slot)] = colours->CaseMaterial(pcCase.color);
                    renderer->SetMaterials(materials);
                } else {
                    renderer->SetColor(slot, colours->CaseColor(pcCase.color));
                }
            }
        }
    // Overrides the placement that came with the prefab; glm::quat takes w first, so (1, 0, 0, 0)
    // means no rotation.
    go->transform()->SetLocalPosition(casePosition);
    go->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    go->transform()->SetLocalScale(glm::vec3(caseScale));
    auto* rolling = go->AddComponent<Rolling>();
    // Turns the case about its vertical axis.
    rolling->RotatingVector = {0, 1, 0};
    rolling->RotatingSpeed = 35;
    if (const rig::AnimationClip* clip = rig::AnimationClip::Load(pcAnimationClip)) {
        auto* animation = go->AddComponent<rig::Animation>();
        // The clip is added and played under the same name, which is what lets Play find it. If it
        // fails to load, the case just keeps turning.
        animation->AddClip(*clip, pcAnimationClip);
        animation->Play(pcAnimationClip);
    }
}
