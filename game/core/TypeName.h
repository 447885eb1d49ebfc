#pragma once
// The short type name a long-lived component states for itself ("TimeService"), used
// in object names and log lines:  static constexpr const char* kTypeName = "...";

#include <concepts>
#include <string>
#include <string_view>

template <class T>
concept StatesTypeName = requires {
    { T::kTypeName } -> std::convertible_to<std::string_view>;
};

template <class T>
std::string StatedTypeName() {
    static_assert(StatesTypeName<T>,
                  "The type states its name: static constexpr const char* kTypeName = \"...\";");
    return std::string(std::string_view(T::kTypeName));
}
