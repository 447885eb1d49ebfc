#pragma once
// Names of enumeration values, for the places where a record writes an enumeration by name
// (dictionary keys) and for code that turns a value into its name and back.
//
// An enumeration gets its names with one line next to its declaration:
//
//     enum class SkillType { Spreading, SoftwareInstalling, Overclocking, Mining, Building };
//     RIG_ENUM_NAMES(SkillType, Spreading, SoftwareInstalling, Overclocking, Mining, Building)
//
// For an enumeration declared inside a class, use RIG_ENUM_NAMES_IN_CLASS inside that class.
// Then rig::serial::EnumNames<SkillType>::Name(SkillType::Mining) is "Mining" and
// EnumNames<SkillType>::Parse("Mining") is SkillType::Mining.

#include <cctype>
#include <charconv>
#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rig::serial {

template <class E>
class EnumNameTable {
public:
    // `names` is the comma-separated list of the enumerators' names, in the order of `values`.
    EnumNameTable(std::initializer_list<E> values, std::string_view names) {
        std::size_t start = 0;
        auto it = values.begin();
        while (start <= names.size() && it != values.end()) {
            std::size_t comma = names.find(',', start);
            if (comma == std::string_view::npos) comma = names.size();
            std::string_view name = names.substr(start, comma - start);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
                name.remove_prefix(1);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.remove_suffix(1);
            entries_.emplace_back(*it, std::string(name));
            ++it;
            start = comma + 1;
        }
        for (const auto& e : entries_) values_.push_back(e.first);
    }

    std::optional<std::string_view> Name(E value) const {
        for (const auto& e : entries_)
            if (e.first == value) return std::string_view(e.second);
        return std::nullopt;
    }

    // Exact name first, then the same name in any letter case.
    std::optional<E> Parse(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.second == name) return e.first;
        for (const auto& e : entries_)
            if (EqualsIgnoreCase(e.second, name)) return e.first;
        return std::nullopt;
    }

    const std::vector<E>& Values() const { return values_; }

private:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    std::vector<std::pair<E, std::string>> entries_;
    std::vector<E> values_;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { RigEnumNames(e) } -> std::convertible_to<const EnumNameTable<E>&>;
};

// Value <-> name of an enumeration. Enumerations without names have no names (Name gives
// nothing, Parse only reads integer text), so every enumeration can be used here.
template <class E>
struct EnumNames {
    static_assert(std::is_enum_v<E>);
    using Underlying = std::underlying_type_t<E>;

    static constexpr bool known = NamedEnum<E>;

    static std::optional<std::string_view> Name(E value) {
        if constexpr (known)
            return RigEnumNames(value).Name(value);
        else
            return std::nullopt;
    }

    static std::optional<E> Parse(std::string_view name) {
        if constexpr (known)
            return RigEnumNames(E{}).Parse(name);
        else
            return std::nullopt;
    }

    // Every named value in declaration order (empty for enumerations without names).
    static std::vector<E> Values() {
        if constexpr (known)
            return RigEnumNames(E{}).Values();
        else
            return {};
    }

    // The name, or the integer as text for a value without one.
    static std::string ToText(E value) {
        if (auto name = Name(value)) return std::string(*name);
        return std::to_string(static_cast<Underlying>(value));
    }

    // A name (any letter case) or an integer in the range of the underlying type.
    static std::optional<E> FromText(std::string_view text) {
        if (auto value = Parse(text)) return value;
        Underlying n{};
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, n);
        if (ec == std::errc() && ptr == end && !text.empty()) return static_cast<E>(n);
        return std::nullopt;
    }
};

}  // namespace rig::serial

// Gives enumeration E the names of its enumerators, listed in declaration order. Place it in
// the namespace that declares E.
#define RIG_ENUM_NAMES(E, ...)                                                              \
    [[maybe_unused]] inline const ::rig::serial::EnumNameTable<E>& RigEnumNames(E) {        \
        using enum E;                                                                       \
        static const ::rig::serial::EnumNameTable<E> rigTable({__VA_ARGS__}, #__VA_ARGS__); \
        return rigTable;                                                                    \
    }

// The same for an enumeration declared inside a class: place it in that class.
#define RIG_ENUM_NAMES_IN_CLASS(E, ...)                                                     \
    friend const ::rig::serial::EnumNameTable<E>& RigEnumNames(E) {                         \
        using enum E;                                                                       \
        static const ::rig::serial::EnumNameTable<E> rigTable({__VA_ARGS__}, #__VA_ARGS__); \
        return rigTable;                                                                    \
    }
