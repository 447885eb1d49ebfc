/*
 * Implements the actions that scene data binds by name, plus a few static value helpers.
 * Registration ties each name to its method; a bound event then calls the method on its component,
 * which acts on its own object or parent, or passes the call on to the panel, scene or raycast
 * controllers. Actions that need two values take them as one string split at a comma. Little is
 * kept between calls: the animation switch's flag, and two static hooks through which screens
 * above this layer are reached.
 */
#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Selectable.h"
#include "game/core/ui/EditorHelper.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"
#include "services/PlayerPrefs.h"
#include "services/SystemBrowser.h"

namespace {

// The two halves of "a,b" (the second empty when there is no comma).
std::pair<std::string, std::string> SplitAtComma(const std::string& s) {
    // Splits at the first comma only and trims nothing: "a,b,c" gives "a" and "b,c", and a space
    // after the comma stays part of the second half.
    auto p = s.find(',');
    if (p == std::string::npos) return {s, ""};
    return {s.substr(0, p), s.substr(p + 1)};
}

// Sets the direct children first and the named one last, because that child is among them and
// would otherwise be overwritten. With active true, children that were hidden before the loading
// state are shown as well. A missing named child is skipped.
void SetChildrenActive(rig::GameObject* go, bool active, const char* except, bool exceptActive) {
    for (rig::Transform* t : go->transform()->Children()) t->gameObject()->SetActive(active);
    if (rig::Transform* l = go->transform()->Find(except)) l->gameObject()->SetActive(exceptActive);
}

}  // namespace

void EditorHelper::Start() {
    if (EnableRayCastsOnStart) RayCastController::EnableRayCasts();
    if (mode == EditorHelperMode::DontDestroyOnLoad) {
        // The search counts this object too. The first copy finds one and is kept across scene
        // loads; a second copy, as when its scene is loaded again, finds two and destroys itself.
        // Any other object with the same tag counts as well, so the tag must belong to this object
        // alone.
        if (rig::GameObject::FindGameObjectsWithTag(gameObject()->tag()).size() < 2)
            rig::Object::DontDestroyOnLoad(gameObject());
        else
            rig::Object::Destroy(gameObject());
    }
}

void EditorHelper::OpenReports() {
    PrefabsController::OpenUI("ReportPanels");
}

void EditorHelper::OpenOrdesr() {
    // Replaces any close action already there, and does so before the panel opens, so that a close
    // finds it in place. It clears itself when run and so serves one close. While no hook is
    // installed, the panel still opens.
    if (std::function<void()>* hook = ordersOnClose) {
        *hook = [hook] {
            // Comes before the clearing because that assignment destroys the running closure
            // together with its captured pointer.
            RayCastController::DisableRayCasts();
            *hook = nullptr;  // the last thing this action does: it is gone after this
        };
    }
    PrefabsController::OpenUI("OrdersPanelInfo");
}

void EditorHelper::OpenUpdateDescriptionPanel() {
    PrefabsController::OpenUI("UpdateDescriptionPanel");
}

void EditorHelper::LoadScene(int buildIndex) {
    // The load is only started here; nothing waits for it or reports its end.
    rig::SceneManager::LoadSceneAsync(buildIndex);
}

void EditorHelper::ReloadScene() {
    // The index is read at the call, so whichever scene is active then is the one loaded again.
    rig::SceneManager::LoadScene(rig::SceneManager::GetActiveScene().buildIndex);
}

void EditorHelper::OpenURL(std::string url) {
    rig::SystemBrowser::Open(url);
}

void EditorHelper::DisableMySelf() {
    gameObject()->SetActive(false);
}
void EditorHelper::EnableMySelf() {
    gameObject()->SetActive(true);
}
void EditorHelper::DisableParent() {
    // A root object has no parent, and the call then does nothing.
    if (rig::Transform* p = transform()->parent()) p->gameObject()->SetActive(false);
}
void EditorHelper::EnableParent() {
    if (rig::Transform* p = transform()->parent()) p->gameObject()->SetActive(true);
}
void EditorHelper::DestroyMySelf() {
    rig::Object::Destroy(gameObject());
}

void EditorHelper::AnimationSwitch(std::string clips) {
    auto [first, second] = SplitAtComma(clips);
    if (auto* a = GetComponent<rig::Animation>()) a->Play(animationSwitcher ? first : second);
    // Flips even when the object has no Animation. There is one flag per component, so several
    // events bound to the same component share the turn.
    animationSwitcher = !animationSwitcher;
}

void EditorHelper::PlayAnimationByTag(std::string tagAndClip) {
    auto [tag, clip] = SplitAtComma(tagAndClip);
    rig::GameObject* go = rig::GameObject::FindWithTag(tag);
    // A missing tag is logged, but an object found without an Animation is passed over silently.
    if (!go) {
        rig::Debug::LogWarning("No object tagged '" + tag + "' to play '" + clip + "' on", this);
        return;
    }
    if (auto* a = go->GetComponent<rig::Animation>()) a->Play(clip);
}

void EditorHelper::PlayAnimationByMySelfImmidiately(std::string clip) {
    if (auto* a = GetComponent<rig::Animation>()) {
        // Stopped first, so that Play meets a clip that is no longer running and the animation
        // starts afresh.
        a->Stop(clip);
        a->Play(clip);
    }
}

