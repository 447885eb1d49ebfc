#pragma once
// Records and their JSON forms. Every saved, sent or copied record of the game lists its
// members once, in their stored order, in a Fields template:
//
//     struct Statistics {
//         UserLevel usrLvl;                         // a nested record
//         int32_t reputation = 100;
//         float companyGems = 0;
//         std::map<SkillType, int32_t> skills;      // enumeration keys are written by name
//         std::optional<std::string> banReason;     // null when empty
//         std::vector<std::shared_ptr<Item>> items; // polymorphic records, see Polymorphic.h
//
//         template <class V>
//         void Fields(V& v) {
//             v("usrLvl", usrLvl);
//             v("reputation", reputation);
//             v("companyGems", companyGems);
//             v("skills", skills);
//             v("banReason", banReason);
//             v("items", items);
//         }
//     };
//
// That one list drives every operation here:
//   ToText / ToJson     write the record; members in the listed order; floats in the shortest
//                       text that reads back to the same value (a whole float keeps ".0");
//                       enumerations as integers except as dictionary keys (by name when the
//                       enumeration has names, EnumNames.h); empty optionals and pointers
//                       as null; NaN and infinities as the strings "NaN", "Infinity",
//                       "-Infinity"; text that is not valid UTF-8 has its bad bytes replaced.
//   FromText / FromJson read a record: construct, then overlay the members present. A list or
//                       set present replaces the constructed one; a dictionary present has its
//                       entries set over the constructed entries; a nested record is built by
//                       its default constructor, then overlaid; a member of the wrong type
//                       keeps its value and reports one error; undeclared members are ignored;
//                       nothing throws (except in the field-wise form).
//   Form::Classified    as the serializer form, plus "$type" (the registered name) on every
//                       object whose actual class differs from the class its place declares;
//                       reading honours only registered names (TypeRegistry).
//   Form::FieldWise     no dictionaries, no "$type", and every failure throws SerialError.
//   Clone / Equal       deep copy (pointees copied as their own class) and deep comparison,
//                       member by member, for the members that Fields lists.
//   Snapshot            a deep copy with the same written form as the source, made as fast as
//                       copying allows: a record whose listed members are all plain values or
//                       records held by value is copied whole by its copy constructor (its
//                       unlisted members too). For writing elsewhere (another thread).
// A member pointing back into an object that is being written is left out and reported
// (silently with WriteOptions::ignoreLoops). Errors carry the member path ("stats.skills").
//
// Rules for Fields: list every stored member exactly once and unconditionally, in order; a
// derived record first calls its base's Fields. Fields must not change the record (writing
// visits const records through it). Any other visitor with
// `template <class M> void operator()(const char* name, M& member)` may use the same list.
//
// Member types: bool, integers, float, double, std::string, enumerations, std::vector,
// std::set, std::unordered_set, std::map / std::unordered_map / nlohmann::ordered_map with
// string, integer or enumeration keys (an unordered map is written in key order), std::optional,
// std::shared_ptr (of records, polymorphic records or values), nested records, glm vectors
// ({"x":..,"y":..}), and Json itself (an untyped value, kept as it is).
//
// Engine library: includes nothing of the game.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/serial/EnumNames.h"
#include "engine/serial/Polymorphic.h"

namespace rig::serial {

using Json = nlohmann::ordered_json;

// One failure while writing or reading.
struct Error {
    std::string message;  // what failed, ending with " Path '<path>'."
    std::string path;     // "stats.skills", "items[2]", "" for the top level
    std::string trace;    // one "   at <path>" line per level, innermost first
};
using ErrorHandler = std::function<void(const Error&)>;

// Thrown by the field-wise form only.
class SerialError : public std::runtime_error {
public:
    explicit SerialError(Error error)
        : std::runtime_error(error.message), error_(std::move(error)) {}
    const Error& error() const { return error_; }

private:
    Error error_;
};

enum class Form {
    Serializer,  // the plain form
    Classified,  // with "$type" annotations
    FieldWise,   // no dictionaries, no annotations, failures throw
};

struct WriteOptions {
    Form form = Form::Serializer;
    int indent = -1;                 // -1: compact; otherwise spaces per level
    bool ignoreLoops = false;        // leave looping members out without reporting them
    ErrorHandler onError = nullptr;  // called for each failure; the failing member is left out
};

struct ReadOptions {
    Form form = Form::Serializer;
    ErrorHandler onError = nullptr;  // called for each failure; the failing member keeps its value
};

namespace detail {

struct Probe {
    template <class M>
    void operator()(const char*, M&) {}
};

template <class T>
concept Record = requires(T& t, Probe& p) {
    t.Fields(p);
};
template <class T>
concept PolyType = std::is_base_of_v<Polymorphic, T>;

template <class T>
struct IsVectorT : std::false_type {};
template <class T, class A>
struct IsVectorT<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSetT : std::false_type {};
template <class K, class C, class A>
struct IsSetT<std::set<K, C, A>> : std::true_type {};
template <class K, class H, class E, class A>
struct IsSetT<std::unordered_set<K, H, E, A>> : std::true_type {};
template <class T>
struct IsMapT : std::false_type {};
template <class K, class V, class C, class A>
struct IsMapT<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMapT<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class K, class V, class I, class A>
struct IsMapT<nlohmann::ordered_map<K, V, I, A>> : std::true_type {};
template <class T>
struct IsUnorderedMapT : std::false_type {};
template <class K, class V, class H, class E, class A>
struct IsUnorderedMapT<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsOrderedMapT : std::false_type {};
template <class K, class V, class I, class A>
struct IsOrderedMapT<nlohmann::ordered_map<K, V, I, A>> : std::true_type {};
template <class T>
struct IsOptionalT : std::false_type {};
template <class T>
struct IsOptionalT<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtrT : std::false_type {};
template <class T>
struct IsSharedPtrT<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsGlmVecT : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVecT<glm::vec<L, T, Q>> : std::true_type {};

template <class T>
inline constexpr bool kIsMap = IsMapT<T>::value;
template <class T>
inline constexpr bool kIsList = IsVectorT<T>::value || IsSetT<T>::value;

template <class>
inline constexpr bool kAlwaysFalse = false;

// Values that a plain assignment copies deeply.
template <class T>
struct IsPlainT : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                     std::is_same_v<T, std::string> || std::is_same_v<T, Json> ||
                                     IsGlmVecT<T>::value> {};
template <class T>
struct IsPlainT<std::optional<T>> : IsPlainT<T> {};
template <class T, class A>
struct IsPlainT<std::vector<T, A>> : IsPlainT<T> {};
template <class K, class C, class A>
struct IsPlainT<std::set<K, C, A>> : std::true_type {};
template <class K, class H, class E, class A>
struct IsPlainT<std::unordered_set<K, H, E, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsPlainT<std::map<K, V, C, A>> : IsPlainT<V> {};
template <class K, class V, class H, class E, class A>
struct IsPlainT<std::unordered_map<K, V, H, E, A>> : IsPlainT<V> {};
template <class K, class V, class I, class A>
struct IsPlainT<nlohmann::ordered_map<K, V, I, A>> : IsPlainT<V> {};

// ---- helpers defined in Serial.cpp ----
std::string Demangle(const char* mangled);
double FloatToDouble(float value);  // the double of the float's shortest text
void AppendDouble(std::string& out, double value);
void AppendQuoted(std::string& out, std::string_view text);
bool IsValidUtf8(std::string_view text);
std::string Utf8Repaired(std::string_view text);
std::string Excerpt(const Json& value);
const char* NonFiniteName(double value);
std::optional<double> NonFiniteFromName(std::string_view text);
std::string IntegerLabel(std::size_t size, bool isSigned);

template <class T>
std::string TypeLabel() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<T>)
        return IntegerLabel(sizeof(T), std::is_signed_v<T>);
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_floating_point_v<T>)
        return "double";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (kIsList<T>)
        return "list";
    else if constexpr (kIsMap<T>)
        return "dictionary";
    else
        return Demangle(typeid(T).name());
}

