#pragma once
// BuildingFlex: the workshop's item card. Init shows the part (its icon under
// "HWButton/Icon", its short name under "HWButton/Name", the rarity colour on "Border")
// and wires the card's button "HWButton" to OnItemClick, which runs the card's tap action.
// The card's drag out of the list is its DragNDropItem.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/Item.h"
#include "game/workshop/DragNDropItem.h"

class BuildingFlex : public rig::MonoBehaviour {
public:
    rig::Ref<rig::Image> mark;
    rig::Ref<DragNDropItem> dragNDropItem;
    rig::Ref<rig::Shadow> shadow;
    std::function<void()> onItemClick;

    std::shared_ptr<Caseworks::Data::Item> item;

    template <class V>
    void Fields(V& v) {
        v("mark", mark);
        v("dragNDropItem", dragNDropItem);
        v("shadow", shadow);
    }

    const std::function<void()>& onMouseDown() const { return onMouseDown_; }
    void SetOnMouseDown(std::function<void()> f) { onMouseDown_ = std::move(f); }

    void Init(const std::shared_ptr<Caseworks::Data::Item>& part, std::function<void()> tap,
              std::function<void()> press);
    // Runs onItemClick when set; the additional action is not used.
    void OnItemClick(const std::function<void()>& additional = {});

private:
    std::function<void()> onMouseDown_;
    int listener_ = -1;
};