void EditorHelper::PlayAnimationByMySelf(std::string clip) {
    if (auto* a = GetComponent<rig::Animation>()) a->Play(clip);
}

void EditorHelper::ButtonLoadingStart() {
    // Works like ButtonLoading, but with the child's name fixed as "Loader". The button is locked
    // too, so a press during loading does not start the request again.
    SetChildrenActive(gameObject(), false, "Loader", true);
    if (auto* b = GetComponent<rig::Button>()) b->SetInteractable(false);
}

void EditorHelper::ButtonLoadingStop() {
    SetChildrenActive(gameObject(), true, "Loader", false);
    if (auto* b = GetComponent<rig::Button>()) b->SetInteractable(true);
}

void EditorHelper::PanelLoadingStart() {
    // The panel pair changes only the children and leaves any button on the object as it is.
    SetChildrenActive(gameObject(), false, "Loader", true);
}

void EditorHelper::PanelLoadingStop() {
    SetChildrenActive(gameObject(), true, "Loader", false);
}

void EditorHelper::TestOutput() {
    rig::Debug::Log("TEST OUTPUT: " + std::to_string(rig::Random::Range(0, 10000)));
}

void EditorHelper::FixFriendsPanelLayoutGroup() {
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    // The hook is tested as well as the canvas, because calling an empty std::function throws.
    // Until the friends screen sets it, this action does nothing.
    if (canvas && fixFriendsPanelLayoutGroup) fixFriendsPanelLayoutGroup(canvas);
}

void EditorHelper::DisableRaycasts() {
    RayCastController::DisableRayCasts();
}
void EditorHelper::EnableRayCasts() {
    RayCastController::EnableRayCasts();
}

glm::quat EditorHelper::Vector3ToQuaternion(glm::vec3 eulerDegrees) {
    return rig::Transform::Euler(eulerDegrees);
}

float EditorHelper::SelectValueFromRange(float minValue, float maxValue, float value) {
    // For a range of 10 to 20, 0.25 gives 12.5 and 1.5 gives 25, beyond the range.
    return minValue + (maxValue - minValue) * value;
}

bool EditorHelper::IsColorEmpty(rig::Color c) {
    // All four channels must be exactly zero: opaque black is not empty, and neither is a fully
    // transparent white.
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
}

void EditorHelper::DeleteAllPrefs() {
    // Not among the actions registered below, so an event cannot reach it by name through them.
    rig::PlayerPrefs::DeleteAll();
}

// Scene data finds an action by the string given here, so the strings must stay as spelled,
// "OpenOrdesr" included, even if a method is renamed. A new action needs its own line before scene
// data can bind it.
void EditorHelper::RegisterForAssets() {
    using rig::Methods;
    rig::ComponentTypes::Register<EditorHelper>();
    Methods::Register<EditorHelper>("OpenReports", &EditorHelper::OpenReports);
    Methods::Register<EditorHelper>("OpenOrdesr", &EditorHelper::OpenOrdesr);
    Methods::Register<EditorHelper>("OpenUpdateDescriptionPanel",
                                    &EditorHelper::OpenUpdateDescriptionPanel);
    Methods::Register<EditorHelper>("LoadScene", &EditorHelper::LoadScene);
    Methods::Register<EditorHelper>("ReloadScene", &EditorHelper::ReloadScene);
    Methods::Register<EditorHelper>("OpenURL", &EditorHelper::OpenURL);
    Methods::Register<EditorHelper>("DisableMySelf", &EditorHelper::DisableMySelf);
    Methods::Register<EditorHelper>("EnableMySelf", &EditorHelper::EnableMySelf);
    Methods::Register<EditorHelper>("DisableParent", &EditorHelper::DisableParent);
    Methods::Register<EditorHelper>("EnableParent", &EditorHelper::EnableParent);
    Methods::Register<EditorHelper>("DestroyMySelf", &EditorHelper::DestroyMySelf);
    Methods::Register<EditorHelper>("AnimationSwitch", &EditorHelper::AnimationSwitch);
    Methods::Register<EditorHelper>("PlayAnimationByTag", &EditorHelper::PlayAnimationByTag);
    Methods::Register<EditorHelper>("PlayAnimationByMySelfImmidiately",
                                    &EditorHelper::PlayAnimationByMySelfImmidiately);
    Methods::Register<EditorHelper>("PlayAnimationByMySelf", &EditorHelper::PlayAnimationByMySelf);
    Methods::Register<EditorHelper>("ButtonLoadingStart", &EditorHelper::ButtonLoadingStart);
    Methods::Register<EditorHelper>("ButtonLoadingStop", &EditorHelper::ButtonLoadingStop);
    Methods::Register<EditorHelper>("PanelLoadingStart", &EditorHelper::PanelLoadingStart);
    Methods::Register<EditorHelper>("PanelLoadingStop", &EditorHelper::PanelLoadingStop);
    Methods::Register<EditorHelper>("TestOutput", &EditorHelper::TestOutput);
    Methods::Register<EditorHelper>("FixFriendsPanelLayoutGroup",
                                    &EditorHelper::FixFriendsPanelLayoutGroup);
    Methods::Register<EditorHelper>("DisableRaycasts", &EditorHelper::DisableRaycasts);
    Methods::Register<EditorHelper>("EnableRayCasts", &EditorHelper::EnableRayCasts);
}