template <class P>
std::string PointeeLabel(const P& object) {
    if constexpr (PolyType<P>)
        return std::string(object.TypeName());
    else
        return TypeLabel<P>();
}

// An object being visited: its address and its actual class (a record's first member can
// share the record's address).
struct Identity {
    const void* address;
    const std::type_info* type;
    bool operator==(const Identity& o) const { return address == o.address && *type == *o.type; }
};

template <class T>
Identity AddressOf(const T& object) {
    if constexpr (std::is_polymorphic_v<T>)
        return {dynamic_cast<const void*>(&object), &typeid(object)};
    else
        return {static_cast<const void*>(&object), &typeid(T)};
}

struct PathSeg {
    enum Kind : unsigned char { Member, Key, Index };
    Kind kind;
    const char* name;
    std::string_view key;
    std::size_t index;
};

// Where the writer or reader is, and how a failure is reported.
class Context {
public:
    Context(const ErrorHandler* handler, bool throws) : handler_(handler), throws_(throws) {
        path_.reserve(16);
    }
    int errorCount() const { return errors_; }
    // Reports one failure: throws in the field-wise form, else calls the handler.
    void Fail(std::string what);
    std::string Path() const;

protected:
    void PushMember(const char* name) { path_.push_back({PathSeg::Member, name, {}, 0}); }
    void PushKey(std::string_view key) { path_.push_back({PathSeg::Key, nullptr, key, 0}); }
    void PushIndex(std::size_t i) { path_.push_back({PathSeg::Index, nullptr, {}, i}); }
    void Pop() { path_.pop_back(); }
    // Counts one failure without reporting it.
    void Count() { ++errors_; }

private:
    std::vector<PathSeg> path_;
    const ErrorHandler* handler_;
    bool throws_;
    int errors_ = 0;
};

// ---------------------------------------------------------------- output sinks

// Writes JSON text straight away, in the same shape as nlohmann's dump.
class TextSink {
public:
    explicit TextSink(int indent) : indent_(indent) { out_.reserve(256); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key) {
        Separator();
        AppendQuoted(out_, key);
        if (indent_ >= 0)
            out_ += ": ";
        else
            out_ += ':';
        afterKey_ = true;
    }
    void Null() {
        BeforeValue();
        out_ += "null";
    }
    void Bool(bool b) {
        BeforeValue();
        out_ += b ? "true" : "false";
    }
    void Int(int64_t n) {
        BeforeValue();
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n);
        out_.append(buf, r.ptr);
    }
    void UInt(uint64_t n) {
        BeforeValue();
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n);
        out_.append(buf, r.ptr);
    }
    void Double(double d) {
        BeforeValue();
        AppendDouble(out_, d);
    }
    void String(std::string_view s) {
        BeforeValue();
        AppendQuoted(out_, s);
    }
    void Raw(const Json& value);
    std::string Take() { return std::move(out_); }

private:
    struct Level {
        bool first;
    };
    void Open(char c) {
        BeforeValue();
        out_ += c;
        levels_.push_back({true});
    }
    void Close(char c) {
        bool empty = levels_.back().first;
        levels_.pop_back();
        if (!empty && indent_ >= 0) NewLine();
        out_ += c;
    }
    void BeforeValue() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!levels_.empty()) Separator();
    }
    void Separator() {
        Level& top = levels_.back();
        if (!top.first) out_ += ',';
        top.first = false;
        if (indent_ >= 0) NewLine();
    }
    void NewLine() {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_) * levels_.size(), ' ');
    }

    std::string out_;
    std::vector<Level> levels_;
    int indent_;
    bool afterKey_ = false;
};

// Builds an ordered_json tree.
class TreeSink {
public:
    void BeginObject() { stack_.push_back(Place(Json::object())); }
    void EndObject() { stack_.pop_back(); }
    void BeginArray() { stack_.push_back(Place(Json::array())); }
    void EndArray() { stack_.pop_back(); }
    void Key(std::string_view key) { key_.assign(key.data(), key.size()); }
    void Null() { Place(Json(nullptr)); }
    void Bool(bool b) { Place(Json(b)); }
    void Int(int64_t n) { Place(Json(n)); }
    void UInt(uint64_t n) { Place(Json(n)); }
    void Double(double d) { Place(Json(d)); }
    void String(std::string_view s) {
        if (IsValidUtf8(s))
            Place(Json(std::string(s)));
        else
            Place(Json(Utf8Repaired(s)));
    }
    void Raw(const Json& value);
    Json Take() { return std::move(root_); }

private:
    Json* Place(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_object()) {
            // Members of a record are unique, so they are appended without a search.
            auto& members = static_cast<Json::object_t::Container&>(top.get_ref<Json::object_t&>());
            members.emplace_back(std::move(key_), std::move(value));
            return &members.back().second;
        }
        auto& items = top.get_ref<Json::array_t&>();
        items.push_back(std::move(value));
        return &items.back();
    }

    Json root_;
    std::vector<Json*> stack_;
    std::string key_;
};

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>)
        return key;
    else if constexpr (std::is_enum_v<K>)
        return EnumNames<K>::ToText(key);
    else if constexpr (std::is_same_v<K, bool>)
        return key ? "true" : "false";
    else if constexpr (std::is_integral_v<K>)
        return std::to_string(key);
    else
        static_assert(kAlwaysFalse<K>, "dictionary keys are strings, integers or enumerations");
}

