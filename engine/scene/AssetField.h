#pragma once
// Fields that point at a named asset (`const T*`, read from its name). The library that
// defines the asset type says how to find one by specialising AssetField:
//
//   template <> struct AssetField<AnimationClip> {
//       static constexpr const char* kind = "clip";
//       static const AnimationClip* Load(const std::string& name);
//   };

#include <concepts>
#include <string>

namespace rig {

template <class T>
struct AssetField;

template <class T>
concept NamedAsset = requires(const std::string& name) {
    { AssetField<T>::Load(name) } -> std::convertible_to<const T*>;
    { AssetField<T>::kind } -> std::convertible_to<const char*>;
};

}  // namespace rig
