// Opens an SDL window with an OpenGL context, turns SDL events into the engine's input and focus
// calls, and sends the finished picture and the mixed sound to the devices. Open works in stages
// and gives null if video, window, context or renderer fails, while missing sound is tolerated.
// Afterwards PumpEvents takes input in, and Present shows the frame and tops up the sound queue,
// so the sound runs dry when frames stop. UpdateSize holds the pixel size and scale by which mouse
// and finger positions are converted, so it has to run before events are read.
#define GL_GLEXT_PROTOTYPES 1
#include "engine/sdl/Window.h"

#include <vector>

#include "engine/Audio.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sanitizers.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/Png.h"
#include "engine/sdl/UiDrawer.h"
#include "engine/ui/Canvas.h"

#if RIG_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstring>
#endif

namespace rig {
namespace {

// The OpenGL driver keeps allocations for the life of the process and unloads itself
// before the leak checker looks; what it allocates while the window starts is not ours.
struct DriverAllocations {
#if RIG_ADDRESS_SANITIZER
    // Leak tracking stays off for this thread until the destructor runs, so the guard must be a
    // named local that spans the driver calls; an unnamed temporary would end at once. Without the
    // sanitizer the struct is empty.
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

// Under the leak checker: keeps the driver's libraries mapped until the process ends, so
// that the leak report can name them and the suppression file (tools/sanitizers) can
// leave the driver's own leaks out.
void KeepDriverLoaded() {
#if RIG_ADDRESS_SANITIZER
    // Walks the libraries mapped at this moment, so it finds the driver only once creating a
    // context has loaded it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // The main program reports an empty name. Zero goes on to the next library; any other
            // value would end the walk.
            if (!name || !*name) return 0;
            for (const char* part : {"_dri.so", "libgallium", "mesa", "libLLVM", "libglapi"})
                if (std::strstr(name, part)) {
                    // NOLOAD takes hold of a library already mapped and loads nothing new;
                    // NODELETE keeps it mapped whatever is closed later, so the handle can be
                    // dropped.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
#endif
}

// Keys left out here, letters and digits among them, give None, which PumpEvents drops; they reach
// the engine as typed text alone.
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        default:
            return KeyCode::None;
    }
}

// Where there is no sound device the dummy driver stands in: never an error.
bool StartAudio(unsigned* device, int* rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    }
    // No callback is set, which is what lets FeedAudio push samples with SDL_QueueAudio. The open
    // calls allow no changes to the format, so SDL converts for the device and the queue always
    // takes 16-bit stereo.
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    *device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (*device == 0) {
        // SDL picks its driver when the audio subsystem starts, so the subsystem is shut down
        // before the dummy can be chosen.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        *device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (*device == 0) return false;
    *rate = have.freq;
    SDL_PauseAudioDevice(*device, 0);
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what;
        return nullptr;
    };
    [[maybe_unused]] DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no video: ") + SDL_GetError());
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    // From here on an early return destroys w, whose destructor skips handles that are still null,
    // so a partial start needs no cleanup of its own.
    if (!win) return fail(std::string("no window: ") + SDL_GetError());
    w->window_ = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) return fail(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    w->context_ = ctx;
    KeepDriverLoaded();
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    IMG_Init(IMG_INIT_PNG);
    w->renderer_ = std::make_shared<GlRenderer>();
    std::string why;
    if (!w->renderer_->Init(&why)) return fail("renderer: " + why);
    w->renderer_->SetOverlay(&UiDrawer::Draw);
    // Must follow the renderer's creation, as it passes the size on. No resize listener can be set
    // yet, so callers read the first size from width() and height().
    w->UpdateSize();
    w->audio_ = StartAudio(&w->audioDevice_, &w->audioRate_);
    Debug::Log(std::string("Window ") + std::to_string(w->width_) + "x" +
               std::to_string(w->height_) + ", OpenGL " +
               reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
               (w->audio_ ? ", audio on " + std::string(SDL_GetCurrentAudioDriver())
                          : std::string(", no audio")));
    SDL_StartTextInput();
    return w;
}

Window::~Window() {
    [[maybe_unused]] DriverAllocations driver;
    // The window gives up its renderer while the OpenGL context still exists, then the context
    // goes, then the SDL window. A copy taken through sharedRenderer() would outlive the context,
    // so let go of such copies first.
    renderer_.reset();
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    // Ends SDL for the whole process, so nothing else may use it afterwards.
    SDL_Quit();
}

// A 1280x720 window on a high-density display may have a 2560x1440 drawable. Both scales are then
// 2, and the screen, canvas and renderer are given 2560x1440.
void Window::UpdateSize() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    width_ = std::max(1, dw);
    height_ = std::max(1, dh);
    scaleX_ = ww > 0 ? float(width_) / float(ww) : 1.0f;
    scaleY_ = wh > 0 ? float(height_) / float(wh) : 1.0f;
    Screen::SetResolution(width_, height_);
    Canvas::SetScreenSize({float(width_), float(height_)});
    renderer_->SetScreenSize(width_, height_);
    if (onResize_) onResize_(width_, height_);
}

