#pragma once
// Templates (window and card prefabs) and scenes read from JSON assets.
//
// An object is {"name", "tag", "active", "rect" | "transform", "components": [...],
// "children": [...]}; a component is {"type": "<registered name>", <field>: <value>...}.
// Field values: numbers, booleans, strings, colours ("#RRGGBBAA", a name or [r,g,b,a]),
// vectors as arrays, enumerations as numbers, sprites as resource paths, clips as names,
// lists as arrays, records as objects, references to objects or components of the same
// tree as {"ref": "Path/From/Root"} ("" is the root; in a scene the path starts with a
// root object's name), templates as {"prefab": "Prefabs/X"}, and event bindings as
// [{"target": {"ref": ...}, "method": "Name", "component": "Type", "argument": ...}].
// docs/assets.md describes the format with examples.
//
// Resources::Load<GameObject>("Prefabs/X") gives the template tree (an asset that never
// wakes; GameObject::Instantiate copies it); Load<Sprite> a sprite (null when missing);
// the scene loader builds "Scenes/<name>".
//
// The loader knows plain transforms only; the UI toolkit installs the rectangle transforms
// that "rect" entries build (SetRectTransformKind), and component types register from the
// libraries that define them (ComponentTypes). Uses engine/ and engine/serial only.

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/scene/AssetField.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/UIEvent.h"
#include "engine/serial/EnumNames.h"

namespace rig {

using Json = nlohmann::ordered_json;

// What went wrong while reading an asset; the asset is still built where it could be.
struct LoadReport {
    std::vector<std::string> errors;
    void Add(std::string e) { errors.push_back(std::move(e)); }
};

// Shared state of one tree being read: references wait until the whole tree exists.
struct LoadContext {
    std::string asset;  // its resource path, for messages
    std::vector<GameObject*> roots;
    bool scene = false;
    LoadReport* report = nullptr;
    std::vector<std::function<void()>> pending;
    // How deep the object being read sits below its root; objects deeper than kMaxDepth
    // are reported and left out, so the loader's recursion stays shallow.
    static constexpr int kMaxDepth = 100;
    int depth = 0;
    void Error(const std::string& where, const std::string& what) {
        if (report) report->Add(asset + ": " + where + ": " + what);
    }
    GameObject* Resolve(const std::string& path) const;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using type = T;
};
template <class T>
struct IsUIEvent : std::false_type {};
template <class... A>
struct IsUIEvent<UIEvent<A...>> : std::true_type {};

class FieldReader {
public:
    FieldReader(const Json& obj, LoadContext& ctx, std::string where)
        : obj_(obj), ctx_(ctx), where_(std::move(where)) {}

    template <class T>
    void operator()(const char* name, T& member) {
        seen_.insert(name);
        if (!obj_.is_object()) return;
        auto it = obj_.find(name);
        if (it == obj_.end()) return;
        Read(*it, member, where_ + "." + name);
    }

    // Reports keys that name no field (ignoring the given ones).
    void CheckUnknown(std::initializer_list<const char*> ignore = {}) {
        if (!obj_.is_object()) return;
        for (auto& [key, value] : obj_.items()) {
            if (seen_.count(key)) continue;
            bool skip = false;
            for (const char* i : ignore) skip = skip || key == i;
            if (!skip) ctx_.Error(where_, "no field '" + key + "'");
        }
    }

