#pragma once
// A key and a sprite; lists of them let a component pick a sprite by key.

#include <string>

#include "engine/Texture.h"

struct ImageToKey {
    std::string key;
    const rig::Sprite* sprite = nullptr;

    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("sprite", sprite);
    }
};
