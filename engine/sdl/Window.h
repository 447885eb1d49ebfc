#pragma once
// The SDL2 window with its OpenGL 3.3 core context, the event pump that feeds rig::Input,
// screenshots, and audio. With SDL_VIDEODRIVER=offscreen it renders with no display.

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/sdl/GlRenderer.h"

namespace rig {

class World;

struct WindowOptions {
    std::string title = Application::productName();
    int width = 1280;
    int height = 720;
    bool hidden = false;  // screenshots and benchmarks
    bool vsync = false;
};

class Window {
public:
    // Null with a reason when SDL, the context or the renderer cannot start.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds every pending SDL event into rig::Input (and quit, focus and resize into the
    // application). Returns false once the window was asked to close.
    bool PumpEvents(World* world);
    void Present();
    bool SaveScreenshot(const std::string& path);

    GlRenderer& renderer() { return *renderer_; }
    const std::shared_ptr<GlRenderer>& sharedRenderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool audioAvailable() const { return audio_; }
    // Called after the drawable size changed (the UI's canvas scaler listens).
    void SetResizeListener(std::function<void(int, int)> fn) { onResize_ = std::move(fn); }

private:
    Window() = default;
    void UpdateSize();
    void FeedAudio();
    glm::vec2 ToScreen(float x, float y) const;
    int FingerPointer(long long finger, bool create);

    void* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<GlRenderer> renderer_;
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool audio_ = false;
    unsigned audioDevice_ = 0;
    int audioRate_ = 0;
    std::vector<long long> fingers_;  // SDL finger id by pointer slot (-1 free)
    std::function<void(int, int)> onResize_;
};

}  // namespace rig