    template <class T>
    void Read(const Json& j, T& m, const std::string& where);

private:
    const Json& obj_;
    LoadContext& ctx_;
    std::string where_;
    std::set<std::string> seen_;
};

bool ReadColor(const Json& j, Color& out);
const Sprite* LoadSprite(const std::string& path);

template <class T>
void FieldReader::Read(const Json& j, T& m, const std::string& where) {
    auto bad = [&](const char* expected) {
        ctx_.Error(where, std::string("expected ") + expected);
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            m = j.get<bool>();
        else
            bad("true or false");
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_number_integer()) {
            // An enumeration with names takes only the numbers of its values: a number past
            // them would index past whatever table the values stand for.
            const bool fits = !j.is_number_unsigned() ||
                              j.get<unsigned long long>() <=
                                  static_cast<unsigned long long>(std::numeric_limits<int>::max());
            const long long n = fits ? j.get<long long>() : 0;
            bool named = !serial::EnumNames<T>::known;
            for (T value : serial::EnumNames<T>::Values())
                named = named || static_cast<long long>(value) == n;
            if (fits && named && n >= std::numeric_limits<int>::min() &&
                n <= std::numeric_limits<int>::max())
                m = static_cast<T>(n);
            else
                bad("an enumeration value (its name or number)");
        } else if (auto v = j.is_string() ? serial::EnumNames<T>::Parse(j.get<std::string>())
                                          : std::nullopt) {
            m = *v;
        } else {
            bad("an enumeration value (its name or number)");
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer())
            m = j.get<T>();
        else
            bad("a whole number");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number())
            m = j.get<T>();
        else
            bad("a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            m = j.get<std::string>();
        else
            bad("a string");
    } else if constexpr (std::is_same_v<T, Json>) {
        m = j;
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!ReadColor(j, m)) bad("a colour");
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                         std::is_same_v<T, glm::vec4>) {
        constexpr int n = T::length();
        if (!j.is_array() || int(j.size()) != n) return bad("an array of numbers");
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) return bad("an array of numbers");
            m[i] = j[i].get<float>();
        }
    } else if constexpr (std::is_same_v<T, const Sprite*>) {
        if (j.is_null())
            m = nullptr;
        else if (j.is_string())
            m = LoadSprite(j.get<std::string>());
        else
            bad("a sprite path");
    } else if constexpr (std::is_pointer_v<T> &&
                         NamedAsset<std::remove_cvref_t<std::remove_pointer_t<T>>>) {
        using Asset = AssetField<std::remove_cvref_t<std::remove_pointer_t<T>>>;
        if (!j.is_string()) return bad((std::string("a ") + Asset::kind + " name").c_str());
        m = Asset::Load(j.get<std::string>());
        if (!m)
            ctx_.Error(where, std::string("no ") + Asset::kind + " '" + j.get<std::string>() + "'");
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::type;
        if (j.is_null()) return m.reset();
        if (!j.is_object()) return bad("{\"ref\": path} or {\"prefab\": path}");
        if (auto p = j.find("prefab"); p != j.end() && p->is_string()) {
            if constexpr (std::is_same_v<Target, GameObject>) {
                // Read from its file when first used; a missing file is reported now.
                std::string path = p->get<std::string>();
                if (!Resources::FindFile(path, {".json"})) {
                    ctx_.Error(where, "no template '" + path + "'");
                    return m.reset();
                }
                m = Ref<GameObject>::Deferred([path] { return Resources::Load<GameObject>(path); });
            } else {
                bad("a reference to an object of this tree");
            }
            return;
        }
        auto r = j.find("ref");
        if (r == j.end() || !r->is_string()) return bad("{\"ref\": path}");
        std::string path = r->get<std::string>();
        ctx_.pending.push_back([&m, path, where, c = &ctx_] {
            GameObject* go = c->Resolve(path);
            if (!go) return c->Error(where, "no object at '" + path + "'");
            if constexpr (std::is_same_v<Target, GameObject>) {
                m = Ref<GameObject>(go);
            } else {
                Target* t = go->GetComponent<Target>();
                if (!t) return c->Error(where, "'" + path + "' has no such component");
                m = Ref<Target>(t);
            }
        });
    } else if constexpr (IsUIEvent<T>::value) {
        Read(j, m.persistent, where);
        for (auto& call : m.persistent)
            if (!Methods::Exists(call.method, call.component))
                ctx_.Error(where, "no method '" + call.method + "'" +
                                      (call.component.empty() ? "" : " on " + call.component));
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return bad("a list");
        m.clear();
        m.reserve(j.size());
        // Elements are filled in place after the list has its final size, so references
        // waiting for the tree keep pointing at them.
        m.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            Read(j[i], m[i], where + "[" + std::to_string(i) + "]");
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) return bad("an object");
        FieldReader sub(j, ctx_, where);
        m.Fields(sub);
        sub.CheckUnknown();
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be read from assets");
    }
}

template <class T>
void ComponentTypes::ReadFields(T& c, FieldReader& r) {
    c.Fields(r);
}

// How "rect" entries are built: set by the UI toolkit.
struct RectTransformKind {
    // A new object with a rectangle transform under parent (an asset root when assetRoot).
    std::function<GameObject*(const std::string& name, Transform* parent, bool assetRoot)> create;
    // Whether a transform is a rectangle (its children are rectangles by default).
    std::function<bool(const Transform*)> is;
    // Reads the object's "rect" entry into its transform.
    std::function<void(GameObject*, FieldReader& object)> read;
};

class Templates {
public:
    // Reads one object tree under parent (null: an asset root when asAsset, else a scene
    // root). Returns the root.
    static GameObject* BuildTree(const Json& obj, Transform* parent, bool asAsset,
                                 LoadContext& ctx);
    // A template from its JSON document (an asset tree).
    static GameObject* FromJson(const Json& doc, const std::string& asset,
                                LoadReport* report = nullptr);
    // Builds the scene document's objects into the active scene.
    static bool BuildScene(const Json& doc, const std::string& asset, LoadReport* report = nullptr);

    // Registers the template and sprite loaders. Safe to call more than once.
    static void Install();
    // Installs the scene loader on the current World (Scenes/<name>.json).
    static void InstallSceneLoader();
    // Forgets loaded templates and sprites, and runs the clearers that other asset
    // caches (animation clips) added.
    static void ClearCache();
    static void AddCacheClearer(std::function<void()> clear);
    static void SetRectTransformKind(RectTransformKind kind);
};

}  // namespace rig
