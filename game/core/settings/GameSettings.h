#pragma once
// The player's game settings (shadows, energy saving, sounds), stored as JSON under the
// preference "GameSettings" and applied when the settings panel's controller starts; the
// toggles of the panel; the background-music source with its volume fade; and the two
// components that hold the frame rate at 60.
//
// The settings in force are the controller's own copy: changing them never changes the
// default record. Stored text that cannot be read gives the defaults, written back at once.
// Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace rig {
class AudioSource;
}

struct GameSettings {
    bool shadows = false;
    bool energySaving = false;
    bool sounds = false;

    GameSettings() = default;
    GameSettings(bool shadows, bool energySaving, bool sounds)
        : shadows(shadows), energySaving(energySaving), sounds(sounds) {}
    bool operator==(const GameSettings&) const = default;

    // The defaults: shadows on, energy saving off, sounds on.
    static const GameSettings STANDART;

    template <class V>
    void Fields(V& v) {
        v("shadows", shadows);
        v("energySaving", energySaving);
        v("sounds", sounds);
    }
};

// The setting a toggle stands for; only the first three act.
enum class GameSettingsParameter {
    Shadows = 0,
    EnergySaving = 1,
    Sounds = 2,
    Music = 3,
    Restoring = 4
};

class GameSettingsButton;

class GameSettingsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kPreference = "GameSettings";

    // The settings in force; none until a controller has started.
    static std::optional<GameSettings>& activeGameSettings();
    // The toggles for shadows, energy saving and sounds, in this order.
    std::vector<rig::Ref<GameSettingsButton>> gameSettingsButtons;
    // The panel object with the sub-panels and their animations.
    rig::Ref<rig::GameObject> SettingsPanel;

    void Start() override;
    void ChangeShadowValue(bool value);
    void ChangeEnergySavingValue(bool value);
    void ChangeSoundsValue(bool value);
    void SaveGameSettings();
    void LoadGameSettings();
    // Shows the restore sub-panel (unless it is already shown).
    void RestoreUser();
    // Shows the language sub-panel (unless it is already shown).
    void ChangeLanguage();

    // The stored settings, or the defaults (written back) when none or unreadable ones are
    // stored.
    static GameSettings ReadStored();

    void OnCloned(const rig::CloneMap& map) override {
        for (auto& b : gameSettingsButtons) map.Remap(b);
        map.Remap(SettingsPanel);
    }
    template <class V>
    void Fields(V& v) {
        v("gameSettingsButtons", gameSettingsButtons);
        v("SettingsPanel", SettingsPanel);
    }

private:
    GameSettings& Active();
    void ShowSubPanel(const char* child, const char* clip);

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("GameSettingsController", [] { activeGameSettings().reset(); });
};

class GameSettingsButton : public rig::MonoBehaviour {
public:
    GameSettingsParameter parameter = GameSettingsParameter::Shadows;
    bool activeValue = false;
    rig::Ref<GameSettingsController> gameSettingsController;
    rig::ColorBlock inActiveColorBlock;
    rig::Color inActiveButtonImageColor = rig::Color::white();
    rig::ColorBlock activeColorBlock;
    rig::Color activeButtonImageColor = rig::Color::white();

    // Shows the state: the button's colour block and its child "Image"'s colour.
    void SetButtonStatus(bool value);
    // Flips the state and applies it.
    void ButtonClick();

    void OnCloned(const rig::CloneMap& map) override { map.Remap(gameSettingsController); }
    template <class V>
    void Fields(V& v) {
        v("parameter", parameter);
        v("activeValue", activeValue);
        v("gameSettingsController", gameSettingsController);
        v("inActiveColorBlock", inActiveColorBlock);
        v("inActiveButtonImageColor", inActiveButtonImageColor);
        v("activeColorBlock", activeColorBlock);
        v("activeButtonImageColor", activeButtonImageColor);
    }
};

// The background-music source: the audio source on its object, faded toward metaVolume.
class AudioController : public rig::MonoBehaviour {
public:
    float maxVolume = 0.4f;
    float metaVolume = 0.4f;
    float volumeRaisingSpeed = 1.0f;

    static AudioController* Instance();
    rig::AudioSource* source() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Starts the source when it is not playing, and fades it to maxVolume.
    void StartBackgroundMusic();
    // Fades it out; the source keeps playing silently.
    void StopBackgroundMusic();

    template <class V>
    void Fields(V& v) {
        v("maxVolume", maxVolume);
        v("metaVolume", metaVolume);
        v("volumeRaisingSpeed", volumeRaisingSpeed);
    }

private:
    rig::Ref<rig::AudioSource> source_;
};

// Sets the target frame rate to 60 now and every 2 seconds; survives scene loads.
class ApplicationTargetFramRate : public rig::MonoBehaviour {
public:
    void Start() override;
    template <class V>
    void Fields(V&) {}

private:
    rig::Routine Keep();
};

// Switches vertical sync off and sets the target frame rate to 60.
class DisableVSync : public rig::MonoBehaviour {
public:
    bool DisabeVSync = true;
    int targetFrameRate = 60;
    void Start() override;
    template <class V>
    void Fields(V& v) {
        v("DisabeVSync", DisabeVSync);
        v("targetFrameRate", targetFrameRate);
    }
};

// The device's hardware volume as the platform reports it: its steps and the largest. There
// is no such control where the game runs here, so it stands at the values set on it.
class HardVolumeController : public rig::MonoBehaviour {
public:
    int volume = 0;
    int maxVolume = 15;

    template <class V>
    void Fields(V& v) {
        v("volume", volume);
        v("maxVolume", maxVolume);
    }
};

// A debug readout of the hardware volume: "Hard Volume : <volume> / <maximum>".
class VolumeUI : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Text> displayText;
    rig::Ref<HardVolumeController> hardVolumeController;

    template <class V>
    void Fields(V& v) {
        v("displayText", displayText);
        v("hardVolumeController", hardVolumeController);
    }

    // Finds the scene's hardware-volume component when none is set, and shows its volume.
    void Start() override;
    void OnDisplay(int volume);
};
