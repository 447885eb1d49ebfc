/*
 * Turns touches and the mouse into pointer events on UI objects, once per frame in the early
 * update, and rebuilds pending layouts before rendering. Hit testing walks the canvases' drawing
 * order backwards, so the first hit is the topmost graphic. Each pointer id has its own state,
 * which Process drives through Press, Move and Release; these refill the event data first and then
 * call the handlers. Handlers may destroy objects, so state is held in handles and read again
 * after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace rig {
namespace {
Ref<EventSystem> g_current;
// The world g_current belongs to. current() compares it with the present world, so an event system
// from another world is not returned.
World* g_currentWorld = nullptr;

struct Drawn {
    Graphic* graphic;
    int order;
    int depth;
};

void Collect(GameObject* go, int order, int& depth, std::vector<Drawn>& out) {
    if (!go->activeInHierarchy()) return;
    // order is passed by value, so an overriding canvas changes it for itself and its descendants
    // but not for its siblings. depth is shared by reference and keeps counting through the whole
    // tree.
    if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting)
        order = c->sortingOrder;
    for (auto* g : go->GetComponents<Graphic>()) {
        // Counted even for a disabled graphic, so toggling one does not renumber those after it.
        ++depth;
        if (g->enabled()) out.push_back({g, order, depth});
    }
    for (Transform* t : go->transform()->ChildrenView())
        if (t->alive()) Collect(t->gameObject(), order, depth, out);
}

// Every enabled graphic of the screen canvases, back to front.
std::vector<Drawn> DrawList() {
    std::vector<Drawn> out;
    World& w = World::Current();
    // The root canvases in scene order: each object's first canvas, when it has no canvas
    // above it.
    std::vector<Canvas*> roots;
    w.ForEachEnabled<Canvas>([&](Canvas* c) {
        if (c->renderMode != RenderMode::WorldSpace &&
            c->gameObject()->GetComponent<Canvas>() == c && c->isRootCanvas())
            roots.push_back(c);
    });
    std::sort(roots.begin(), roots.end(),
              [&w](const Canvas* a, const Canvas* b) { return w.HierarchyBefore(a, b); });
    for (Canvas* c : roots) {
        int depth = 0;
        Collect(c->gameObject(), c->sortingOrder, depth, out);
    }
    // Order outranks depth: a nested canvas overriding to 30000 comes after all graphics of order
    // 0, however early it sits in the tree.
    std::stable_sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth < b.depth;
    });
    return out;
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (auto& d : DrawList()) out.push_back(d.graphic);
    return out;
}

EventSystem* EventSystem::current() {
    if (g_currentWorld != World::CurrentOrNull()) return nullptr;
    return g_current.get();
}

EventSystem* EventSystem::Ensure() {
    if (EventSystem* es = current()) return es;
    // Kept across scene loads, so that canvases kept across loads stay usable.
    GameObject* go = GameObject::Create("EventSystem");
    Object::DontDestroyOnLoad(go);
    return go->AddComponent<EventSystem>();
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 p) {
    std::vector<RaycastResult> out;
    auto list = DrawList();
    // Back to front reversed, so callers can take front() as the topmost hit. Graphics that fail a
    // test are passed over, and those beneath them can still be hit.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = it->graphic;
        GameObject* go = g->gameObject();
        if (!g->raycastTarget || !g->HitTest(p) || !CanvasGroup::EffectiveBlocksRaycasts(go))
            continue;
        out.push_back({go, g, go->name(), go->tag(), it->order, it->depth});
    }
    return out;
}

void EventSystem::Awake() {
    // The first one awake becomes current. A later one still registers its two systems below, but
    // their callbacks do nothing while another is current.
    if (!current()) {
        g_current = Ref<EventSystem>(this);
        g_currentWorld = &World::Current();
    }
    earlyId_ = World::Current().AddSystem(FramePhase::EarlyUpdate, [r = Ref<EventSystem>(this)] {
        if (EventSystem* es = r.get(); es && es == current() && es->isActiveAndEnabled())
            es->Process();
    });
    // Unlike input processing, this does not ask whether the component is enabled, so layouts are
    // still rebuilt while the event system is switched off.
    layoutId_ = World::Current().AddSystem(FramePhase::PreRender, [r = Ref<EventSystem>(this)] {
        if (r.get() && r.get() == current()) LayoutRebuilder::RebuildPending();
    });
}

void EventSystem::OnDestroy() {
    if (World* w = World::CurrentOrNull()) {
        w->RemoveSystem(earlyId_);
        w->RemoveSystem(layoutId_);
    }
    // Only the current one clears the globals; destroying a spare must not unseat it.
    if (g_current.get() == this) {
        g_current.reset();
        g_currentWorld = nullptr;
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& s : pointers_)
        if (s.id == pointerId) return s.over;
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    Ref<GameObject> next(go);
    // Stored before either handler runs, so a handler that asks for the selection gets the new
    // one. The handle next guards against OnDeselect destroying the object about to be selected.
    selected_ = next;
    if (old) ExecuteEvent<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (GameObject* g = next.get())
        ExecuteEvent<ISelectHandler>(g, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::PointerState& EventSystem::StateOf(int id) {
    for (auto& s : pointers_)
        if (s.id == id) return s;
    pointers_.push_back({});
    pointers_.back().id = id;
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

void EventSystem::Fill(PointerState& s, glm::vec2 pos, const std::vector<RaycastResult>& hits) {
    // Must precede the position update: moving from x = 100 to 103 gives a delta of 3.
    s.data.delta = pos - s.data.position;
    s.data.position = pos;
    s.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // The event data holds plain pointers, so they are refreshed from the handles on each fill,
    // before handlers can read them.
    s.data.pointerPress = s.press.get();
    s.data.rawPointerPress = s.rawPress.get();
    s.data.pointerDrag = s.drag.get();
    s.data.pointerEnter = s.enter.get();
    s.data.used = false;
    s.over = !hits.empty();
}

void EventSystem::Hover(PointerState& s, const std::vector<RaycastResult>& hits) {
    GameObject* now = hits.empty() ? nullptr : hits.front().gameObject;
    GameObject* old = s.enter.get();
    if (now == old) return;
    // Exit the old chain up to the common ancestor, enter the new one.
    // Handles, since a handler may destroy objects of either chain.
    std::vector<Ref<GameObject>> oldChain, newChain;
    for (Transform* t = old ? old->transform() : nullptr; t; t = t->parent())
        oldChain.emplace_back(t->gameObject());
    for (Transform* t = now ? now->transform() : nullptr; t; t = t->parent())
        newChain.emplace_back(t->gameObject());
    s.enter = Ref<GameObject>(now);
    s.data.pointerEnter = now;
    // Moving from button A to button B under one panel exits A and enters B only; the panel is in
    // both chains and hears nothing. Both loops run from the child upward.
    for (auto& g : oldChain)
        if (std::find(newChain.begin(), newChain.end(), g) == newChain.end())
            ExecuteEvent<IPointerExitHandler>(
                g.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    for (auto& g : newChain)
        if (std::find(oldChain.begin(), oldChain.end(), g) == oldChain.end())
            ExecuteEvent<IPointerEnterHandler>(
                g.get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
}

void EventSystem::Press(PointerState& s, glm::vec2 pos) {
    auto hits = RaycastAll(pos);
    Fill(s, pos, hits);
    // Fill measured from wherever this pointer was last seen, which for a new touch may be far
    // away, so the jump is dropped.
    s.data.delta = glm::vec2(0.0f);
    Hover(s, hits);
    GameObject* cur = hits.empty() ? nullptr : hits.front().gameObject;
    s.pressed = true;
    s.data.pressPosition = pos;
    s.data.pointerPressRaycast = s.data.pointerCurrentRaycast;
    s.data.eligibleForClick = true;
    s.data.dragging = false;
    s.data.useDragThreshold = true;
    s.rawPress = Ref<GameObject>(cur);
    // A click handler is used only when no pointer-down handler is found. Release sends the
    // pointer-up to whichever was chosen.
    GameObject* press = FindEventHandler<IPointerDownHandler>(cur);
    if (!press) press = FindEventHandler<IPointerClickHandler>(cur);
    s.press = Ref<GameObject>(press);
    s.drag = Ref<GameObject>(FindEventHandler<IDragHandler>(cur));
    s.data.pointerPress = press;
    s.data.rawPointerPress = cur;
    s.data.pointerDrag = s.drag.get();
    // Also runs with null, so pressing empty space clears the selection.
    SetSelectedGameObject(press);
    press = s.press.get();  // null if the selection change took it away
    if (press)
        ExecuteEvent<IPointerDownHandler>(press,
                                          [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
    if (GameObject* d = s.drag.get())
        ExecuteEvent<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(s.data); });
}

void EventSystem::Move(PointerState& s, glm::vec2 pos) {
    auto hits = RaycastAll(pos);
    Fill(s, pos, hits);
    // Hover changes only while the pointer is up. During a press the entered object stays as it
    // was.
    if (!s.pressed) {
        Hover(s, hits);
        return;
    }
    GameObject* drag = s.drag.get();
    // Without a drag handler the press stays eligible for a click however far the pointer travels;
    // Release then checks what lies under it.
    if (!drag) return;
    if (!s.data.dragging) {
        glm::vec2 d = pos - s.data.pressPosition;
        float t = float(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag starts. OnInitializePotentialDrag runs earlier and
        // can clear useDragThreshold to start at once.
        if (s.data.useDragThreshold && d.x * d.x + d.y * d.y < t * t) return;
        s.data.dragging = true;
        ExecuteEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
        // Dragging takes over from a different pressed object, such as a button inside a scrolling
        // area: it gets its pointer-up now and is forgotten, so Release sends it neither a second
        // one nor a click.
        if (GameObject* press = s.press.get(); press && press != drag) {
            ExecuteEvent<IPointerUpHandler>(press,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
            s.press.reset();
            s.data.pointerPress = nullptr;
        }
        // Needed as well as the reset above, for an object that handles both the press and the
        // drag.
        s.data.eligibleForClick = false;
    }
    // The handle is read again because OnBeginDrag or OnPointerUp may have destroyed the target. A
    // still pointer sends no OnDrag.
    if (s.data.dragging && (s.data.delta.x != 0 || s.data.delta.y != 0))
        if (GameObject* d = s.drag.get())
            ExecuteEvent<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(s.data); });
}

void EventSystem::Release(PointerState& s, glm::vec2 pos) {
    auto hits = RaycastAll(pos);
    Fill(s, pos, hits);
    GameObject* cur = hits.empty() ? nullptr : hits.front().gameObject;
    Ref<GameObject> press = s.press;
    // Decided before the release handlers run: they may change or destroy the tree.
    bool click = press && press.get() == FindEventHandler<IPointerClickHandler>(cur) &&
                 s.data.eligibleForClick;
    if (press)
        ExecuteEvent<IPointerUpHandler>(press.get(),
                                        [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    // press is tested again since OnPointerUp may have destroyed it. The order is up, click, end
    // of drag.
    if (click && press) {
        ++s.data.clickCount;
        ExecuteEvent<IPointerClickHandler>(
            press.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
    if (GameObject* d = s.drag.get(); d && s.data.dragging)
        ExecuteEvent<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    // Cleared only after the handlers, which still see the press and drag objects in the event
    // data.
    s.pressed = false;
    s.data.dragging = false;
    s.data.eligibleForClick = false;
    s.press.reset();
    s.rawPress.reset();
    s.drag.reset();
    s.data.pointerPress = s.data.rawPointerPress = s.data.pointerDrag = nullptr;
    // Id 0 is shared with the mouse, which stays over its object after a release, so its hover is
    // kept.
    if (s.id != 0) {
        // A finger that lifted is no longer over anything.
        Hover(s, {});
    }
}

void EventSystem::Process() {
    int n = Input::touchCount();
    bool pointer0 = false;
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == 0) pointer0 = true;
        PointerState& s = StateOf(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                // A new touch under an id still held down ends the old press first, so each press
                // gets its release.
                if (s.pressed) Release(s, t.position);
                Press(s, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A touch first seen in mid-motion, with no Began handled, is treated as a press.
                if (!s.pressed)
                    Press(s, t.position);
                else
                    Move(s, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (s.pressed) {
                    // Delivers the final stretch of motion as a drag before the release ends it.
                    Move(s, t.position);
                    Release(s, t.position);
                }
                break;
        }
    }
    // With no touch of id 0 this frame, pointer 0 follows the mouse and only hovers.
    if (!pointer0) {
        PointerState& s = StateOf(0);
        // A press and release inside one frame leaves no touch behind: end it here.
        if (s.pressed) Release(s, s.data.position);
        Move(s, Input::mousePosition());
    }
    // Fingers that vanished without an Ended or Canceled phase are released at their last
    // position. Id 0 counts as seen because it was dealt with above.
    for (auto& s : pointers_) {
        bool seen = s.id == 0;
        for (int i = 0; i < n && !seen; ++i) seen = Input::GetTouch(i).fingerId == s.id;
        if (!seen && s.pressed) Release(s, s.data.position);
    }
    pointerOverUI_ = StateOf(0).over;
    glm::vec2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        PointerState& s = StateOf(0);
        auto hits = RaycastAll(Input::mousePosition());
        if (GameObject* target = FindEventHandler<IScrollHandler>(
                hits.empty() ? nullptr : hits.front().gameObject)) {
            // A copy, so the wheel amount does not replace the motion delta kept for pointer 0.
            // Only the topmost hit is used to look for a scroll handler.
            PointerEventData e = s.data;
            e.delta = wheel;
            ExecuteEvent<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
        }
    }
}

}  // namespace rig