template <class K>
bool KeyFromText(std::string_view text, K& out) {
    if constexpr (std::is_same_v<K, std::string>) {
        out.assign(text.data(), text.size());
        return true;
    } else if constexpr (std::is_enum_v<K>) {
        auto value = EnumNames<K>::FromText(text);
        if (value) out = *value;
        return value.has_value();
    } else if constexpr (std::is_same_v<K, bool>) {
        const bool isTrue = text == "true" || text == "True";
        if (!isTrue && text != "false" && text != "False") return false;
        out = isTrue;
        return true;
    } else if constexpr (std::is_integral_v<K>) {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && ptr == end && !text.empty();
    } else {
        static_assert(kAlwaysFalse<K>, "dictionary keys are strings, integers or enumerations");
    }
}

// ---------------------------------------------------------------- writer

template <class Sink>
class Writer : public Context {
public:
    Writer(Sink& sink, const WriteOptions& options)
        : Context(&options.onError, options.form == Form::FieldWise),
          sink_(sink),
          classified_(options.form == Form::Classified),
          fieldWise_(options.form == Form::FieldWise),
          ignoreLoops_(options.ignoreLoops && options.form != Form::FieldWise) {
        active_.reserve(16);
    }

    template <class M>
    void operator()(const char* name, M& member) {
        if constexpr (kIsMap<M>) {
            if (fieldWise_) return;
        }
        if (const char* reason = Blocked(member)) {
            LeaveOut(reason, member, std::string("member '") + name + "'");
            return;
        }
        PushMember(name);
        sink_.Key(name);
        Value(member);
        Pop();
    }

    // The top-level value; its declared class is T.
    template <class T>
    void Top(const T& value) {
        if (const char* reason = Blocked(value)) {
            LeaveOut(reason, value, "the top-level value");
            sink_.Null();
            return;
        }
        Value(value);
    }

    template <class M>
    void Value(const M& v) {
        if constexpr (std::is_same_v<M, Json>) {
            sink_.Raw(v);
        } else if constexpr (std::is_same_v<M, bool>) {
            sink_.Bool(v);
        } else if constexpr (std::is_enum_v<M>) {
            using U = std::underlying_type_t<M>;
            if constexpr (std::is_signed_v<U>)
                sink_.Int(static_cast<int64_t>(v));
            else
                sink_.UInt(static_cast<uint64_t>(v));
        } else if constexpr (std::is_integral_v<M>) {
            if constexpr (std::is_signed_v<M>)
                sink_.Int(static_cast<int64_t>(v));
            else
                sink_.UInt(static_cast<uint64_t>(v));
        } else if constexpr (std::is_floating_point_v<M>) {
            if (!std::isfinite(v))
                sink_.String(NonFiniteName(static_cast<double>(v)));
            else if constexpr (std::is_same_v<M, float>)
                sink_.Double(FloatToDouble(v));
            else
                sink_.Double(static_cast<double>(v));
        } else if constexpr (std::is_same_v<M, std::string>) {
            sink_.String(v);
        } else if constexpr (IsOptionalT<M>::value) {
            if (v)
                Value(*v);
            else
                sink_.Null();
        } else if constexpr (IsSharedPtrT<M>::value) {
            if (v)
                Pointee(*v);
            else
                sink_.Null();
        } else if constexpr (kIsList<M>) {
            sink_.BeginArray();
            std::size_t i = 0;
            for (auto it = v.begin(); it != v.end(); ++it, ++i) {
                const typename M::value_type& e = *it;
                if (const char* reason = Blocked(e)) {
                    LeaveOut(reason, e, "list element " + std::to_string(i));
                    continue;
                }
                PushIndex(i);
                Value(e);
                Pop();
            }
            sink_.EndArray();
        } else if constexpr (kIsMap<M>) {
            sink_.BeginObject();
            if constexpr (IsUnorderedMapT<M>::value) {
                std::vector<const typename M::value_type*> entries;
                entries.reserve(v.size());
                for (const auto& e : v) entries.push_back(&e);
                std::sort(entries.begin(), entries.end(),
                          [](auto* a, auto* b) { return a->first < b->first; });
                for (auto* e : entries) Entry(e->first, e->second);
            } else {
                for (const auto& e : v) Entry(e.first, e.second);
            }
            sink_.EndObject();
        } else if constexpr (IsGlmVecT<M>::value) {
            static const char* const names[] = {"x", "y", "z", "w"};
            sink_.BeginObject();
            for (glm::length_t i = 0; i < M::length(); ++i) {
                sink_.Key(names[i]);
                Value(v[i]);
            }
            sink_.EndObject();
        } else if constexpr (PolyType<M>) {
            PolyBody(v, typeid(M));
        } else if constexpr (Record<M>) {
            active_.push_back(AddressOf(v));
            sink_.BeginObject();
            const_cast<M&>(v).Fields(*this);
            sink_.EndObject();
            active_.pop_back();
        } else {
            static_assert(kAlwaysFalse<M>, "this member type has no JSON form");
        }
    }

private:
    template <class P>
    void Pointee(const P& object) {
        if constexpr (PolyType<P>)
            PolyBody(object, typeid(P));
        else
            Value(object);
    }

    void PolyBody(const Polymorphic& object, const std::type_info& declared) {
        active_.push_back(AddressOf(object));
        sink_.BeginObject();
        if (classified_ && typeid(object) != declared) {
            if (auto name = TypeRegistry::NameOf(object)) {
                sink_.Key("$type");
                sink_.String(*name);
            }
        }
        const_cast<Polymorphic&>(object).VisitFields(this);
        sink_.EndObject();
        active_.pop_back();
    }

    template <class K, class V>
    void Entry(const K& key, const V& value) {
        if constexpr (std::is_same_v<K, std::string>) {
            NamedEntry(key, value);
        } else {
            std::string text = KeyText(key);
            NamedEntry(text, value);
        }
    }

    template <class V>
    void NamedEntry(std::string_view key, const V& value) {
        if (const char* reason = Blocked(value)) {
            LeaveOut(reason, value, "entry '" + std::string(key) + "'");
            return;
        }
        PushKey(key);
        sink_.Key(key);
        Value(value);
        Pop();
    }

    bool IsActive(const Identity& address) const {
        for (const Identity& a : active_)
            if (a == address) return true;
        return false;
    }

    static constexpr const char* kLoop = "loop";
    static constexpr const char* kUnregistered = "unregistered";

