#pragma once
// What is drawn: mesh renderers (a primitive or other mesh with materials by slot),
// sprite renderers, lights and outline highlights. Each is a Behaviour: switching it off
// hides it (colliders stay, see Physics.h).
//
// Material slots: slot i draws the mesh with materials[i] (a mesh here has one part,
// so every slot draws the whole mesh, later slots over earlier ones). materials() gives
// the renderer its own copies the first time it is read, so recolouring one object's
// material leaves other objects that shared it alone; sharedMaterials() reads without
// copying. SetMaterials stores exactly what it is given (a shared gradient material
// stays shared until read through materials()).

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rig {

class Renderer : public Behaviour {
public:
    Renderer();
    Renderer(const Renderer& o);

    std::vector<std::shared_ptr<Material>> materials();
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);
    // Slot 0 (own copy), or null when there are no slots.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    std::shared_ptr<Material> sharedMaterial() const {
        return materials_.empty() ? nullptr : materials_.front();
    }
    // The colour of a slot's material (own copy); false when the slot does not exist.
    bool SetColor(int slot, Color c);

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

// From assets: "mesh" names the primitive (a box unless told), "colors" gives one
// opaque material per slot. Both take effect when the object wakes.
class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType type) : mesh_(Mesh::Primitive(type)), primitive_(type) {}
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> m);
    void SetMesh(PrimitiveType type);
    void Awake() override;
    // Rises whenever any mesh renderer's mesh changes (what the kept draw lists follow).
    static uint64_t meshEpoch();

    template <class V>
    void Fields(V& v) {
        v("mesh", primitive_);
        v("colors", colors_);
    }

private:
    std::shared_ptr<const Mesh> mesh_;
    PrimitiveType primitive_ = PrimitiveType::Box;
    std::vector<Color> colors_;  // from assets, until the object wakes
};

// A sprite drawn as a quad in the object's x/y plane, 100 sprite pixels to a unit.
class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    // Sprites are owned by the sprite loader (or the caller) and outlive the renderer.
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* s) { sprite_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float p) { pixelsPerUnit_ = p > 0 ? p : 100.0f; }

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite_);
        v("color", color_);
        v("pixelsPerUnit", pixelsPerUnit_);
    }

private:
    const Sprite* sprite_ = nullptr;
    Color color_ = Color::white();
    float pixelsPerUnit_ = 100.0f;
};

enum class LightType { Directional = 0, Point = 1 };

// A directional light shines along its object's forward axis; a point light from its
// position, fading to nothing at `range`.
class Light : public Behaviour {
public:
    static constexpr const char* kTypeName = "Light";
    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
    float range() const { return range_; }
    void SetRange(float r) { range_ = r > 0 ? r : 0.0f; }

    template <class V>
    void Fields(V& v) {
        v("lightType", type_);  // "type" names the component in assets
        v("color", color_);
        v("intensity", intensity_);
        v("range", range_);
    }

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
};

// A highlight drawn around the mesh renderers of its object and the object's children.
class Outline : public Behaviour {
public:
    static constexpr const char* kTypeName = "Outline";
    Color outlineColor() const { return color_; }
    void SetOutlineColor(Color c) { color_ = c; }
    float outlineWidth() const { return width_; }  // in pixels
    void SetOutlineWidth(float w) { width_ = w < 0 ? 0 : w; }

    template <class V>
    void Fields(V& v) {
        v("outlineColor", color_);
        v("outlineWidth", width_);
    }

private:
    Color color_{1.0f, 0.85f, 0.1f, 1.0f};
    float width_ = 4.0f;
};

}  // namespace rig
