/*
 * Turns JSON documents into object trees and keeps the caches and the component registry this
 * needs. Template and scene documents both go through BuildTree, which creates an object, reads
 * its fields and components through FieldReader and recurses into the children. References between
 * objects are queued in the LoadContext and run once the whole tree stands. Built templates and
 * sprites stay cached by path until ClearCache.
 */
#include "engine/scene/Templates.h"

#include <fstream>
#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/serial/Serial.h"

namespace rig {
namespace {

// ClearCache empties sprites and templates only; the clearers and the rectangle hooks are
// installed once and must outlive it. The loading set holds the paths being built right now.
struct Caches {
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::map<std::string, Ref<GameObject>> templates;
    std::set<std::string> loading;
    std::vector<std::function<void()>> clearers;
    RectTransformKind rect;
};
Caches& C() {
    static Caches c;
    return c;
}

// Keys missing from a "transform" entry keep these defaults: {"position": [1,2,3]} leaves rotation
// at 0 and scale at 1.
struct TransformData {
    glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// Width and height from a PNG header; zero when it is not one.
std::pair<int, int> PngSize(const std::string& file) {
    // The first 24 bytes reach just past the width (offset 16) and height (offset 20); a shorter
    // file fails the read and gives zero.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
    if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // Joins four bytes, highest first: 0, 0, 1, 0 gives 256. Widening to uint32_t before the shift
    // keeps a high byte out of an int's sign bit.
    auto be = [&](int o) {
        return (uint32_t(h[o]) << 24) | (uint32_t(h[o + 1]) << 16) | (uint32_t(h[o + 2]) << 8) |
               uint32_t(h[o + 3]);
    };
    // A PNG side is at most 2^31 - 1; larger is not a PNG.
    if (be(16) > 0x7FFFFFFFu || be(20) > 0x7FFFFFFFu) return {0, 0};
    return {int(be(16)), int(be(20))};
}

// "Icons/star" gives "star"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

GameObject* LoadTemplate(const std::string& path) {
    auto& c = C();
    // A cached reference whose object is gone falls through, and the template is built again.
    if (auto it = c.templates.find(path); it != c.templates.end())
        if (GameObject* go = it->second.get()) return go;
    if (c.loading.count(path)) {
        Debug::LogError("Template '" + path + "' refers to itself");
        return nullptr;
    }
    auto file = Resources::FindFile(path, {".json"});
    if (!file) {
        Debug::LogWarning("No template at '" + path + "'");
        return nullptr;
    }
    auto text = Resources::LoadText(path);
    if (!text) return nullptr;
    std::string error;
    std::optional<Json> doc = serial::ParseJson(*text, &error);
    if (!doc) {
        Debug::LogError("Template '" + path + "' is not valid JSON: " + error);
        return nullptr;
    }
    // Marked only while the tree is built, so a load of the same path from within ends in the
    // error above instead of endless recursion.
    c.loading.insert(path);
    LoadReport report;
    GameObject* go = Templates::FromJson(*doc, path, &report);
    c.loading.erase(path);
    // Read errors do not fail the load: whatever could be built is still cached and returned.
    for (auto& e : report.errors) Debug::LogError(e);
    if (go) c.templates[path] = Ref<GameObject>(go);
    return go;
}

}  // namespace

// The cache owns the sprite, so the returned pointer is good only until ClearCache. Misses are
// cached as null too, so a file added later is not noticed before the cache is cleared.
const Sprite* LoadSprite(const std::string& path) {
    auto& c = C();
    if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second.get();
    auto file = Resources::FindFile(path, {".png", ".jpg", ".jpeg"});
    if (!file || path.find("..") != std::string::npos) {
        c.sprites[path] = nullptr;
        return nullptr;
    }
    auto s = std::make_unique<Sprite>();
    s->name = LastSegment(path);
    s->path = path;
    auto [w, h] = PngSize(*file);
    s->width = w;
    s->height = h;
    const Sprite* raw = s.get();
    c.sprites[path] = std::move(s);
    return raw;
}

// Writes out only on success, so a bad value leaves the field's former colour.
bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        auto c = Color::Parse(j.get<std::string>());
        if (!c) return false;
        out = *c;
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1 for three-element arrays: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        out = Color(v[0], v[1], v[2], v[3]);
        return true;
    }
    return false;
}

