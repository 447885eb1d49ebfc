#pragma once
// Records owned through a pointer to their base: the common root, the registry of record
// types by name, and the macro that lets one Fields list serve every visitor through the
// base pointer. Include "engine/serial/Serial.h" rather than this header.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace rig::serial {

class Polymorphic;

namespace detail {
class TextSink;
class TreeSink;
template <class Sink>
class Writer;
template <class Tree>
class BasicReader;
class FlatValue;
using Reader = BasicReader<nlohmann::ordered_json>;
using TrialReader = BasicReader<FlatValue>;
class Collector;
class Copier;
class Comparer;
class FiniteChecker;
struct Probe;
// Every visitor kind that reaches a record through its base pointer.
using AnyVisitor = std::variant<Writer<TextSink>*, Writer<TreeSink>*, Reader*, TrialReader*,
                                Collector*, Copier*, Comparer*, FiniteChecker*, Probe*>;

template <class T>
std::shared_ptr<Polymorphic> MakeNew() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return nullptr;
    } else {
        return std::make_shared<T>();
    }
}

template <class T>
void Dispatch(T& self, AnyVisitor visitor);
std::shared_ptr<Polymorphic> ClonePolymorphic(const Polymorphic& source);
template <class T>
std::shared_ptr<Polymorphic> WholeCopy(const T& source);
}  // namespace detail

// The root of every record that is held through a pointer to a base record. Declare the
// overrides with RIG_POLYMORPHIC_RECORD(ClassName) in each class of the tree.
class Polymorphic {
public:
    virtual ~Polymorphic() = default;
    // The class's own short name ("CPU").
    virtual std::string_view TypeName() const = 0;
    // A new, default-constructed record of the same class (none for an abstract class).
    virtual std::shared_ptr<Polymorphic> NewRecord() const = 0;
    // Calls this class's Fields with the given visitor.
    virtual void VisitFields(detail::AnyVisitor visitor) = 0;
    // A copy made by the class's copy constructor when that is a deep copy of every member
    // Fields lists (plain values and records held by value only); none otherwise.
    virtual std::shared_ptr<Polymorphic> WholeCopy() const { return nullptr; }
};

// The game's own record types by name. Only registered names are honoured in "$type".
// Registration happens at start-up; lookups are safe from any thread.
class TypeRegistry {
public:
    template <class T>
    static void Register(std::string_view name) {
        static_assert(std::is_base_of_v<Polymorphic, T>, "only polymorphic records register");
        Add(name, typeid(T), &detail::MakeNew<T>, [] { throw static_cast<T*>(nullptr); });
    }

    // A new record of the registered type; none when the name is unknown or abstract.
    static std::shared_ptr<Polymorphic> Create(std::string_view name);
    static bool Known(std::string_view name);
    // The registered name of a record's actual class.
    static std::optional<std::string> NameOf(const std::type_info& type);
    static std::optional<std::string> NameOf(const Polymorphic& record) {
        return NameOf(typeid(record));
    }

    // True when `name` is registered and its type is Base or derives from it (abstract
    // types included).
    template <class Base>
    static bool IsA(std::string_view name) {
        void (*thrower)() = Thrower(name);
        if (!thrower) return false;
        try {
            thrower();
        } catch (Base*) {
            return true;
        } catch (...) {
            return false;
        }
        return false;
    }

private:
    static void Add(std::string_view name, const std::type_info& type,
                    std::shared_ptr<Polymorphic> (*create)(), void (*thrower)());
    static void (*Thrower(std::string_view name))();
};

}  // namespace rig::serial

// Place in the body of every class of a polymorphic record tree (the root derives from
// rig::serial::Polymorphic). It declares the overrides that call the class's own Fields
// template with each visitor, TypeName() and CloneRecord() (a deep copy). Leaves the access
// at public.
#define RIG_POLYMORPHIC_RECORD(Class)                                                           \
public:                                                                                         \
    std::string_view TypeName() const override {                                                \
        return #Class;                                                                          \
    }                                                                                           \
    std::shared_ptr<::rig::serial::Polymorphic> NewRecord() const override {                    \
        return ::rig::serial::detail::MakeNew<Class>();                                         \
    }                                                                                           \
    void VisitFields(::rig::serial::detail::AnyVisitor rigVisitor) override {                   \
        ::rig::serial::detail::Dispatch(*this, rigVisitor);                                     \
    }                                                                                           \
    std::shared_ptr<::rig::serial::Polymorphic> WholeCopy() const override {                    \
        return ::rig::serial::detail::WholeCopy<Class>(*this);                                  \
    }                                                                                           \
    std::shared_ptr<Class> CloneRecord() const {                                                \
        return std::static_pointer_cast<Class>(::rig::serial::detail::ClonePolymorphic(*this)); \
    }
