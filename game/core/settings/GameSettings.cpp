/*
 * Loads the player's settings from the preferences, applies them, and writes each change back as
 * JSON. GameSettingsController::Start fills the shared record, then LoadGameSettings sends the
 * values through the same Change methods that a toggle click uses, so applying and saving share
 * one path. Sound takes a further step: the controller only sets a target volume, which
 * AudioController::Update approaches frame by frame. The remaining components hold the frame rate
 * and print a volume readout.
 */
#include "game/core/settings/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "game/core/json/JSON.h"
#include "services/PlayerPrefs.h"

const GameSettings GameSettings::STANDART{true, false, true};

namespace {
rig::Ref<AudioController>& RegisteredAudio() {
    static rig::Ref<AudioController> instance;
    return instance;
}
}  // namespace

// The record is built on first use, so callers do not depend on the order in which static objects
// are initialized.
std::optional<GameSettings>& GameSettingsController::activeGameSettings() {
    static std::optional<GameSettings> active;
    return active;
}

// An empty record is filled from the defaults, not from the preference, so stored values are in
// force only after Start has read them.
GameSettings& GameSettingsController::Active() {
    auto& active = activeGameSettings();
    if (!active) active = GameSettings::STANDART;
    return *active;
}

// The key is tested first, so a first run takes the defaults without a warning. Unreadable text
// does log one, and is then overwritten by the defaults.
GameSettings GameSettingsController::ReadStored() {
    if (rig::PlayerPrefs::HasKey(kPreference)) {
        std::string error;
        if (auto stored =
                JSON::TryUFrom<GameSettings>(rig::PlayerPrefs::GetString(kPreference), &error))
            return *stored;
        rig::Debug::LogWarning("[GameSettings] The stored settings cannot be read (" + error +
                               "); the defaults are used");
    }
    GameSettings defaults = GameSettings::STANDART;  // a copy: the default record stays as it is
    rig::PlayerPrefs::SetString(kPreference, JSON::UTo(defaults));
    return defaults;
}

// The record must be filled before LoadGameSettings runs: that method saves what it applies, and
// with an empty record it would write the defaults over the player's stored choice.
void GameSettingsController::Start() {
    activeGameSettings() = ReadStored();
    LoadGameSettings();
}

void GameSettingsController::SaveGameSettings() {
    rig::PlayerPrefs::SetString(kPreference, JSON::UTo(Active()));
}

void GameSettingsController::ChangeShadowValue(bool value) {
    Active().shadows = value;
    SaveGameSettings();
    rig::QualitySettings::shadows =
        value ? rig::ShadowQuality::HardOnly : rig::ShadowQuality::Disable;
}

// Energy saving is only recorded and stored; nothing is applied here.
void GameSettingsController::ChangeEnergySavingValue(bool value) {
    Active().energySaving = value;
    SaveGameSettings();
}

// The choice is saved before the music source is looked up, so it is kept even in a scene that has
// none.
void GameSettingsController::ChangeSoundsValue(bool value) {
    Active().sounds = value;
    SaveGameSettings();
    AudioController* audio = AudioController::Instance();
    if (!audio) {
        rig::Debug::LogWarning("[GameSettings] No music source in this scene", this);
        return;
    }
    if (value)
        audio->StartBackgroundMusic();
    else
        audio->metaVolume = 0;
}

void GameSettingsController::LoadGameSettings() {
    // A copy, because each Change call below writes to the active record and saves it again.
    const GameSettings settings = Active();
    ChangeShadowValue(settings.shadows);
    ChangeEnergySavingValue(settings.energySaving);
    ChangeSoundsValue(settings.sounds);
    // The values are already applied by now, so a panel with too few toggles loses only its
    // display.
    if (gameSettingsButtons.size() < 3) {
        rig::Debug::LogError("[GameSettings] The panel needs three toggles", this);
        return;
    }
    // The order must match that of gameSettingsButtons. SetButtonStatus does not call the
    // controller, so showing a value cannot set off another change.
    const bool values[] = {settings.shadows, settings.energySaving, settings.sounds};
    for (std::size_t i = 0; i < 3; ++i)
        if (gameSettingsButtons[i]) gameSettingsButtons[i]->SetButtonStatus(values[i]);
}

void GameSettingsController::ShowSubPanel(const char* child, const char* clip) {
    if (!SettingsPanel) return;
    // A child that is not found counts as not shown: the clip is still queued. Only a child that
    // is found and active stops it.
    rig::Transform* panel = SettingsPanel->transform()->Find(child);
    if (panel && panel->gameObject()->activeSelf()) return;
    if (auto* animation = SettingsPanel->GetComponent<rig::Animation>())
        animation->PlayQueued(clip);
}

