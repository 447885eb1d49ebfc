/*
 * Keeps the engine's current renderer and gathers what it draws. SceneSnapshot::Collect lists the
 * cameras, lights and sprites anew on each call, but takes the meshes from the World's DrawList
 * after Refresh has brought it up to date. Refresh compares version counters with those of its
 * last run: a changed one leads to Rebuild, a changed transform epoch only to Place and
 * FindOutline for items that moved. One index names an item in items_ and in the per-item arrays
 * of Kept. Visible reads those boxes and the tree, so it depends on an earlier Refresh.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/render/BoundsTree.h"
#include "engine/render/Camera.h"
#include "engine/render/Paint.h"
#include "engine/render/Renderers.h"

namespace rig {
namespace {
// Built on first use, so a call during static initialisation already finds a null renderer. It
// returns a reference because SetRenderer assigns through it.
std::shared_ptr<IRenderer>& Current() {
    static std::shared_ptr<IRenderer> r = std::make_shared<NullRenderer>();
    return r;
}
}  // namespace

IRenderer& Graphics::renderer() {
    return *Current();
}

// The old renderer is destroyed here if nothing else holds it, so a reference got from renderer()
// must not be kept across this call.
void Graphics::SetRenderer(std::shared_ptr<IRenderer> r) {
    Current() = r ? std::move(r) : std::make_shared<NullRenderer>();
}

int Graphics::Install(World& world) {
    // The hook looks the renderer up each frame, so one set after Install is used without
    // installing again.
    return world.AddSystem(FramePhase::Render, [] { Graphics::renderer().RenderFrame(); });
}

// ---------------------------------------------------------------- the kept draw list

struct DrawList::Kept {
    std::vector<BoundsTree::Box> boxes;  // world boxes, by item
    std::vector<uint8_t> bounded;        // whether the item's box is finite
    std::vector<uint64_t> stamps;        // the pose each item was placed with
    // The mesh's box in local space, by item; Place derives the world box from it without reading
    // the vertices again.
    std::vector<BoundsTree::Box> meshBoxes;
    std::vector<Outline*> outlines;  // the outline each item is drawn with, if any
    std::vector<int> always;         // drawn in every view: outlined or without a box
    // Objects whose first Outline is enabled; kept after Rebuild so that FindOutline can run again
    // for an item that moved.
    std::unordered_map<const GameObject*, Outline*> outlineOf;
    BoundsTree tree;
    // The counters as of the last Refresh; renderers starts at the largest value so that the first
    // Refresh sees a difference and rebuilds.
    uint64_t renderers = ~uint64_t(0), paints = 0, outlineVersion = 0, meshes = 0, epoch = 0;
};

DrawList::DrawList() : kept_(std::make_unique<Kept>()) {}
// Defined here because unique_ptr needs the complete Kept to delete it, and the header only
// declares that type.
DrawList::~DrawList() = default;

// Needs meshBoxes[i] filled in first. It leaves the tree alone, so the caller must build or refit
// it afterwards.
void DrawList::Place(size_t i) {
    DrawItem& item = items_[i];
    Kept& k = *kept_;
    Transform* t = item.renderer->transform();
    k.stamps[i] = t->worldStamp();
    const glm::mat4& m = t->localToWorldMatrix();
    item.localToWorld = m;
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // scale of 2 along x multiplies a normal's x by 0.5.
    item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const BoundsTree::Box& local = k.meshBoxes[i];
    const glm::vec3 c = glm::vec3(m * glm::vec4((local.lo + local.hi) * 0.5f, 1.0f));
    const glm::vec3 half = (local.hi - local.lo) * 0.5f;
    // The absolute matrix columns weighted by the local half extents give the half extents of the
    // enclosing world box. A unit cube turned 45 degrees about y gets 0.707 * 0.5 + 0.707 * 0.5 =
    // 0.707 along x and z, and 0.5 along y.
    glm::vec3 e = glm::abs(glm::vec3(m[0])) * half.x + glm::abs(glm::vec3(m[1])) * half.y +
                  glm::abs(glm::vec3(m[2])) * half.z;
    // A hair wider than the renderer's own test, so rounding never drops what it would draw.
    e += e * 1e-4f + glm::abs(c) * 1e-6f + 1e-5f;
    k.boxes[i] = {c - e, c + e};
    const float sum = c.x + c.y + c.z + e.x + e.y + e.z;
    // One sum tests all six numbers, since an infinity or NaN in any of them leaves it non-finite.
    // The lo and hi comparison catches the inverted box of an empty mesh.
    k.bounded[i] = local.lo.x <= local.hi.x && std::isfinite(sum);
    item.bounded = k.bounded[i];
    item.worldLo = k.boxes[i].lo;
    item.worldHi = k.boxes[i].hi;
}

// Walks from the object up through its parents and stops at the first one listed, so the nearest
// outline wins.
void DrawList::FindOutline(size_t i) {
    DrawItem& item = items_[i];
    Kept& k = *kept_;
    k.outlines[i] = nullptr;
    if (!k.outlineOf.empty())
        for (Transform* t = item.renderer->transform(); t; t = t->parent())
            if (auto it = k.outlineOf.find(t->gameObject()); it != k.outlineOf.end()) {
                k.outlines[i] = it->second;
                break;
            }
    item.outlined = k.outlines[i] != nullptr;
}

void DrawList::Rebuild(World& w) {
    Kept& k = *kept_;
    ++rebuilds_;
    items_.clear();
    // An object's paint layer and outline are its first such component, when that one is on.
    std::unordered_map<const GameObject*, PaintableTexture*> paints;
    w.ForEachEnabled<PaintableTexture>([&](PaintableTexture* p) {
        if (p->gameObject()->GetComponent<PaintableTexture>() == p) paints[p->gameObject()] = p;
    });
    k.outlineOf.clear();
    w.ForEachEnabled<Outline>([&](Outline* o) {
        if (o->gameObject()->GetComponent<Outline>() == o) k.outlineOf[o->gameObject()] = o;
    });
    items_.reserve(w.EnabledCount<MeshRenderer>());
    w.ForEachEnabled<MeshRenderer>([&](MeshRenderer* r) {
        if (!r->mesh()) return;
        DrawItem item;
        item.renderer = r;
        if (!paints.empty())
            if (auto it = paints.find(r->gameObject()); it != paints.end()) item.paint = it->second;
        items_.push_back(item);
    });
    const size_t n = items_.size();
    k.boxes.assign(n, {});
    k.bounded.assign(n, 0);
    k.stamps.assign(n, 0);
    k.meshBoxes.assign(n, {});
    k.outlines.assign(n, nullptr);
    std::unordered_map<const Mesh*, BoundsTree::Box> meshBounds;
    for (size_t i = 0; i < n; ++i) {
        const Mesh* mesh = items_[i].renderer->mesh().get();
        // Renderers that share a mesh have its vertices scanned once per rebuild.
        auto [it, fresh] = meshBounds.try_emplace(mesh);
        if (fresh) {
            // An empty mesh keeps an empty box (lo above hi): never culled.
            it->second = {glm::vec3(1.0f), glm::vec3(-1.0f)};
            if (!mesh->vertices.empty()) {
                it->second = {mesh->vertices[0].position, mesh->vertices[0].position};
                for (const Vertex& v : mesh->vertices) {
                    it->second.lo = glm::min(it->second.lo, v.position);
                    it->second.hi = glm::max(it->second.hi, v.position);
                }
            }
        }
        k.meshBoxes[i] = it->second;
        Place(i);
        FindOutline(i);
    }
    std::vector<int> inTree;
    k.always.clear();
    // An item goes into exactly one of the two groups, so Visible cannot pick it twice.
    for (size_t i = 0; i < n; ++i)
        (k.bounded[i] && !items_[i].outlined ? inTree : k.always).push_back(int(i));
    k.tree.Build(k.boxes, std::move(inTree));
}

void DrawList::Refresh(World& w) {
    Kept& k = *kept_;
    const uint64_t renderers = w.EnabledVersion<MeshRenderer>(),
                   paints = w.EnabledVersion<PaintableTexture>(),
                   outlines = w.EnabledVersion<Outline>(), meshes = MeshRenderer::meshEpoch();
    if (renderers != k.renderers || paints != k.paints || outlines != k.outlineVersion ||
        meshes != k.meshes) {
        k.renderers = renderers;
        k.paints = paints;
        k.outlineVersion = outlines;
        k.meshes = meshes;
        Rebuild(w);
    } else if (k.epoch != Transform::worldEpoch()) {
        bool moved = false, regroup = false;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (k.stamps[i] == items_[i].renderer->transform()->worldStamp()) continue;
            // Read before Place and FindOutline overwrite both flags, to tell whether the item
            // changes group.
            const bool wasInTree = k.bounded[i] && !items_[i].outlined;
            Place(i);
            // A new parent may bring an outline, or take it away.
            FindOutline(i);
            moved = true;
            regroup = regroup || wasInTree != (k.bounded[i] && !items_[i].outlined);
        }
        // Refit takes new boxes but no new list of items, so an item entering or leaving the tree
        // needs a full Build.
        if (regroup) {
            std::vector<int> inTree;
            k.always.clear();
            for (size_t i = 0; i < items_.size(); ++i)
                (k.bounded[i] && !items_[i].outlined ? inTree : k.always).push_back(int(i));
            k.tree.Build(k.boxes, std::move(inTree));
        } else if (moved) {
            k.tree.Refit(k.boxes);
        }
    }
    k.epoch = Transform::worldEpoch();
    // Outline colours and widths are read every frame: they change without notice.
    for (int i : k.always)
        if (Outline* o = k.outlines[size_t(i)]) {
            const Color c = o->outlineColor();
            items_[size_t(i)].outlineColor = {c.r, c.g, c.b, c.a};
            items_[size_t(i)].outlineWidth = o->outlineWidth();
        }
}

void DrawList::Visible(const glm::vec4 (&planes)[6], std::vector<const DrawItem*>& out) const {
    const Kept& k = *kept_;
    std::vector<int> picked(k.always.begin(), k.always.end());
    k.tree.Query([&](const BoundsTree::Box& b) { return !BoundsTree::OutsidePlanes(planes, b); },
                 [&](int i) {
                     // Testing the item's own box keeps the result exact however coarse the tree's
                     // nodes are.
                     if (!BoundsTree::OutsidePlanes(planes, k.boxes[size_t(i)]))
                         picked.push_back(i);
                 });
    // The tree reports items in its own order; sorting the indices restores the order of items().
    std::sort(picked.begin(), picked.end());
    out.clear();
    out.reserve(picked.size());
    for (int i : picked) out.push_back(&items_[size_t(i)]);
}

SceneSnapshot SceneSnapshot::Collect() {
    SceneSnapshot s;
    World* w = World::CurrentOrNull();
    // Without a current World the lists are empty and meshes stays null.
    if (!w) return s;
    s.cameras = Camera::allCameras();
    // Lights and sprites in scene order (the first eight lights count; sprites blend in order).
    s.lights = w->Enabled<Light>();
    std::sort(s.lights.begin(), s.lights.end(),
              [w](const Light* a, const Light* b) { return w->HierarchyBefore(a, b); });
    w->ForEachEnabled<SpriteRenderer>([&](SpriteRenderer* r) {
        if (r->sprite()) s.sprites.push_back(r);
    });
    std::sort(
        s.sprites.begin(), s.sprites.end(),
        [w](const SpriteRenderer* a, const SpriteRenderer* b) { return w->HierarchyBefore(a, b); });
    DrawList& list = w->Extension<DrawList>();
    list.Refresh(*w);
    // Points at the World's own list, not a copy, so a later Refresh also changes what this
    // snapshot shows.
    s.meshes = &list;
    return s;
}

}  // namespace rig
