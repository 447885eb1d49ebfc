#pragma once
// Item cards: the small tile of one part or program (or a group of equal ones) in every
// list. FlexHWButton shows the icon, a model line with the type's glyph and a border in
// the rarity colour, and opens the detail card when tapped; Init again replaces the item
// and the tap handler. OverviewFlex is the read-only tile of the overview panel,
// SelectableFlex a tile with select and deselect buttons.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Caseworks::Data {
class Item;
}

class FlexHWButton : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Image> borderImg;
    rig::Ref<rig::Image> manufacturerImg;
    rig::Ref<rig::Image> blurImg;
    rig::Ref<rig::Image> itemImg;
    rig::Ref<rig::Button> itemBtn;
    rig::Ref<rig::Text> modelTxt;
    int itemsCount = 0;
    int selectedCount = 0;

    const std::shared_ptr<Caseworks::Data::Item>& Item() const { return item_; }
    void SetItem(std::shared_ptr<Caseworks::Data::Item> item) { item_ = std::move(item); }
    rig::Button* ItemBtn() const { return itemBtn.get(); }

    // The model line of an item: its type's glyph and its model (see the .cpp).
    static std::string ModelLine(const Caseworks::Data::Item& item);

    virtual void Init(std::shared_ptr<Caseworks::Data::Item> item);
    // Opens the item's detail card in Overview mode with an action that does nothing.
    virtual void OnItemClick(std::function<void()> additionalAction);

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(borderImg);
        map.Remap(manufacturerImg);
        map.Remap(blurImg);
        map.Remap(itemImg);
        map.Remap(itemBtn);
        map.Remap(modelTxt);
    }
    template <class V>
    void Fields(V& v) {
        v("borderImg", borderImg);
        v("manufacturerImg", manufacturerImg);
        v("blurImg", blurImg);
        v("itemImg", itemImg);
        v("itemBtn", itemBtn);
        v("modelTxt", modelTxt);
    }

private:
    std::shared_ptr<Caseworks::Data::Item> item_;
};

class OverviewFlex : public FlexHWButton {
public:
    std::vector<std::shared_ptr<Caseworks::Data::Item>> items;

    using FlexHWButton::Init;
    // The first item of a non-empty list stands for the group.
    void Init(const std::vector<std::shared_ptr<Caseworks::Data::Item>>& group);
    void OnItemClick(std::function<void()> additionalAction) override;

    template <class V>
    void Fields(V& v) {
        FlexHWButton::Fields(v);
    }
};

class SelectableFlex : public FlexHWButton {
public:
    rig::Ref<rig::Animation> selectionAnimation;
    rig::Ref<rig::Button> selectBtn;
    rig::Ref<rig::Button> deselectBtn;

    using FlexHWButton::Init;
    void Init(std::shared_ptr<Caseworks::Data::Item> item, std::function<bool()> onSelect,
              std::function<bool()> onDeselect);

    void OnCloned(const rig::CloneMap& map) override {
        FlexHWButton::OnCloned(map);
        map.Remap(selectionAnimation);
        map.Remap(selectBtn);
        map.Remap(deselectBtn);
    }
    template <class V>
    void Fields(V& v) {
        FlexHWButton::Fields(v);
        v("selectionAnimation", selectionAnimation);
        v("selectBtn", selectBtn);
        v("deselectBtn", deselectBtn);
    }
};
