/*
 * Blends brush discs into an object's RGBA texture on the CPU and keeps that texture in PNG files
 * named by a key. Paint turns a ray hit into a texture coordinate through the mesh and hands it to
 * PaintAt, which writes the pixels and then marks the texture changed. The texture's name doubles
 * as the current key: Load and Save set it, DeleteStored reads it back. Those three check the key
 * before it becomes part of a path.
 */
#include "engine/render/Paint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"

namespace rig {

PaintableTexture::PaintableTexture(int width, int height)
    : texture_(std::make_shared<Texture>(std::max(1, width), std::max(1, height))),
      width_(texture_->width()),
      height_(texture_->height()) {}

// A texture that already has the clamped size keeps its pixels; otherwise an empty one replaces it
// under the same name. A width of 5000 becomes 4096, and 0 becomes 1.
void PaintableTexture::Awake() {
    int w = std::clamp(width_, 1, 4096), h = std::clamp(height_, 1, 4096);
    if (w != texture_->width() || h != texture_->height())
        texture_ = std::make_shared<Texture>(w, h, texture_->name());
    width_ = w;
    height_ = h;
}

PaintableTexture::PaintableTexture(const PaintableTexture& o)
    : Behaviour(o),
      texture_(std::make_shared<Texture>(*o.texture_)),
      width_(o.width_),
      height_(o.height_) {}

std::vector<PaintableTexture*> PaintableTexture::AllActive() {
    std::vector<PaintableTexture*> out;
    if (!World::CurrentOrNull()) return out;
    World& w = World::Current();
    out = w.Enabled<PaintableTexture>();
    std::sort(out.begin(), out.end(), [&w](const PaintableTexture* a, const PaintableTexture* b) {
        return w.HierarchyBefore(a, b);
    });
    return out;
}

bool PaintableTexture::IsValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    // No slash or dot passes, so a key stays a single file name directly inside PaintLayers.
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::string PaintableTexture::StoredPath(const std::string& key) {
    return Application::persistentDataPath() + "/PaintLayers/" + key + ".png";
}

bool PaintableTexture::IsStored(const std::string& key) {
    std::error_code ec;
    return IsValidKey(key) && std::filesystem::is_regular_file(StoredPath(key), ec);
}

static bool CheckKey(const std::string& key, const char* what, const Object* context) {
    if (PaintableTexture::IsValidKey(key)) return true;
    Debug::LogError(std::string("Paint layer not ") + what + ": invalid key \"" + key + "\"",
                    context);
    return false;
}

bool PaintableTexture::Load(const std::string& key) {
    if (!CheckKey(key, "loaded", this)) return false;
    // Taken before the texture is replaced, so an empty layer keeps the current size, while a
    // stored one brings its own.
    int w = texture_->width(), h = texture_->height();
    std::shared_ptr<Texture> stored;
    // A file that exists but cannot be decoded also gives null and ends in the empty layer below.
    if (IsStored(key)) stored = Png::Read(StoredPath(key), key);
    if (stored) {
        stored->SetName(key);
        texture_ = std::move(stored);
        return true;
    }
    texture_ = std::make_shared<Texture>(w, h, key);
    return false;
}

bool PaintableTexture::Save(const std::string& key) {
    if (!CheckKey(key, "saved", this)) return false;
    // The name changes only after the write succeeded, so a failed save keeps the former key.
    if (!Png::Write(StoredPath(key), *texture_)) return false;
    texture_->SetName(key);
    return true;
}

void PaintableTexture::Clear() {
    std::fill(texture_->pixels().begin(), texture_->pixels().end(), uint8_t(0));
    texture_->MarkChanged();
}

bool PaintableTexture::DeleteStored() {
    const std::string& key = texture_->name();
    // A layer without a name returns quietly, before CheckKey would log an error for the empty
    // key.
    if (key.empty()) return false;
    if (!CheckKey(key, "deleted", this)) return false;
    std::error_code ec;
    return std::filesystem::remove(StoredPath(key), ec);
}

bool PaintableTexture::Paint(const RaycastHit& hit, const Brush& brush) {
    GameObject* target = hit.gameObject();
    if (!target || target != gameObject()) return false;
    auto* r = GetComponent<MeshRenderer>();
    if (!r || !r->mesh()) return false;
    glm::vec3 local = transform()->InverseTransformPoint(hit.point);
    auto uv = r->mesh()->UVAt(local);
    if (!uv) return false;
    PaintAt(*uv, brush);
    return true;
}

void PaintableTexture::PaintAt(glm::vec2 uv, const Brush& brush) {
    // Converting NaN or infinity to int further down would be undefined.
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(brush.radius)) return;
    uv = glm::clamp(uv, glm::vec2(-1.0f), glm::vec2(2.0f));
    Texture& t = *texture_;
    // Row 0 is the top of the texture; v grows upwards.
    float cx = uv.x * float(t.width()), cy = (1.0f - uv.y) * float(t.height());
    float r = std::clamp(brush.radius, 0.5f, float(t.width() + t.height()));
    // The disc's bounding square, clipped to the texture. A disc wholly outside leaves an empty
    // range: cx = -50 with r = 10 gives x0 = 0 and x1 = -40.
    int x0 = std::max(0, int(std::floor(cx - r))),
        x1 = std::min(t.width() - 1, int(std::ceil(cx + r)));
    int y0 = std::max(0, int(std::floor(cy - r))),
        y1 = std::min(t.height() - 1, int(std::ceil(cy + r)));
    auto& px = t.pixels();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            size_t i = (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
            float a = std::clamp(brush.color.a, 0.0f, 1.0f);
            float src[3] = {brush.color.r, brush.color.g, brush.color.b};
            float dstA = px[i + 3] / 255.0f;
            // Source-over blending with straight alpha. Half-opaque red over opaque white gives
            // outA = 0.5 + 1 * 0.5 = 1 and green = 0.5, stored as 128.
            float outA = a + dstA * (1 - a);
            for (int c = 0; c < 3; ++c) {
                float d = px[i + size_t(c)] / 255.0f;
                // Dividing by outA takes the alpha weight out of the colour again; with both sides
                // fully transparent there is nothing to divide.
                float o =
                    outA > 0 ? (std::clamp(src[c], 0.0f, 1.0f) * a + d * dstA * (1 - a)) / outA : 0;
                px[i + size_t(c)] = uint8_t(std::clamp(o, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            px[i + 3] = uint8_t(outA * 255.0f + 0.5f);
        }
    t.MarkChanged();
}

}  // namespace rig
