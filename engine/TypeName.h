#pragma once
// The name a type states for itself, once, beside its members:
//   static constexpr const char* kTypeName = "TimeService";
// Component registration (assets name the type by it), object names and log lines use it.

#include <concepts>
#include <string>
#include <string_view>

namespace rig {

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

}  // namespace rig
