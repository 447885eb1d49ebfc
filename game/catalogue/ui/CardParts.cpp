/*
 * Looks up named children of a card and sets their text, sprite, colour or active state. Child
 * walks the path and stays silent on a miss; ImageAt and TextAt add the component lookup and log
 * the failure, so the setters built on them need only skip a null. SetActive needs no component
 * and therefore calls Child and logs for itself.
 */
#include "game/catalogue/ui/CardParts.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/OSProgram.h"

namespace CardParts {

namespace {
// The root may be null here, since a lookup on a null root ends in this warning too.
void Missing(rig::GameObject* root, const std::string& path, const char* what) {
    rig::Debug::LogWarning("Card " + (root ? root->name() : std::string("(none)")) + ": no " +
                           what + " at \"" + path + "\"");
}
}  // namespace

rig::GameObject* Child(rig::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    rig::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

rig::Image* ImageAt(rig::GameObject* root, const std::string& path) {
    rig::GameObject* go = Child(root, path);
    rig::Image* img = go ? go->GetComponent<rig::Image>() : nullptr;
    if (!img) Missing(root, path, "image");
    return img;
}

rig::Text* TextAt(rig::GameObject* root, const std::string& path) {
    rig::GameObject* go = Child(root, path);
    rig::Text* t = go ? go->GetComponent<rig::Text>() : nullptr;
    if (!t) Missing(root, path, "text label");
    return t;
}

void SetActive(rig::GameObject* root, const std::string& path, bool active) {
    if (rig::GameObject* go = Child(root, path))
        go->SetActive(active);
    else
        Missing(root, path, "object");
}

void SetText(rig::GameObject* root, const std::string& path, const std::string& text) {
    if (rig::Text* t = TextAt(root, path)) t->SetText(text);
}

void SetSprite(rig::GameObject* root, const std::string& path, const rig::Sprite* sprite) {
    // A null sprite is assigned as well, so it replaces the earlier picture.
    if (rig::Image* img = ImageAt(root, path)) img->sprite = sprite;
}

void Tint(rig::GameObject* root, const std::string& path, rig::Color color) {
    if (rig::Image* img = ImageAt(root, path)) img->color = color;
}

const rig::Sprite* CardIcon(const Caseworks::Data::Item& item) {
    if (const rig::Sprite* icon = item.IconSprite()) return icon;
    // A program has no shop icon of its own but the picture its desktop tile shows.
    if (const auto* program = dynamic_cast<const Caseworks::Data::OSProgram*>(&item))
        if (const rig::Sprite* picture = program->ProgramSprite()) return picture;
    // The file name is the item's type name, in the same folder that
    // CatalogueUiComponents::Register sets for rich text, so a new item type needs a glyph of that
    // name there.
    return rig::Resources::Load<rig::Sprite>("Sprites/Glyphs/" + std::string(item.TypeName()));
}

}  // namespace CardParts
