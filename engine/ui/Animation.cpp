/*
 * Loads animation clips from JSON and plays them on an object tree. FromJson checks a document and
 * sorts its keys and events by time, an order that Evaluate and Update depend on; Load keeps the
 * result in a cache shared by the process. Play resolves a name to a clip and Begin rewinds to its
 * start; Update then moves the time on, lets Sample write the track values into the tree and
 * invokes the events passed since the last frame. Events can run code that stops, replaces or
 * destroys the player, so Update checks its state again after each call.
 */
#include "engine/ui/Animation.h"

#include <algorithm>
#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/serial/Serial.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rig {
namespace {

// Owns the loaded clips, built on first use. An entry may hold null, which records that loading
// this name failed.
std::map<std::string, std::unique_ptr<AnimationClip>>& ClipCache() {
    static std::map<std::string, std::unique_ptr<AnimationClip>> cache;
    return cache;
}

const std::pair<const char*, AnimProperty> kProperties[] = {
    {"alpha", AnimProperty::Alpha},
    {"scale", AnimProperty::Scale},
    {"anchoredPosition", AnimProperty::AnchoredPosition},
    {"position", AnimProperty::Position},
    {"rotation", AnimProperty::Rotation},
    {"color", AnimProperty::Color},
    {"active", AnimProperty::Active},
    {"float", AnimProperty::Float},
};

// Widens a JSON value to four floats, so one key type serves each property. A single number fills
// all four: 2 becomes (2, 2, 2, 2), which works as a uniform scale and, through x, as an alpha.
bool ReadValue(const nlohmann::ordered_json& j, glm::vec4& out) {
    if (j.is_number()) {
        out = glm::vec4(j.get<float>());
        return true;
    }
    // Booleans become 1 or 0, to match the 0.5 threshold that Sample applies to the active
    // property.
    if (j.is_boolean()) {
        out = glm::vec4(j.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (j.is_string()) {
        auto c = Color::Parse(j.get<std::string>());
        if (!c) return false;
        out = {c->r, c->g, c->b, c->a};
        return true;
    }
    // Takes one to four numbers and leaves the missing ones at 0, so [10, 20] becomes (10, 20, 0,
    // 0). A non-number makes the whole value fail, even if out is partly filled by then.
    if (!j.is_array() || j.empty() || j.size() > 4) return false;
    out = glm::vec4(0.0f);
    if (j.size() == 4) out.w = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[int(i)] = j[i].get<float>();
    }
    return true;
}

}  // namespace

// Needs keys in ascending time. Before the first key and after the last the end values hold, and
// no keys give zeros. With 10 at 0 s and 20 at 2 s, t = 0.5 gives u = 0.25 and a value of 12.5.
glm::vec4 AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        if (t > b.time) continue;
        // On and off cannot be blended, so the earlier key's value holds across the gap.
        if (property == AnimProperty::Active) return a.value;  // steps, no blend
        float span = b.time - a.time;
        // The test on span keeps two keys at the same time from causing a division by zero.
        float u = span > 0 ? (t - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * u;
    }
    return keys.back().value;
}

