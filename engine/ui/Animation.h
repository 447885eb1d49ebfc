#pragma once
// Animation clips and the component that plays them. A clip is an asset
// (Animations/<name>.json): a length, property tracks on the object or on children by
// path (alpha, scale, anchored position, position, rotation, colour, active, or a float
// field of a component) and timed events that call a named method of the object's
// components (see Methods). Clips run on scaled game time.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/scene/AssetField.h"

namespace rig {

class GameObject;

enum class AnimProperty {
    Alpha,
    Scale,
    AnchoredPosition,
    Position,
    Rotation,
    Color,
    Active,
    Float
};
enum class WrapMode { Once = 0, Loop = 1 };

struct AnimationKey {
    float time = 0;
    glm::vec4 value{0.0f};
};

struct AnimationTrack {
    std::string path;  // "" is the animated object itself
    AnimProperty property = AnimProperty::Alpha;
    std::string component, field;  // for Float
    std::vector<AnimationKey> keys;
    glm::vec4 Evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    nlohmann::ordered_json argument;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Applies every track at time t to root and its children.
    void Sample(GameObject* root, float t) const;

    // Reads a clip document; problems go to errors (the clip is still usable when
    // the errors are about single tracks or events).
    static std::optional<AnimationClip> FromJson(const nlohmann::ordered_json& doc,
                                                 const std::string& name,
                                                 std::vector<std::string>& errors);
    // The clip asset "Animations/<name>", loaded once; null (and one warning) when missing.
    static const AnimationClip* Load(const std::string& name);
    static void ClearCache();
};

// Fields that name a clip read it as an asset.
template <>
struct AssetField<AnimationClip> {
    static constexpr const char* kind = "clip";
    static const AnimationClip* Load(const std::string& name) { return AnimationClip::Load(name); }
};

enum class QueueMode { CompleteOthers = 0, PlayNow = 1 };

class Animation : public MonoBehaviour {
public:
    static constexpr const char* kTypeName = "Animation";
    std::vector<std::string> clips;  // clip asset names this object can play
    std::string clip;                // the default clip
    bool playAutomatically = false;

    // Plays a clip of this object from its start, ending any other. False when the
    // object has no clip of that name.
    bool Play(const std::string& name);
    bool Play();
    // Plays after the current clip (and those queued before it) ends.
    bool PlayQueued(const std::string& name, QueueMode mode = QueueMode::CompleteOthers);
    void Stop();
    void Stop(const std::string& name);
    bool isPlaying() const { return current_ != nullptr; }
    bool IsPlaying(const std::string& name) const;
    // Adds a clip under a name of its own.
    void AddClip(const AnimationClip& c, const std::string& name);
    const AnimationClip* GetClip(const std::string& name) const;
    int GetClipCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("clips", clips);
        v("clip", clip);
        v("playAutomatically", playAutomatically);
    }

private:
    void Begin(const AnimationClip* c);
    const AnimationClip* current_ = nullptr;
    std::string currentName_;
    float time_ = 0;
    float firedUpTo_ = -1;
    std::vector<std::string> queue_;
    std::map<std::string, std::shared_ptr<AnimationClip>> added_;
};

}  // namespace rig
