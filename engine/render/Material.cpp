#include "engine/render/Material.h"

namespace rig {

Material::Material(std::string name, Color color) : name_(std::move(name)), color_(color) {
    SetRenderingMode(RenderingMode::Opaque);
    renderQueue_ = -1;
}

int Material::GetInt(const std::string& property) const {
    auto it = ints_.find(property);
    return it == ints_.end() ? 0 : it->second;
}

void Material::SetInt(const std::string& property, int value) {
    ints_[property] = value;
}

int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return renderingMode() == RenderingMode::Transparent ? 3000 : 2000;
}

void Material::SetRenderingMode(RenderingMode mode) {
    DisableKeyword("_ALPHATEST_ON");
    DisableKeyword("_ALPHAPREMULTIPLY_ON");
    if (mode == RenderingMode::Opaque) {
        SetInt("_SrcBlend", int(BlendFactor::One));
        SetInt("_DstBlend", int(BlendFactor::Zero));
        SetInt("_ZWrite", 1);
        DisableKeyword("_ALPHABLEND_ON");
        renderQueue_ = 2000;
    } else {
        SetInt("_SrcBlend", int(BlendFactor::SrcAlpha));
        SetInt("_DstBlend", int(BlendFactor::OneMinusSrcAlpha));
        SetInt("_ZWrite", 0);
        EnableKeyword("_ALPHABLEND_ON");
        renderQueue_ = 3000;
    }
}

RenderingMode Material::renderingMode() const {
    if (IsKeywordEnabled("_ALPHABLEND_ON") || IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"))
        return RenderingMode::Transparent;
    return dstBlend() == BlendFactor::Zero ? RenderingMode::Opaque : RenderingMode::Transparent;
}

static BlendFactor ToFactor(int v, BlendFactor fallback) {
    return v >= 0 && v <= 10 ? BlendFactor(v) : fallback;
}

BlendFactor Material::srcBlend() const {
    return HasProperty("_SrcBlend") ? ToFactor(GetInt("_SrcBlend"), BlendFactor::One)
                                    : BlendFactor::One;
}
BlendFactor Material::dstBlend() const {
    return HasProperty("_DstBlend") ? ToFactor(GetInt("_DstBlend"), BlendFactor::Zero)
                                    : BlendFactor::Zero;
}
bool Material::zWrite() const {
    return !HasProperty("_ZWrite") || GetInt("_ZWrite") != 0;
}

}  // namespace rig