    // Why a value cannot be written here (checked before its key is written).
    template <class M>
    const char* Blocked(const M& m) const {
        if constexpr (IsSharedPtrT<M>::value) {
            using P = typename M::element_type;
            if (!m) return nullptr;
            if (IsActive(AddressOf(*m))) return kLoop;
            if constexpr (PolyType<P>) {
                if (classified_ && typeid(*m) != typeid(P) && !TypeRegistry::NameOf(*m))
                    return kUnregistered;
            }
        } else if constexpr (IsOptionalT<M>::value) {
            if (m) return Blocked(*m);
        }
        return nullptr;
    }

    template <class M>
    void LeaveOut(const char* reason, const M& m, const std::string& what) {
        std::string type = Label(m);
        if (reason == kLoop) {
            if (ignoreLoops_) return;
            Fail("Self referencing loop detected for " + what + " with type '" + type + "'.");
        } else {
            Fail("Record type '" + type + "' has no registered name for \"$type\", so " + what +
                 " was left out.");
        }
    }

    template <class M>
    static std::string Label(const M& m) {
        if constexpr (IsSharedPtrT<M>::value)
            return m ? PointeeLabel(*m) : std::string();
        else if constexpr (IsOptionalT<M>::value)
            return m ? Label(*m) : std::string();
        else
            return TypeLabel<M>();
    }

    Sink& sink_;
    bool classified_;
    bool fieldWise_;
    bool ignoreLoops_;
    std::vector<Identity> active_;
};

// ---------------------------------------------------------------- a laid-out document

// A document laid out for a trial read (see TryFromText): every value in one array, each
// object's members and each array's items side by side in arrays of their own, texts pointing
// into the layout's buffers. Numbers are typed as nlohmann types them.
struct FlatNode {
    enum Kind : unsigned char { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Kind kind = Null;
    bool flag = false;   // a Bool's value
    uint32_t count = 0;  // an Array's items, an Object's members, a String's bytes
    union {
        int64_t integer;
        uint64_t whole;
        double real;
        const char* text;  // a String's
        uint32_t first;    // an Array's first item, an Object's first member
    } value{};

    std::string_view Text() const { return {value.text, count}; }
};

struct FlatMember {
    std::string_view key;
    uint32_t value;
};

struct FlatLayout {
    std::vector<FlatNode> nodes;
    std::vector<FlatMember> members;
    std::vector<uint32_t> items;
};

// One value of a laid-out document; empty where a lookup found nothing.
class FlatValue {
public:
    FlatValue() = default;
    FlatValue(const FlatLayout* layout, uint32_t at) : layout_(layout), at_(at) {}

    // Found or not, and the value found: as a pointer into nlohmann's tree answers, so the
    // reader looks members up alike in both.
    explicit operator bool() const { return layout_ != nullptr; }
    const FlatValue& operator*() const { return *this; }

    const FlatNode& node() const { return layout_->nodes[at_]; }
    FlatNode::Kind kind() const { return node().kind; }
    bool is_null() const { return kind() == FlatNode::Null; }
    bool is_string() const { return kind() == FlatNode::String; }
    bool is_array() const { return kind() == FlatNode::Array; }
    bool is_object() const { return kind() == FlatNode::Object; }
    // Members of an object, items of an array.
    std::size_t size() const { return node().count; }
    FlatValue item(std::size_t i) const {
        return {layout_, layout_->items[node().value.first + i]};
    }
    std::string_view key(std::size_t i) const {
        return layout_->members[node().value.first + i].key;
    }
    FlatValue member(std::size_t i) const {
        return {layout_, layout_->members[node().value.first + i].value};
    }

private:
    const FlatLayout* layout_ = nullptr;
    uint32_t at_ = 0;
};

// Whether two members of a laid-out object may share a key (no false answer is wrong).
bool MayRepeatKeys(const FlatValue& object);

// ---------------------------------------------------------------- reader

// Reads a document into records. `Tree` is what it reads: nlohmann's tree (Reader), or a
// laid-out document (TrialReader). The trial reader stops at the first failure and reports
// none, and gives up where a document needs anything beyond the plain reading (a member to
// repair, an untyped value, a key written twice in a record, a number given as text): the
// document is then read again by Reader, which reports what fails and repairs what it must.
template <class Tree>
class BasicReader : public Context {
    static constexpr bool kTrial = std::is_same_v<Tree, FlatValue>;
    // A value found by name: a pointer into the tree, or the value itself.
    using Found = std::conditional_t<kTrial, FlatValue, const Json*>;
    using ObjectRef = std::conditional_t<kTrial, FlatValue, const Json::object_t*>;

public:
    explicit BasicReader(const ReadOptions& options)
        : Context(&options.onError, options.form == Form::FieldWise),
          classified_(options.form == Form::Classified),
          fieldWise_(options.form == Form::FieldWise) {}

    // True for the trial reader: a member that would need a repair after reading calls
    // GiveUp instead of repairing it.
    static constexpr bool Trial() { return kTrial; }
    // Ends the trial: the document is read again by the reader that reports and repairs.
    void GiveUp() {
        if (!stopped_) Count();
        stopped_ = true;
    }

    template <class M>
    void operator()(const char* name, M& member) {
        if constexpr (kIsMap<M>) {
            if (fieldWise_) return;
        }
        const Found value = Find(name);
        if (!value) return;
        PushMember(name);
        Value(*value, member);
        Pop();
    }

    // Overlays `json` on an existing value (records keep the members the document lacks;
    // null leaves a record as it is).
    template <class T>
    void Top(const Tree& json, T& out) {
        if constexpr (Record<T> || PolyType<T>) {
            if (json.is_object())
                Fields(json, out);
            else if (!json.is_null())
                Mismatch(json, TypeLabel<T>());
        } else {
            Value(json, out);
        }
    }

