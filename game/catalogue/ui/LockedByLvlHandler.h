#pragma once
// The badge on an entry that the player's level does not unlock yet: two hexagons in the
// colour of the required level and the level's number. It sits with the part views
// because the level colours are the scene's colour tables.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

#include "engine/ui/Graphic.h"

namespace Caseworks::Data {
class Item;
}

class LockedByLvlHandler : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Image> hexagonBig;
    rig::Ref<rig::Image> hexagonSmall;
    rig::Ref<rig::Text> requiredLvlTxt;

    void Init(int requiredLvl);

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(hexagonBig);
        map.Remap(hexagonSmall);
        map.Remap(requiredLvlTxt);
    }
    template <class V>
    void Fields(V& v) {
        v("hexagonBig", hexagonBig);
        v("hexagonSmall", hexagonSmall);
        v("requiredLvlTxt", requiredLvlTxt);
    }
};

// The summary card of one slot category in the building workshop.
class CategoryCardController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Image> background;
    rig::Ref<rig::Image> sprite;
    rig::Ref<rig::Text> categoryName;
    rig::Ref<rig::Text> model;
    rig::Ref<rig::Text> counterTxt;
    rig::Ref<rig::GameObject> counterObj;

    void Init(const std::string& name, const rig::Sprite* picture);
    // Fills the card from the hardware items now in the category (none allowed).
    void SetProperties(const std::vector<std::shared_ptr<Caseworks::Data::Item>>& items);

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(background);
        map.Remap(sprite);
        map.Remap(categoryName);
        map.Remap(model);
        map.Remap(counterTxt);
        map.Remap(counterObj);
    }
    template <class V>
    void Fields(V& v) {
        v("background", background);
        v("sprite", sprite);
        v("categoryName", categoryName);
        v("model", model);
        v("counterTxt", counterTxt);
        v("counterObj", counterObj);
    }
};
