/*
 * Keeps one theme choice, dark or white, in the preferences and recolours objects to match.
 * ThemeHandler::SetTheme stores the choice and then runs the listeners, which take no argument and
 * read the theme back through GetTheme, so the write must come first. ThemeController and
 * PlaneThemeController add a listener in Start and remove it in OnDestroy with the key they were
 * given. ThemeToggleController and LightThemeController add none and read the theme only when
 * their own methods run.
 */
#include "game/core/settings/Themes.h"

#include <algorithm>
#include <vector>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ui/ButtonImageColorSwaper.h"
#include "game/core/ui/EditorHelper.h"
#include "services/PlayerPrefs.h"

namespace {

rig::Ref<ThemeHandler>& RegisteredHandler() {
    static rig::Ref<ThemeHandler> handler;
    return handler;
}

const char* ThemeName(ThemeType t) {
    return t == ThemeType::Dark ? "Dark" : "White";
}

void ShowObject(const rig::Ref<rig::GameObject>& go, bool show) {
    if (go) go->SetActive(show);
}

}  // namespace

std::map<std::string, std::function<void()>>& ThemeHandler::listeners() {
    static std::map<std::string, std::function<void()>> map;
    return map;
}

ThemeHandler* ThemeHandler::Instance() {
    return RegisteredHandler().get();
}

// Any stored text other than "Dark" reads as White, and so does a missing preference.
ThemeType ThemeHandler::GetTheme() {
    const std::string stored = rig::PlayerPrefs::GetString(kPreference, "White");
    return stored == "Dark" ? ThemeType::Dark : ThemeType::White;
}

// The caller must keep the returned key, since it is the only way to remove the listener again.
std::string ThemeHandler::OnThemeChange(std::function<void()> action) {
    std::string key;
    do key = EditorHelper::createUserHash(5);
    while (listeners().count(key));  // a drawn key that is taken is drawn again
    listeners()[key] = std::move(action);
    return key;
}

// An empty key is ignored, so a caller that holds no key can still call this.
void ThemeHandler::RemoveListener(const std::string& key) {
    if (!key.empty()) listeners().erase(key);
}

std::size_t ThemeHandler::ListenerCount() {
    return listeners().size();
}

// Dark turns the point light on and dims the directional light to 0.5; white turns the point light
// off and restores 1.0. A light that is not set is skipped.
void ThemeHandler::SetLights(ThemeType theme) {
    const bool dark = theme == ThemeType::Dark;
    if (pointLight) pointLight->gameObject()->SetActive(dark);
    if (directionalLight) {
        directionalLight->SetColor(dark ? darkThemeLightColor : whiteThemeLightColor);
        directionalLight->SetIntensity(dark ? 0.5f : 1.0f);
    }
}

void ThemeHandler::Awake() {
    ThemeHandler* current = Instance();
    if (current && current != this)
        rig::Object::Destroy(this);
    else
        RegisteredHandler() = this;
    // On a first run the default goes through SetTheme, so it is stored and listeners that are
    // already registered run too.
    if (!rig::PlayerPrefs::HasKey(kPreference)) SetTheme(ThemeType::White);
    // In this scene the icons and backgrounds keep the state the scene gave them.
    if (rig::SceneManager::GetActiveScene().name == "OwnShop") return;
    const ThemeType theme = GetTheme();
    const bool dark = theme == ThemeType::Dark;
    ShowObject(whiteIcon, !dark);
    ShowObject(whiteBackground, !dark);
    ShowObject(darkIcon, dark);
    ShowObject(darkBackground, dark);
    SetLights(theme);
}

void ThemeHandler::SetTheme(ThemeType theme) {
    rig::PlayerPrefs::SetString(kPreference, ThemeName(theme));
    // A snapshot: a listener may register or remove listeners while they run.
    std::vector<std::pair<std::string, std::function<void()>>> snapshot(listeners().begin(),
                                                                        listeners().end());
    for (auto& [key, action] : snapshot)
        if (listeners().count(key) && action) action();
    // The theme is read back instead of using the argument: if a listener set another theme
    // meanwhile, the lights follow the one stored last.
    SetLights(GetTheme());
}

void ThemeHandler::ChangeTheme() {
    SetTheme(GetTheme() == ThemeType::Dark ? ThemeType::White : ThemeType::Dark);
}

void ThemeController::Start() {
    // Listeners run only on a change, so the present theme has to be applied once by hand.
    Recolour();
    rig::Ref<ThemeController> self(this);
    hash = ThemeHandler::OnThemeChange([self] {
        // The reference is tested before use, so a call that comes after the component is gone
        // does nothing.
        if (self) self->Recolour();
    });
}