    // Reads `json` into `m`; false when the value as a whole could not be taken (then `m`
    // is unchanged and one error was reported).
    template <class M>
    bool Value(const Tree& json, M& m) {
        if constexpr (std::is_same_v<M, Json>) {
            if constexpr (kTrial) {
                GiveUp();
                return false;
            } else {
                m = json;
                return true;
            }
        } else if constexpr (std::is_same_v<M, bool>) {
            return ReadBool(json, m);
        } else if constexpr (std::is_enum_v<M>) {
            return ReadEnum(json, m);
        } else if constexpr (std::is_integral_v<M>) {
            return ReadInteger(json, m);
        } else if constexpr (std::is_floating_point_v<M>) {
            return ReadFloat(json, m);
        } else if constexpr (std::is_same_v<M, std::string>) {
            return ReadString(json, m);
        } else if constexpr (IsOptionalT<M>::value) {
            if (json.is_null()) {
                m.reset();
                return true;
            }
            typename M::value_type fresh{};
            if (!Fresh(json, fresh)) return false;
            m = std::move(fresh);
            return true;
        } else if constexpr (IsSharedPtrT<M>::value) {
            return ReadPointer(json, m);
        } else if constexpr (kIsList<M>) {
            return ReadList(json, m);
        } else if constexpr (kIsMap<M>) {
            return ReadMap(json, m);
        } else if constexpr (IsGlmVecT<M>::value) {
            return ReadVec(json, m);
        } else if constexpr (Record<M>) {
            if (json.is_null()) return true;
            if (!json.is_object()) return Mismatch(json, TypeLabel<M>());
            if constexpr (std::is_default_constructible_v<M> && std::is_move_assignable_v<M>) {
                M fresh{};
                Fields(json, fresh);
                m = std::move(fresh);
            } else {
                Fields(json, m);
            }
            return true;
        } else {
            static_assert(kAlwaysFalse<M>, "this member type has no JSON form");
        }
    }

private:
    // The trial reader keeps no path: it reports nothing.
    void PushMember(const char* name) {
        if constexpr (!kTrial) Context::PushMember(name);
    }
    void PushKey(std::string_view key) {
        if constexpr (!kTrial) Context::PushKey(key);
    }
    void PushIndex(std::size_t i) {
        if constexpr (!kTrial) Context::PushIndex(i);
    }
    void Pop() {
        if constexpr (!kTrial) Context::Pop();
    }
    void Fail(std::string what) {
        if constexpr (kTrial)
            GiveUp();
        else
            Context::Fail(std::move(what));
    }
    static std::string Shown(const Tree& json) {
        if constexpr (kTrial)
            return {};
        else
            return Excerpt(json);
    }

    static ObjectRef ObjectOf(const Tree& json) {
        if constexpr (kTrial)
            return json;
        else
            return &json.template get_ref<const Json::object_t&>();
    }
    static std::size_t MemberCount(const ObjectRef& object) {
        if constexpr (kTrial)
            return object.size();
        else
            return object->size();
    }
    static std::string_view KeyAt(const ObjectRef& object, std::size_t i) {
        if constexpr (kTrial)
            return object.key(i);
        else
            return object->begin()[static_cast<std::ptrdiff_t>(i)].first;
    }
    static Found ValueAt(const ObjectRef& object, std::size_t i) {
        if constexpr (kTrial)
            return object.member(i);
        else
            return &object->begin()[static_cast<std::ptrdiff_t>(i)].second;
    }
    static decltype(auto) ItemAt(const Tree& array, std::size_t i) {
        if constexpr (kTrial)
            return array.item(i);
        else
            return static_cast<const Json&>(array.template get_ref<const Json::array_t&>()[i]);
    }
    static std::string_view TextOf(const Tree& json) {
        if constexpr (kTrial)
            return json.node().Text();
        else
            return json.template get_ref<const std::string&>();
    }
    // The member `name` of an object; where a key is written twice, its last value.
    static Found Lookup(const Tree& object, const char* name) {
        if constexpr (kTrial) {
            FlatValue found;
            for (std::size_t i = 0; i < object.size(); ++i)
                if (object.key(i) == name) found = object.member(i);
            return found;
        } else {
            auto it = object.find(name);
            return it == object.end() ? nullptr : &*it;
        }
    }

    // Reads into a freshly constructed value (records are overlaid in place).
    template <class M>
    bool Fresh(const Tree& json, M& fresh) {
        if constexpr (Record<M> && !IsSharedPtrT<M>::value) {
            if (!json.is_object()) {
                if (json.is_null()) return true;
                return Mismatch(json, TypeLabel<M>());
            }
            Fields(json, fresh);
            return true;
        } else {
            return Value(json, fresh);
        }
    }

    template <class R>
    void Fields(const Tree& json, R& record) {
        if constexpr (kTrial) {
            // The tree keeps a repeated key once, at its first place with its last value.
            if (MayRepeatKeys(json)) {
                GiveUp();
                return;
            }
        }
        const ObjectRef savedObject = object_;
        std::size_t savedCursor = cursor_;
        object_ = ObjectOf(json);
        cursor_ = 0;
        if constexpr (PolyType<R>)
            record.VisitFields(this);
        else
            record.Fields(*this);
        object_ = savedObject;
        cursor_ = savedCursor;
    }

    // Members usually come in the listed order, so the next one is tried first.
    Found Find(const char* name) {
        if constexpr (kTrial) {
            if (stopped_) return {};
        }
        const std::size_t n = MemberCount(object_);
        if (cursor_ < n && KeyAt(object_, cursor_) == name) return ValueAt(object_, cursor_++);
        for (std::size_t i = 0; i < n; ++i) {
            if (KeyAt(object_, i) == name) {
                cursor_ = i + 1;
                return ValueAt(object_, i);
            }
        }
        return {};
    }

    bool Mismatch(const Tree& json, const std::string& type) {
        if constexpr (kTrial)
            GiveUp();
        else
            Fail("Error converting value " + Excerpt(json) + " to type '" + type + "'.");
        return false;
    }

    bool ReadBool(const Tree& json, bool& out);
    bool ReadString(const Tree& json, std::string& out);
    // Whole numbers of a JSON value as a 64-bit integer (or its unsigned form).
    // `label` names the target type in a message; it is only called on a failure.
    using Label = std::string (*)();
    bool WholeNumber(const Tree& json, int64_t& s, uint64_t& u, bool& isUnsigned, Label label);
    bool Number(const Tree& json, double& out, Label label);

    template <class M>
    bool ReadInteger(const Tree& json, M& out) {
        int64_t s = 0;
        uint64_t u = 0;
        bool isUnsigned = false;
        if (!WholeNumber(json, s, u, isUnsigned, &TypeLabel<M>)) return false;
        if (isUnsigned ? !std::in_range<M>(u) : !std::in_range<M>(s)) {
            Fail("Value " + Shown(json) + " is out of range for type '" + TypeLabel<M>() + "'.");
            return false;
        }
        out = isUnsigned ? static_cast<M>(u) : static_cast<M>(s);
        return true;
    }

    template <class M>
    bool ReadEnum(const Tree& json, M& out) {
        using U = std::underlying_type_t<M>;
        if (json.is_string()) {
            auto value = EnumNames<M>::FromText(TextOf(json));
            if (!value) return Mismatch(json, TypeLabel<M>());
            out = *value;
            return true;
        }
        U n{};
        if (!ReadInteger(json, n)) return false;
        out = static_cast<M>(n);
        return true;
    }

