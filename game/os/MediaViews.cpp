/*
 * Runs the moving parts of the desktop's screens: a jittering frame-rate counter, video shown on a
 * raw image, a mock browser page and cartoons with timed subtitles. The counter and the videos run
 * as coroutines, the cartoons on timers, and both look their objects up again after a wait because
 * these may have been destroyed meanwhile. The browser page is built from plain UI objects, while
 * the requests a real web view would get are kept as text. Register ties the component names, and
 * two cartoon methods, to this code.
 */
#include "game/os/MediaViews.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Canvas.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/core/localization/LanguageTranslator.h"
#include "game/core/settings/GameSettings.h"
#include "game/os/VideoPlayer.h"
#include "game/user/DataBaseController.h"
#include "game/user/User.h"

namespace {

using CardParts::Child;

rig::GameObject* UiChild(const std::string& name, rig::Transform* parent) {
    rig::GameObject* go = rig::GameObject::Create<rig::RectTransform>(name, parent);
    return go;
}

void Stretch(rig::GameObject* go, glm::vec2 inset = {0, 0}) {
    auto* rt = static_cast<rig::RectTransform*>(go->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetAnchoredPosition({0, 0});
    // With the anchors on the parent's corners the size delta is added to the parent's size: an
    // inset of 16 gives -32, which is 16 off each side for a centred pivot.
    rt->SetSizeDelta({-2 * inset.x, -2 * inset.y});
}

void Place(rig::GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* rt = static_cast<rig::RectTransform*>(go->transform());
    rt->SetAnchorMin(anchor);
    // Both anchors sit on one point, so the size delta is the object's full size and doesn't
    // follow the parent's.
    rt->SetAnchorMax(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
}

rig::Text* AddText(rig::GameObject* go, const std::string& s, int size, rig::Color color) {
    auto* t = go->AddComponent<rig::Text>();
    t->SetText(s);
    t->fontSize = size;
    t->color = color;
    t->alignment = rig::TextAnchor::MiddleCenter;
    // Labels take no pointer hits, so a press on one reaches the graphic behind it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

// ---- the frame-rate counter

void FPSGameController::Start() {
    if (rig::GameObject* v = Child(gameObject(), "FPSValue"))
        FPSText = v->GetComponent<rig::Text>();
}

float FPSGameController::Shown(float target, int limit, int draw) {
    // A limit of 0 means no cap. With a limit of 60 and a draw of -1, a target of 75 shows 59; a
    // target of 50 with a draw of 2 shows 52.
    if (limit != 0 && target >= float(limit)) return float(limit + draw);
    return target + float(draw);
}

int FPSGameController::MonitorLimit() {
    auto user = Caseworks::User::DataBaseController::localUser();
    // Without a player or property the answer is 0, which Shown takes as no limit.
    return user && user->property ? user->property->monitor.frequencyLimit : 0;
}

void FPSGameController::FPSUpdator() {
    if (!gameObject()->activeInHierarchy()) return;
    // The earlier loop is stopped first, otherwise two loops would write different draws into the
    // same label.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(Updator());
}

rig::Routine FPSGameController::Updator() {
    for (;;) {
        // Read again on each pass, so a change of monitor shows within about half a second.
        const int limit = MonitorLimit();
        // Must stay the same test as in Shown: it picks the narrower jitter for exactly the values
        // that Shown replaces with the limit.
        const bool capped = limit != 0 && targetFPS >= float(limit);
        const int draw = capped ? rig::Random::Range(-1, 1) : rig::Random::Range(-3, 3);
        activeFPS = Shown(targetFPS, limit, draw);
        // Looks the label up again when Start has not found it or it has since gone.
        if (!FPSText && Child(gameObject(), "FPSValue"))
            FPSText = Child(gameObject(), "FPSValue")->GetComponent<rig::Text>();
        if (rig::Text* t = FPSText.get()) t->SetText(std::to_string(int(std::trunc(activeFPS))));
        co_await rig::Wait{0.5f};
    }
}

// ---- the game layer's video

void StreamVideo::Awake() {
    rawImage = rig::Ref<rig::RawImage>(gameObject()->GetComponent<rig::RawImage>());
    videoPlayer = rig::Ref<VideoPlayer>(gameObject()->GetComponent<VideoPlayer>());
}

void StreamVideo::SetClip(const std::string& clip) {
    if (VideoPlayer* p = videoPlayer.get()) p->SetClip(clip);
}

float StreamVideo::PlaybackSpeed(float fps) {
    // Treats 60 frames per second as normal speed: 30 gives 0.5, 0 holds the picture still, and 90
    // is cut to 60 and gives 1.
    return std::clamp(fps, 0.0f, 60.0f) / 60.0f;
}

void StreamVideo::Play(float fps, std::function<void()> OnPlayingReady) {
    // The object is made active before the coroutine starts, since the routine needs a running
    // object to carry it.
    if (!gameObject()->activeInHierarchy()) gameObject()->SetActive(true);
    StartCoroutine(PlayRoutine(std::move(OnPlayingReady)));
    if (VideoPlayer* p = videoPlayer.get()) p->playbackSpeed = PlaybackSpeed(fps);
}

rig::Routine StreamVideo::PlayRoutine(std::function<void()> ready) {
    VideoPlayer* p = videoPlayer.get();
    // Ending here, or after a wait below, leaves `ready` uncalled, so a caller can't count on it
    // when the player is missing.
    if (!p) co_return;
    p->Prepare();
    for (;;) {
        // Fetched anew on every pass, because the player may be destroyed during the one-second
        // wait.
        p = videoPlayer.get();
        if (!p) co_return;
        if (p->isPrepared()) {
            // The texture is taken once the clip is prepared and before Play, so the image is
            // already bound when playback begins.
            if (rig::RawImage* raw = rawImage.get()) raw->texture = p->texture();
            p->Play();
            if (ready) ready();
            co_return;
        }
        co_await rig::Wait{1};
    }
}

void StreamVideo::Stop() {
    if (VideoPlayer* p = videoPlayer.get()) p->Stop();
}

void StreamVideoNative::Start() {
    StartCoroutine(StartRoutine());
}

rig::Routine StreamVideoNative::StartRoutine() {
    VideoPlayer* p = videoPlayer.get();
    if (!p) co_return;
    p->Prepare();
    // Waits once at most and then goes on either way, unlike PlayRoutine, which polls until the
    // clip is prepared.
    if (!p->isPrepared()) co_await rig::Wait{1};
    p = videoPlayer.get();
    if (!p) co_return;
    if (rig::RawImage* raw = rawImage.get()) raw->texture = p->texture();
    p->Play();
}

// ---- the browser's page

void WebViewController::Show() {
    Open(url, false);
}

void WebViewController::Show(const std::string& GameUrl) {
    Open(GameUrl, true);
}

void WebViewController::Open(const std::string& address, bool game) {
    // Removes the earlier view first, so one page exists at a time and its "stop" and "clear
    // cache" come before the new "load" in requests_.
    Hide();
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    rig::GameObject* view = UiChild("WebView", transform());
    // Over the given rectangle, else over the controller's own.
    if (rig::RectTransform* r = webViewRect.get(); r && r != transform()) {
        // Anchors are relative to the parent, so the copy covers webViewRect when that is also a
        // child of this object. The controller's own rectangle is excluded above because copying
        // it onto a child would shift the view.
        auto* rt = static_cast<rig::RectTransform*>(view->transform());
        rt->SetAnchorMin(r->anchorMin());
        rt->SetAnchorMax(r->anchorMax());
        rt->SetAnchoredPosition(r->anchoredPosition());
        rt->SetSizeDelta(r->sizeDelta());
    } else {
        Stretch(view);
    }
    webView_ = rig::Ref<rig::GameObject>(view);
    view->AddComponent<rig::Image>()->color = rig::Color(0.97f, 0.97f, 0.98f, 1);
    // The page takes pointer hits itself, so presses don't fall through to what lies behind it.
    view->GetComponent<rig::Image>()->raycastTarget = true;
    auto* group = view->AddComponent<rig::CanvasGroup>();
    group->alpha = 1;
    requests_.push_back("load " + address);
    // Each Open starts the history afresh with this one address.
    history_ = {address};
    page_ = address;
    // The address bar.
    rig::GameObject* bar = UiChild("AddressBar", view->transform());
    Place(bar, {0.5f, 1}, {0, -34}, {1200, 48});
    bar->AddComponent<rig::Image>()->color = rig::Color(0.88f, 0.9f, 0.93f, 1);
    rig::GameObject* addr = UiChild("Address", bar->transform());
    Stretch(addr, {16, 0});
    AddText(addr, address, 22, rig::Color(0.25f, 0.28f, 0.32f, 1))->alignment =
        rig::TextAnchor::MiddleLeft;
    if (!game) {
        rig::GameObject* title = UiChild("Title", view->transform());
        Place(title, {0.5f, 0.5f}, {0, 90}, {1000, 90});
        AddText(title, LanguageTranslator::TranslateByKey("osBrowserWelcome"), 56,
                rig::Color(0.18f, 0.35f, 0.75f, 1));
        rig::GameObject* box = UiChild("SearchBox", view->transform());
        Place(box, {0.5f, 0.5f}, {0, -20}, {760, 64});
        box->AddComponent<rig::Image>()->color = rig::Color(1, 1, 1, 1);
        rig::GameObject* hint = UiChild("Text", box->transform());
        Stretch(hint, {20, 0});
        AddText(hint, LanguageTranslator::TranslateByKey("osBrowserSearch"), 26,
                rig::Color(0.55f, 0.58f, 0.62f, 1))
            ->alignment = rig::TextAnchor::MiddleLeft;
    } else {
        // Links stay inside the view; the page is asked to go full screen.
        requests_.push_back("links inside");
        requests_.push_back("script  gameInstance.SetFullscreen(1) ");
        view->GetComponent<rig::Image>()->color = rig::Color(0.08f, 0.09f, 0.12f, 1);
        // Takes the text after the last slash. Without a slash, rfind gives npos, and adding 1
        // wraps to 0, so the whole address is the name.
        std::string name = address.substr(address.rfind('/') + 1);
        std::string program;
        // An address ending in /space-race gives "SPACE RACE", which serves as both the icon's
        // file name and the title. The cast matters because toupper is undefined for negative char
        // values.
        for (char c : name)
            program += c == '-' ? ' ' : char(std::toupper(static_cast<unsigned char>(c)));
        rig::GameObject* pic = UiChild("Picture", view->transform());
        Place(pic, {0.5f, 0.5f}, {0, 60}, {260, 260});
        auto* img = pic->AddComponent<rig::Image>();
        img->sprite =
            rig::Resources::Load<rig::Sprite>("Sprites/Inventory/ProgramIcons/" + program);
        img->preserveAspect = true;
        rig::GameObject* title = UiChild("Title", view->transform());
        Place(title, {0.5f, 0.5f}, {0, -130}, {1000, 60});
        AddText(title, program, 44, rig::Color::white());
        rig::GameObject* sub = UiChild("Subtitle", view->transform());
        Place(sub, {0.5f, 0.5f}, {0, -190}, {1000, 50});
        AddText(sub, LanguageTranslator::TranslateByKey("osBrowserPlaying"), 26,
                rig::Color(0.7f, 0.74f, 0.8f, 1));
    }
}

void WebViewController::Hide() {
    rig::GameObject* view = webView_.get();
    // With no live view just the stale reference is dropped, so a second Hide adds no requests.
    if (!view) {
        webView_ = {};
        return;
    }
    requests_.push_back("stop");
    requests_.push_back("clear cache");
    rig::Object::Destroy(view);
    webView_ = {};
    history_.clear();
    page_.clear();
}

bool WebViewController::ShouldClose() {
    // With an earlier page to return to, the newest entry is dropped and false keeps the browser
    // open; otherwise the button and the view go and true lets the caller close.
    if (canGoBack()) {
        history_.pop_back();
        return false;
    }
    if (rig::Button* b = closeButton.get()) b->gameObject()->SetActive(false);
    Hide();
    return true;
}

// ---- the cartoons

void CartoonContentMaker::Awake() {
    // Read once per cartoon: a change of the sound setting while it is open has no effect on it.
    sounds = GameSettingsController::ReadStored().sounds;
    if (!sounds)
        if (rig::AudioSource* m = backgroundMusic.get()) {
            m->volume = 0;
            m->Stop();
        }
}

void CartoonContentMaker::Start() {
    audioSource = rig::Ref<rig::AudioSource>(gameObject()->GetComponent<rig::AudioSource>());
    // Muted again, so that music started between Awake and Start is silenced too.
    if (!sounds)
        if (rig::AudioSource* m = backgroundMusic.get()) {
            m->volume = 0;
            m->Stop();
        }
    if (rig::Text* t = Text.get()) t->gameObject()->SetActive(false);
    if (AudioController* a = AudioController::Instance()) a->metaVolume = 0;
}

void CartoonContentMaker::KillTimers() {
    // The handles are needed to kill the timers, so the list is emptied afterwards.
    for (auto& t : timers) TimeService::Timer::Kill(t);
    timers.clear();
}

void CartoonContentMaker::Play(int index) {
    // Checked before KillTimers, so a bad index leaves the running block's subtitles alone.
    if (index < 0 || index >= int(Blocks.size())) {
        rig::Debug::LogWarning("The cartoon has no block " + std::to_string(index));
        return;
    }
    // The earlier block's pending subtitles go: they would show over this block, or after
    // the window has gone.
    KillTimers();
    const CartoonContentBlock& block = Blocks[size_t(index)];
    // The timers hold this reference instead of `this`: it reads as null once the cartoon is
    // destroyed, and the callbacks then do nothing.
    rig::Ref<CartoonContentMaker> self(this);
    for (const TimedText& line : block.Texts) {
        std::string key = line.text;
        // All lines are timed from the call of Play, and each stays until the next replaces it.
        // With lines at 0 and 4 seconds and a clip of 10, the first shows for 4 seconds and the
        // second for 6.
        timers.push_back(TimeService::Delay(line.startTime, [self, key] {
            CartoonContentMaker* c = self.get();
            if (!c) return;
            if (rig::Text* t = c->Text.get()) {
                t->SetText(LanguageTranslator::TranslateByKey(key));
                t->gameObject()->SetActive(true);
            }
        }));
    }
    float length = 0;
    if (const auto* clip = rig::Resources::Load<rig::AudioClip>(block.audioClip)) {
        // Taken even with sounds off, so the subtitles of a silent cartoon are hidden at the same
        // moment.
        length = clip->length();
        if (sounds)
            if (rig::AudioSource* a = audioSource.get()) {
                a->loop = false;
                a->SetClip(clip);
                a->Play();
            }
    }
    // Kept in `timers` with the lines, so starting another block also cancels this hiding, which
    // would otherwise blank the new block's text.
    timers.push_back(TimeService::Delay(length, [self] {
        CartoonContentMaker* c = self.get();
        if (!c) return;
        if (rig::Text* t = c->Text.get()) t->gameObject()->SetActive(false);
    }));
}

void CartoonContentMaker::Close() {
    KillTimers();
    rig::Object::Destroy(gameObject());
}

void CartoonContentMaker::OnDestroy() {
    // Covers destruction that doesn't pass through Close; after Close the list is already empty
    // and this does nothing.
    KillTimers();
    if (AudioController* a = AudioController::Instance()) a->StartBackgroundMusic();
}

void MediaViews::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The strings are the lookup keys, so anything that names these components or methods must use
    // exactly this spelling, whatever the C++ names become.
    ComponentTypes::Register<FPSGameController>("FPSGameController");
    ComponentTypes::Register<StreamVideo>("StreamVideo");
    ComponentTypes::Register<StreamVideoNative>("StreamVideoNative");
    ComponentTypes::Register<WebViewController>("WebViewController");
    ComponentTypes::Register<CartoonContentMaker>("CartoonContentMaker");
    Methods::Register<CartoonContentMaker>("CartoonContentMaker", "Play",
                                           &CartoonContentMaker::Play);
    Methods::Register<CartoonContentMaker>("CartoonContentMaker", "Close",
                                           &CartoonContentMaker::Close);
}
