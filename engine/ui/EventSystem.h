#pragma once
// Pointer events for the UI. Each frame (before Start and Update) the event system reads
// rig::Input, ray-casts the UI at every pointer and sends press, release, click and drag
// events to the components that implement the handler interfaces below. A handler is
// looked up on the hit object and then on its ancestors, so a drag on a row of a list
// reaches the scroll view above it.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace rig {

class Graphic;
class GameObject;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    std::string name;
    std::string tag;
    int sortingOrder = 0;
    int depth = 0;  // draw order within its canvas (higher is in front)
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;     // the object that took the press
    GameObject* rawPointerPress = nullptr;  // what was hit at the press
    GameObject* pointerDrag = nullptr;      // the object receiving drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;  // cleared by a drag: the release is then no click
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// The first object from go upwards that has an active component implementing H.
template <class H>
GameObject* FindEventHandler(GameObject* go);
// Calls fn on every active handler H of go itself; false when there was none.
template <class H, class F>
bool ExecuteEvent(GameObject* go, F&& fn);

class EventSystem : public Behaviour {
public:
    static constexpr const char* kTypeName = "EventSystem";
    // The event system of the current World, or null.
    static EventSystem* current();
    // Creates one (an object named "EventSystem") when the World has none.
    static EventSystem* Ensure();

    // Every UI element under a screen point, front-most first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint);

    // Whether the pointer (mouse or first touch) was over a UI element at the start of
    // this frame.
    bool IsPointerOverGameObject() const { return pointerOverUI_; }
    bool IsPointerOverGameObject(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Movement in pixels before a press turns into a drag.
    int pixelDragThreshold = 10;

    void Awake() override;
    void OnDestroy() override;

    // One pass over the input (the frame hook calls it).
    void Process();

private:
    struct PointerState {
        int id = 0;
        PointerEventData data;
        bool pressed = false;
        Ref<GameObject> press, rawPress, drag, enter;
        bool over = false;
    };
    PointerState& StateOf(int id);
    void Press(PointerState& s, glm::vec2 pos);
    void Move(PointerState& s, glm::vec2 pos);
    void Release(PointerState& s, glm::vec2 pos);
    void Hover(PointerState& s, const std::vector<RaycastResult>& hits);
    void Fill(PointerState& s, glm::vec2 pos, const std::vector<RaycastResult>& hits);

    std::vector<PointerState> pointers_;
    Ref<GameObject> selected_;
    bool pointerOverUI_ = false;
    int earlyId_ = 0;
    int layoutId_ = 0;
};

}  // namespace rig

#include "engine/GameObject.h"

namespace rig {

template <class H>
GameObject* FindEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (auto& c : g->components()) {
            if (!c || !c->alive() || !dynamic_cast<H*>(c.get())) continue;
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !b->isActiveAndEnabled()) continue;
            return g;
        }
    }
    return nullptr;
}

template <class H, class F>
bool ExecuteEvent(GameObject* go, F&& fn) {
    if (!go || !go->alive()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (c && c->alive() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->isActiveAndEnabled()) continue;
        any = true;
        fn(*dynamic_cast<H*>(c));
    }
    return any;
}

}  // namespace rig
