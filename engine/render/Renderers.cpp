/*
 * Keeps each renderer's materials in two parallel vectors, where owned_[i] says whether slot i
 * already holds a private copy; code that resizes one must resize the other. Materials enter as
 * shared and are cloned on the first read through materials(), which material() and SetColor also
 * go through. Mesh changes funnel into one SetMesh overload, which advances a global counter.
 */
#include "engine/render/Renderers.h"

namespace rig {

Renderer::Renderer() {
    materials_.push_back(std::make_shared<Material>("Default"));
    owned_.push_back(false);
}

// A copy shares its materials until it reads them through materials().
Renderer::Renderer(const Renderer& o)
    : Behaviour(o), materials_(o.materials_), owned_(o.materials_.size(), false) {}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i] && materials_[i]) {
            materials_[i] = materials_[i]->Clone();
            owned_[i] = true;
        }
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    // Materials handed back from materials() stay this renderer's own.
    std::vector<bool> owned(m.size(), false);
    // Ownership is matched by pointer, not by index, so reordering the list from materials() and
    // handing it back causes no second clone.
    for (size_t i = 0; i < m.size(); ++i)
        for (size_t j = 0; j < materials_.size(); ++j)
            if (owned_[j] && materials_[j] == m[i]) owned[i] = true;
    materials_ = std::move(m);
    owned_ = std::move(owned);
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    return materials()[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

namespace {
uint64_t g_meshEpoch = 1;
}

uint64_t MeshRenderer::meshEpoch() {
    return g_meshEpoch;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
    // Setting the same mesh again leaves the epoch alone, so nothing that follows it has to react.
    if (m == mesh_) return;
    mesh_ = std::move(m);
    ++g_meshEpoch;
}

void MeshRenderer::SetMesh(PrimitiveType type) {
    primitive_ = type;
    SetMesh(Mesh::Primitive(type));
}

void MeshRenderer::Awake() {
    // A mesh set before waking wins over the primitive named in assets.
    if (!mesh_) SetMesh(Mesh::Primitive(primitive_));
    if (!colors_.empty()) {
        std::vector<std::shared_ptr<Material>> slots;
        for (size_t i = 0; i < colors_.size(); ++i) {
            auto m = std::make_shared<Material>(name() + " " + std::to_string(i), colors_[i]);
            if (colors_[i].a < 1.0f) m->SetRenderingMode(RenderingMode::Transparent);
            slots.push_back(std::move(m));
        }
        SetMaterials(std::move(slots));
        // From here on the materials are the truth; copies of this object keep them.
        colors_.clear();
    }
}

bool Renderer::SetColor(int slot, Color c) {
    if (slot < 0 || size_t(slot) >= materials_.size()) return false;
    // The vector is a copy, but its pointers lead to this renderer's own materials, so the colour
    // set below does reach them.
    auto own = materials();
    if (!own[size_t(slot)]) return false;
    own[size_t(slot)]->SetColor(c);
    return true;
}

}  // namespace rig
