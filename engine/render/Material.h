#pragma once
// Materials: a colour, an optional vertical gradient, an optional texture, and the blend
// state. The blend state is kept as the integer properties "_SrcBlend", "_DstBlend" and
// "_ZWrite", the keywords "_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON" and
// a render queue, so code can switch a material between opaque and transparent either by
// SetRenderingMode or property by property. Materials are shared by reference; see
// Renderer for when a renderer takes its own copies.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Color.h"
#include "engine/Texture.h"

namespace rig {

// Blend factors, numbered as the "_SrcBlend"/"_DstBlend" properties store them.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class RenderingMode { Opaque, Transparent };

// From `bottom` at the mesh's lowest point to `top` at its highest (local y).
struct Gradient {
    Color bottom = Color::white();
    Color top = Color::white();
};

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::white());
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    const std::optional<Gradient>& gradient() const { return gradient_; }
    void SetGradient(std::optional<Gradient> g) { gradient_ = g; }
    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

    int GetInt(const std::string& property) const;
    void SetInt(const std::string& property, int value);
    bool HasProperty(const std::string& property) const { return ints_.count(property) > 0; }
    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) > 0; }
    // -1: the default of the blend state (2000 opaque, 3000 transparent).
    int renderQueue() const;
    void SetRenderQueue(int q) { renderQueue_ = q; }

    // Sets the blend properties, keywords and queue of the mode together.
    void SetRenderingMode(RenderingMode mode);
    // Transparent when the blend state mixes with what is behind (destination factor
    // other than Zero) or an alpha-blend keyword is on.
    RenderingMode renderingMode() const;
    BlendFactor srcBlend() const;
    BlendFactor dstBlend() const;
    bool zWrite() const;

private:
    std::string name_;
    Color color_;
    std::optional<Gradient> gradient_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, int> ints_;
    std::set<std::string> keywords_;
    int renderQueue_ = -1;
};

}  // namespace rig
