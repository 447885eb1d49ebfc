#pragma once
// Component types that scene data may name: each registers a factory and its fields
// (the member function template `Fields(V& v)` calling v("name", member) once per
// member) under the name it states (static constexpr const char* kTypeName). The template and scene
// loaders use it to build objects from assets; animation tracks use it to drive float fields.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TypeName.h"

namespace rig {

class FieldReader;

// Sets the float field `name` of a component.
struct FloatSetter {
    const std::string& name;
    float value;
    bool done = false;
    template <class T>
    void operator()(const char* n, T& member) {
        if constexpr (std::is_same_v<T, float>)
            if (!done && name == n) {
                member = value;
                done = true;
            }
    }
};

// Collects the field names of a component.
struct FieldNameCollector {
    std::vector<std::string> names;
    template <class T>
    void operator()(const char* n, T&) {
        names.emplace_back(n);
    }
};

template <class T>
concept HasFields = requires(T& t, FieldNameCollector& v) {
    t.Fields(v);
};

class ComponentTypes {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<Component*(GameObject*)> add;
        std::function<void(Component*, FieldReader&)> read;
        std::function<bool(Component*, const std::string&, float)> setFloat;
        std::function<bool(Component*)> is;
        std::function<std::vector<std::string>()> fields;
    };

    // Registers T under the name it states.
    template <class T>
    static void Register() {
        Register<T>(StatedTypeName<T>());
    }
    // Registers T under a given name (types made for one test). A name already taken by
    // another type keeps its first type, with an error line.
    template <class T>
    static void Register(const std::string& name) {
        if (!Claim(name, typeid(T))) return;
        Entry e;
        e.name = name;
        e.type = typeid(T);
        e.add = [](GameObject* go) -> Component* { return go->AddComponent<T>(); };
        e.is = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        if constexpr (HasFields<T>) {
            e.read = [](Component* c, FieldReader& r) { ReadFields(*static_cast<T*>(c), r); };
            e.setFloat = [](Component* c, const std::string& f, float v) {
                FloatSetter s{f, v};
                static_cast<T*>(c)->Fields(s);
                return s.done;
            };
            e.fields = [] {
                T probe;
                FieldNameCollector names;
                probe.Fields(names);
                return names.names;
            };
        } else {
            e.read = [](Component*, FieldReader&) {};
            e.setFloat = [](Component*, const std::string&, float) { return false; };
            e.fields = [] { return std::vector<std::string>{}; };
        }
        Types()[name] = std::move(e);
    }

    static const Entry* Find(const std::string& name);
    static std::vector<std::string> Names();

private:
    static bool Claim(const std::string& name, std::type_index type);
    template <class T>
    static void ReadFields(T& c, FieldReader& r);
    static std::map<std::string, Entry>& Types();
};

}  // namespace rig

// The field reader that Register's read function instantiates.
#include "engine/scene/Templates.h"
