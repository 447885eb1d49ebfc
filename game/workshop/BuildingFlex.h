#pragma once
// BuildingFlex: the workshop's item card, a shared item card (FlexHWButton: the icon, the
// model line and the border in the rarity colour) whose tap runs the card's own action
// instead of opening the detail card, and which keeps a press action for the drag.
// The card's drag out of the list is its DragNDropItem.

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/Item.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/workshop/DragNDropItem.h"

class BuildingFlex : public FlexHWButton {
public:
    rig::Ref<rig::Image> mark;
    rig::Ref<DragNDropItem> dragNDropItem;
    rig::Ref<rig::Shadow> shadow;
    std::function<void()> onItemClick;

    template <class V>
    void Fields(V& v) {
        FlexHWButton::Fields(v);
        v("mark", mark);
        v("dragNDropItem", dragNDropItem);
        v("shadow", shadow);
    }

    const std::function<void()>& onMouseDown() const { return onMouseDown_; }
    void SetOnMouseDown(std::function<void()> f) { onMouseDown_ = std::move(f); }

    using FlexHWButton::Init;
    void Init(const std::shared_ptr<Caseworks::Data::Item>& part, std::function<void()> tap,
              std::function<void()> press);
    // Runs onItemClick when set; the additional action is not used and no detail card opens.
    void OnItemClick(std::function<void()> additional = {}) override;

private:
    std::function<void()> onMouseDown_;
};
