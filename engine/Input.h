#pragma once
// One input model for mouse and touches. The left mouse button is touch 0; further
// pointers (ids 1..) are extra fingers for two-finger gestures. Events may be fed at
// any time (by the SDL back end, tests or scenarios); they take effect at the start
// of the next frame, and "down"/"up" flags last for that one frame.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace rig {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    LeftArrow = 276,
    RightArrow = 275,
    UpArrow = 273,
    DownArrow = 274,
    LeftShift = 304,
    LeftControl = 306,
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static glm::vec2 mousePosition();
    static glm::vec2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Text typed this frame.
    static const std::string& inputString();

    // Feeding. Pointer 0 is the mouse's left button and the first touch.
    static void FeedPointerDown(int pointerId, glm::vec2 position);
    static void FeedPointerMove(int pointerId, glm::vec2 position);
    static void FeedPointerUp(int pointerId, glm::vec2 position);
    static void FeedMouseMove(glm::vec2 position);
    static void FeedMouseButton(int button, bool down, glm::vec2 position);
    static void FeedScroll(glm::vec2 delta);
    static void FeedKey(KeyCode key, bool down);
    static void FeedText(const std::string& text);

    // Frame hooks (the World calls these) and a full reset (tests).
    static void BeginFrame();
    static void EndFrame();
    static void Reset();
};

}  // namespace rig
