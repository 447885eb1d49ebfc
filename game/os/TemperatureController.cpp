#include "game/os/TemperatureController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Random.h"
#include "game/os/SoftwareController.h"

namespace {

const bool kReset =
    rig::ProcessState::OnReset("TemperatureHandler", [] { TemperatureHandler::noiseSource = {}; });

std::string Degrees(float t) {
    return std::to_string(static_cast<long long>(std::trunc(t))) + "\u00B0C";
}

}  // namespace

// ---- a channel

float TemperatureHandler::Noise() {
    (void)kReset;
    return noiseSource ? noiseSource() : rig::Random::Range(-2.0f, 2.0f);
}

TemperatureHandler::TemperatureHandler(float min, float max)
    : temperature(min + Noise()),
      metaTemperature(min),
      perfomance(0),
      minTemperature(min),
      maxTemperature(max) {}

void TemperatureHandler::SetPerfomance(float value) {
    perfomance = std::clamp(value, 0.0f, 1.0f);
    metaTemperature = minTemperature + perfomance * (maxTemperature - minTemperature);
}

void TemperatureHandler::Step() {
    if (temperature < metaTemperature)
        temperature += Noise() + (metaTemperature - temperature) * 0.6f;
    // A pass that overshot comes back in the same pass.
    if (temperature > metaTemperature)
        temperature -= Noise() + (temperature - metaTemperature) * 0.6f;
}

rig::Routine TemperatureHandler::Updator() {
    for (;;) {
        Step();
        co_await rig::Wait{1};
    }
}

// ---- the controller

float TemperatureController::LoadOf(SoftwareState state) {
    switch (state) {
        case SoftwareState::BIOSLoading:
            return 0.2f;
        case SoftwareState::BootInitializing:
            return 0.24f;
        case SoftwareState::SelectionOSInstalling:
        case SoftwareState::LinuxDownloading:
        case SoftwareState::SelectionWindowsPackage:
        case SoftwareState::StartingOSInstalling:
            return 0.3f;
        case SoftwareState::OSInstallingStep1:
            return 0.4f;
        case SoftwareState::OSInstallingStep2:
            return 0.45f;
        case SoftwareState::OSLoading:
            return 0.55f;
        case SoftwareState::OSAuthorization:
            return 0.6f;
        case SoftwareState::OSWorkSpace:
            return 0.7f;
        case SoftwareState::OSGaming:
            return 1;
        case SoftwareState::Off:
        case SoftwareState::BIOS:
            break;
    }
    return 0;
}

float TemperatureController::CPUMaximum(const Caseworks::Data::PC& pc, float room) {
    if (pc.CPUs.empty() || !pc.CPUs[0]) return room;
    const auto& cpu = *pc.CPUs[0];
    const int cool = pc.cooler ? pc.cooler->maxCoolTDP : 0;
    // The excess heat in whole halves of a watt, truncated toward zero.
    const int excess = (cpu.TDP - cool) / 2;
    const float max = cpu.maxTemperature + (1 - cpu.thermalGreaseArea) * 15 + float(excess) - 10;
    return std::clamp(max, room, std::max(room, 1500.0f));
}

float TemperatureController::VideoCardMaximum(const Caseworks::Data::PC& pc, float room) {
    if (pc.videoCards.empty() || !pc.videoCards[0]) return CPUMaximum(pc, room);
    return 70 + (100 - pc.videoCards[0]->wear) / 100 * 20;
}

void TemperatureController::Start() {
    if (started_) return;
    started_ = true;
    SoftwareController* panel = softwareController.get();
    auto pc = panel ? panel->PC() : nullptr;
    const float cpuMax = pc ? CPUMaximum(*pc, roomTemperature) : roomTemperature;
    const float gpuMax = pc ? VideoCardMaximum(*pc, roomTemperature) : roomTemperature;
    cpuTemperatureHandler = TemperatureHandler(roomTemperature, cpuMax);
    videoCardTemperatureHandler = TemperatureHandler(roomTemperature, gpuMax);
    StartCoroutine(cpuTemperatureHandler.Updator());
    StartCoroutine(videoCardTemperatureHandler.Updator());
    StartCoroutine(TemperatureUpdator());
}

void TemperatureController::Step() {
    SoftwareController* panel = softwareController.get();
    if (!panel) return;
    const float load = LoadOf(panel->softwareState);
    cpuTemperatureHandler.SetPerfomance(load);
    videoCardTemperatureHandler.SetPerfomance(load);
    auto pc = panel->PC();
    if (pc && !pc->CPUs.empty() && pc->CPUs[0] &&
        cpuTemperatureHandler.temperature > pc->CPUs[0]->maxTemperature &&
        panel->softwareState != SoftwareState::Off) {
        rig::Debug::Log("The processor of " + panel->pcHash() + " overheated at " +
                        Degrees(cpuTemperatureHandler.temperature));
        panel->TurnOff();
        panel->ShowBSODError();
        cpuTemperatureHandler.SetPerfomance(0);
        videoCardTemperatureHandler.SetPerfomance(0);
    }
    DisplayTemperature();
}

rig::Routine TemperatureController::TemperatureUpdator() {
    for (;;) {
        Step();
        co_await rig::Wait{1};
    }
}

void TemperatureController::DisplayTemperature() {
    if (rig::Text* t = CPUTemperature.get()) t->SetText(Degrees(cpuTemperatureHandler.temperature));
    if (rig::Text* t = VideoCardTemperature.get())
        t->SetText(Degrees(videoCardTemperatureHandler.temperature));
}
