/*
 * Runs the settings panel, the music volume, the frame rate limit, the volume readout and the
 * theme switch inside a test world and checks what they store and apply. The settings tests load
 * the real panel prefab, click its buttons and compare the stored JSON, the shadow quality and the
 * volume of a music source. The theme tests build a small scene from JSON and switch its theme
 * back and forth. The settings in force and the theme listeners are static and outlive the scene
 * objects, so the tests have to reset or remove them themselves.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/QualitySettings.h"
#include "engine/Resources.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Templates.h"
#include "engine/testing/TestSupport.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/base/CoreComponents.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/settings/Themes.h"
#include "game/setup/GameSetup.h"
#include "services/PlayerPrefs.h"

namespace coretest {
namespace {

class GameSettingsTest : public rig::testing::WorldTest {
protected:
    // The base class comes first because it prepares the world that the later steps use. The
    // active settings are static, so without the reset a test would start with those of the test
    // before it.
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        GameSettingsController::activeGameSettings().reset();
    }
    void TearDown() override {
        GameSettingsController::activeGameSettings().reset();
        WorldTest::TearDown();
    }
    // The music source of a scene and the shipped settings panel, started.
    void Open() {
        // The source starts at volume 0, which lets the tests watch it rise once sound is applied.
        // Music stands in the scene before the panel is created, and the single frame lets the new
        // components start before the controller is used.
        music = rig::GameObject::Create("Music");
        source = music->AddComponent<rig::AudioSource>();
        source->clipPath = "Audio/BackgroundMusic";
        source->volume = 0;
        audio = music->AddComponent<AudioController>();
        auto* tpl = rig::Resources::Load<rig::GameObject>("Prefabs/SettingsPanel");
        ASSERT_NE(tpl, nullptr);
        panel = rig::GameObject::Instantiate(tpl);
        Frames(1);
        controller = panel->GetComponent<GameSettingsController>();
    }
    // Imitates quitting the game: the objects go at once and the active settings are emptied,
    // while PlayerPrefs keeps its text. The next Open therefore has to get its settings from
    // storage.
    void Close() {
        rig::Object::DestroyImmediate(panel);
        rig::Object::DestroyImmediate(music);
        GameSettingsController::activeGameSettings().reset();
    }
    // The name must be that of a child of Window in the prefab, as the lookup is chained without a
    // check for a missing child.
    GameSettingsButton* Toggle(const char* name) {
        return panel->transform()
            ->Find(std::string("Window/") + name)
            ->gameObject()
            ->GetComponent<GameSettingsButton>();
    }
    std::string Stored() { return rig::PlayerPrefs::GetString("GameSettings"); }

    rig::GameObject* music = nullptr;
    rig::AudioSource* source = nullptr;
    AudioController* audio = nullptr;
    rig::GameObject* panel = nullptr;
    GameSettingsController* controller = nullptr;
};

TEST_F(GameSettingsTest, FirstStartStoresAndAppliesTheDefaults) {
    // Starts from a value that differs from the expected HardOnly, so the check below proves that
    // opening the panel changed it.
    rig::QualitySettings::shadows = rig::ShadowQuality::All;
    Open();
    EXPECT_EQ(Stored(), R"({"shadows":true,"energySaving":false,"sounds":true})");
    EXPECT_EQ(rig::QualitySettings::shadows, rig::ShadowQuality::HardOnly);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_GT(source->clip()->length(), 4.0f);
    // The fade moves the volume by 1 per second, so 0.4 is reached after 0.4 s and half a second
    // is enough.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_TRUE(Toggle("Shadows")->activeValue);
    EXPECT_FALSE(Toggle("EnergySaving")->activeValue);
    EXPECT_TRUE(Toggle("Sounds")->activeValue);
}

TEST_F(GameSettingsTest, TheMusicFadesOutAndBackUnderAStepClock) {
    Open();
    Seconds(0.5f);
    Toggle("Sounds")->ButtonClick();
    EXPECT_EQ(Stored(), R"({"shadows":true,"energySaving":false,"sounds":false})");
    // Twelve frames of 0.025 s take 0.3 off the volume, 0.4 - 0.3 = 0.1. The tolerance allows for
    // the rounding of twelve float steps.
    Frames(12, 0.025f);  // 0.3 s at speed 1
    EXPECT_NEAR(source->volume, 0.1f, 1e-4);
    // Four more frames take off the last 0.1. The volume has to land on 0 itself, since a small
    // remainder from rounding would fail the comparison.
    Frames(4, 0.025f);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());  // silent, still playing
    // Further frames at the bottom show that the volume does not sink below 0.
    Frames(10, 0.025f);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    Toggle("Sounds")->ButtonClick();
    // Eight frames add 8 * 0.025 = 0.2, half of the way back.
    Frames(8, 0.025f);
    EXPECT_NEAR(source->volume, 0.2f, 1e-4);
    // Twenty frames would add 0.5, more than the 0.2 still to go, so this also checks that the
    // rise ends at 0.4.
    Frames(20, 0.025f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
}

TEST_F(GameSettingsTest, ChangesAreStoredAppliedAndReadBackAfterARestart) {
    Open();
    Toggle("Shadows")->ButtonClick();
    Toggle("EnergySaving")->ButtonClick();
    Toggle("Sounds")->ButtonClick();
    EXPECT_EQ(rig::QualitySettings::shadows, rig::ShadowQuality::Disable);
    // The arguments stand for shadows, energy saving and sounds. One click on each turns the
    // default true, false, true into false, true, false.
    EXPECT_EQ(*GameSettingsController::activeGameSettings(), GameSettings(false, true, false));
    // The settings in force are a copy: the defaults are untouched.
    EXPECT_EQ(GameSettings::STANDART, GameSettings(true, false, true));
    // A button of the panel's own kind that acts on nothing flips and stores nothing.
    GameSettingsButton* music = Toggle("Sounds");
    // The button shows false after the click above, so true afterwards proves the flip. The local
    // name hides the fixture's music object in this test only; Close still destroys the fixture's
    // one.
    music->parameter = GameSettingsParameter::Music;
    const std::string before = Stored();
    music->ButtonClick();
    EXPECT_TRUE(music->activeValue);
    EXPECT_EQ(Stored(), before);

    Close();
    Open();
    EXPECT_EQ(Stored(), R"({"shadows":false,"energySaving":true,"sounds":false})");
    EXPECT_FALSE(Toggle("Shadows")->activeValue);
    EXPECT_TRUE(Toggle("EnergySaving")->activeValue);
    EXPECT_FALSE(Toggle("Sounds")->activeValue);
    EXPECT_EQ(rig::QualitySettings::shadows, rig::ShadowQuality::Disable);
    // With sounds stored as off, the controller must be told so at the start and not only on a
    // click.
    EXPECT_FLOAT_EQ(audio->metaVolume, 0.0f);
}

TEST_F(GameSettingsTest, UnreadableStoredSettingsGiveTheDefaultsWrittenBack) {
    // Three ways to be unreadable: no JSON at all, JSON that is not an object, and a known key
    // with a value of the wrong type. Reading also repairs the storage, which the second check
    // looks at.
    for (const char* stored : {"not json", "[1,2]", R"({"shadows":"yes"})"}) {
        SCOPED_TRACE(stored);
        rig::PlayerPrefs::SetString("GameSettings", stored);
        EXPECT_EQ(GameSettingsController::ReadStored(), GameSettings::STANDART);
        EXPECT_EQ(Stored(), R"({"shadows":true,"energySaving":false,"sounds":true})");
    }
    // An object with keys left out counts as readable. The absent shadows becomes false although
    // its default is true, so absent fields do not fall back to the defaults.
    rig::PlayerPrefs::SetString("GameSettings", R"({"sounds":true})");
    EXPECT_EQ(GameSettingsController::ReadStored(), GameSettings(false, false, true));
}

TEST_F(GameSettingsTest, SubPanelsOpenOnlyWhenHidden) {
    Open();
    controller->ChangeLanguage();
    // Gives the opening animation time to end. Otherwise the isPlaying check after the second call
    // could still see the first one.
    Seconds(0.5f);
    auto* languages = panel->transform()->Find("LanguagesPanel")->gameObject();
    EXPECT_TRUE(languages->activeSelf());
    auto* animation = panel->GetComponent<rig::Animation>();
    controller->ChangeLanguage();
    EXPECT_FALSE(animation->isPlaying());
    // The languages panel is still open here, yet the restore panel opens: it is the state of the
    // requested panel that counts.
    controller->RestoreUser();
    EXPECT_TRUE(animation->IsPlaying("SettingsPanelShowRestoring"));
}

TEST_F(GameSettingsTest, TheFrameRateIsHeldAt60) {
    rig::GameObject* go = rig::GameObject::Create("FrameRate");
    go->AddComponent<ApplicationTargetFramRate>();
    Frames(1);
    EXPECT_EQ(rig::Application::targetFrameRate(), 60);
    // Stands for other code changing the rate. The component has to put 60 back by itself within
    // the 2.1 s that follow.
    rig::Application::SetTargetFrameRate(30);
    Seconds(2.1f);
    EXPECT_EQ(rig::Application::targetFrameRate(), 60);
}

// The volume readout finds the scene's hardware volume when none is set and shows it with its
// maximum; without a label or a volume it shows nothing.
TEST_F(GameSettingsTest, TheVolumeReadoutShowsTheHardwareVolumeAndItsMaximum) {
    auto* hard = rig::GameObject::Create("HardVolume")->AddComponent<HardVolumeController>();
    hard->volume = 7;
    hard->maxVolume = 15;
    rig::GameObject* readout = rig::GameObject::Create<rig::RectTransform>("VolumeUI");
    auto* label = readout->AddComponent<rig::Text>();
    auto* ui = readout->AddComponent<VolumeUI>();
    ui->displayText = rig::Ref<rig::Text>(label);
    Frames(1);
    EXPECT_EQ(ui->hardVolumeController.get(), hard);
    EXPECT_EQ(label->text(), "Hard Volume : 7 / 15");
    // The shown volume comes from the argument, while the maximum is still read from the hardware
    // controller, whose own volume stays at 7.
    ui->OnDisplay(3);
    EXPECT_EQ(label->text(), "Hard Volume : 3 / 15");
    ui->displayText = nullptr;
    ui->OnDisplay(9);
    EXPECT_EQ(label->text(), "Hard Volume : 3 / 15");
}

class ThemesTest : public rig::testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameSetup::Register();
        // The handler names its icons and lights by reference, though they stand after it in the
        // document. The label has a different colour for each theme, so its text colour tells
        // which one was applied.
        rig::Json doc = rig::Json::parse(R"({"name": "Scene", "children": [
            {"name": "Handler", "components": [{"type": "ThemeHandler",
               "whiteIcon": {"ref": "White"}, "darkIcon": {"ref": "Dark"},
               "pointLight": {"ref": "Point"}, "directionalLight": {"ref": "Sun"},
               "whiteThemeLightColor": "#FFFFFFFF", "darkThemeLightColor": "#3040A0FF"}]},
            {"name": "White"}, {"name": "Dark"},
            {"name": "Point", "components": [{"type": "Light", "lightType": 1}]},
            {"name": "Sun", "components": [{"type": "Light"}]},
            {"name": "Label", "rect": {}, "components": [{"type": "Text"},
               {"type": "ThemeController", "whiteColor": "#101010FF", "darkColor": "#F0F0F0FF"}]}]})");
        tpl = rig::Templates::FromJson(doc, "test");
    }
    // Needs an instantiated scene. It also finds inactive children, which the checks on the hidden
    // icon and light depend on.
    rig::GameObject* Child(const char* name) {
        return scene->transform()->Find(name)->gameObject();
    }
    rig::GameObject* tpl = nullptr;
    rig::GameObject* scene = nullptr;
};

TEST_F(ThemesTest, FirstStartIsWhiteAndASwitchReachesEveryRegisteredListener) {
    // Counted before the scene exists, because the label's ThemeController adds a listener of its
    // own when it starts.
    const std::size_t before = ThemeHandler::ListenerCount();
    scene = rig::GameObject::Instantiate(tpl);
    Frames(1);
    EXPECT_EQ(rig::PlayerPrefs::GetString("Theme"), "White");
    EXPECT_TRUE(Child("White")->activeSelf());
    EXPECT_FALSE(Child("Dark")->activeSelf());
    EXPECT_FALSE(Child("Point")->activeSelf());
    auto* sun = Child("Sun")->GetComponent<rig::Light>();
    EXPECT_FLOAT_EQ(sun->intensity(), 1.0f);
    auto* label = Child("Label")->GetComponent<rig::Text>();
    EXPECT_EQ(label->color, *rig::Color::Parse("#101010FF"));

    int a = 0, b = 0, c = 0;
    // Declared ahead of the first listener, which captures it by reference and reads it only when
    // the theme changes. By then it holds the key assigned below.
    std::string keyB;
    const std::string keyA = ThemeHandler::OnThemeChange([&] {
        ++a;
        ThemeHandler::RemoveListener(keyB);  // may remove others while they run
    });
    keyB = ThemeHandler::OnThemeChange([&] { ++b; });
    const std::string keyC = ThemeHandler::OnThemeChange([&] { ++c; });
    EXPECT_EQ(keyA.size(), 5u);
    ThemeHandler::RemoveListener(keyC);
    ThemeHandler::RemoveListener("");
    // Has the length of a real key but was not handed out. Removing it must leave the other
    // listeners in place.
    ThemeHandler::RemoveListener("zzzzz");

    ThemeHandler* handler = ThemeHandler::Instance();
    handler->ChangeTheme();
    EXPECT_EQ(ThemeHandler::GetTheme(), ThemeType::Dark);
    EXPECT_EQ(rig::PlayerPrefs::GetString("Theme"), "Dark");
    EXPECT_EQ(label->color, *rig::Color::Parse("#F0F0F0FF"));
    EXPECT_TRUE(Child("Point")->activeSelf());
    EXPECT_FLOAT_EQ(sun->intensity(), 0.5f);
    handler->ChangeTheme();
    EXPECT_EQ(ThemeHandler::GetTheme(), ThemeType::White);
    EXPECT_EQ(a, 2);
    // The order among listeners is left open. If b's listener runs before a's in the first switch,
    // b ends at 1, otherwise at 0; the second switch can no longer reach it.
    EXPECT_LE(b, 1);  // removed by the first listener, at the latest after one run
    EXPECT_EQ(c, 0);
    // The listener refers to locals of this test, so it must be gone before they are.
    ThemeHandler::RemoveListener(keyA);

    // A destroyed component no longer listens.
    rig::Object::DestroyImmediate(Child("Label"));
    EXPECT_EQ(ThemeHandler::ListenerCount(), before);
    rig::Object::DestroyImmediate(scene);
}

TEST_F(ThemesTest, AnUnknownStoredThemeReadsAsWhite) {
    // The stored name has to match exactly, including case: "dark" is not "Dark" and gives White.
    for (const char* stored : {"dark", "Blue", ""}) {
        rig::PlayerPrefs::SetString("Theme", stored);
        EXPECT_EQ(ThemeHandler::GetTheme(), ThemeType::White) << stored;
    }
    rig::PlayerPrefs::SetString("Theme", "Dark");
    EXPECT_EQ(ThemeHandler::GetTheme(), ThemeType::Dark);
}

}  // namespace
}  // namespace coretest
