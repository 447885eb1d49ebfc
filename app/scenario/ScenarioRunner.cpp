/*
 * Plays a line-based script against a World and reports the first line that fails. Run splits each
 * line into words, finds the step in a table, checks the word count and calls the handler;
 * handlers throw Failure, which Run turns into a ScenarioResult with the script's name, line
 * number and exit code. RunFile first bounds and reads the file and notes its folder, which the
 * steps that name other files start from. Game time moves on only when a step ticks the World, so
 * steps that feed input run a frame after each change. Log lines, the moved clock and a held press
 * live in Impl and carry over from step to step.
 */
#include "app/scenario/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "services/PlayerPrefs.h"
#include "services/PushMessages.h"
#include "services/Settings.h"

namespace rig {
namespace {

// A step failed: the message says why.
struct Failure {
    std::string message;
    // 1 is for a step that was understood but did not work out, such as a missing object; 2 is for
    // a script that cannot be played as written: an unknown step, a malformed number, a file that
    // is not there.
    int exitCode = 1;
};

// Splits a line at spaces and tabs. Quotes group words only where a word begins: type Name "a b"
// gives three words, while x"a b" gives x"a and b". An empty pair of quotes gives an empty word,
// so a step can be handed an empty text.
std::vector<std::string> Tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        // A comment starts only where a word would start, so Item#2 stays one word and a quoted #
        // is kept.
        if (line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash followed by n is a line break; before any other character it yields
                // that character, which is how a quote or a backslash is written inside quotes.
                if (c == '\\' && i < line.size()) {
                    char n = line[i++];
                    tok += n == 'n' ? '\n' : n;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                // The list returned here is empty, just as for a blank line, so the caller must
                // look at error before it takes an empty list to mean nothing to do.
                error = "unclosed quote";
                return {};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

// The whole text must be the number: "12px" and "" give nothing, and so do infinities and NaN,
// which strtod would accept. Exponents are fine, so "1e3" is 1000.
std::optional<double> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Under `at`, the child path `rest`, where a name "*" stands for any one child (the first
// that leads to the rest): objects named at run time, such as a computer's window named by
// its random hash.
Transform* FindUnder(Transform* at, const std::string& rest) {
    if (rest.empty()) return at;
    std::string name = rest, tail;
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        name = rest.substr(0, slash);
        tail = rest.substr(slash + 1);
    }
    if (name != "*") {
        if (rest.find("*") == std::string::npos) return at->Find(rest);
        Transform* child = at->Find(name);
        return child ? FindUnder(child, tail) : nullptr;
    }
    for (Transform* child : at->Children())
        if (Transform* found = FindUnder(child, tail)) return found;
    return nullptr;
}

// A root name, then child names: "Canvas/MainMenu/Play"; "*" for any one child
// ("Canvas/*/PowerButton"). Inactive objects count.
GameObject* FindPath(const std::string& path) {
    std::string first = path, rest;
    if (auto slash = path.find('/'); slash != std::string::npos) {
        first = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    // Several roots may share a name, so a root under which the rest is not found does not end the
    // search. The star is not special here: a root's name is compared literally.
    for (GameObject* root : World::Current().AllRoots()) {
        if (root->name() != first) continue;
        if (Transform* t = FindUnder(root->transform(), rest)) return t->gameObject();
    }
    return nullptr;
}

// Limits on what one script may ask for, so that a damaged or careless script ends with a
// clear failure rather than running for ever or exhausting memory.
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;
constexpr long kMaxStepFrames = 60L * 60 * 10;  // ten minutes at 60 frames a second
// This bounds the time a step asks for; kMaxStepFrames bounds the frames it may take to get there.
// At a time scale of 0.5, "seconds 400" is within this bound but needs about 48,000 frames and
// fails at 36,000.
constexpr double kMaxStepSeconds = 600;
constexpr double kMaxTimeScale = 100;
constexpr double kMaxCoordinate = 1e6;

using Words = std::vector<std::string>;

// The bound holds for one "clock" step; the steps add up, so several of them can go further.
constexpr double kMaxClockSeconds = 20.0 * 366 * 86400;  // twenty years away

// With no slash and no dot in the set, a name cannot point into another folder or bring its own
// extension.
constexpr const char* kShotNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";

// The system clock moved forward by the scenario's "clock" steps.
class OffsetClock final : public rig::IClock {
public:
    // The offset is added to the running system clock, so time still passes between steps after a
    // jump.
    rig::WallTime Now() const override { return std::chrono::system_clock::now() + offset; }
    std::chrono::system_clock::duration offset{};
};

// A whole number within [0, max], else a failure naming `what`.
long WholeNumberAtMost(const std::string& text, long max, const char* what) {
    // The text is read as a double first, so "5.0" and "1e3" count as whole, while "2.5" and "-1"
    // do not. The bound is checked before the cast, which keeps the value within what a long can
    // hold.
    auto n = Number(text);
    if (!n || *n < 0 || *n != std::floor(*n))
        throw Failure{fmt::format("{} must be a whole number", what), 2};
    if (*n > double(max)) throw Failure{fmt::format("{} must be at most {}", what, max), 2};
    return long(*n);
}

// A number within [0, max], else a failure naming `what`.
double NumberAtMost(const std::string& text, double max, const char* what) {
    auto n = Number(text);
    if (!n || *n < 0) throw Failure{fmt::format("{} must be a number of at least 0", what), 2};
    if (*n > max) throw Failure{fmt::format("{} must be at most {}", what, max), 2};
    return *n;
}

// An operator other than "==" is taken as "contains", so callers must refuse unknown operators
// first. An empty expected text is contained in any text.
void Compare(const std::string& what, const std::string& actual, const std::string& op,
             const std::string& expected) {
    bool ok = op == "==" ? actual == expected : actual.find(expected) != std::string::npos;
    if (!ok)
        throw Failure{fmt::format("{} is \"{}\", expected {} \"{}\"", what, actual,
                                  op == "==" ? "equal to" : "to contain", expected)};
}

}  // namespace

// The state behind one runner, made with it and kept between runs. Log lines are gathered from
// construction on and are not cleared, so "expect log" also matches lines written by earlier steps
// or an earlier script on the same runner.
struct ScenarioRunner::Impl {
    World& world;
    float dt;
    // RunFile sets both folder members; a script given directly to Run on a fresh runner leaves
    // them at their defaults, and the files it names are then looked for from the working
    // directory.
    std::filesystem::path baseDir;  // the script's folder, for the files it names
    std::string dir = ".";          // the script's folder
    int listener = 0;
    // Guards logLines: the listener appends under it and LogHas reads under it, since a log line
    // may arrive from another thread.
    std::mutex m;
    std::vector<std::string> logLines;
    std::shared_ptr<OffsetClock> clock_;  // made by the first "clock" step
    std::function<void()> beforeReadingPreferences;
    ScenarioRunner::Shooter shoot;  // the "screenshot" step's, when set

    explicit Impl(World& w, float frame) : world(w), dt(frame) {
        listener = Debug::AddThreadedListener(
            [this](const std::string& text, const std::string&, LogType) {
                std::lock_guard lock(m);
                logLines.push_back(text);
            });
    }
    // Takes back what was registered outside this object. The listener holds this object's address
    // and must not outlive it; the clock is reset only when a "clock" step installed one.
    ~Impl() {
        Debug::RemoveThreadedListener(listener);
        if (clock_) rig::Clock::Set(nullptr);
    }
    // A copy would hold the same listener id and remove it a second time, while the listener
    // itself would still point at the first object.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Frames(long n) {
        for (long i = 0; i < n; ++i) world.Tick(dt);
    }
    // Runs frames until `passed` says enough time has gone by, within one step's bound.
    template <class Passed>
    void FramesUntil(Passed passed) {
        // The condition is tested before each tick, so a wait that is already over runs no frames,
        // and one that ends exactly on the last permitted frame still succeeds. The bound stops a
        // wait whose clock hardly moves.
        for (long frames = 0; !passed(); ++frames) {
            if (frames >= kMaxStepFrames)
                throw Failure{fmt::format("the step needs more than {} frames", kMaxStepFrames)};
            world.Tick(dt);
        }
    }

    GameObject* Need(const std::string& path) {
        GameObject* go = FindPath(path);
        if (!go) throw Failure{"no object at \"" + path + "\""};
        return go;
    }

    // Where a player would touch an object: the centre of its UI rectangle, or of its
    // collider as the main camera sees it.
    glm::vec2 PointOf(const std::string& where) {
        // A place such as "120,80" is tried first, but only when both sides of the first comma are
        // numbers; "Canvas/A,B" falls through and is looked up as a path. Coordinates need no
        // object, so the checks below do not apply to them.
        if (auto comma = where.find(','); comma != std::string::npos) {
            auto x = Number(where.substr(0, comma)), y = Number(where.substr(comma + 1));
            if (x && y) {
                if (std::abs(*x) > kMaxCoordinate || std::abs(*y) > kMaxCoordinate)
                    throw Failure{fmt::format("a place must lie within {} pixels", kMaxCoordinate),
                                  2};
                return {float(*x), float(*y)};
            }
        }
        GameObject* go = Need(where);
        if (!go->activeInHierarchy()) throw Failure{"\"" + where + "\" is not active"};
        // The UI rectangle wins over a collider when an object has both. Nothing here checks
        // whether something else covers the point.
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
            return rt->worldRect().center();
        if (auto* c = go->GetComponent<Collider>()) {
            Camera* cam = Camera::main();
            if (!cam) throw Failure{"no main camera to see \"" + where + "\""};
            // The collider's centre is relative to its object, so it is taken to world space first
            // and then to the screen.
            glm::vec3 s = cam->WorldToScreenPoint(go->transform()->TransformPoint(c->center()));
            // A point at or behind the camera can still project to ordinary-looking x and y
            // values, so depth has to be checked before they are used.
            if (s.z <= 0) throw Failure{"\"" + where + "\" is behind the main camera"};
            return {s.x, s.y};
        }
        throw Failure{"\"" + where + "\" has no UI rectangle or collider to touch"};
    }

    std::string TextOf(const std::string& path) {
        GameObject* go = Need(path);
        // The order matters: an input field is asked for its own text before its children are
        // searched, since they may hold other texts. The search of the children lets a button be
        // read through its label.
        if (auto* f = go->GetComponent<InputField>()) return f->text();
        if (auto* t = go->GetComponent<Text>()) return t->text();
        if (auto* t = go->GetComponentInChildren<Text>(true)) return t->text();
        throw Failure{"\"" + path + "\" has no text"};
    }

    bool LogHas(const std::string& fragment) {
        std::lock_guard lock(m);
        for (auto& l : logLines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    void Run(const Words& t);

    // ---- the steps; each receives its words, their count already checked

    void Load(const Words& t) {
        bool ok;
        // A whole number is taken as a scene index and anything else as a name: "1" is an index,
        // "Main" and "1.5" are names. A scene whose name is a whole number can therefore be
        // reached only by its index.
        auto n = Number(t[1]);
        if (n && *n == std::floor(*n)) {
            if (*n < 0 || *n > std::numeric_limits<int>::max())
                throw Failure{"a scene index must be a whole number from 0", 2};
            ok = world.LoadScene(int(*n));
        } else {
            ok = world.LoadScene(t[1]);
        }
        if (!ok) throw Failure{"scene \"" + t[1] + "\" could not be loaded"};
        // One frame runs so that the next step meets a scene that has already ticked once.
        Frames(1);
    }
    void Tap(const Words& t) {
        NotHeld("tap");
        EventSystem::Ensure();
        // The point is worked out before the pointer goes down, so a missing or inactive target
        // fails without leaving a press behind. Down and up get a frame each; fed in the same
        // frame, they would not be seen as separate states.
        glm::vec2 p = PointOf(t[1]);
        Input::FeedPointerDown(0, p);
        Frames(1);
        Input::FeedPointerUp(0, p);
        Frames(1);
    }
    void LongPress(const Words& t) {
        NotHeld("longpress");
        double s = t.size() == 3 ? NumberAtMost(t[2], kMaxStepSeconds, "seconds") : 1.0;
        EventSystem::Ensure();
        glm::vec2 p = PointOf(t[1]);
        Input::FeedPointerDown(0, p);
        Frames(1);
        // Timed on unscaled time, so a paused or sped-up game does not change how long the finger
        // stays down. The count starts after the first pressed frame, and the small tolerance
        // keeps rounding in the summed frame times from adding a frame.
        double start = world.unscaledTime();
        FramesUntil([&] { return world.unscaledTime() - start >= s - 1e-9; });
        Input::FeedPointerUp(0, p);
        Frames(1);
    }
    void Drag(const Words& t) {
        NotHeld("drag");
        EventSystem::Ensure();
        // Both ends are found before the press, so the target must already exist and be active.
        // For a target that appears only during the drag, a script uses press, move and release.
        glm::vec2 a = PointOf(t[1]), b = PointOf(t[2]);
        Input::FeedPointerDown(0, a);
        Frames(1);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            // The path is cut into ten equal moves with a frame each: from x 0 to x 100 the finger
            // is seen at 10, 20 and so on up to 100, not in one jump.
            Input::FeedPointerMove(0, a + (b - a) * (float(i) / steps));
            Frames(1);
        }
        Input::FeedPointerUp(0, b);
        Frames(1);
    }
    // A press held across steps: a finger that goes down, moves to places that may only
    // appear while it is down, and lifts.
    std::optional<glm::vec2> held_;
    // The touch steps all use pointer 0, so a second press while one is held would mix two
    // gestures. Each step that puts the finger down calls this first.
    void NotHeld(const char* step) {
        if (held_) throw Failure{std::string(step) + ": a press is held (release it first)"};
    }
    void Press(const Words& t) {
        NotHeld("press");
        EventSystem::Ensure();
        glm::vec2 p = PointOf(t[1]);
        Input::FeedPointerDown(0, p);
        Frames(1);
        held_ = p;
    }
    void Move(const Words& t) {
        if (!held_) throw Failure{"move: no press is held"};
        // The start is copied because held_ changes on each pass; measuring from held_ itself
        // would bend the even spacing. Keeping held_ current lets release lift the finger where it
        // last was, even if a later move fails to find its target.
        glm::vec2 a = *held_, b = PointOf(t[1]);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            held_ = a + (b - a) * (float(i) / steps);
            Input::FeedPointerMove(0, *held_);
            Frames(1);
        }
    }
    void Release(const Words&) {
        if (!held_) throw Failure{"release: no press is held"};
        Input::FeedPointerUp(0, *held_);
        held_.reset();
        Frames(1);
    }
    void Type(const Words& t) {
        GameObject* go = Need(t[1]);
        auto* field = go->GetComponent<InputField>();
        if (!field) throw Failure{"\"" + t[1] + "\" has no input field"};
        if (!go->activeInHierarchy()) throw Failure{"\"" + t[1] + "\" is not active"};
        // The field is focused before the text is fed, and a frame runs to deliver the text before
        // the focus is dropped again.
        field->ActivateInputField();
        Input::FeedText(t[2]);
        Frames(1);
        if (Ref<InputField> f(field); f) f->DeactivateInputField();
        Frames(1);
    }
    void Clear(const Words& t) {
        // Erases the field's text as a player does: focused, one backspace per character.
        GameObject* go = Need(t[1]);
        auto* field = go->GetComponent<InputField>();
        if (!field) throw Failure{"\"" + t[1] + "\" has no input field"};
        if (!go->activeInHierarchy()) throw Failure{"\"" + t[1] + "\" is not active"};
        // Taken before any frame runs, so that the loop and the last step notice when handling a
        // key destroys the field.
        Ref<InputField> f(field);
        f->ActivateInputField();
        // The count ends the loop when a field does not get shorter. Each character costs two
        // frames, one with the key down and one with it up, so a five-letter text takes ten.
        for (int i = 0; i < 1000 && f && !f->text().empty(); ++i) {
            Input::FeedKey(KeyCode::Backspace, true);
            Frames(1);
            Input::FeedKey(KeyCode::Backspace, false);
            Frames(1);
        }
        if (f) f->DeactivateInputField();
        Frames(1);
    }
    void Open(const Words& t) {
        // Shows a template the way a screen of the game would: a copy under PATH (a scene
        // root when none is given), named as the template.
        GameObject* original = Resources::Load<GameObject>(t[1]);
        if (!original) throw Failure{"no template \"" + t[1] + "\""};
        Transform* parent = t.size() == 3 ? Need(t[2])->transform() : nullptr;
        GameObject* copy = GameObject::Instantiate(original, parent);
        // The template's own name is restored so that later steps can reach the copy by path.
        copy->SetName(original->name());
        Frames(1);
    }
    void Pref(const Words& t) {
        // Stores a preference from a file beside the script: a saved state to start from.
        std::filesystem::path path = std::filesystem::path(dir) / t[2];
        std::error_code ec;
        // If the size cannot be read, file_size returns the largest possible value, so that case
        // is refused by the same comparison.
        if (!std::filesystem::is_regular_file(path, ec) ||
            std::filesystem::file_size(path, ec) > kMaxScriptBytes)
            throw Failure{"no file \"" + t[2] + "\" beside the script", 2};
        std::ifstream f(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!PlayerPrefs::SetString(t[1], text))
            throw Failure{"the preference could not be stored"};
    }
    void Setting(const Words& t) { Settings::Set(t[1], t[2]); }
    // A push message opened by the player: its data as KEY=VALUE words.
    void Push(const Words& t) {
        PushMessage message{"scenario", {}};
        for (std::size_t i = 1; i < t.size(); ++i) {
            // Only the first equals sign splits, so "link=a=b" has the key link and the value
            // "a=b". "key=" gives an empty value, "=x" is refused, and a repeated key keeps its
            // last value.
            const auto eq = t[i].find('=');
            if (eq == std::string::npos || eq == 0)
                throw Failure{"push data must be KEY=VALUE: " + t[i], 2};
            message.data[t[i].substr(0, eq)] = t[i].substr(eq + 1);
        }
        PushMessages::DeliverMessage(message);
        Frames(1);
    }
    void Escape(const Words&) {
        Input::FeedKey(KeyCode::Escape, true);
        Frames(1);
        Input::FeedKey(KeyCode::Escape, false);
        Frames(1);
    }
    void RunFrames(const Words& t) { Frames(WholeNumberAtMost(t[1], kMaxStepFrames, "N")); }
    void Seconds(const Words& t) {
        // Whole frames of game time: the frame duration scales with the time scale.
        double s = NumberAtMost(t[1], kMaxStepSeconds, "S");
        double start = world.time();
        FramesUntil([&] {
            // The time is checked before the scale, so "seconds 0" passes even in a paused game.
            // The scale is looked at again on each pass because the game may pause itself during
            // the wait, which would otherwise run on to the frame limit.
            if (world.time() - start >= s - 1e-9) return true;
            if (world.timeScale() <= 0) throw Failure{"time does not pass: the time scale is 0"};
            return false;
        });
    }
    // Moves the device clock forward (time away from the game), without running frames.
    // One frame; with a shooter (a folder of screenshots), drawn and written as NAME.png.
    void Screenshot(const Words& t) {
        const std::string& name = t[1];
        // The name is checked even when no pictures are taken, so a script that passes without a
        // shooter does not fail over a name when it gets one.
        const bool plain = !name.empty() && name.size() <= 64 &&
                           name.find_first_not_of(kShotNameChars) == std::string::npos;
        if (!plain) throw Failure{"a screenshot's name is 1 to 64 letters, digits, '-' and '_'", 2};
        if (!shoot) {
            // Keeps the frame count alike with and without pictures, so that taking them does not
            // shift the timing of later steps.
            Frames(1);
            return;
        }
        std::string error;
        if (!shoot(name, error)) throw Failure{"the screenshot was not written: " + error};
    }
    void ClockForward(const Words& t) {
        const double s = NumberAtMost(t[1], kMaxClockSeconds, "S");
        // The system clock stays in place until the first such step. Later ones add to the same
        // offset: two steps of 3600 put the game two hours ahead. No frame runs here, so the game
        // can react only in the steps that follow.
        if (!clock_) {
            clock_ = std::make_shared<OffsetClock>();
            rig::Clock::Set(clock_);
        }
        clock_->offset += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(s));
    }
    void TimeScale(const Words& t) {
        // The factor stays in force for the following steps. 0 is accepted and stops game time,
        // after which a "seconds" step above 0 fails.
        world.SetTimeScale(float(NumberAtMost(t[1], kMaxTimeScale, "the factor")));
    }
    void User(const Words& t) {
        // A saved player record to start from: a JSON object in a file beside the script.
        std::filesystem::path file = baseDir / t[1];
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            throw Failure{"no file \"" + t[1] + "\"", 2};
        if (std::filesystem::file_size(file, ec) > kMaxScriptBytes || ec)
            throw Failure{fmt::format("\"{}\" is larger than {} bytes", t[1], kMaxScriptBytes), 2};
        std::ifstream f(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // With exceptions turned off, malformed JSON gives a discarded value, which is not an
        // object and so fails the next check together with arrays and plain values.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_object()) throw Failure{"\"" + t[1] + "\" is not a JSON object", 2};
        // Stored as compact JSON rather than as the file's own text, so spacing and line breaks
        // are lost. The key is the one "expect user" reads.
        if (!PlayerPrefs::SetString("User", doc.dump()))
            throw Failure{"the player record could not be stored"};
    }
    void ExpectExists(const Words& t) {
        if (!FindPath(t[2])) throw Failure{"no object at \"" + t[2] + "\""};
    }
    void ExpectMissing(const Words& t) {
        if (FindPath(t[2])) throw Failure{"\"" + t[2] + "\" exists"};
    }
    void ExpectActive(const Words& t) {
        if (!Need(t[2])->activeInHierarchy()) throw Failure{"\"" + t[2] + "\" is not active"};
    }
    void ExpectInactive(const Words& t) {
        // A missing object fails in Need, so this is not met by absence; an object switched off
        // through a parent does count as inactive.
        if (Need(t[2])->activeInHierarchy()) throw Failure{"\"" + t[2] + "\" is active"};
    }
    void ExpectText(const Words& t) {
        if (t[3] != "==" && t[3] != "contains") throw Failure{"use == or contains", 2};
        Compare("the text of \"" + t[2] + "\"", TextOf(t[2]), t[3], t[4]);
    }
    void ExpectPref(const std::string& key, const std::string& op, const std::string& expected) {
        if (op != "contains") throw Failure{"use contains", 2};
        // Called before the lookup so that saves the game still holds back can reach the
        // preferences first; without it the step could compare an older value.
        if (beforeReadingPreferences) beforeReadingPreferences();
        if (!PlayerPrefs::HasKey(key)) throw Failure{"no preference \"" + key + "\""};
        std::string value = PlayerPrefs::GetString(key);
        // When there is no string to show, the preference is read as an integer and compared by
        // its digits. The comparison is "contains", so an expected 1 also matches 21.
        if (value.empty()) value = std::to_string(PlayerPrefs::GetInt(key));
        Compare("the preference \"" + key + "\"", value, op, expected);
    }
    void ExpectPrefOf(const Words& t) { ExpectPref(t[2], t[3], t[4]); }
    void ExpectUser(const Words& t) { ExpectPref("User", t[2], t[3]); }
    void ExpectLog(const Words& t) {
        if (t[2] != "contains") throw Failure{"use contains", 2};
        if (!LogHas(t[3])) throw Failure{"no log line contains \"" + t[3] + "\""};
    }
    void ExpectScene(const Words& t) {
        if (world.activeScene().name != t[2])
            throw Failure{"the active scene is \"" + world.activeScene().name + "\""};
    }
};

namespace {

// One kind of step: its name (an expectation is named "expect <what>"), how many words
// its line has, counting the name, and what it does.
struct Step {
    const char* name;
    // For an expectation both words of the name count: "expect text" has 5, made up of the two,
    // the path, the operator and the text.
    std::size_t minWords, maxWords;
    const char* usage;
    void (ScenarioRunner::Impl::*run)(const Words&);
};

using I = ScenarioRunner::Impl;
// Handlers index their words without checking, so these counts are what keeps them in range: a
// handler that reads t[4] needs a minimum of 5. An optional word is one the handler tests for with
// t.size().
constexpr Step kSteps[] = {
    {"load", 2, 2, "load <scene name or index>", &I::Load},
    {"tap", 2, 2, "tap <path or x,y>", &I::Tap},
    {"longpress", 2, 3, "longpress <path or x,y> [seconds]", &I::LongPress},
    {"drag", 3, 3, "drag <from path or x,y> <to path or x,y>", &I::Drag},
    {"press", 2, 2, "press <path or x,y>", &I::Press},
    {"move", 2, 2, "move <path or x,y>", &I::Move},
    {"release", 1, 1, "release", &I::Release},
    {"type", 3, 3, "type <path> \"text\"", &I::Type},
    {"clear", 2, 2, "clear <path>", &I::Clear},
    {"open", 2, 3, "open <template> [under path]", &I::Open},
    {"pref", 3, 3, "pref <key> <file beside the script>", &I::Pref},
    {"setting", 3, 3, "setting <name> \"value\"", &I::Setting},
    {"push", 2, 9, "push KEY=VALUE...", &I::Push},
    {"escape", 1, 1, "escape", &I::Escape},
    {"user", 2, 2, "user <file of a saved player record>", &I::User},
    {"frames", 2, 2, "frames <N>", &I::RunFrames},
    {"seconds", 2, 2, "seconds <S>", &I::Seconds},
    {"timescale", 2, 2, "timescale <factor>", &I::TimeScale},
    {"clock", 2, 2, "clock <seconds forward>", &I::ClockForward},
    {"screenshot", 2, 2, "screenshot <name>", &I::Screenshot},
    {"expect exists", 3, 3, "expect exists|missing|active|inactive <path>", &I::ExpectExists},
    {"expect missing", 3, 3, "expect exists|missing|active|inactive <path>", &I::ExpectMissing},
    {"expect active", 3, 3, "expect exists|missing|active|inactive <path>", &I::ExpectActive},
    {"expect inactive", 3, 3, "expect exists|missing|active|inactive <path>", &I::ExpectInactive},
    {"expect text", 5, 5, "expect text <path> ==|contains \"text\"", &I::ExpectText},
    {"expect pref", 5, 5, "expect pref <key> contains \"text\"", &I::ExpectPrefOf},
    {"expect user", 4, 4, "expect user contains \"text\"", &I::ExpectUser},
    {"expect log", 4, 4, "expect log contains \"text\"", &I::ExpectLog},
    {"expect scene", 3, 3, "expect scene <name>", &I::ExpectScene},
};

// Expects at least one word, which Run ensures by skipping empty lines. The result refers to an
// entry of the constant table, so it stays valid after the call.
const Step& FindStep(const Words& t) {
    const bool expectation = t[0] == "expect";
    if (expectation && t.size() < 2) throw Failure{"expect what?", 2};
    const std::string name = expectation ? "expect " + t[1] : t[0];
    for (const Step& s : kSteps)
        if (name == s.name) return s;
    if (expectation) throw Failure{"unknown expectation \"" + t[1] + "\"", 2};
    throw Failure{"unknown step \"" + t[0] + "\"", 2};
}

}  // namespace

void ScenarioRunner::Impl::Run(const Words& t) {
    const Step& step = FindStep(t);
    if (t.size() < step.minWords || t.size() > step.maxWords)
        throw Failure{std::string("expected: ") + step.usage, 2};
    (this->*step.run)(t);
}

ScenarioRunner::ScenarioRunner(World& world) : impl_(std::make_unique<Impl>(world, 1.0f / 60.0f)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ScenarioRunner::~ScenarioRunner() = default;

ScenarioResult ScenarioRunner::RunFile(const std::string& path) {
    // A refused file gets exit code 2 and a message without a line number, since no step has run.
    auto refuse = [&path](const std::string& why) {
        ScenarioResult r;
        r.ok = false;
        r.exitCode = 2;
        r.message = path + ": " + why;
        return r;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return refuse("cannot be read (not a file)");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot be read");
    if (size > kMaxScriptBytes)
        return refuse(fmt::format("is larger than {} bytes", kMaxScriptBytes));
    std::ifstream f(path, std::ios::binary);
    if (!f) return refuse("cannot be read");
    impl_->baseDir = std::filesystem::path(path).parent_path();
    // Read no more than the bound even if the file grows meanwhile.
    std::string text(kMaxScriptBytes + 1, '\0');
    f.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(f.gcount()));
    if (text.size() > kMaxScriptBytes)
        return refuse(fmt::format("is larger than {} bytes", kMaxScriptBytes));
    impl_->dir = std::filesystem::path(path).parent_path().string();
    if (impl_->dir.empty()) impl_->dir = ".";
    return Run(text, path);
}

void ScenarioRunner::SetShooter(Shooter shooter) {
    impl_->shoot = std::move(shooter);
}

ScenarioResult ScenarioRunner::Run(const std::string& script, const std::string& name) {
    // The runner's public settings are copied at the start of each run, so they may be set at any
    // time before it. Zero, negative, infinite and NaN durations fall back to a sixtieth of a
    // second.
    impl_->dt = frameSeconds > 0 && std::isfinite(frameSeconds) ? frameSeconds : 1.0f / 60.0f;
    impl_->beforeReadingPreferences = beforeReadingPreferences;
    ScenarioResult result;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a Windows line ending, which would otherwise
        // become part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        auto tokens = Tokenize(line, error);
        try {
            // Thrown inside the try so that a bad quote is reported with its line like any failed
            // step. It comes before the empty check because a failed split also returns no words.
            if (!error.empty()) throw Failure{error, 2};
            if (tokens.empty()) continue;
            impl_->Run(tokens);
            ++result.steps;
        } catch (const Failure& f) {
            result.ok = false;
            result.line = number;
            result.exitCode = f.exitCode;
            // The message reads like "a.txt:3: tap Menu: no object at "Menu"": script, line
            // number, the line itself and the reason. The run ends here and later lines are not
            // played.
            result.message = fmt::format("{}:{}: {}: {}", name, number, line, f.message);
            return result;
        } catch (const std::exception& e) {
            result.ok = false;
            result.line = number;
            result.exitCode = 1;
            result.message = fmt::format("{}:{}: {}: {}", name, number, line, e.what());
            return result;
        }
    }
    // A script of blank lines and comments alone counts as a failure, so that an empty file is not
    // mistaken for a passed scenario.
    if (result.steps == 0) {
        result.ok = false;
        result.exitCode = 2;
        result.message = name + ": has no steps";
    }
    return result;
}

}  // namespace rig