void GameSettingsController::RestoreUser() {
    ShowSubPanel("RestoringPanel", "SettingsPanelShowRestoring");
}

void GameSettingsController::ChangeLanguage() {
    ShowSubPanel("LanguagesPanel", "SettingsPanelShowLanguage");
}

void GameSettingsButton::SetButtonStatus(bool value) {
    activeValue = value;
    if (auto* button = gameObject()->GetComponent<rig::Button>())
        button->SetColors(value ? activeColorBlock : inActiveColorBlock);
    for (int i = 0; i < transform()->childCount(); ++i) {
        rig::GameObject* child = transform()->GetChild(i)->gameObject();
        // Only direct children are searched, and the first one named "Image" ends the search even
        // if it has no image component.
        if (child->name() != "Image") continue;
        if (auto* image = child->GetComponent<rig::Image>())
            image->SetColor(value ? activeButtonImageColor : inActiveButtonImageColor);
        break;
    }
}

// The state flips before it is passed on, so the controller gets the new value: a sounds toggle at
// true becomes false and calls ChangeSoundsValue(false). Without a controller only the look
// changes.
void GameSettingsButton::ButtonClick() {
    SetButtonStatus(!activeValue);
    if (!gameSettingsController) return;
    switch (parameter) {
        case GameSettingsParameter::Shadows:
            gameSettingsController->ChangeShadowValue(activeValue);
            break;
        case GameSettingsParameter::EnergySaving:
            gameSettingsController->ChangeEnergySavingValue(activeValue);
            break;
        case GameSettingsParameter::Sounds:
            gameSettingsController->ChangeSoundsValue(activeValue);
            break;
        default:
            break;
    }
}

AudioController* AudioController::Instance() {
    return RegisteredAudio().get();
}

rig::AudioSource* AudioController::source() const {
    return source_.get();
}

// Registering here as well as in Start lets other components find the source early. The last one
// to register is the one Instance returns.
void AudioController::Awake() {
    RegisteredAudio() = this;
}

void AudioController::Start() {
    RegisteredAudio() = this;
    source_ = gameObject()->GetComponent<rig::AudioSource>();
}

void AudioController::StartBackgroundMusic() {
    // The settings controller's Start can lead here before this object's own Start has run, so the
    // source is looked up on demand.
    if (!source_) source_ = gameObject()->GetComponent<rig::AudioSource>();
    if (source_ && !source_->isPlaying()) source_->Play();
    metaVolume = maxVolume;
}

void AudioController::StopBackgroundMusic() {
    metaVolume = 0;
}

void AudioController::Update() {
    if (!source_) return;
    const float volume = source_->volume;
    if (volume == metaVolume) return;
    const float step = volumeRaisingSpeed * rig::Time::deltaTime();
    // The clamp lands exactly on the target, which makes the equality test above end the fade.
    // With speed 1 and 60 frames a second a step is about 0.0167, so 0 to 0.4 takes about 24
    // frames; from 0.39 the sum 0.4067 is cut to 0.4.
    source_->volume = volume < metaVolume ? std::min(metaVolume, volume + step)
                                          : std::max(metaVolume, volume - step);
}

void ApplicationTargetFramRate::Start() {
    rig::Object::DontDestroyOnLoad(gameObject());
    StartCoroutine(Keep());
}

// The loop has no end of its own. Repeating the call means that a different rate set elsewhere
// lasts about two seconds at most.
rig::Routine ApplicationTargetFramRate::Keep() {
    while (true) {
        rig::Application::SetTargetFrameRate(60);
        co_await rig::Wait{2.0f};
    }
}

void DisableVSync::Start() {
    rig::QualitySettings::vSyncCount = 0;
    rig::Application::SetTargetFrameRate(60);
}

void VolumeUI::Start() {
    // A reference that is already set wins; the scene is searched only when it is empty.
    if (!hardVolumeController)
        hardVolumeController = rig::Ref<HardVolumeController>(
            rig::GameObject::FindObjectOfType<HardVolumeController>());
    if (auto* c = hardVolumeController.get()) OnDisplay(c->volume);
}

// The volume comes from the argument but the maximum from the controller, so both the label and
// the controller must be present. For 7 with a maximum of 15 the text is "Hard Volume : 7 / 15".
void VolumeUI::OnDisplay(int volume) {
    auto* label = displayText.get();
    auto* c = hardVolumeController.get();
    if (!label || !c) return;
    label->SetText("Hard Volume : " + std::to_string(volume) + " / " +
                   std::to_string(c->maxVolume));
}