// SDL counts y down from the top in window units; the result counts pixels up from the bottom.
// With scales of 2 and a height of 1440, (100, 50) becomes (200, 1340).
glm::vec2 Window::ToScreen(float x, float y) const {
    return {x * scaleX_, float(height_) - y * scaleY_};
}

// Gives a finger a small index that holds until it lifts. With slots 7, -1, 9 a new finger 12
// takes slot 1; with none free the list grows. Slots are not erased, as that would shift the
// fingers still down.
int Window::FingerPointer(long long finger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return int(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = finger;
            return int(i);
        }
    fingers_.push_back(finger);
    return int(fingers_.size() - 1);
}

bool Window::PumpEvents(World* world) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop still drains the events queued behind the quit.
                open = false;
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    bool focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (world)
                        world->SetApplicationFocus(focus);
                    else
                        Application::SetFocused(focus);
                }
                break;
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches; they are skipped because the finger
                // events below deliver the same touch.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedMouseMove(ToScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                glm::vec2 p = ToScreen(float(e.button.x), float(e.button.y));
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Input::FeedMouseButton(0, down, p);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    // The right button holds a second finger where it was pressed, for
                    // two-finger gestures with the left one.
                    Input::FeedMouseButton(1, down, p);
                    if (down)
                        Input::FeedPointerDown(1, p);
                    else
                        Input::FeedPointerUp(1, p);
                } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                    Input::FeedMouseButton(2, down, p);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                Input::FeedScroll({float(e.wheel.x), float(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window with y down, so they are scaled by
                // the pixel size directly, without ToScreen. A y of 0.25 at height 720 gives 540.
                glm::vec2 p{e.tfinger.x * float(width_), (1.0f - e.tfinger.y) * float(height_)};
                int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN)
                    Input::FeedPointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    Input::FeedPointerMove(id, p);
                else {
                    Input::FeedPointerUp(id, p);
                    fingers_[size_t(id)] = -1;
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key counts as one press. Its repeated characters still arrive as
                // SDL_TEXTINPUT, but a held Return types a single line break.
                if (e.key.repeat) break;
                KeyCode k = MapKey(e.key.keysym.sym);
                if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
                // Return types a line break too (multi-line fields take it as one).
                if (k == KeyCode::Return && e.type == SDL_KEYDOWN) Input::FeedText("\n");
                break;
            }
            case SDL_TEXTINPUT:
                Input::FeedText(e.text.text);
                break;
            default:
                break;
        }
    }
    return open;
}

void Window::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    FeedAudio();
}

// Keeps about a tenth of a second of the mixed sources queued on the device.
void Window::FeedAudio() {
    if (!audioDevice_ || audioRate_ <= 0) return;
    // A frame is two 16-bit samples, 4 bytes. At 44100 Hz the goal is 4410 frames; with 6400 bytes
    // queued, 1600 are waiting and 2810 get mixed. A full queue leaves zero or less and adds
    // nothing.
    const int queued =
        static_cast<int>(SDL_GetQueuedAudioSize(audioDevice_) / (2 * sizeof(Sint16)));
    const int frames = audioRate_ / 10 - queued;
    if (frames <= 0) return;
    std::vector<float> mixed(static_cast<std::size_t>(2 * frames));
    Audio::Mix(mixed.data(), frames, audioRate_);
    std::vector<Sint16> out(mixed.size());
    for (std::size_t i = 0; i < mixed.size(); ++i)
        out[i] = static_cast<Sint16>(mixed[i] * 32767.0f);
    SDL_QueueAudio(audioDevice_, out.data(), static_cast<Uint32>(out.size() * sizeof(Sint16)));
}

bool Window::SaveScreenshot(const std::string& path) {
    auto tex = renderer_->ReadScreen();
    return Png::Write(path, *tex);
}

}  // namespace rig