    template <class M>
    bool ReadFloat(const Tree& json, M& out) {
        double d = 0;
        if (!Number(json, d, &TypeLabel<M>)) return false;
        if constexpr (std::is_same_v<M, float>) {
            // Beyond the largest float plus half its last step, the value rounds to infinity.
            constexpr double kOverflow = 3.4028235677973366e38;
            if (std::isfinite(d) && (d >= kOverflow || d <= -kOverflow))
                d = d > 0 ? std::numeric_limits<double>::infinity()
                          : -std::numeric_limits<double>::infinity();
        }
        out = static_cast<M>(d);
        return true;
    }

    template <class P>
    bool ReadPointer(const Tree& json, std::shared_ptr<P>& out) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if constexpr (PolyType<P>) {
            if (!json.is_object()) return Mismatch(json, TypeLabel<P>());
            std::shared_ptr<P> made;
            if constexpr (!kTrial) {
                if (classified_) {
                    bool rejected = false;
                    made = Annotated<P>(json, rejected);
                    if (rejected) {
                        out.reset();
                        return false;
                    }
                }
            }
            if constexpr (!std::is_abstract_v<P> && std::is_default_constructible_v<P>) {
                if (!made) made = std::make_shared<P>();
            }
            if (!made) {
                Fail("Could not create an instance of type '" + TypeLabel<P>() +
                     "': it is abstract and the document names no type.");
                return false;
            }
            Fields(json, *made);
            out = std::move(made);
            return true;
        } else if constexpr (Record<P>) {
            if (!json.is_object()) return Mismatch(json, TypeLabel<P>());
            auto made = std::make_shared<P>();
            Fields(json, *made);
            out = std::move(made);
            return true;
        } else {
            auto made = std::make_shared<P>();
            if (!Value(json, *made)) return false;
            out = std::move(made);
            return true;
        }
    }

    // The record that a "$type" member names, when it has one.
    template <class P>
    std::shared_ptr<P> Annotated(const Json& json, bool& rejected) {
        auto it = json.find("$type");
        if (it == json.end()) return nullptr;
        rejected = true;
        if (!it->is_string()) {
            Fail("\"$type\" must be a type name, not " + Excerpt(*it) + ".");
            return nullptr;
        }
        const std::string& name = it->get_ref<const std::string&>();
        if (!TypeRegistry::Known(name)) {
            Fail("Type '" + name + "' named by \"$type\" is not a known record type.");
            return nullptr;
        }
        auto made = std::dynamic_pointer_cast<P>(TypeRegistry::Create(name));
        if (!made) {
            if (TypeRegistry::IsA<P>(name))
                Fail("Could not create an instance of type '" + name + "': it is abstract.");
            else
                Fail("Type '" + name + "' named by \"$type\" is not a kind of '" + TypeLabel<P>() +
                     "'.");
            return nullptr;
        }
        rejected = false;
        return made;
    }

    template <class M>
    bool ReadList(const Tree& json, M& out) {
        if (json.is_null()) return true;
        if (!json.is_array()) return Mismatch(json, "list");
        M result;
        const std::size_t n = json.size();
        if constexpr (IsVectorT<M>::value) result.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            PushIndex(i);
            typename M::value_type element{};
            if (Fresh(ItemAt(json, i), element)) {
                if constexpr (IsVectorT<M>::value)
                    result.push_back(std::move(element));
                else
                    result.insert(std::move(element));
            }
            Pop();
        }
        out = std::move(result);
        return true;
    }

    template <class M>
    bool ReadMap(const Tree& json, M& out) {
        if (json.is_null()) return true;
        if (!json.is_object()) return Mismatch(json, "dictionary");
        const ObjectRef object = ObjectOf(json);
        const std::size_t n = MemberCount(object);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view text = KeyAt(object, i);
            PushKey(text);
            typename M::key_type key{};
            if (!KeyFromText(text, key)) {
                Fail("Could not convert the dictionary key \"" + std::string(text) +
                     "\" to type '" + TypeLabel<typename M::key_type>() + "'.");
            } else {
                typename M::mapped_type value{};
                if (Fresh(*ValueAt(object, i), value)) {
                    if constexpr (IsOrderedMapT<M>::value)
                        out[key] = std::move(value);
                    else
                        out.insert_or_assign(std::move(key), std::move(value));
                }
            }
            Pop();
        }
        return true;
    }

    template <class M>
    bool ReadVec(const Tree& json, M& out) {
        if (json.is_null()) return true;
        if (!json.is_object()) return Mismatch(json, "vector");
        static const char* const names[] = {"x", "y", "z", "w"};
        M result(0);
        for (glm::length_t i = 0; i < M::length(); ++i) {
            const Found value = Lookup(json, names[i]);
            if (!value) continue;
            PushMember(names[i]);
            Value(*value, result[i]);
            Pop();
        }
        out = result;
        return true;
    }

    bool classified_;
    bool fieldWise_;
    bool stopped_ = false;  // the trial has given up
    ObjectRef object_{};
    std::size_t cursor_ = 0;
};

// Whether a visitor reads records (either reader).
template <class V>
inline constexpr bool kIsReader = false;
template <class Tree>
inline constexpr bool kIsReader<BasicReader<Tree>> = true;

extern template class BasicReader<Json>;
extern template class BasicReader<FlatValue>;

// ---------------------------------------------------------------- copy and compare

// Gathers the addresses of a record's members, in Fields order.
class Collector {
public:
    explicit Collector(std::vector<void*>& items) : items_(items) {}
    template <class M>
    void operator()(const char*, M& member) {
        items_.push_back(&member);
    }

private:
    std::vector<void*>& items_;
};

template <class R>
void VisitRecord(R& record, auto& visitor) {
    if constexpr (PolyType<R>)
        record.VisitFields(&visitor);
    else
        record.Fields(visitor);
}

template <class R>
std::vector<void*> CollectMembers(const R& record) {
    std::vector<void*> items;
    items.reserve(16);
    Collector collector(items);
    VisitRecord(const_cast<R&>(record), collector);
    return items;
}

// Whether a record's copy constructor copies deeply every member its Fields lists: each is a
// plain value or a record held by value whose members are. Fields lists its members
// unconditionally, so one record answers for its class.
class PlainCheck {
public:
    template <class M>
    void operator()(const char*, M& member) {
        if constexpr (IsPlainT<M>::value) {
        } else if constexpr (Record<M> || PolyType<M>) {
            if constexpr (std::is_copy_constructible_v<M>)
                member.Fields(*this);  // held by value: its own class
            else
                plain = false;
        } else {
            plain = false;
        }
    }
    bool plain = true;
};

