#pragma once
// The moving pictures of the system panel and of the cartoon windows: the frame-rate counter
// over a game's video, the video picture whose speed follows the frame rate, a video picture
// that plays on its own, the browser's page view and the cartoon player with its timed
// subtitles.
//
// The page view is a stand-in for an in-app web view: it fetches nothing. It records every
// address and script it is asked for (requests()) and shows a page drawn from the address:
// the start page, or a web game's page with the game's picture.
//
// Main thread only; every wait runs on game time. May include: engine, core, catalogue, user.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/time/TimeService.h"

class VideoPlayer;

// The counter over a game's video (on "FPSPanel"): a value that jitters around the
// computer's frame rate, capped by the monitor's refresh limit.
class FPSGameController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "FPSGameController";
    float targetFPS = 0;
    float activeFPS = 0;
    rig::Ref<rig::Text> FPSText;

    template <class V>
    void Fields(V&) {}

    void Start() override;
    void SetTargetFPS(float fps) { targetFPS = fps; }
    // Starts the counter routine (once now, then every 0.5 s); a running one is replaced.
    void FPSUpdator();
    // What one step shows: with limit L > 0 and target >= L, L + draw (draw in {-1, 0});
    // otherwise target + draw (draw in -3..2).
    static float Shown(float target, int limit, int draw);
    // The monitor's limit of the local player (Hz; 0 none).
    static int MonitorLimit();

private:
    rig::Routine Updator();
    rig::Coroutine routine_;
};

// The video picture of the game layer: gives the clip to the video player beside it and
// shows the player's picture once it has started.
class StreamVideo : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "StreamVideo";
    rig::Ref<rig::RawImage> rawImage;
    rig::Ref<VideoPlayer> videoPlayer;

    template <class V>
    void Fields(V&) {}

    void Awake() override;
    void SetClip(const std::string& clip);
    // Prepares and plays the clip (polling every second until it is prepared), then runs
    // OnPlayingReady; the playback speed is clamp(fps, 0, 60) / 60.
    void Play(float fps, std::function<void()> OnPlayingReady);
    void Stop();
    static float PlaybackSpeed(float fps);

private:
    rig::Routine PlayRoutine(std::function<void()> ready);
};

// A video picture that plays its own clip when it starts.
class StreamVideoNative : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "StreamVideoNative";
    rig::Ref<rig::RawImage> rawImage;
    rig::Ref<VideoPlayer> videoPlayer;
    rig::Ref<rig::AudioSource> audioSource;

    template <class V>
    void Fields(V& v) {
        v("rawImage", rawImage);
        v("videoPlayer", videoPlayer);
        v("audioSource", audioSource);
    }
    void Start() override;

private:
    rig::Routine StartRoutine();
};

// The browser's page area. Show() opens the start page `url`, Show(page) a web game's page
// full screen; Hide() removes the page. The page is a child object "WebView" over
// `webViewRect` (the controller's own rectangle when none is set).
class WebViewController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "WebViewController";
    rig::Ref<rig::RectTransform> webViewRect;
    std::string url;

    template <class V>
    void Fields(V& v) {
        v("webViewRect", webViewRect);
        v("url", url);
    }

    void Show();
    void Show(const std::string& GameUrl);
    void Hide();
    bool shown() const { return static_cast<bool>(webView_); }
    // The device's back action: answers whether the view closed (no page to go back to).
    bool ShouldClose();
    bool canGoBack() const { return history_.size() > 1; }
    // What the view was asked, in order: "load <address>", "script <text>", "stop",
    // "clear cache", and the page it shows now ("" when hidden).
    const std::vector<std::string>& requests() const { return requests_; }
    const std::string& page() const { return page_; }
    // The OS panel's close button that a should-close hides (the browser's; set when the
    // browser opens).
    rig::Ref<rig::Button> closeButton;

private:
    void Open(const std::string& address, bool game);
    rig::Ref<rig::GameObject> webView_;
    std::vector<std::string> requests_;
    std::vector<std::string> history_;
    std::string page_;
};

struct TimedText {
    float startTime = 0;
    std::string text;  // a translation key
    template <class V>
    void Fields(V& v) {
        v("startTime", startTime);
        v("text", text);
    }
};

struct CartoonContentBlock {
    std::vector<TimedText> Texts;
    std::string audioClip;  // the voice clip's resource path
    std::string translateKey;
    template <class V>
    void Fields(V& v) {
        v("Texts", Texts);
        v("audioClip", audioClip);
        v("translateKey", translateKey);
    }
};

// Plays a cartoon window: each block's subtitles at their times and its voice, with the
// game's music faded out while the window lives. A new block, and closing the window, kill
// every pending timer of the blocks before, so no subtitle ever reaches a closed window.
class CartoonContentMaker : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "CartoonContentMaker";
    rig::Ref<rig::Text> Text;
    rig::Ref<rig::AudioSource> backgroundMusic;
    std::vector<CartoonContentBlock> Blocks;
    rig::Ref<rig::AudioSource> audioSource;
    bool sounds = true;  // the player's sound setting, read when the window is made

    template <class V>
    void Fields(V& v) {
        v("Text", Text);
        v("backgroundMusic", backgroundMusic);
        v("Blocks", Blocks);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Play(int index);
    void Close();
    size_t pendingTimers() const { return timers.size(); }

private:
    void KillTimers();
    std::vector<TimeService::TimerPtr> timers;
};

class MediaViews {
public:
    static void Register();
};
