/*
 * Collects pointer, mouse, wheel, key and text events and turns them into per-frame state that
 * game code polls. The Feed functions only append to a queue under a mutex; BeginFrame takes the
 * whole queue and replays it in order onto the shared state, which the queries read without a
 * lock. Each frame therefore needs BeginFrame, then the queries, then EndFrame, on one thread.
 */
#include "engine/Input.h"
#include "engine/ProcessState.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace rig {
namespace {

struct PointerState {
    glm::vec2 pos{0.0f};
    // Position at the start of the frame, or where a new press landed; pos minus prev is the
    // frame's delta.
    glm::vec2 prev{0.0f};
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
    bool moved = false;
};

struct Ev {
    enum K { Down, Move, Up, Button, Scroll, Key, Text, MouseMove } kind;
    int id = 0;
    glm::vec2 pos{0.0f};
    bool flag = false;
    int key = 0;
    std::string text;
};

struct State {
    std::mutex m;
    std::vector<Ev> queue;
    std::map<int, PointerState> pointers;  // touches; 0 doubles as mouse left
    PointerState mouse[3];
    glm::vec2 mousePos{0.0f};
    glm::vec2 scroll{0.0f};
    std::set<int> keysHeld, keysDown, keysUp;
    std::string text;
};

State& S() {
    static State s;
    return s;
}

void Push(Ev e) {
    std::lock_guard lock(S().m);
    S().queue.push_back(std::move(e));
}

}  // namespace

int Input::touchCount() {
    int n = 0;
    for (auto& [id, p] : S().pointers)
        if (p.held || p.up) ++n;
    return n;
}

// The index counts entries that pass the same held-or-up test as touchCount, in ascending finger
// id, so it is not the id itself: with fingers 0 and 2 down, index 1 gives finger 2. An index out
// of range gives a default Touch.
Touch Input::GetTouch(int index) {
    int i = 0;
    for (auto& [id, p] : S().pointers) {
        if (!(p.held || p.up)) continue;
        if (i++ == index) {
            Touch t;
            t.fingerId = id;
            t.position = p.pos;
            t.deltaPosition = p.pos - p.prev;
            t.phase = p.down    ? TouchPhase::Began
                      : p.up    ? TouchPhase::Ended
                      : p.moved ? TouchPhase::Moved
                                : TouchPhase::Stationary;
            return t;
        }
    }
    return Touch{};
}

glm::vec2 Input::mousePosition() {
    return S().mousePos;
}
glm::vec2 Input::mouseScrollDelta() {
    return S().scroll;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && S().mouse[b].held;
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mouse[b].down;
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouse[b].up;
}
bool Input::GetKey(KeyCode k) {
    return S().keysHeld.count(int(k)) > 0;
}
bool Input::GetKeyDown(KeyCode k) {
    return S().keysDown.count(int(k)) > 0;
}
bool Input::GetKeyUp(KeyCode k) {
    return S().keysUp.count(int(k)) > 0;
}
bool Input::anyKeyDown() {
    return !S().keysDown.empty() || S().mouse[0].down;
}
// The reference points at the live buffer, which EndFrame clears, so copy the text to keep it
// longer.
const std::string& Input::inputString() {
    return S().text;
}

void Input::FeedPointerDown(int id, glm::vec2 p) {
    Push({Ev::Down, id, p, true, 0, {}});
}
void Input::FeedPointerMove(int id, glm::vec2 p) {
    Push({Ev::Move, id, p, false, 0, {}});
}
void Input::FeedPointerUp(int id, glm::vec2 p) {
    Push({Ev::Up, id, p, false, 0, {}});
}
void Input::FeedMouseMove(glm::vec2 p) {
    Push({Ev::MouseMove, 0, p, false, 0, {}});
}
void Input::FeedMouseButton(int button, bool down, glm::vec2 p) {
    // The left button travels as pointer 0, so it shows up as a touch too.
    if (button == 0) {
        Push({down ? Ev::Down : Ev::Up, 0, p, down, 0, {}});
    } else {
        Push({Ev::Button, button, p, down, 0, {}});
    }
}
void Input::FeedScroll(glm::vec2 d) {
    Push({Ev::Scroll, 0, d, false, 0, {}});
}
void Input::FeedKey(KeyCode k, bool down) {
    Push({Ev::Key, 0, {}, down, int(k), {}});
}
void Input::FeedText(const std::string& t) {
    Push({Ev::Text, 0, {}, false, 0, t});
}

