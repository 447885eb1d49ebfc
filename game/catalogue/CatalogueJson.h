#pragma once
// Reading and writing records that list their members with Fields(v) as JSON trees
// (nlohmann ordered_json), for the catalogue document. Reading overlays the members
// present on a constructed record: a missing member keeps its value, a list replaces the
// list, a member of the wrong form stays as it was and is reported; nothing throws.
// Enumerations are numbers, nested records objects, records held by pointer objects (or
// null for none).

#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Caseworks::Data::json {

using Json = nlohmann::ordered_json;

template <class T>
concept HasFields = requires(T& t, int& v) {
    t.Fields(v);
};

// Collects one line per member that could not be read, with its path.
struct ReadErrors {
    std::vector<std::string> lines;
};

class Reader {
public:
    Reader(const Json& node, ReadErrors& errors, std::string path)
        : node_(node), errors_(errors), path_(std::move(path)) {}

    template <class T>
    void operator()(const char* name, T& member) {
        const Json* value = Member(name);
        if (value) Read(*value, member, path_ + "." + name, errors_);
    }

    template <class T>
    static void Read(const Json& j, T& out, const std::string& path, ReadErrors& errors) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                out = j.get<bool>();
            else
                Fail(errors, path, "a boolean", j);
        } else if constexpr (std::is_enum_v<T>) {
            if (j.is_number_integer())
                out = static_cast<T>(j.get<long long>());
            else
                Fail(errors, path, "an enumeration number", j);
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_integer()) {
                long long n = j.get<long long>();
                if (n >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                    (n < 0 || static_cast<unsigned long long>(n) <=
                                  static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                    out = static_cast<T>(n);
                else
                    Fail(errors, path, "a whole number in range", j);
            } else
                Fail(errors, path, "a whole number", j);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (j.is_number())
                out = j.get<T>();
            else
                Fail(errors, path, "a number", j);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (j.is_string())
                out = j.get_ref<const std::string&>();
            else if (!j.is_null())
                Fail(errors, path, "a text", j);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) {
                if (!j.is_null()) Fail(errors, path, "an array", j);
                return;
            }
            T list;
            list.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename T::value_type element{};
                std::size_t before = errors.lines.size();
                Read(j[i], element, path + "[" + std::to_string(i) + "]", errors);
                // A scalar element that could not be read is left out; records keep what
                // could be read of them.
                if constexpr (!HasFields<typename T::value_type> &&
                              !IsSharedPtr<typename T::value_type>::value) {
                    if (errors.lines.size() != before) continue;
                }
                list.push_back(std::move(element));
            }
            out = std::move(list);
        } else if constexpr (IsSharedPtr<T>::value) {
            using R = typename T::element_type;
            if (j.is_null()) {
                out.reset();
            } else if (j.is_object()) {
                auto record = std::make_shared<R>();
                Reader nested(j, errors, path);
                record->Fields(nested);
                out = std::move(record);
            } else
                Fail(errors, path, "an object", j);
        } else {
            static_assert(HasFields<T>, "no JSON form for this member type");
            if (j.is_object()) {
                Reader nested(j, errors, path);
                out.Fields(nested);
            } else
                Fail(errors, path, "an object", j);
        }
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
    template <class T>
    struct IsSharedPtr : std::false_type {};
    template <class T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

    // Members usually come in the order of the Fields list: try the next one first.
    const Json* Member(const char* name) {
        if (!node_.is_object()) return nullptr;
        // An ordered object keeps its members in a vector of (key, value) pairs.
        const auto& members = node_.get_ref<const Json::object_t&>();
        const auto first = members.begin();
        if (cursor_ < members.size()) {
            const auto hint = first + static_cast<std::ptrdiff_t>(cursor_);
            if (hint->first == name) {
                ++cursor_;
                return &hint->second;
            }
        }
        for (auto it = first; it != members.end(); ++it) {
            if (it->first == name) {
                cursor_ = static_cast<std::size_t>(it - first) + 1;
                return &it->second;
            }
        }
        return nullptr;
    }

    static void Fail(ReadErrors& errors, const std::string& path, const char* expected,
                     const Json& got) {
        errors.lines.push_back(path + ": expected " + expected + ", found " + got.type_name());
    }

    const Json& node_;
    ReadErrors& errors_;
    std::string path_;
    std::size_t cursor_ = 0;
};

class Writer {
public:
    explicit Writer(Json& node) : node_(node) { node_ = Json::object(); }

    template <class T>
    void operator()(const char* name, const T& member) {
        node_[name] = Write(member);
    }

    template <class T>
    static Json Write(const T& value) {
        if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> ||
                      std::is_same_v<T, std::string>) {
            return Json(value);
        } else if constexpr (std::is_enum_v<T>) {
            return Json(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (requires {
                                 value.begin();
                                 value.end();
                                 typename T::value_type;
                             }) {
            Json array = Json::array();
            for (const auto& element : value) array.push_back(Write(element));
            return array;
        } else if constexpr (requires {
                                 value.get();
                                 typename T::element_type;
                             }) {
            if (!value) return Json();
            return Write(*value);
        } else {
            Json object;
            Writer nested(object);
            // Fields is not const: it lists members for reading and writing alike.
            const_cast<T&>(value).Fields(nested);
            return object;
        }
    }

private:
    Json& node_;
};

}  // namespace Caseworks::Data::json