// Applies the tracks in order, so a later track wins if two write the same property. Paths are
// looked up again on each call, and a track whose path is not found is skipped while the others
// still apply.
void AnimationClip::Sample(GameObject* root, float t) const {
    for (const AnimationTrack& tr : tracks) {
        GameObject* go = root;
        if (!tr.path.empty()) {
            Transform* found = root->transform()->Find(tr.path);
            if (!found) continue;
            go = found->gameObject();
        }
        glm::vec4 v = tr.Evaluate(t);
        Transform* tf = go->transform();
        switch (tr.property) {
            case AnimProperty::Alpha:
                // A CanvasGroup takes the fade if there is one. Otherwise the alpha goes to the
                // graphics on this object itself, leaving their other colour channels as they are.
                if (auto* g = go->GetComponent<CanvasGroup>()) {
                    g->alpha = v.x;
                } else {
                    for (auto* gr : go->GetComponents<Graphic>()) gr->color.a = v.x;
                }
                break;
            case AnimProperty::Scale:
                tf->SetLocalScale(glm::vec3(v));
                break;
            case AnimProperty::AnchoredPosition:
                // Does nothing on an object with a plain Transform, which has no anchored
                // position.
                if (auto* rt = dynamic_cast<RectTransform*>(tf))
                    rt->SetAnchoredPosition(glm::vec2(v));
                break;
            case AnimProperty::Position:
                tf->SetLocalPosition(glm::vec3(v));
                break;
            case AnimProperty::Rotation:
                tf->SetLocalEulerAngles(glm::vec3(v));
                break;
            case AnimProperty::Color:
                for (auto* gr : go->GetComponents<Graphic>()) gr->color = Color(v.x, v.y, v.z, v.w);
                break;
            case AnimProperty::Active:
                // The root is left out: switching it off would disable the Animation that plays
                // the clip, and OnDisable would stop playback.
                if (go != root) go->SetActive(v.x >= 0.5f);
                break;
            case AnimProperty::Float:
                // Sets the field on the first live component of the named type. The break ends the
                // component loop, so further components of that type keep their values.
                if (const auto* e = ComponentTypes::Find(tr.component))
                    for (auto& c : go->components())
                        if (c && c->alive() && e->is(c.get())) {
                            e->setFloat(c.get(), tr.field, v.x);
                            break;
                        }
                break;
        }
    }
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::ordered_json& doc,
                                                     const std::string& name,
                                                     std::vector<std::string>& errors) {
    // Prefixes messages with the clip, such as "Animations/Fade: tracks[2]: no property", so they
    // can be traced to a file when logged together.
    auto err = [&](const std::string& e) { errors.push_back("Animations/" + name + ": " + e); };
    // The one case that yields no clip. Later errors are collected while parsing goes on, and the
    // clip is returned without the parts that failed.
    if (!doc.is_object()) {
        err("expected an object");
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = name;
    for (auto& [key, value] : doc.items()) {
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>() != name)
                err("\"name\" must be the file's name");
        } else if (key == "length") {
            if (value.is_number() && value.get<float>() >= 0)
                clip.length = value.get<float>();
            else
                err("length: expected a number of seconds");
        } else if (key == "wrapMode") {
            std::string w = value.is_string() ? value.get<std::string>() : "";
            if (w == "Once")
                clip.wrapMode = WrapMode::Once;
            else if (w == "Loop")
                clip.wrapMode = WrapMode::Loop;
            else
                err("wrapMode: expected \"Once\" or \"Loop\"");
        } else if (key == "tracks") {
            if (!value.is_array()) {
                err("tracks: expected a list");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                const auto& tj = value[i];
                std::string where = "tracks[" + std::to_string(i) + "]";
                if (!tj.is_object()) {
                    err(where + ": expected an object");
                    continue;
                }
                AnimationTrack tr;
                // Cleared by any error in the track. Parsing continues so that further mistakes
                // are reported in one go, but a track with an error is not added.
                bool ok = true;
                for (auto& [k, v] : tj.items()) {
                    if (k == "path" && v.is_string()) {
                        tr.path = v.get<std::string>();
                    } else if (k == "property" && v.is_string()) {
                        bool found = false;
                        for (auto& [pn, pv] : kProperties)
                            if (v.get<std::string>() == pn) {
                                tr.property = pv;
                                found = true;
                            }
                        if (!found) {
                            err(where + ": no property '" + v.get<std::string>() + "'");
                            ok = false;
                        }
                    } else if (k == "component" && v.is_string()) {
                        tr.component = v.get<std::string>();
                    } else if (k == "field" && v.is_string()) {
                        tr.field = v.get<std::string>();
                    } else if (k == "keys" && v.is_array()) {
                        for (auto& kj : v) {
                            AnimationKey key;
                            if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number() ||
                                !ReadValue(kj[1], key.value)) {
                                err(where + ": a key is [time, value]");
                                ok = false;
                                // Leaves the key loop only; the remaining members of the track are
                                // still checked.
                                break;
                            }
                            key.time = kj[0].get<float>();
                            tr.keys.push_back(key);
                        }
                    } else {
                        // Also reached by a known member of the wrong type: "path": 5 is reported
                        // as unexpected 'path'.
                        err(where + ": unexpected '" + k + "'");
                        ok = false;
                    }
                }
                if (!tj.contains("property")) {
                    err(where + ": no property");
                    ok = false;
                }
                // Has to wait until the members have been read, since component and field may come
                // after property in the document.
                if (tr.property == AnimProperty::Float &&
                    (tr.component.empty() || tr.field.empty())) {
                    err(where + ": a float track names its component and field");
                    ok = false;
                }
                // Evaluate relies on this order. The stable sort keeps keys with equal times as
                // they stand in the file.
                std::stable_sort(
                    tr.keys.begin(), tr.keys.end(),
                    [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
                if (ok) clip.tracks.push_back(std::move(tr));
            }
        } else if (key == "events") {
            if (!value.is_array()) {
                err("events: expected a list");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                const auto& ej = value[i];
                std::string where = "events[" + std::to_string(i) + "]";
                if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() ||
                    !ej.contains("function") || !ej["function"].is_string()) {
                    err(where + ": expected {\"time\": seconds, \"function\": name}");
                    continue;
                }
                // An unknown member is reported but, unlike in a track, does not cost the event
                // its place.
                for (auto& [k, v] : ej.items())
                    if (k != "time" && k != "function" && k != "argument")
                        err(where + ": unexpected '" + k + "'");
                AnimationEvent ev;
                ev.time = ej["time"].get<float>();
                ev.functionName = ej["function"].get<std::string>();
                if (ej.contains("argument")) ev.argument = ej["argument"];
                clip.events.push_back(std::move(ev));
            }
        } else {
            err("unexpected '" + key + "'");
        }
    }
    // Lets Update fire events in time order with one pass; events at the same time keep their
    // order from the file.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// Returns a pointer owned by the cache, or null. A failed load is stored too, so its file is not