void Input::BeginFrame() {
    State& s = S();
    std::vector<Ev> q;
    {
        std::lock_guard lock(s.m);
        // Swapping keeps the lock short; events fed from here on wait for the next BeginFrame.
        q.swap(s.queue);
    }
    // Done before the replay so that several moves in one frame add up: from (10,10) through
    // (12,10) to (15,10) the delta is (5,0).
    for (auto& [id, p] : s.pointers) p.prev = p.pos;
    for (auto& e : q) {
        switch (e.kind) {
            case Ev::Down: {
                auto& p = s.pointers[e.id];
                // A new press starts with no delta instead of a jump from an older position; a
                // repeated Down while held keeps the frame's starting point.
                p.prev = p.held ? p.prev : e.pos;
                p.pos = e.pos;
                p.held = true;
                p.down = true;
                if (e.id == 0) {
                    s.mousePos = e.pos;
                    s.mouse[0].held = true;
                    s.mouse[0].down = true;
                }
                break;
            }
            case Ev::Move: {
                auto& p = s.pointers[e.id];
                p.pos = e.pos;
                p.moved = true;
                if (e.id == 0) s.mousePos = e.pos;
                break;
            }
            case Ev::Up: {
                auto& p = s.pointers[e.id];
                p.pos = e.pos;
                p.held = false;
                p.up = true;
                if (e.id == 0) {
                    s.mousePos = e.pos;
                    s.mouse[0].held = false;
                    s.mouse[0].up = true;
                }
                break;
            }
            case Ev::MouseMove:
                s.mousePos = e.pos;
                // The count check comes first because operator[] would create a pointer; hovering
                // with no button held changes only mousePos.
                if (s.pointers.count(0) && s.pointers[0].held) {
                    s.pointers[0].pos = e.pos;
                    s.pointers[0].moved = true;
                }
                break;
            case Ev::Button:
                // Bounds the index into mouse; 0 is excluded since the left button arrives as Down
                // and Up.
                if (e.id > 0 && e.id < 3) {
                    s.mouse[e.id].held = e.flag;
                    (e.flag ? s.mouse[e.id].down : s.mouse[e.id].up) = true;
                }
                s.mousePos = e.pos;
                break;
            case Ev::Scroll:
                s.scroll += e.pos;
                break;
            case Ev::Key:
                if (e.flag) {
                    // A repeated press of a key already held, as key repeat sends, does not count
                    // as a new GetKeyDown.
                    if (!s.keysHeld.count(e.key)) s.keysDown.insert(e.key);
                    s.keysHeld.insert(e.key);
                } else {
                    s.keysHeld.erase(e.key);
                    s.keysUp.insert(e.key);
                }
                break;
            case Ev::Text:
                s.text += e.text;
                break;
        }
    }
}

void Input::EndFrame() {
    State& s = S();
    // Released pointers are erased only now, so the queries can still see them during the frame;
    // held ones stay with their one-frame flags cleared.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        it->second.down = it->second.up = it->second.moved = false;
        if (!it->second.held)
            it = s.pointers.erase(it);
        else
            ++it;
    }
    for (auto& m : s.mouse) m.down = m.up = false;
    s.keysDown.clear();
    s.keysUp.clear();
    s.scroll = {0, 0};
    s.text.clear();
}

// Drops queued events too, which the next BeginFrame would otherwise apply to the cleared state.
void Input::Reset() {
    State& s = S();
    std::lock_guard lock(s.m);
    s.queue.clear();
    s.pointers.clear();
    for (auto& m : s.mouse) m = PointerState{};
    s.mousePos = {0, 0};
    s.scroll = {0, 0};
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
}

namespace {
const bool kReset = ProcessState::OnReset("Input", &Input::Reset);
}  // namespace

}  // namespace rig
