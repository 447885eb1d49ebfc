#pragma once
// The temperatures of a running computer: a processor channel and a graphics channel that
// follow what the system panel is doing. Each state of the panel puts a load between 0 and
// 1 on the computer; the load sets a target between the room temperature and the channel's
// maximum, and each channel creeps toward its target once a second of game time, with some
// noise. A processor hotter than its own limit while the computer runs shuts it down with
// the crash screen. Nothing here is saved: the channels start afresh with each panel, and
// keep the limits of the parts the computer had when the panel started.
//
// Main thread only. May include: engine, core, catalogue.

#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/PC.h"

class SoftwareController;
enum class SoftwareState : int;

// One temperature channel.
class TemperatureHandler {
public:
    float temperature = 0;
    float metaTemperature = 0;
    float perfomance = 0;
    float minTemperature = 0;
    float maxTemperature = 0;

    // A channel at rest: the target is the minimum, the temperature the minimum and a noise.
    TemperatureHandler() = default;
    TemperatureHandler(float minTemperature, float maxTemperature);
    // The load, clamped to 0..1, and the target it gives.
    void SetPerfomance(float value);
    // One pass of the channel: up toward the target, then down toward it.
    void Step();
    // Step at once, then every second of game time, for ever.
    rig::Routine Updator();

    // The noise of a pass, uniform in [-2, 2]: the shared random generator, unless a test
    // sets its own draws.
    static float Noise();
    static inline std::function<float()> noiseSource;
};

class TemperatureController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "TemperatureController";
    rig::Ref<SoftwareController> softwareController;
    rig::Ref<rig::Text> CPUTemperature, VideoCardTemperature;
    float roomTemperature = 25;
    TemperatureHandler cpuTemperatureHandler, videoCardTemperatureHandler;

    template <class V>
    void Fields(V& v) {
        v("softwareController", softwareController);
        v("CPUTemperature", CPUTemperature);
        v("VideoCardTemperature", VideoCardTemperature);
        v("roomTemperature", roomTemperature);
    }

    void Start() override;
    // Each readout: its channel's temperature truncated toward zero, and "°C".
    void DisplayTemperature();
    // One pass of the controller: the state's load to both channels, the overheating test.
    void Step();

    // The load a state of the panel puts on the computer (0 for a state without one).
    static float LoadOf(SoftwareState state);
    // The channels' maxima for a computer, with the room temperature as their minimum.
    static float CPUMaximum(const Caseworks::Data::PC& pc, float roomTemperature);
    static float VideoCardMaximum(const Caseworks::Data::PC& pc, float roomTemperature);

private:
    rig::Routine TemperatureUpdator();
    bool started_ = false;
};
