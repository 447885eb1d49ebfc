/*
 * Sets up the base card, then keeps its tap and press actions; a click runs the stored tap alone.
 */
#include "game/workshop/BuildingFlex.h"

void BuildingFlex::Init(const std::shared_ptr<Caseworks::Data::Item>& part,
                        std::function<void()> tap, std::function<void()> press) {
    FlexHWButton::Init(part);
    onItemClick = std::move(tap);
    onMouseDown_ = std::move(press);
}

void BuildingFlex::OnItemClick(std::function<void()>) {
    if (onItemClick) onItemClick();
}
