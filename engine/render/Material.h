#pragma once
// Materials: a colour, an optional vertical gradient, an optional texture, and the blend
// state. The blend state is read and written as the integer properties "_SrcBlend",
// "_DstBlend" and "_ZWrite", the keywords "_ALPHATEST_ON", "_ALPHABLEND_ON",
// "_ALPHAPREMULTIPLY_ON" and a render queue, so code can switch a material between opaque
// and transparent either by SetRenderingMode or property by property. Those names are
// resolved when they are set, into members the renderer reads every frame without a lookup;
// other properties and keywords are kept by name. Materials are shared by reference; see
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
    bool HasProperty(const std::string& property) const;
    void EnableKeyword(const std::string& k) { SetKeyword(k, true); }
    void DisableKeyword(const std::string& k) { SetKeyword(k, false); }
    bool IsKeywordEnabled(const std::string& k) const;
    // -1: the default of the blend state (2000 opaque, 3000 transparent).
    int renderQueue() const {
        if (renderQueue_ >= 0) return renderQueue_;
        return renderingMode() == RenderingMode::Transparent ? 3000 : 2000;
    }
    void SetRenderQueue(int q) { renderQueue_ = q; }

    // Sets the blend properties, keywords and queue of the mode together.
    void SetRenderingMode(RenderingMode mode);
    // Transparent when the blend state mixes with what is behind (destination factor
    // other than Zero) or an alpha-blend keyword is on.
    RenderingMode renderingMode() const {
        if (keywordBits_ & (kAlphaBlend | kAlphaPremultiply)) return RenderingMode::Transparent;
        return dstBlend() == BlendFactor::Zero ? RenderingMode::Opaque : RenderingMode::Transparent;
    }
    // A factor property outside the enumeration reads as its default (One, Zero).
    BlendFactor srcBlend() const { return srcBlend_; }
    BlendFactor dstBlend() const { return dstBlend_; }
    bool zWrite() const { return !(setBits_ & kHasZWrite) || zWriteValue_ != 0; }

private:
    void SetKeyword(const std::string& k, bool on);

    // Which of the blend properties have been set, and which of the blend keywords are on.
    enum : unsigned { kHasSrc = 1, kHasDst = 2, kHasZWrite = 4 };
    enum : unsigned { kAlphaTest = 1, kAlphaBlend = 2, kAlphaPremultiply = 4 };

    std::string name_;
    Color color_;
    std::optional<Gradient> gradient_;
    std::shared_ptr<Texture> texture_;
    // The blend properties as set (any integer) and as the renderer reads them.
    int srcValue_ = 0, dstValue_ = 0, zWriteValue_ = 0;
    BlendFactor srcBlend_ = BlendFactor::One;
    BlendFactor dstBlend_ = BlendFactor::Zero;
    unsigned setBits_ = 0;
    unsigned keywordBits_ = 0;
    // Every other property and keyword, by name.
    std::map<std::string, int> ints_;
    std::set<std::string> keywords_;
    int renderQueue_ = -1;
};

}  // namespace rig
