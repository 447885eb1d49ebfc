/*
 * Holds several independent pieces of the workshop screen: a reward counter, a shop opener, a
 * fading effect for 3D objects and a drawing canvas. ObjectTransparency switches its materials to
 * a blending mode once in Start, then sets their alpha on every Update. RawDrawer turns a drag
 * into texture pixels: OnDrag converts the pointer position, DrawAt joins it to the previous
 * point, and UpdateFill reports how much is covered. Start has to create the texture first, since
 * drawing and export do nothing without one.
 */
#include "game/workshop/WorkshopSidePanels.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Transform.h"
#include "engine/render/Png.h"
#include "engine/render/Renderers.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ui/PrefabsController.h"
#include "game/workshop/BuildingController.h"

using rig::GameObject;

// ---- reward count-up

void BuildingRewardController::ShowValue(int value) {
    if (expText) expText->SetText(std::to_string(value) + " EXP");
}

void BuildingRewardController::Start() {
    StartCoroutine(CountUp());
}

rig::Routine BuildingRewardController::CountUp() {
    int value = kStep;
    ShowValue(value);
    // Written as a negated comparison so that NaN is caught along with zero and negative speeds;
    // infinity is caught by the second test.
    if (!(animationSpeed > 0) || !std::isfinite(animationSpeed)) {
        ShowValue(kReward);  // no speed to count at: the figure at once
        co_return;
    }
    while (true) {
        co_await rig::Wait{1.0f / animationSpeed};
        value += kStep;
        // 750 is not a multiple of 4, so the count shows 748, reaches 752 and leaves the loop; the
        // exact reward is then shown below.
        if (value >= kReward) break;
        ShowValue(value);
    }
    ShowValue(kReward);
}

// ---- the shop button

GameObject* BuildingSceneShopController::OpenShop() {
    GameObject* canvas = GameObject::Find("Canvas");
    // The template set on the component goes first, and the shared prefab is looked up only when
    // there is none. A failed lookup is logged and then ends in the same null result as a missing
    // canvas.
    GameObject* tpl = onlineShopPanel.get();
    if (!tpl) {
        try {
            tpl = PrefabsController::GetPrefab(kAlias);
        } catch (const std::exception& e) {
            rig::Debug::LogError(std::string("[") + kAlias + "] " + e.what());
        }
    }
    if (!tpl || !canvas) {
        rig::Debug::LogError("The online shop cannot open here");
        return nullptr;
    }
    GameObject* window = GameObject::Instantiate(tpl, canvas->transform(), false);
    window->SetName(kAlias);
    return window;
}

// ---- blend modes

void StandardShaderUtils::ChangeRenderMode(rig::Material& m, BlendMode mode) {
    using rig::BlendFactor;
    auto set = [&m](BlendFactor src, BlendFactor dst, bool zWrite, const char* keyword, int queue) {
        m.SetInt("_SrcBlend", int(src));
        m.SetInt("_DstBlend", int(dst));
        m.SetInt("_ZWrite", zWrite ? 1 : 0);
        // All three keywords are switched off first, so a material that changes mode more than
        // once never keeps the previous one's.
        for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"})
            m.DisableKeyword(k);
        if (keyword) m.EnableKeyword(keyword);
        m.SetRenderQueue(queue);
    };
    switch (mode) {
        case BlendMode::Opaque:
            set(BlendFactor::One, BlendFactor::Zero, true, nullptr, -1);
            break;
        // Blends exactly as Opaque does; only the keyword and the queue differ.
        case BlendMode::Cutout:
            set(BlendFactor::One, BlendFactor::Zero, true, "_ALPHATEST_ON", 2450);
            break;
        // Source colour is weighted by alpha and the background by the rest, so at alpha 0 the
        // object vanishes entirely.
        case BlendMode::Fade:
            set(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, "_ALPHABLEND_ON",
                3100);
            break;
        // The source colour is added at full weight, so it is expected to be multiplied by alpha
        // already.
        case BlendMode::Transparent:
            set(BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, "_ALPHAPREMULTIPLY_ON",
                3000);
            break;
    }
}

// ---- see-through objects

void ObjectTransparency::Start() {
    _materials.clear();
    std::vector<rig::Renderer*> renderers;
    if (auto* own = GetComponent<rig::Renderer>()) renderers.push_back(own);
    gameObject()->ForEachInTree([&](GameObject* o) {
        // The object's own renderer was taken above; skipping it here keeps it from being listed
        // twice.
        if (o == gameObject()) return;
        if (auto* r = o->GetComponent<rig::Renderer>()) renderers.push_back(r);
    });
    for (rig::Renderer* r : renderers)
        for (auto& m : r->materials()) {
            if (!m) continue;
            StandardShaderUtils::ChangeRenderMode(*m, StandardShaderUtils::BlendMode::Fade);
            _materials.push_back(m);
        }
}

// Colour is read back each time and only alpha is replaced, so a change of Value or of the colour
// shows on the next update.
void ObjectTransparency::Update() {
    for (auto& m : _materials) {
        rig::Color c = m->color();
        c.a = Value;
        m->SetColor(c);
    }
}

// ---- drawing canvas

std::string RawDrawer::ExportPath() {
    return rig::Application::persistentDataPath() + "/SavedScreen.png";
}

void RawDrawer::SetFillPercent(float value) {
    fillPercent_ = value;
    if (onFillAmountChanged) onFillAmountChanged(value);
}

void RawDrawer::Show() {
    if (auto* image = GetComponent<rig::RawImage>()) image->texture = texture;
}

