#pragma once
// Small setters for the named children of a card template or copy: a path below the
// object ("" for the object itself) and the value. A child that is missing, or lacks the
// component, is logged once per call and left alone.

#include <string>

#include "engine/Color.h"

namespace rig {
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace rig

namespace Caseworks::Data {
class Item;
}

namespace CardParts {

rig::GameObject* Child(rig::GameObject* root, const std::string& path);
rig::Image* ImageAt(rig::GameObject* root, const std::string& path);
rig::Text* TextAt(rig::GameObject* root, const std::string& path);
void SetActive(rig::GameObject* root, const std::string& path, bool active);
void SetText(rig::GameObject* root, const std::string& path, const std::string& text);
void SetSprite(rig::GameObject* root, const std::string& path, const rig::Sprite* sprite);
void Tint(rig::GameObject* root, const std::string& path, rig::Color color);

// The picture a card shows for an item: its icon; for a program without one, its desktop
// picture; else its type's glyph (operating systems have no icons yet).
const rig::Sprite* CardIcon(const Caseworks::Data::Item& item);

}  // namespace CardParts
