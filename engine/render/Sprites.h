#pragma once
// Sprites from PNG files under the assets folder: a resource path "Sprites/Avatars/2"
// is the file sprites/Avatars/2.png (or <path>.png as written). Loaded once and kept;
// the pixels are read here, so headless code knows their sizes too.
// Resources::Load<Sprite>(path) goes through this once Install() has run: a path with
// no file gives null and one warning line. Placeholder(path) gives a sprite with that
// name and no pixels, which the window draws as a neutral panel labelled with the name.

#include <string>

#include "engine/Texture.h"

namespace rig {

class SpriteLibrary {
public:
    static void Install();
    static const Sprite* Load(const std::string& path);
    static const Sprite* Placeholder(const std::string& path);
};

}  // namespace rig
