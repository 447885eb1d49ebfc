#pragma once
// The events of widgets (a button's click, a toggle's or slider's new value). Listeners
// bound in scene data (persistent calls) run first, then those added by code, all from
// a snapshot taken when the event is raised: a listener removed during the event still
// runs for it. RemoveAllListeners removes the listeners added by code. Copying a widget
// (Instantiate) copies its persistent calls only.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/scene/Methods.h"

namespace rig {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // optional: only that component type
    std::string method;
    nlohmann::ordered_json argument;  // null: pass the event's own value, if any

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("component", component);
        v("method", method);
        v("argument", argument);
    }
};

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent& o) : persistent(o.persistent) {}
    UIEvent& operator=(const UIEvent& o) {
        persistent = o.persistent;
        listeners_.clear();
        return *this;
    }

    int AddListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent.size()); }

    void Invoke(Args... args) const {
        auto calls = persistent;
        auto snapshot = listeners_;
        for (auto& c : calls) {
            GameObject* go = c.target.get();
            if (!go) continue;
            nlohmann::ordered_json arg = c.argument;
            if constexpr (sizeof...(Args) == 1 &&
                          (std::is_arithmetic_v<std::remove_cvref_t<Args>> && ...))
                if (arg.is_null()) arg = nlohmann::ordered_json(args...);
            if constexpr (sizeof...(Args) == 1 &&
                          (std::is_same_v<std::remove_cvref_t<Args>, std::string> && ...))
                if (arg.is_null()) arg = nlohmann::ordered_json(args...);
            Methods::Invoke(go, c.method, arg, c.component);
        }
        for (auto& e : snapshot) e.fn(args...);
    }

    std::vector<PersistentCall> persistent;

    // Re-points persistent targets after a copy.
    void Remap(const CloneMap& map) {
        for (auto& c : persistent) map.Remap(c.target);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

}  // namespace rig
