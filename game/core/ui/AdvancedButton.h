#pragma once
// Tells a click from a long click (press and hold without moving) on a button. A press
// starts a hold timer of longClickDelay milliseconds: when it fires with the pointer
// where it went down, the long click happens while the button is still held and the
// release does nothing. Otherwise the release decides by the time held on the local
// clock. A pointer that moved gives neither. While the tutorial runs a long click acts
// as a plain click.

#include "engine/Clock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/core/time/TimeService.h"

class AdvancedButton : public rig::MonoBehaviour,
                       public rig::IPointerDownHandler,
                       public rig::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "AdvancedButton";
    rig::WallTime clickDownTime{};
    bool onUpSkip = false;
    glm::vec2 onDownPosition{0.0f};
    float longClickDelay = 40;  // milliseconds
    rig::UIEvent<> onClick;
    rig::UIEvent<> onLongClick;

    void OnClick(std::function<void()> action) { onClick.AddListener(std::move(action)); }
    void OnLongClick(std::function<void()> action) { onLongClick.AddListener(std::move(action)); }

    void Start() override;
    void OnPointerDown(rig::PointerEventData& e) override;
    void OnPointerUp(rig::PointerEventData& e) override;
    template <class V>
    void Fields(V& v) {
        v("longClickDelay", longClickDelay);
        v("onClick", onClick);
        v("onLongClick", onLongClick);
    }

private:
    static bool Same(glm::vec2 a, glm::vec2 b);
    bool Clickable() const;
    void LongClick();
    void Click();
    rig::Ref<rig::Button> button_;
    TimeService::TimerPtr holdTimer_;
};