void RawDrawer::Start() {
    if (auto* rt = dynamic_cast<rig::RectTransform*>(transform())) {
        rig::Rect r = rt->rect();
        // Sizes are cut to whole pixels but never below 1, so a rect 0.5 wide still gives a valid
        // texture.
        width = std::max(1, int(r.width));
        height = std::max(1, int(r.height));
    } else {
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    pixelsCount = width * height;
    ResetTexture();
}

void RawDrawer::ResetTexture() {
    texture = std::make_shared<rig::Texture>(std::max(1, width), std::max(1, height), "RawDrawer");
    pixelsCount = texture->width() * texture->height();
    Show();
    SetImageTransparent();
}

void RawDrawer::SetImageTransparent() {
    if (!texture) return;
    // Alpha 0 is what UpdateFill counts as undrawn, so a cleared canvas measures 0.
    texture->Fill(rig::Color{1.0f, 1.0f, 1.0f, 0.0f});
    texture->MarkChanged();
}

// Visits the square around the point, cut to the texture, and paints pixels strictly nearer than
// Strenght. With a point at x = 20 and a strength of 15 the loop covers columns 5 to 34, and
// column 5, at distance 15, stays unpainted.
void RawDrawer::Disc(glm::vec2 p) {
    if (!texture) return;
    const int w = texture->width(), h = texture->height();
    const int i0 = std::clamp(int(p.x) - Strenght, 0, w);
    const int i1 = int(std::clamp(p.x + float(Strenght), 0.0f, float(w)));
    const int j0 = std::clamp(int(p.y) - Strenght, 0, h);
    const int j1 = int(std::clamp(p.y + float(Strenght), 0.0f, float(h)));
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            if (glm::length(glm::vec2(float(i), float(j)) - p) < float(Strenght))
                texture->SetPixel(i, h - 1 - j, color);  // j counts up from the bottom row
}

void RawDrawer::Line(glm::vec2 from, glm::vec2 to) {
    // Floor rather than a plain cast, which would put -0.5 and 0.5 in the same pixel.
    auto whole = [](glm::vec2 v) { return glm::ivec2(int(std::floor(v.x)), int(std::floor(v.y))); };
    if (whole(from) == whole(to)) return;
    const float length = glm::length(to - from);
    if (!(length > 0)) return;
    // One step moves one pixel along the line: from (0, 0) to (3, 4) the length is 5 and t grows
    // by 0.2, so the discs overlap into a stroke.
    const float step = 1.0f / length;
    for (float t = 0;; t += step) {
        glm::vec2 p = from + (to - from) * std::clamp(t, 0.0f, 1.0f);
        Disc(p);
        // The test on t ends the loop even when rounding makes the steps miss the target pixel.
        if (whole(p) == whole(to) || t > 1.0f) break;
    }
}

void RawDrawer::DrawAt(glm::vec2 point) {
    // The first point of a stroke has no predecessor to join. Line has to run before LastDrawPixel
    // is overwritten, and the Disc below covers the case where both points share a pixel and Line
    // draws nothing.
    if (!MouseUpped) Line(LastDrawPixel, point);
    LastDrawPixel = point;
    Disc(point);
    MouseUpped = false;
    if (texture) texture->MarkChanged();
}

void RawDrawer::UpdateFill() {
    if (!texture || pixelsCount <= 0) return;
    int drawn = 0;
    const auto& px = texture->pixels();
    // Starts at the fourth byte of each pixel, its alpha, and counts any value but 0. The result
    // is a fraction: 333 of 1000 pixels give 0.33.
    for (size_t i = 3; i < px.size(); i += 4) drawn += px[i] != 0;
    // Two decimals, halves to the even one (0.125 is 0.12).
    const int mode = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for the rest of the thread.
    std::fesetround(FE_TONEAREST);
    const double hundredths = std::nearbyint(double(drawn) / double(pixelsCount) * 100.0);
    std::fesetround(mode);
    SetFillPercent(float(hundredths / 100.0));
}

void RawDrawer::OnDrag(rig::PointerEventData& e) {
    auto* rt = dynamic_cast<rig::RectTransform*>(transform());
    if (!rt) return;
    const glm::vec2 local = rt->ScreenToLocal(e.position);
    const rig::Rect r = rt->rect();
    // A point outside is ignored without ending the stroke, so a drag that leaves and comes back
    // is joined by a straight line.
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height)
        return;
    // Moves the origin from the centre to the lower left corner: at a width of 200, local x -100
    // becomes 0 and 0 becomes 100.
    const float x = std::clamp(local.x + float(int(r.width)) * 0.5f, 0.0f, float(width));
    const float y = std::clamp(local.y + float(int(r.height)) * 0.5f, 0.0f, float(height));
    DrawAt({x, y});
    UpdateFill();
}

void RawDrawer::OnEndDrag(rig::PointerEventData&) {
    MouseUpped = true;
}

bool RawDrawer::Export() {
    if (!texture) return false;
    // The drawing scaled to 128 x 64 (each pixel takes the one it covers).
    rig::Texture out(128, 64, "SavedScreen");
    // Width and height are scaled separately, so a drawing that is not twice as wide as high is
    // stretched. For a width of 256, output column 127 reads column 254.
    const int w = texture->width(), h = texture->height();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            out.SetPixel(
                x, y, texture->GetPixel(std::min(w - 1, x * w / 128), std::min(h - 1, y * h / 64)));
    if (!rig::Png::Write(ExportPath(), out)) {
        rig::Debug::LogError("The drawing could not be saved to " + ExportPath());
        return false;
    }
    return true;
}
