/*
 * Stores a material's properties and keywords, splitting the blend-related names from the rest.
 * PropertyBit and KeywordBit recognise those names; their values go into plain members and bit
 * masks, while any other name goes into ints_ or keywords_. SetRenderingMode writes through the
 * same members, so a mode and single property changes act on one state, and the last write wins.
 */
#include "engine/render/Material.h"

namespace rig {

namespace {

// The blend properties and keywords by their names; 0 for any other name.
constexpr unsigned kSrcProperty = 1, kDstProperty = 2, kZWriteProperty = 4;
unsigned PropertyBit(const std::string& property) {
    if (property == "_SrcBlend") return kSrcProperty;
    if (property == "_DstBlend") return kDstProperty;
    if (property == "_ZWrite") return kZWriteProperty;
    return 0;
}
// These numbers must equal kAlphaTest, kAlphaBlend and kAlphaPremultiply in Material, because
// SetKeyword puts them straight into keywordBits_.
unsigned KeywordBit(const std::string& k) {
    if (k == "_ALPHATEST_ON") return 1;
    if (k == "_ALPHABLEND_ON") return 2;
    if (k == "_ALPHAPREMULTIPLY_ON") return 4;
    return 0;
}

BlendFactor ToFactor(int v, BlendFactor fallback) {
    return v >= 0 && v <= 10 ? BlendFactor(v) : fallback;
}

}  // namespace

Material::Material(std::string name, Color color) : name_(std::move(name)), color_(color) {
    SetRenderingMode(RenderingMode::Opaque);
    // Undoes the 2000 just stored, so the queue follows the blend state until one is set: changing
    // "_DstBlend" to 10 on a new material moves renderQueue() to 3000.
    renderQueue_ = -1;
}

// An unset property reads as 0, just like one set to 0; HasProperty tells them apart.
int Material::GetInt(const std::string& property) const {
    switch (PropertyBit(property)) {
        case kSrcProperty:
            return (setBits_ & kHasSrc) ? srcValue_ : 0;
        case kDstProperty:
            return (setBits_ & kHasDst) ? dstValue_ : 0;
        case kZWriteProperty:
            return (setBits_ & kHasZWrite) ? zWriteValue_ : 0;
        default:
            break;
    }
    auto it = ints_.find(property);
    return it == ints_.end() ? 0 : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    switch (PropertyBit(property)) {
        case kSrcProperty:
            return setBits_ & kHasSrc;
        case kDstProperty:
            return setBits_ & kHasDst;
        case kZWriteProperty:
            return setBits_ & kHasZWrite;
        default:
            return ints_.count(property) > 0;
    }
}

void Material::SetInt(const std::string& property, int value) {
    switch (PropertyBit(property)) {
        case kSrcProperty:
            srcValue_ = value;
            srcBlend_ = ToFactor(value, BlendFactor::One);
            setBits_ |= kHasSrc;
            return;
        case kDstProperty:
            // The raw integer is kept beside the factor: after setting 42, GetInt returns 42 while
            // dstBlend() is Zero.
            dstValue_ = value;
            dstBlend_ = ToFactor(value, BlendFactor::Zero);
            setBits_ |= kHasDst;
            return;
        case kZWriteProperty:
            zWriteValue_ = value;
            setBits_ |= kHasZWrite;
            return;
        default:
            ints_[property] = value;
    }
}

void Material::SetKeyword(const std::string& k, bool on) {
    if (const unsigned bit = KeywordBit(k)) {
        keywordBits_ = on ? (keywordBits_ | bit) : (keywordBits_ & ~bit);
    } else if (on) {
        keywords_.insert(k);
    } else {
        keywords_.erase(k);
    }
}

bool Material::IsKeywordEnabled(const std::string& k) const {
    if (const unsigned bit = KeywordBit(k)) return keywordBits_ & bit;
    return keywords_.count(k) > 0;
}

void Material::SetRenderingMode(RenderingMode mode) {
    keywordBits_ &= ~(kAlphaTest | kAlphaPremultiply);
    if (mode == RenderingMode::Opaque) {
        SetInt("_SrcBlend", int(BlendFactor::One));
        SetInt("_DstBlend", int(BlendFactor::Zero));
        SetInt("_ZWrite", 1);
        // A leftover alpha-blend bit would make renderingMode() report Transparent despite the
        // Zero destination factor.
        keywordBits_ &= ~kAlphaBlend;
        renderQueue_ = 2000;
    } else {
        SetInt("_SrcBlend", int(BlendFactor::SrcAlpha));
        SetInt("_DstBlend", int(BlendFactor::OneMinusSrcAlpha));
        SetInt("_ZWrite", 0);
        keywordBits_ |= kAlphaBlend;
        // An explicit queue stays put when blend properties are changed later, unlike the -1
        // default.
        renderQueue_ = 3000;
    }
}

}  // namespace rig