template <class T>
bool IsWholeCopyable(const T& record) {
    if constexpr (!std::is_copy_constructible_v<T> || std::is_abstract_v<T>) {
        return false;
    } else {
        static const bool plain = [&] {
            PlainCheck check;
            const_cast<T&>(record).Fields(check);
            return check.plain;
        }();
        return plain;
    }
}

template <class T>
std::shared_ptr<Polymorphic> WholeCopy(const T& source) {
    if constexpr (!std::is_copy_constructible_v<T> || std::is_abstract_v<T>) {
        return nullptr;
    } else {
        if (!IsWholeCopyable(source)) return nullptr;
        return std::make_shared<T>(source);
    }
}

class Copier {
public:
    Copier() = default;
    explicit Copier(bool whole) : whole_(whole) {}

    template <class M>
    void operator()(const char*, M& target) {
        Copy(*static_cast<const M*>((*source_)[index_++]), target);
    }

    template <class M>
    void Copy(const M& s, M& d) {
        if constexpr (IsOrderedMapT<M>::value && IsPlainT<M>::value) {
            d = M(s);  // its entries (const keys) copy-construct but do not assign
        } else if constexpr (IsPlainT<M>::value) {
            d = s;
        } else if constexpr (IsOptionalT<M>::value) {
            if (!s) {
                d.reset();
            } else {
                d.emplace();
                Copy(*s, *d);
            }
        } else if constexpr (IsSharedPtrT<M>::value) {
            d = s ? ClonePointee(*s) : nullptr;
        } else if constexpr (IsVectorT<M>::value) {
            d.clear();
            d.reserve(s.size());
            for (const auto& e : s) {
                d.emplace_back();
                Copy(e, d.back());
            }
        } else if constexpr (IsSetT<M>::value) {
            d = s;
        } else if constexpr (kIsMap<M>) {
            d.clear();
            for (const auto& e : s) Copy(e.second, d[e.first]);
        } else if constexpr (Record<M> || PolyType<M>) {
            if constexpr (std::is_copy_constructible_v<M> && !std::is_abstract_v<M>) {
                if (whole_ && IsWholeCopyable(s)) {
                    d = M(s);  // (an ordered map's entries copy-construct but do not assign)
                    return;
                }
            }
            CopyRecord(s, d);
        } else {
            static_assert(kAlwaysFalse<M>, "this member type cannot be copied");
        }
    }

    // A new object of the source's own class with a deep copy of its members; none for a
    // loop back into an object being copied.
    template <class P>
    std::shared_ptr<P> ClonePointee(const P& s) {
        for (const Identity& a : active_)
            if (a == AddressOf(s)) return nullptr;
        if constexpr (PolyType<P>) {
            if (whole_)
                if (auto made = s.WholeCopy()) return std::static_pointer_cast<P>(made);
        } else if constexpr (Record<P>) {
            if (whole_ && IsWholeCopyable(s)) return std::make_shared<P>(s);
        }
        if constexpr (PolyType<P>) {
            auto made = std::dynamic_pointer_cast<P>(s.NewRecord());
            if (made) CopyRecord(s, *made);
            return made;
        } else {
            auto made = std::make_shared<P>();
            Copy(s, *made);
            return made;
        }
    }

    template <class R>
    void CopyRecord(const R& s, R& d) {
        std::vector<void*> members = CollectMembers(s);
        const std::vector<void*>* savedSource = source_;
        std::size_t savedIndex = index_;
        source_ = &members;
        index_ = 0;
        active_.push_back(AddressOf(s));
        VisitRecord(d, *this);
        active_.pop_back();
        source_ = savedSource;
        index_ = savedIndex;
    }

private:
    const std::vector<void*>* source_ = nullptr;
    std::size_t index_ = 0;
    std::vector<Identity> active_;
    bool whole_ = false;
};

class Comparer {
public:
    template <class M>
    void operator()(const char*, M& b) {
        if (!equal_) return;
        if (!Same(*static_cast<const M*>((*other_)[index_++]), b)) equal_ = false;
    }

    template <class M>
    bool Same(const M& a, const M& b) {
        if constexpr (std::is_floating_point_v<M>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else if constexpr (IsPlainT<M>::value) {
            return a == b;
        } else if constexpr (IsOptionalT<M>::value) {
            if (!a || !b) return !a && !b;
            return Same(*a, *b);
        } else if constexpr (IsSharedPtrT<M>::value) {
            if (!a || !b) return !a && !b;
            if constexpr (std::is_polymorphic_v<typename M::element_type>) {
                if (typeid(*a) != typeid(*b)) return false;
            }
            return Same(*a, *b);
        } else if constexpr (IsVectorT<M>::value) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!Same(a[i], b[i])) return false;
            return true;
        } else if constexpr (IsSetT<M>::value) {
            return a == b;
        } else if constexpr (IsUnorderedMapT<M>::value) {
            if (a.size() != b.size()) return false;
            for (const auto& e : a) {
                auto it = b.find(e.first);
                if (it == b.end() || !Same(e.second, it->second)) return false;
            }
            return true;
        } else if constexpr (kIsMap<M>) {
            if (a.size() != b.size()) return false;
            auto ib = b.begin();
            for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
                if (!(ia->first == ib->first) || !Same(ia->second, ib->second)) return false;
            return true;
        } else if constexpr (Record<M> || PolyType<M>) {
            return SameRecord(a, b);
        } else {
            static_assert(kAlwaysFalse<M>, "this member type cannot be compared");
        }
    }

    template <class R>
    bool SameRecord(const R& a, const R& b) {
        if constexpr (std::is_polymorphic_v<R>) {
            if (typeid(a) != typeid(b)) return false;
        }
        for (const Identity& x : active_)
            if (x == AddressOf(a)) return true;
        std::vector<void*> members = CollectMembers(a);
        const std::vector<void*>* savedOther = other_;
        std::size_t savedIndex = index_;
        bool savedEqual = equal_;
        other_ = &members;
        index_ = 0;
        equal_ = true;
        active_.push_back(AddressOf(a));
        VisitRecord(const_cast<R&>(b), *this);
        active_.pop_back();
        bool result = equal_;
        other_ = savedOther;
        index_ = savedIndex;
        equal_ = savedEqual;
        return result;
    }

private:
    const std::vector<void*>* other_ = nullptr;
    std::size_t index_ = 0;
    bool equal_ = true;
    std::vector<Identity> active_;
};

// Looks for a floating-point member that is not finite (NaN or an infinity), anywhere below a
// value: pointees by their class, elements of lists, sets and dictionaries.
class FiniteChecker {
public:
    template <class M>
    void operator()(const char*, M& member) {
        if (!found_) Check(member);
    }

