#include "game/os/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Png.h"

namespace {

// The clips' strips, read once each; null for a name without one.
std::shared_ptr<rig::Texture> Strip(const std::string& clip) {
    static std::map<std::string, std::shared_ptr<rig::Texture>> strips;
    if (clip.empty()) return nullptr;
    auto it = strips.find(clip);
    if (it != strips.end()) return it->second;
    std::shared_ptr<rig::Texture> t;
    if (auto file = rig::Resources::FindFile("Sprites/OS/Clips/" + clip, {".png"}))
        t = rig::Png::Read(*file, "Video/" + clip);
    strips[clip] = t;
    return t;
}

}  // namespace

void VideoPlayer::SetClip(const std::string& name) {
    if (name == clip && (prepared_ || preparing_)) return;
    clip = name;
    prepared_ = preparing_ = playing_ = false;
    time_ = 0;
    texture_.reset();
    strip_.reset();
    shownFrame_ = -1;
}

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    preparing_ = true;
    wait_ = prepareTime;
}

void VideoPlayer::Play() {
    if (!prepared_) return;
    playing_ = true;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
}

void VideoPlayer::Update() {
    if (preparing_) {
        wait_ -= rig::Time::deltaTime();
        if (wait_ <= 0) {
            preparing_ = false;
            prepared_ = true;
            strip_ = Strip(clip);
            int w = std::max(1, width), h = std::max(1, height);
            stripFrames_ = 0;
            opaque_ = true;
            if (strip_) {
                w = strip_->width();
                h = std::max(1, w * 9 / 16);
                stripFrames_ = strip_->height() / h;
                if (stripFrames_ < 1) strip_.reset();
            }
            if (strip_) {
                const auto& px = strip_->pixels();
                for (size_t i = 3; i < px.size() && opaque_; i += 4) opaque_ = px[i] == 255;
            }
            shownFrame_ = -1;
            texture_ = std::make_shared<rig::Texture>(w, h, "Video/" + clip);
            Draw();
        }
    }
    if (playing_) {
        time_ += rig::Time::deltaTime() * playbackSpeed;
        Draw();
    }
}

bool VideoPlayer::DrawStrip() {
    if (!strip_ || stripFrames_ < 1) return false;
    const int frame = int(std::floor(time_ * kFramesPerSecond)) % stripFrames_;
    if (frame == shownFrame_) return true;
    shownFrame_ = frame;
    const size_t bytes = size_t(texture_->width()) * size_t(texture_->height()) * 4;
    const auto& from = strip_->pixels();
    auto& to = texture_->pixels();
    if (to.size() == bytes && from.size() >= bytes * size_t(frame + 1))
        std::copy(from.begin() + std::ptrdiff_t(bytes * size_t(frame)),
                  from.begin() + std::ptrdiff_t(bytes * size_t(frame + 1)), to.begin());
    texture_->MarkChanged();
    return true;
}

void VideoPlayer::Draw() {
    if (!texture_) return;
    if (DrawStrip()) return;
    rig::Texture& t = *texture_;
    const int w = t.width(), h = t.height();
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.28f;
    auto& px = t.pixels();
    auto put = [&](int x, int y, float cr, float cg, float cb) {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        px[i] = uint8_t(std::clamp(cr, 0.0f, 1.0f) * 255);
        px[i + 1] = uint8_t(std::clamp(cg, 0.0f, 1.0f) * 255);
        px[i + 2] = uint8_t(std::clamp(cb, 0.0f, 1.0f) * 255);
        px[i + 3] = 255;
    };
    if (clip == "Windows7Loading") {
        // Four lights on a dark field: they circle and close in over three seconds.
        const float close = std::min(1.0f, time_ / 3.0f);
        const float colours[4][3] = {
            {1, 0.35f, 0.2f}, {0.45f, 0.85f, 0.25f}, {0.2f, 0.55f, 1}, {1, 0.8f, 0.15f}};
        float lx[4], ly[4];
        for (int k = 0; k < 4; ++k) {
            float a = time_ * 2.0f + k * 1.5707963f;
            lx[k] = cx + std::cos(a) * r * (1 - close * 0.8f);
            ly[k] = cy + std::sin(a) * r * (1 - close * 0.8f);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float c[3] = {0.02f, 0.03f, 0.06f};
                for (int k = 0; k < 4; ++k) {
                    float dx = x - lx[k], dy = y - ly[k];
                    float g = std::exp(-(dx * dx + dy * dy) / (r * r * 0.08f));
                    for (int j = 0; j < 3; ++j) c[j] += colours[k][j] * g;
                }
                put(x, y, c[0], c[1], c[2]);
            }
    } else if (clip == "Windows11Loading") {
        // Five dots chasing round a ring on black.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, 0, 0, 0);
        const float dot = std::max(2.0f, r * 0.12f);
        for (int k = 0; k < 5; ++k) {
            float a = time_ * 4.0f - k * 0.45f;
            float dx0 = cx + std::cos(a) * r * 0.6f, dy0 = cy + std::sin(a) * r * 0.6f;
            for (int y = std::max(0, int(dy0 - dot)); y < std::min(h, int(dy0 + dot) + 1); ++y)
                for (int x = std::max(0, int(dx0 - dot)); x < std::min(w, int(dx0 + dot) + 1); ++x)
                    if ((x - dx0) * (x - dx0) + (y - dy0) * (y - dy0) <= dot * dot)
                        put(x, y, 0.3f, 0.7f, 1);
        }
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, 0.3f + 0.3f * std::sin(time_ + x * 0.05f), 0.3f,
                    0.5f + 0.3f * std::cos(time_ + y * 0.05f));
    }
    t.MarkChanged();
}