// read again and its message not repeated until ClearCache.
const AnimationClip* AnimationClip::Load(const std::string& name) {
    auto& cache = ClipCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::string path = "Animations/" + name;
    std::unique_ptr<AnimationClip> clip;
    // A name with ".." could climb out of the Animations folder, so it is treated like a clip that
    // does not exist.
    if (name.find("..") == std::string::npos && Resources::FindFile(path, {".json"})) {
        auto text = Resources::LoadText(path);
        std::string error;
        auto doc = serial::ParseJson(text.value_or(""), &error);
        std::vector<std::string> errors;
        if (!doc) {
            Debug::LogError("Clip '" + path + "' is not valid JSON: " + error);
        } else if (auto c = FromJson(*doc, name, errors)) {
            clip = std::make_unique<AnimationClip>(std::move(*c));
        }
        // Printed even when a clip came out, since it may lack tracks or events that failed to
        // parse.
        for (auto& e : errors) Debug::LogError(e);
    } else {
        Debug::LogWarning("No animation clip '" + name + "'");
    }
    // Taken before the move below, which leaves clip empty.
    const AnimationClip* raw = clip.get();
    cache[name] = std::move(clip);
    return raw;
}

void AnimationClip::ClearCache() {
    // Destroys the loaded clips, so pointers obtained from Load must not be used after this.
    ClipCache().clear();
}

// ---- Animation

const AnimationClip* Animation::GetClip(const std::string& name) const {
    // Clips added in code win over files of the same name. A file is loaded only if its name is
    // listed in clips or is the default clip.
    if (auto it = added_.find(name); it != added_.end()) return it->second.get();
    if (std::find(clips.begin(), clips.end(), name) == clips.end() && name != clip) return nullptr;
    return AnimationClip::Load(name);
}

// Counts a name once even if it is both listed and added: with A and B listed and B and C added,
// the result is 3.
int Animation::GetClipCount() const {
    int n = static_cast<int>(clips.size());
    for (auto& [name, c] : added_)
        if (std::find(clips.begin(), clips.end(), name) == clips.end()) ++n;
    return n;
}

void Animation::AddClip(const AnimationClip& c, const std::string& name) {
    // Works on a copy, so the caller's clip keeps its own name and may go away afterwards.
    auto copy = std::make_shared<AnimationClip>(c);
    copy->name = name;
    added_[name] = std::move(copy);
}

void Animation::Begin(const AnimationClip* c) {
    current_ = c;
    currentName_ = c->name;
    time_ = 0;
    // Below any event time from 0 up, so an event at exactly 0 still counts as not fired and goes
    // off in the next Update.
    firedUpTo_ = -1;
    // Applies the first pose at once, so the object is not shown in its old state until the next
    // Update.
    c->Sample(gameObject(), 0);
}

// Both failures return before anything is changed, so a clip that is already playing goes on.
// Success drops the queue and restarts from time 0, even for the clip that is playing.
bool Animation::Play(const std::string& name) {
    const AnimationClip* c = GetClip(name);
    if (!c) {
        Debug::LogWarning("'" + gameObject()->name() + "' has no animation clip '" + name + "'",
                          gameObject());
        return false;
    }
    if (!gameObject()->activeInHierarchy()) return false;
    queue_.clear();
    Begin(c);
    currentName_ = name;
    return true;
}

bool Animation::Play() {
    if (clip.empty()) return false;
    return Play(clip);
}