// In a template the path starts below the single root, and "" or "." means the root itself. In a
// scene the first segment names a root: "Canvas/Panel/Title" looks for "Panel/Title" under
// "Canvas".
GameObject* LoadContext::Resolve(const std::string& path) const {
    if (roots.empty()) return nullptr;
    if (!scene) {
        if (path.empty() || path == ".") return roots.front();
        Transform* t = roots.front()->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    std::string first = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        if (rest.empty()) return r;
        // Root names may repeat, so a miss here goes on to the next root of that name.
        if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

// Returns null only for a non-object or one nested too deep; other problems are reported and
// building goes on. The caller must run ctx.pending afterwards, or the references stay unset.
GameObject* Templates::BuildTree(const Json& obj, Transform* parent, bool asAsset,
                                 LoadContext& ctx) {
    if (!obj.is_object()) {
        ctx.Error("object", "expected an object");
        return nullptr;
    }
    // The root has depth 0, so levels 0 to 99 are built and an object at depth 100 is refused
    // along with its subtree.
    if (ctx.depth >= LoadContext::kMaxDepth) {
        ctx.Error("children", "objects nest deeper than " + std::to_string(LoadContext::kMaxDepth) +
                                  " levels; the deeper ones are left out");
        return nullptr;
    }
    // A name of the wrong kind is reported by the field reader below.
    auto named = obj.find("name");
    std::string name =
        named != obj.end() && named->is_string() ? named->get<std::string>() : "GameObject";
    std::string where = name;
    const RectTransformKind& rect = C().rect;
    // A child of a rectangle is a rectangle too unless it has a "transform" entry; an explicit
    // "rect" wins over both.
    bool isRect = obj.contains("rect") ||
                  (parent && rect.is && rect.is(parent) && !obj.contains("transform"));
    // Without the hook the object is still built, with a plain transform.
    if (isRect && !rect.create) {
        ctx.Error(where, "rect: no rectangle transforms without the UI toolkit");
        isRect = false;
    }
    GameObject* go = nullptr;
    if (isRect)
        go = rect.create(name, parent, !parent && asAsset);
    else if (!parent && asAsset)
        go = World::Current().CreateAssetRoot(name, std::make_unique<Transform>());
    else
        go = GameObject::Create<Transform>(name, parent);
    // Resolve searches these roots: a template adds just its first object, a scene adds each
    // parentless one.
    if (ctx.roots.empty() || (!parent && ctx.scene)) ctx.roots.push_back(go);

    FieldReader top(obj, ctx, where);
    std::string tag = "Untagged";
    bool active = true;
    top("tag", tag);
    top("active", active);
    // Read only to mark "name" as seen, so that CheckUnknown does not report it.
    std::string ignoredName;
    top("name", ignoredName);
    go->SetTag(tag);
    if (obj.contains("rect") && isRect) rect.read(go, top);
    if (obj.contains("transform")) {
        TransformData t;
        top("transform", t);
        go->transform()->SetLocalPosition(t.position);
        go->transform()->SetLocalEulerAngles(t.rotation);
        go->transform()->SetLocalScale(t.scale);
    }
    if (auto comps = obj.find("components"); comps != obj.end()) {
        if (!comps->is_array()) ctx.Error(where, "components: expected a list");
        for (size_t i = 0; comps->is_array() && i < comps->size(); ++i) {
            const Json& cj = (*comps)[i];
            // The index tells apart entries that have no usable type yet, as in
            // "Panel.components[2]".
            const std::string at = where + ".components[" + std::to_string(i) + "]";
            if (!cj.is_object()) {
                ctx.Error(at, "expected an object");
                continue;
            }
            auto typed = cj.find("type");
            if (typed == cj.end() || !typed->is_string()) {
                ctx.Error(at + ".type", "expected a component type name");
                continue;
            }
            const std::string& type = typed->get_ref<const std::string&>();
            const ComponentTypes::Entry* e = ComponentTypes::Find(type);
            if (!e) {
                ctx.Error(where, "no component type '" + type + "'");
                continue;
            }
            Component* c = e->add(go);
            if (!c) continue;
            FieldReader r(cj, ctx, where + "/" + type);
            // The reader leaves fields absent from the entry at the values the new component
            // already has.
            e->read(c, r);
            r.CheckUnknown({"type"});
        }
    }
    if (auto kids = obj.find("children"); kids != obj.end()) {
        if (!kids->is_array()) ctx.Error(where, "children: expected a list");
        // The depth is shared through ctx, so it must be restored after the loop for siblings of
        // this object to count from the same level.
        ++ctx.depth;
        for (size_t i = 0; kids->is_array() && i < kids->size(); ++i)
            BuildTree((*kids)[i], go->transform(), asAsset, ctx);
        --ctx.depth;
    }
    // These keys are handled outside the reader's seen set or only under a condition, so they must
    // be listed here or valid entries would be reported.
    top.CheckUnknown({"rect", "transform", "components", "children"});
    // Active flags last, so that nothing wakes half-read.
    if (!active) go->SetActive(false);
    return go;
}

GameObject* Templates::FromJson(const Json& doc, const std::string& asset, LoadReport* report) {
    LoadContext ctx;
    ctx.asset = asset;
    ctx.report = report;
    GameObject* root = BuildTree(doc, nullptr, true, ctx);
    // Runs after the whole tree is built, so a reference may name an object that comes later in
    // the document. The queued functions hold the addresses of ctx and of the fields, so they must
    // run before ctx goes out of scope.
    for (auto& p : ctx.pending) p();
    return root;
}

// False means the document has the wrong shape and nothing was built. Errors inside single objects
// only go to the report, and the result is still true.
bool Templates::BuildScene(const Json& doc, const std::string& asset, LoadReport* report) {
    LoadContext ctx;
    ctx.asset = asset;
    ctx.report = report;
    ctx.scene = true;
    auto objs = doc.find("objects");
    if (!doc.is_object() || objs == doc.end() || !objs->is_array()) {
        ctx.Error("scene", "expected {\"objects\": [...]}");
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (key == "name" && !value.is_string()) ctx.Error("scene.name", "expected a string");
        if (key != "objects" && key != "name") ctx.Error("scene", "no field '" + key + "'");
    }
    World& w = World::Current();
    w.BeginBatch();
    for (const Json& o : *objs) BuildTree(o, nullptr, false, ctx);
    // References are filled before the batch ends and after all roots exist, so one root's objects
    // can refer to another's.
    for (auto& p : ctx.pending) p();
    w.EndBatch();
    return true;
}

void Templates::InstallSceneLoader() {
    World::Current().SetSceneLoader([](const std::string& name) {
        std::string path = "Scenes/" + name;
        // A missing file returns false without a log line, unlike a file that fails to parse.
        if (!Resources::FindFile(path, {".json"})) return false;
        auto text = Resources::LoadText(path);
        if (!text) return false;
        std::string error;
        std::optional<Json> doc = serial::ParseJson(*text, &error);
        if (!doc) {
            Debug::LogError("Scene '" + path + "' is not valid JSON: " + error);
            return false;
        }
        LoadReport report;
        bool ok = BuildScene(*doc, path, &report);
        for (auto& e : report.errors) Debug::LogError(e);
        return ok;
    });
}

void Templates::ClearCache() {
    C().templates.clear();
    C().sprites.clear();
    // The clearers stay registered and run again on each later call.
    for (auto& clear : C().clearers) clear();
}

void Templates::AddCacheClearer(std::function<void()> clear) {
    C().clearers.push_back(std::move(clear));
}

void Templates::SetRectTransformKind(RectTransformKind kind) {
    C().rect = std::move(kind);
}

void Templates::Install() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<GameObject>(&LoadTemplate);
    Resources::RegisterLoader<Sprite>(
        [](const std::string& p) { return const_cast<Sprite*>(LoadSprite(p)); });
}

// ---- component registry

std::map<std::string, ComponentTypes::Entry>& ComponentTypes::Types() {
    // Created on first use, so types can register during static initialisation whatever the order
    // of the source files.
    static std::map<std::string, Entry> types;
    return types;
}

bool ComponentTypes::Claim(const std::string& name, std::type_index type) {
    auto it = Types().find(name);
    // The same type may claim its name again; Register then replaces the entry with an equivalent
    // one.
    if (it == Types().end() || it->second.type == type) return true;
    Debug::LogError("Component type name '" + name + "' is taken by another type");
    return false;
}

// Map nodes do not move, so the returned pointer stays valid when more types register.
const ComponentTypes::Entry* ComponentTypes::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

// The names come out in the map's sorted order, not in order of registration.
std::vector<std::string> ComponentTypes::Names() {
    std::vector<std::string> out;
    for (auto& [n, e] : Types()) out.push_back(n);
    return out;
}

}  // namespace rig