    template <class M>
    void Check(const M& m) {
        if constexpr (std::is_floating_point_v<M>) {
            if (!std::isfinite(m)) found_ = true;
        } else if constexpr (IsPlainT<M>::value) {
        } else if constexpr (IsOptionalT<M>::value) {
            if (m) Check(*m);
        } else if constexpr (IsSharedPtrT<M>::value) {
            if (m) Check(*m);
        } else if constexpr (IsVectorT<M>::value || IsSetT<M>::value) {
            for (const auto& e : m)
                if (!found_) Check(e);
        } else if constexpr (IsUnorderedMapT<M>::value || kIsMap<M>) {
            for (const auto& e : m)
                if (!found_) Check(e.second);
        } else if constexpr (Record<M> || PolyType<M>) {
            for (const Identity& x : active_)
                if (x == AddressOf(m)) return;
            active_.push_back(AddressOf(m));
            VisitRecord(const_cast<M&>(m), *this);
            active_.pop_back();
        } else {
            static_assert(kAlwaysFalse<M>, "this member type cannot be checked");
        }
    }

    bool found() const { return found_; }

private:
    bool found_ = false;
    std::vector<Identity> active_;
};

template <class T>
void Dispatch(T& self, AnyVisitor visitor) {
    std::visit([&self](auto* v) { self.Fields(*v); }, visitor);
}

inline std::shared_ptr<Polymorphic> ClonePolymorphic(const Polymorphic& source) {
    Copier copier;
    return copier.ClonePointee(source);
}

// Parses JSON text; on failure reports one error and returns false.
bool ParseText(std::string_view text, Json& out, Context& context);

// What a trial reader is made with: it reports nothing, and keeps a pointer to its options.
inline const ReadOptions kTrialOptions{};

// The layout of a document, kept per thread between documents; a layout of its own for a
// document read while this thread's is in use (a read inside a read).
class LayoutLease {
public:
    LayoutLease();
    ~LayoutLease();
    LayoutLease(const LayoutLease&) = delete;
    LayoutLease& operator=(const LayoutLease&) = delete;
    // Lays out `text`: its root value, valid while the lease lives, or none where the text is
    // not sound JSON or where nlohmann's tree could differ from the layout (the root is not an
    // object or array, a number written "-0", nesting beyond kMaxNesting).
    FlatValue LayOut(std::string_view text);

    // The reader behind the layout, for a tree built straight from its document (ParseJson),
    // so that one thread keeps one reader's buffers.
    struct State;
    State& state() { return *state_; }

private:
    State* state_;
    std::unique_ptr<State> own_;
};

}  // namespace detail

// ---------------------------------------------------------------- outside text

// The deepest nesting of arrays and objects that text from outside the program may have.
inline constexpr int kMaxNesting = 512;

// The one entry point for JSON text from outside the program (files, assets, servers, the
// player). Text nesting deeper than kMaxNesting levels is refused before any tree is built,
// so every later walk over the tree (copies, comparisons, dumps, the loaders' recursion)
// stays within that many levels. Empty text is an error here. Returns the tree, or nothing
// with a one-sentence reason in `error` when it is given.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// The text of the string member `key` of the object that `text` holds, read without building
// the rest of the document; nothing when the text is not an object, has no such member, has
// it more than once, or the member is not a string (or the text fails to read). The members it
// passes over are not checked: text that must be sound is read with ParseJson.
std::optional<std::string> ReadStringMember(std::string_view text, std::string_view key);

// ---------------------------------------------------------------- the operations

// Writes `value` as JSON text.
template <class T>
std::string ToText(const T& value, const WriteOptions& options = {}) {
    detail::TextSink sink(options.indent);
    detail::Writer<detail::TextSink> writer(sink, options);
    writer.Top(value);
    return sink.Take();
}

// Writes `value` as a JSON tree (the same content as ToText).
template <class T>
Json ToJson(const T& value, const WriteOptions& options = {}) {
    detail::TreeSink sink;
    detail::Writer<detail::TreeSink> writer(sink, options);
    writer.Top(value);
    return sink.Take();
}

// Overlays `json` on `out`. True when nothing failed.
template <class T>
bool FromJson(const Json& json, T& out, const ReadOptions& options = {}) {
    detail::Reader reader(options);
    reader.Top(json, out);
    return reader.errorCount() == 0;
}

// Reads `text` over `out` without building a tree, in the serializer form: true when the
// whole document was read with no failure and nothing to repair. False otherwise; then `out`
// may hold some of the members already read, and reading the same text over it with FromText
// (or its tree with FromJson) gives what reading it over the untouched value gives, with the
// failures reported. Reports nothing.
template <class T>
bool TryFromText(std::string_view text, T& out) {
    detail::LayoutLease lease;
    const detail::FlatValue root = lease.LayOut(text);
    if (!root) return false;
    detail::TrialReader trial(detail::kTrialOptions);
    trial.Top(root, out);
    return trial.errorCount() == 0;
}

// Parses `text` and overlays it on `out`; text that is not JSON leaves `out` unchanged.
// True when nothing failed.
template <class T>
bool FromText(std::string_view text, T& out, const ReadOptions& options = {}) {
    if (options.form == Form::Serializer && TryFromText(text, out)) return true;
    detail::Reader reader(options);
    Json json;
    if (!detail::ParseText(text, json, reader)) return false;
    reader.Top(json, out);
    return reader.errorCount() == 0;
}

// A deep copy: a new record of the same class with copies of the members Fields lists;
// pointees are copied as their own class; a pointer back into an object being copied
// becomes empty in the copy.
template <class T>
T Clone(const T& source) {
    detail::Copier copier;
    T copy{};
    copier.Copy(source, copy);
    return copy;
}

// A deep copy with the written form of the source (ToText of both gives the same text), for
// writing on another thread while the source changes: records of plain members are copied
// whole, unlisted members included; the rest as Clone copies them.
template <class T>
T Snapshot(const T& source) {
    detail::Copier copier(true);
    T copy{};
    copier.Copy(source, copy);
    return copy;
}

// Deep comparison of the members Fields lists (pointees by their class and members).
template <class T>
bool Equal(const T& a, const T& b) {
    detail::Comparer comparer;
    return comparer.Same(a, b);
}

// Whether every floating-point number below `value` is finite. The text form writes NaN and
// the infinities as "NaN", "Infinity" and "-Infinity" and reads them back; records whose
// numbers must be finite check them with this after reading.
template <class T>
bool AllFinite(const T& value) {
    detail::FiniteChecker checker;
    checker.Check(value);
    return !checker.found();
}

}  // namespace rig::serial