bool Animation::PlayQueued(const std::string& name, QueueMode mode) {
    // With nothing playing there is nothing to wait for, so this acts like Play. Otherwise the
    // name is checked now, so a wrong one is reported to the caller and not later from Update.
    if (mode == QueueMode::PlayNow || !current_) return Play(name);
    if (!GetClip(name)) {
        Debug::LogWarning("'" + gameObject()->name() + "' has no animation clip '" + name + "'",
                          gameObject());
        return false;
    }
    queue_.push_back(name);
    return true;
}

// Leaves the tree in the pose last sampled; nothing is rewound.
void Animation::Stop() {
    current_ = nullptr;
    currentName_.clear();
    queue_.clear();
}

void Animation::Stop(const std::string& name) {
    if (current_ && currentName_ == name) {
        current_ = nullptr;
        currentName_.clear();
    }
    // Removes waiting entries of this name as well, whether or not it was playing; other queued
    // names stay.
    std::erase(queue_, name);
}

bool Animation::IsPlaying(const std::string& name) const {
    return current_ && currentName_ == name;
}

void Animation::OnEnable() {
    // Runs on each enabling, so a reactivated object starts its default clip from the beginning,
    // as OnDisable has cleared the old state.
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
    Stop();
}

void Animation::Update() {
    if (!current_) return;
    // Held locally because an event may change current_ while this clip's events are still being
    // walked.
    const AnimationClip* c = current_;
    // Reads false once an event has destroyed this component, after which no member may be
    // touched.
    Ref<Animation> self(this);
    time_ += Time::deltaTime();
    float length = c->length;
    // Events between what was fired and `upTo`, in time order.
    auto fire = [&](float upTo) -> bool {
        for (const AnimationEvent& e : c->events) {
            // Takes events after firedUpTo_ up to and including upTo. After firing up to 0.2, a
            // call with 0.25 skips an event at 0.2 and fires one at 0.25.
            if (e.time <= firedUpTo_ || e.time > upTo) continue;
            Methods::Invoke(gameObject(), e.functionName, e.argument);
            // The handle is tested first because gameObject() already needs a live component.
            if (!self || !gameObject()->activeInHierarchy()) return false;
        }
        firedUpTo_ = upTo;
        return true;
    };
    // A looping clip of length 0 must not enter the loop below, as subtracting 0 would never end
    // it. It is handled like a clip that plays once.
    if (c->wrapMode == WrapMode::Loop && length > 0) {
        // One long frame may cover several rounds: with length 1 and time 2.5 this runs twice and
        // leaves 0.5. Each round applies the end pose and fires its remaining events before going
        // back.
        while (time_ >= length - 1e-4f) {
            c->Sample(gameObject(), length);
            if (!fire(length)) return;
            // An event called Play or Stop, so time_ and firedUpTo_ may already belong to another
            // clip and must be left alone.
            if (current_ != c) return;
            time_ -= length;
            // Makes the events fire again in the next round, including one at time 0.
            firedUpTo_ = -1;
        }
        c->Sample(gameObject(), time_);
        fire(time_);
        return;
    }
    // Within a hair of the end counts as the end (sums of frame times are inexact).
    if (time_ < length - 1e-4f) {
        c->Sample(gameObject(), time_);
        fire(time_);
        return;
    }
    // The clip ends this frame: final values, then the remaining events (an end event may
    // play another clip, deactivate or destroy the object), then the next queued clip.
    c->Sample(gameObject(), length);
    // Cleared before the events run, so that a clip started by an end event is not wiped out
    // afterwards and can be told apart from the one that ended.
    current_ = nullptr;
    std::string ended = currentName_;
    currentName_.clear();
    // An event that calls Play resets firedUpTo_ to -1. Comparing with the member itself would
    // then fire events of this clip a second time.
    float saved = firedUpTo_;
    for (const AnimationEvent& e : c->events) {
        // There is no upper limit here, so events timed beyond the clip's length still fire at its
        // end.
        if (e.time <= saved) continue;
        Methods::Invoke(gameObject(), e.functionName, e.argument);
        if (!self || !gameObject()->activeInHierarchy()) return;
    }
    // The queue moves on only if no event has started a clip in the meantime.
    if (!current_ && !queue_.empty()) {
        std::string next = queue_.front();
        queue_.erase(queue_.begin());
        // Play empties the queue, so the remainder is saved and put back: with B and C waiting, B
        // starts and C stays queued.
        auto rest = queue_;
        Play(next);
        queue_ = rest;
    }
}

}  // namespace rig
