#include "app/scenario/ScenarioRunner.h"

#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <fmt/format.h>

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

namespace rig {
namespace {

// A step failed: the message says why.
struct Failure {
    std::string message;
    int exitCode = 1;
};

std::vector<std::string> Tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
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

std::optional<double> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A root name, then child names: "Canvas/MainMenu/Play". Inactive objects count.
GameObject* FindPath(const std::string& path) {
    std::string first = path, rest;
    if (auto slash = path.find('/'); slash != std::string::npos) {
        first = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (GameObject* root : World::Current().AllRoots()) {
        if (root->name() != first) continue;
        if (rest.empty()) return root;
        if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

}  // namespace

struct ScenarioRunner::Impl {
    World& world;
    float dt;
    int listener = 0;
    std::mutex m;
    std::vector<std::string> logLines;

    explicit Impl(World& w, float frame) : world(w), dt(frame) {
        listener = Debug::AddThreadedListener(
            [this](const std::string& text, const std::string&, LogType) {
                std::lock_guard lock(m);
                logLines.push_back(text);
            });
    }
    ~Impl() { Debug::RemoveThreadedListener(listener); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
    void Seconds(double s) {
        // Whole frames of game time: the frame duration scales with the time scale.
        double start = world.time();
        int guard = 0;
        while (world.time() - start < s - 1e-9) {
            if (world.timeScale() <= 0) throw Failure{"time does not pass: the time scale is 0"};
            world.Tick(dt);
            if (++guard > 10'000'000) throw Failure{"too many frames"};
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
        if (auto comma = where.find(','); comma != std::string::npos) {
            auto x = Number(where.substr(0, comma)), y = Number(where.substr(comma + 1));
            if (x && y) return {float(*x), float(*y)};
        }
        GameObject* go = Need(where);
        if (!go->activeInHierarchy()) throw Failure{"\"" + where + "\" is not active"};
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
            return rt->worldRect().center();
        if (auto* c = go->GetComponent<Collider>()) {
            Camera* cam = Camera::main();
            if (!cam) throw Failure{"no main camera to see \"" + where + "\""};
            glm::vec3 s = cam->WorldToScreenPoint(go->transform()->TransformPoint(c->center()));
            if (s.z <= 0) throw Failure{"\"" + where + "\" is behind the main camera"};
            return {s.x, s.y};
        }
        throw Failure{"\"" + where + "\" has no UI rectangle or collider to touch"};
    }

    std::string TextOf(const std::string& path) {
        GameObject* go = Need(path);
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

    void Run(const std::vector<std::string>& t);
};

namespace {

void Arity(const std::vector<std::string>& t, size_t n, const char* usage) {
    if (t.size() != n) throw Failure{std::string("expected: ") + usage, 2};
}

void Compare(const std::string& what, const std::string& actual, const std::string& op,
             const std::string& expected) {
    bool ok = op == "==" ? actual == expected : actual.find(expected) != std::string::npos;
    if (!ok)
        throw Failure{fmt::format("{} is \"{}\", expected {} \"{}\"", what, actual,
                                  op == "==" ? "equal to" : "to contain", expected)};
}

}  // namespace

void ScenarioRunner::Impl::Run(const std::vector<std::string>& t) {
    const std::string& k = t[0];
    if (k == "load") {
        Arity(t, 2, "load <scene name or index>");
        bool ok;
        if (auto n = Number(t[1]); n && *n == std::floor(*n))
            ok = world.LoadScene(int(*n));
        else
            ok = world.LoadScene(t[1]);
        if (!ok) throw Failure{"scene \"" + t[1] + "\" could not be loaded"};
        Frames(1);
    } else if (k == "tap") {
        Arity(t, 2, "tap <path or x,y>");
        EventSystem::Ensure();
        glm::vec2 p = PointOf(t[1]);
        Input::FeedPointerDown(0, p);
        Frames(1);
        Input::FeedPointerUp(0, p);
        Frames(1);
    } else if (k == "longpress") {
        if (t.size() != 2 && t.size() != 3) Arity(t, 3, "longpress <path or x,y> [seconds]");
        double s = 1.0;
        if (t.size() == 3) {
            auto n = Number(t[2]);
            if (!n || *n < 0) throw Failure{"seconds must be a number of at least 0", 2};
            s = *n;
        }
        EventSystem::Ensure();
        glm::vec2 p = PointOf(t[1]);
        Input::FeedPointerDown(0, p);
        Frames(1);
        double start = world.unscaledTime();
        while (world.unscaledTime() - start < s - 1e-9) Frames(1);
        Input::FeedPointerUp(0, p);
        Frames(1);
    } else if (k == "drag") {
        Arity(t, 3, "drag <from path or x,y> <to path or x,y>");
        EventSystem::Ensure();
        glm::vec2 a = PointOf(t[1]), b = PointOf(t[2]);
        Input::FeedPointerDown(0, a);
        Frames(1);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            Input::FeedPointerMove(0, a + (b - a) * (float(i) / steps));
            Frames(1);
        }
        Input::FeedPointerUp(0, b);
        Frames(1);
    } else if (k == "type") {
        Arity(t, 3, "type <path> \"text\"");
        GameObject* go = Need(t[1]);
        auto* field = go->GetComponent<InputField>();
        if (!field) throw Failure{"\"" + t[1] + "\" has no input field"};
        if (!go->activeInHierarchy()) throw Failure{"\"" + t[1] + "\" is not active"};
        field->ActivateInputField();
        Input::FeedText(t[2]);
        Frames(1);
        if (Ref<InputField> f(field); f) f->DeactivateInputField();
        Frames(1);
    } else if (k == "open") {
        // Shows a template the way a screen of the game would: a copy under PATH (a scene
        // root when none is given), named as the template.
        if (t.size() != 2 && t.size() != 3) Arity(t, 2, "open <template> [under path]");
        GameObject* original = Resources::Load<GameObject>(t[1]);
        if (!original) throw Failure{"no template \"" + t[1] + "\""};
        Transform* parent = t.size() == 3 ? Need(t[2])->transform() : nullptr;
        GameObject* copy = GameObject::Instantiate(original, parent);
        copy->SetName(original->name());
        Frames(1);
    } else if (k == "escape") {
        Arity(t, 1, "escape");
        Input::FeedKey(KeyCode::Escape, true);
        Frames(1);
        Input::FeedKey(KeyCode::Escape, false);
        Frames(1);
    } else if (k == "frames") {
        Arity(t, 2, "frames <N>");
        auto n = Number(t[1]);
        if (!n || *n < 0 || *n != std::floor(*n)) throw Failure{"N must be a whole number", 2};
        Frames(int(*n));
    } else if (k == "seconds") {
        Arity(t, 2, "seconds <S>");
        auto n = Number(t[1]);
        if (!n || *n < 0) throw Failure{"S must be a number of at least 0", 2};
        Seconds(*n);
    } else if (k == "timescale") {
        Arity(t, 2, "timescale <factor>");
        auto n = Number(t[1]);
        if (!n || *n < 0) throw Failure{"the factor must be a number of at least 0", 2};
        world.SetTimeScale(float(*n));
    } else if (k == "expect") {
        if (t.size() < 2) throw Failure{"expect what?", 2};
        const std::string& what = t[1];
        if (what == "exists" || what == "missing" || what == "active" || what == "inactive") {
            Arity(t, 3, "expect exists|missing|active|inactive <path>");
            GameObject* go = FindPath(t[2]);
            if (what == "exists" && !go) throw Failure{"no object at \"" + t[2] + "\""};
            if (what == "missing" && go) throw Failure{"\"" + t[2] + "\" exists"};
            if (what == "active" && !Need(t[2])->activeInHierarchy())
                throw Failure{"\"" + t[2] + "\" is not active"};
            if (what == "inactive" && Need(t[2])->activeInHierarchy())
                throw Failure{"\"" + t[2] + "\" is active"};
        } else if (what == "text") {
            Arity(t, 5, "expect text <path> ==|contains \"text\"");
            if (t[3] != "==" && t[3] != "contains") throw Failure{"use == or contains", 2};
            Compare("the text of \"" + t[2] + "\"", TextOf(t[2]), t[3], t[4]);
        } else if (what == "pref" || what == "user") {
            bool user = what == "user";
            if (user)
                Arity(t, 4, "expect user contains \"text\"");
            else
                Arity(t, 5, "expect pref <key> contains \"text\"");
            const std::string key = user ? "User" : t[2];
            const std::string& op = t[user ? 2 : 3];
            if (op != "contains") throw Failure{"use contains", 2};
            if (!PlayerPrefs::HasKey(key)) throw Failure{"no preference \"" + key + "\""};
            std::string value = PlayerPrefs::GetString(key);
            if (value.empty()) value = std::to_string(PlayerPrefs::GetInt(key));
            Compare("the preference \"" + key + "\"", value, op, t[user ? 3 : 4]);
        } else if (what == "log") {
            Arity(t, 4, "expect log contains \"text\"");
            if (t[2] != "contains") throw Failure{"use contains", 2};
            if (!LogHas(t[3])) throw Failure{"no log line contains \"" + t[3] + "\""};
        } else if (what == "scene") {
            Arity(t, 3, "expect scene <name>");
            if (world.activeScene().name != t[2])
                throw Failure{"the active scene is \"" + world.activeScene().name + "\""};
        } else {
            throw Failure{"unknown expectation \"" + what + "\"", 2};
        }
    } else {
        throw Failure{"unknown step \"" + k + "\"", 2};
    }
}

ScenarioRunner::ScenarioRunner(World& world) : impl_(new Impl(world, 1.0f / 60.0f)) {}
ScenarioRunner::~ScenarioRunner() {
    delete impl_;
}

ScenarioResult ScenarioRunner::RunFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        ScenarioResult r;
        r.ok = false;
        r.exitCode = 2;
        r.message = path + ": cannot be read";
        return r;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Run(ss.str(), path);
}

ScenarioResult ScenarioRunner::Run(const std::string& script, const std::string& name) {
    impl_->dt = frameSeconds > 0 ? frameSeconds : 1.0f / 60.0f;
    ScenarioResult result;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        auto tokens = Tokenize(line, error);
        try {
            if (!error.empty()) throw Failure{error, 2};
            if (tokens.empty()) continue;
            impl_->Run(tokens);
            ++result.steps;
        } catch (const Failure& f) {
            result.ok = false;
            result.line = number;
            result.exitCode = f.exitCode;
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
    return result;
}

}  // namespace rig
