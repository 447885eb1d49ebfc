#pragma once
// EditorHelper: the scene component whose actions buttons and animation events bind, and
// the static helpers the whole game shares: deep copies, random hashes and names, random
// picks and shuffles. Its scene actions and value helpers are defined in
// EditorHelperScene.cpp; the copy, hash and random helpers in EditorHelper.cpp.

#include <string>
#include <vector>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/serial/Serial.h"
#include "game/core/util/ListExtension.h"

class EditorHelper : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "EditorHelper";
    // ---- deep copies, hashes and random helpers

    // A deep copy that shares nothing with `obj`: every member its Fields lists is copied,
    // pointees as their own record class; members that are not stored start afresh.
    template <class T>
    static T CreateCloneObject(const T& obj) {
        return rig::serial::Clone(obj);
    }

    // `length` characters drawn uniformly from "0-9A-Za-z" with the shared generator; empty
    // when length < 1.
    static std::string createUserHash(int length);
    // The same with the digits only.
    static std::string createDiscordKey(int length);
    // A pronounceable word of max(1, ceil(len / 2)) consonant-vowel pairs, the first
    // consonant in upper case. Draws from a fresh clock-seeded generator.
    static std::string GenerateName(int len);

    // A uniformly drawn element (shared generator). Throws std::out_of_range on an empty list.
    template <class T>
    static T SelectRandomFromList(const std::vector<T>& list) {
        return ListExtension::Random(list);
    }

    // A new list of the same elements in a uniformly random order, drawn with a fresh
    // clock-seeded generator; `list` ends empty.
    template <class T>
    static std::vector<T> ShuffleList(std::vector<T>& list) {
        std::mt19937 gen = FreshGenerator();
        std::vector<T> result;
        result.reserve(list.size());
        while (!list.empty()) {
            std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
            auto at = list.begin() + static_cast<std::ptrdiff_t>(pick(gen));
            result.push_back(std::move(*at));
            list.erase(at);
        }
        return result;
    }

    // ---- scene actions (EditorHelperScene.cpp)

    enum class EditorHelperMode { None = 0, DontDestroyOnLoad = 1 };
    RIG_ENUM_NAMES_IN_CLASS(EditorHelperMode, None, DontDestroyOnLoad)
    EditorHelperMode mode = EditorHelperMode::None;
    bool EnableRayCastsOnStart = false;
    // Which of the two clips AnimationSwitch plays next.
    bool animationSwitcher = true;

    // The orders panel's close hook (set by the orders screen) and the friends screen's
    // layout fix (set by the friends screen), which the actions below reach: hooks, as both
    // screens sit above core.
    static inline std::function<void()>* ordersOnClose = nullptr;
    static inline std::function<void(rig::GameObject* canvas)> fixFriendsPanelLayoutGroup;

    void Start() override;

    void OpenReports();
    void OpenOrdesr();
    void OpenUpdateDescriptionPanel();
    void LoadScene(int buildIndex);
    void ReloadScene();
    void OpenURL(std::string url);
    void DisableMySelf();
    void EnableMySelf();
    void DisableParent();
    void EnableParent();
    void DestroyMySelf();
    // "Open,Close": plays Open, then Close, then Open on successive calls.
    void AnimationSwitch(std::string clips);
    // "Tag,Clip": plays the clip on the first object with the tag.
    void PlayAnimationByTag(std::string tagAndClip);
    void PlayAnimationByMySelfImmidiately(std::string clip);
    void PlayAnimationByMySelf(std::string clip);
    void ButtonLoadingStart();
    void ButtonLoadingStop();
    void PanelLoadingStart();
    void PanelLoadingStop();
    void TestOutput();
    void FixFriendsPanelLayoutGroup();
    void DisableRaycasts();
    void EnableRayCasts();

    // ---- value helpers (EditorHelperScene.cpp)

    static glm::quat Vector3ToQuaternion(glm::vec3 eulerDegrees);
    // minValue + (maxValue - minValue) * value, value not clamped.
    static float SelectValueFromRange(float minValue, float maxValue, float value);
    static bool IsColorEmpty(rig::Color color);
    // Deletes every key of the preference store.
    static void DeleteAllPrefs();

    // Registers the component and its actions for scene data.
    static void RegisterForAssets();

    template <class V>
    void Fields(V& v) {
        v("mode", mode);
        v("EnableRayCastsOnStart", EnableRayCastsOnStart);
    }

private:
    // A generator seeded from the clock; two made in the same instant still differ.
    static std::mt19937 FreshGenerator();

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset =
        rig::ProcessState::OnReset("EditorHelper", [] { ordersOnClose = nullptr; });
};
