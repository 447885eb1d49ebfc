#pragma once
// The two colour themes, dark and white. The choice lives in the preference "Theme"
// ("Dark" or "White"); the scene's ThemeHandler stores and broadcasts it and sets the
// theme switch and the lights. Theme components on UI elements, planes and lights recolour
// their object when they start and, through listeners kept by the handler, whenever the
// theme changes. Main thread only.

#include <functional>
#include <map>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/PointerEvents.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

enum class ThemeType { Dark = 0, White = 1 };

class ThemeHandler : public rig::MonoBehaviour {
public:
    static constexpr const char* kPreference = "Theme";

    rig::Ref<rig::GameObject> whiteIcon, whiteBackground, darkIcon, darkBackground;
    rig::Ref<rig::Light> pointLight, directionalLight;
    rig::Color whiteThemeLightColor = rig::Color::white();
    rig::Color darkThemeLightColor = rig::Color::white();

    static ThemeHandler* Instance();
    // The stored theme; White when the preference is missing or names no theme.
    static ThemeType GetTheme();
    // Stores the theme, runs every listener once, then sets the lights.
    void SetTheme(ThemeType theme);
    // Dark <-> white.
    void ChangeTheme();
    // Registers a listener under a new 5-character key and returns the key.
    static std::string OnThemeChange(std::function<void()> action);
    // Removes the listener of the key; an unknown or empty key does nothing.
    static void RemoveListener(const std::string& key);
    static std::size_t ListenerCount();

    void Awake() override;

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(whiteIcon), map.Remap(whiteBackground), map.Remap(darkIcon);
        map.Remap(darkBackground), map.Remap(pointLight), map.Remap(directionalLight);
    }
    template <class V>
    void Fields(V& v) {
        v("whiteIcon", whiteIcon);
        v("whiteBackground", whiteBackground);
        v("darkIcon", darkIcon);
        v("darkBackground", darkBackground);
        v("pointLight", pointLight);
        v("directionalLight", directionalLight);
        v("whiteThemeLightColor", whiteThemeLightColor);
        v("darkThemeLightColor", darkThemeLightColor);
    }

private:
    void SetLights(ThemeType theme);
    static std::map<std::string, std::function<void()>>& listeners();
};

// Recolours a UI element's graphic, button colours and image colour swapper by theme.
class ThemeController : public rig::MonoBehaviour {
public:
    rig::Color whiteColor = rig::Color::white(), darkColor = rig::Color::white();
    rig::ColorBlock whiteColorBlock, darkColorBlock;
    rig::Color idleColorWhiteTheme = rig::Color::white(),
               activeColorWhiteTheme = rig::Color::white();
    rig::Color idleColorDarkTheme = rig::Color::white(), activeColorDarkTheme = rig::Color::white();
    std::string hash;

    void Start() override;
    void OnDestroy() override;
    void Recolour();

    template <class V>
    void Fields(V& v) {
        v("whiteColor", whiteColor);
        v("darkColor", darkColor);
        v("whiteColorBlock", whiteColorBlock);
        v("darkColorBlock", darkColorBlock);
        v("idleColorWhiteTheme", idleColorWhiteTheme);
        v("activeColorWhiteTheme", activeColorWhiteTheme);
        v("idleColorDarkTheme", idleColorDarkTheme);
        v("activeColorDarkTheme", activeColorDarkTheme);
    }
};

// One half of the 3D theme switch; a release after a press on it changes the theme.
class ThemeButtonHelper : public rig::MonoBehaviour, public rig::ColliderPointerHandler {
public:
    rig::Ref<rig::SpriteRenderer> icon, background;
    rig::Ref<rig::GameObject> anotherIcon, anotherBackground;
    rig::Color pressColorIcon = rig::Color::white(), pressColorBackground = rig::Color::white();

    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(icon), map.Remap(background), map.Remap(anotherIcon),
            map.Remap(anotherBackground);
    }
    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("background", background);
        v("anotherIcon", anotherIcon);
        v("anotherBackground", anotherBackground);
        v("pressColorIcon", pressColorIcon);
        v("pressColorBackground", pressColorBackground);
    }

private:
    static bool Ignored();
    rig::Color defaultIcon_ = rig::Color::white(), defaultBackground_ = rig::Color::white();
};

// Colours a toggle's target by theme and toggle state; follows the toggle, not the theme.
class ThemeToggleController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Image> target;
    rig::Color w_on = rig::Color::white(), w_off = rig::Color::white();
    rig::Color d_on = rig::Color::white(), d_off = rig::Color::white();

    void Start() override;
    void SwitchColor(bool toggle);

    void OnCloned(const rig::CloneMap& map) override { map.Remap(target); }
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("w_on", w_on);
        v("w_off", w_off);
        v("d_on", d_on);
        v("d_off", d_off);
    }
};

// Sets a scene's own lights by theme once, when it starts.
class LightThemeController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Light> pointLight, directionalLight;
    rig::Color whiteThemeLightColor = rig::Color::white(),
               darkThemeLightColor = rig::Color::white();
    rig::Ref<rig::GameObject> LvlImage;

    void Start() override;

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(pointLight), map.Remap(directionalLight), map.Remap(LvlImage);
    }
    template <class V>
    void Fields(V& v) {
        v("pointLight", pointLight);
        v("directionalLight", directionalLight);
        v("whiteThemeLightColor", whiteThemeLightColor);
        v("darkThemeLightColor", darkThemeLightColor);
        v("LvlImage", LvlImage);
    }
};

// Fades a floor plane's material colour toward the theme's colour.
class PlaneThemeController : public rig::MonoBehaviour {
public:
    rig::Color MetaColor = rig::Color::white();
    rig::Color whiteMaterialColor = rig::Color::white(), darkMaterialColor = rig::Color::white();
    float tTransition = 1.0f;
    std::string hash;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Check();

    template <class V>
    void Fields(V& v) {
        v("whiteMaterialColor", whiteMaterialColor);
        v("darkMaterialColor", darkMaterialColor);
        v("tTransition", tTransition);
    }

private:
    rig::Ref<rig::MeshRenderer> _PlaneMeshRenderer;
};
