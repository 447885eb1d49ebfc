#pragma once
// Methods that scene data may call by name: clip events, button bindings and other
// persistent listeners. A component type registers each callable method once; a call
// names the method (and optionally the component type) and carries at most one
// argument (none, bool, int, float or string).

#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/TypeName.h"

namespace rig {

class GameObject;

class Methods {
public:
    using Fn = std::function<void(Component*, const nlohmann::ordered_json& arg)>;

    // A method of T, under the name T states (static constexpr const char* kTypeName).
    template <class T, class F>
    static void Register(const std::string& method, F fn) {
        Register<T>(StatedTypeName<T>(), method, fn);
    }
    template <class T, class R>
    static void Register(const std::string& typeName, const std::string& method, R (T::*fn)()) {
        Add<T>(typeName, method,
               [fn](Component* c, const nlohmann::ordered_json&) { (static_cast<T*>(c)->*fn)(); });
    }
    template <class T, class R, class A>
    static void Register(const std::string& typeName, const std::string& method, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        Add<T>(typeName, method, [fn](Component* c, const nlohmann::ordered_json& arg) {
            (static_cast<T*>(c)->*fn)(Convert<Arg>(arg));
        });
    }

    // Calls the method on every component of go that has it (only on components of
    // componentType when given). False, with one warning, when none has it.
    static bool Invoke(GameObject* go, const std::string& method,
                       const nlohmann::ordered_json& arg = nullptr,
                       const std::string& componentType = {});
    // Whether some registered type (or the named one) has the method.
    static bool Exists(const std::string& method, const std::string& componentType = {});

private:
    struct Entry {
        std::string typeName;
        std::string method;
        std::function<bool(Component*)> matches;
        Fn fn;
    };
    static std::deque<Entry>& Entries();
    template <class T>
    static void Add(const std::string& typeName, const std::string& method, Fn fn) {
        for (auto& e : Entries())
            if (e.typeName == typeName && e.method == method) return;
        Entries().push_back({typeName, method,
                             [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
                             std::move(fn)});
    }
    template <class Arg>
    static Arg Convert(const nlohmann::ordered_json& j) {
        if constexpr (std::is_same_v<Arg, std::string>) {
            return j.is_string() ? j.get<std::string>() : (j.is_null() ? std::string() : j.dump());
        } else if constexpr (std::is_same_v<Arg, bool>) {
            return j.is_boolean() ? j.get<bool>() : (j.is_number() ? j.get<double>() != 0 : false);
        } else {
            return j.is_number() ? j.get<Arg>() : (j.is_boolean() ? Arg(j.get<bool>()) : Arg{});
        }
    }
};

}  // namespace rig