void ThemeController::OnDestroy() {
    ThemeHandler::RemoveListener(hash);
}

void ThemeController::Recolour() {
    const bool white = ThemeHandler::GetTheme() == ThemeType::White;
    if (auto* graphic = gameObject()->GetComponent<rig::Graphic>())
        graphic->SetColor(white ? whiteColor : darkColor);
    if (auto* button = gameObject()->GetComponent<rig::Button>())
        button->SetColors(white ? whiteColorBlock : darkColorBlock);
    // Only the swaper's two colours are replaced here; its current image colour is not touched.
    if (auto* swaper = gameObject()->GetComponent<ButtonImageColorSwaper>()) {
        swaper->idleColor = white ? idleColorWhiteTheme : idleColorDarkTheme;
        swaper->activeColor = white ? activeColorWhiteTheme : activeColorDarkTheme;
    }
}

// A press does not count while more than one finger is down, or while the pointer is over a UI
// object or one is selected.
bool ThemeButtonHelper::Ignored() {
    if (rig::Input::touchCount() > 1) return true;
    rig::EventSystem* events = rig::EventSystem::current();
    return events && (events->IsPointerOverGameObject() || events->currentSelectedGameObject());
}

// The colours are remembered before any press, because OnMouseUp puts them back.
void ThemeButtonHelper::Start() {
    if (background) defaultBackground_ = background->color();
    if (icon) defaultIcon_ = icon->color();
}

void ThemeButtonHelper::OnMouseDown() {
    if (Ignored()) return;
    if (background) background->SetColor(pressColorBackground);
    if (icon) icon->SetColor(pressColorIcon);
}

void ThemeButtonHelper::OnMouseUp() {
    if (Ignored()) return;
    if (ThemeHandler* handler = ThemeHandler::Instance()) handler->ChangeTheme();
    // This icon and background give way to the other pair. Their normal colours are restored
    // below, so they do not look pressed when they are next shown.
    if (icon) icon->gameObject()->SetActive(false);
    if (background) background->gameObject()->SetActive(false);
    ShowObject(anotherBackground, true);
    ShowObject(anotherIcon, true);
    if (background) background->SetColor(defaultBackground_);
    if (icon) icon->SetColor(defaultIcon_);
}

void ThemeToggleController::Start() {
    if (auto* toggle = gameObject()->GetComponent<rig::Toggle>()) SwitchColor(toggle->isOn());
}

// The theme picks the pair of colours and the toggle picks within it: White with the toggle on
// gives w_on. The theme is read at each call, so a theme change shows here only at the next call.
void ThemeToggleController::SwitchColor(bool toggle) {
    if (!target) return;
    const bool white = ThemeHandler::GetTheme() == ThemeType::White;
    target->SetColor(white ? (toggle ? w_on : w_off) : (toggle ? d_on : d_off));
}

// Applies the theme once, without needing a ThemeHandler. The intensities repeat those in
// ThemeHandler::SetLights, so change both together to keep them equal.
void LightThemeController::Start() {
    const bool dark = ThemeHandler::GetTheme() == ThemeType::Dark;
    ShowObject(LvlImage, dark);
    if (pointLight) pointLight->gameObject()->SetActive(dark);
    if (directionalLight) {
        directionalLight->SetColor(dark ? darkThemeLightColor : whiteThemeLightColor);
        directionalLight->SetIntensity(dark ? 0.5f : 1.0f);
    }
}

void PlaneThemeController::Start() {
    Check();
    rig::Ref<PlaneThemeController> self(this);
    hash = ThemeHandler::OnThemeChange([self] {
        if (self) self->Check();
    });
}

void PlaneThemeController::OnDestroy() {
    ThemeHandler::RemoveListener(hash);
}

// Only the target colour is set here; Update does the blending. Without a mesh renderer the target
// stays as it was.
void PlaneThemeController::Check() {
    auto* renderer = gameObject()->GetComponent<rig::MeshRenderer>();
    if (!renderer) return;
    _PlaneMeshRenderer = renderer;
    MetaColor =
        ThemeHandler::GetTheme() == ThemeType::White ? whiteMaterialColor : darkMaterialColor;
}

void PlaneThemeController::Update() {
    if (!_PlaneMeshRenderer) return;
    auto material = _PlaneMeshRenderer->material();
    if (!material) return;
    // Each frame covers a share of the remaining distance, so the change slows as it nears the
    // target. With tTransition 2 and a 0.02 s frame the share is 0.04; a 0.6 s frame would give
    // 1.2, which the clamp cuts to 1, landing on the target.
    const float t = std::clamp(tTransition * rig::Time::deltaTime(), 0.0f, 1.0f);
    material->SetColor(rig::Color::Lerp(material->color(), MetaColor, t));
}
