#include "game/workshop/BuildingFlex.h"

#include "engine/Transform.h"
#include "engine/ui/Selectable.h"

void BuildingFlex::Init(const std::shared_ptr<Caseworks::Data::Item>& part,
                        std::function<void()> tap, std::function<void()> press) {
    item = part;
    rig::Transform* t = transform();
    if (part) {
        if (rig::Transform* icon = t->Find("HWButton/Icon"))
            if (auto* image = icon->gameObject()->GetComponent<rig::Image>())
                image->sprite = part->IconSprite();
        if (rig::Transform* name = t->Find("HWButton/Name"))
            if (auto* text = name->gameObject()->GetComponent<rig::Text>())
                text->SetText(part->ShortName());
        if (rig::Transform* border = t->Find("Border"))
            if (auto* image = border->gameObject()->GetComponent<rig::Image>())
                image->SetColor(part->RarityColor());
    }
    if (rig::Transform* b = t->Find("HWButton"))
        if (auto* button = b->gameObject()->GetComponent<rig::Button>()) {
            if (listener_ >= 0) button->onClick.RemoveListener(listener_);
            listener_ = button->onClick.AddListener([this] { OnItemClick(); });
        }
    onItemClick = std::move(tap);
    onMouseDown_ = std::move(press);
}

void BuildingFlex::OnItemClick(const std::function<void()>&) {
    if (onItemClick) onItemClick();
}
