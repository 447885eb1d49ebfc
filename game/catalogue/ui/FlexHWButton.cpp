/*
 * Fills item cards and wires their buttons. FlexHWButton::Init keeps the item, binds the click and
 * paints text, rarity colour and picture; the overview and selectable tiles run it first, then add
 * a group or a select and deselect pair. A click opens the context menu in Overview mode. Widget
 * references are tested before use, so a template may leave some out.
 */
#include "game/catalogue/ui/FlexHWButton.h"

#include "engine/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/Hardware.h"
#include "game/catalogue/OS.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/ui/CardParts.h"
#include "game/catalogue/ui/HWContextMenu.h"

using Caseworks::Data::Hardware;
using Caseworks::Data::Rarity;

// The Santa test comes before the casts, so such an item shows its short name whatever its type.
// An item that matches no branch gets the glyph alone.
std::string FlexHWButton::ModelLine(const Caseworks::Data::Item& item) {
    std::string text;
    if (item.rarity == Rarity::Santa)
        text = item.ShortName();
    else if (auto* os = dynamic_cast<const Caseworks::Data::OS*>(&item))
        text = os->version;
    else if (auto* p = dynamic_cast<const Caseworks::Data::OSProgram*>(&item))
        text = p->programName;
    else if (auto* hw = dynamic_cast<const Hardware*>(&item))
        text = hw->model;
    return "<sprite name=\"" + std::string(item.TypeName()) + "\" tint=1 color=\"#FFFFFF\"> " +
           text;
}

void FlexHWButton::Init(std::shared_ptr<Caseworks::Data::Item> item) {
    if (!item) {
        rig::Debug::LogError("An item card was given no item", gameObject());
        return;
    }
    item_ = std::move(item);
    if (rig::Button* b = itemBtn.get()) {
        // Init can run again on the same card; without this, one click would open the menu once
        // per Init.
        b->onClick.RemoveAllListeners();
        // The handler keeps a Ref and tests it at click time instead of capturing a raw this.
        b->onClick.AddListener([self = rig::Ref<FlexHWButton>(this)] {
            if (FlexHWButton* card = self.get()) card->OnItemClick({});
        });
    }
    if (rig::Text* t = modelTxt.get()) t->SetText(ModelLine(*item_));
    rig::Color c = item_->RarityColor();
    if (rig::Image* i = borderImg.get()) i->color = c;
    if (rig::Image* i = blurImg.get()) i->color = c;
    if (rig::Image* i = itemImg.get()) i->sprite = CardParts::CardIcon(*item_);
}

void FlexHWButton::OnItemClick(std::function<void()>) {
    if (!item_) return;
    HWContextMenu(*item_, HWContextMenuMode::Overview, [] {});
}

void OverviewFlex::Init(const std::vector<std::shared_ptr<Caseworks::Data::Item>>& group) {
    if (group.empty()) {
        rig::Debug::LogError("An overview tile was given an empty list", gameObject());
        return;
    }
    // The first item stands for the whole group on the tile, and itemsCount tells how many lie
    // behind it.
    FlexHWButton::Init(group.front());
    items = group;
    itemsCount = static_cast<int>(group.size());
}

void OverviewFlex::OnItemClick(std::function<void()>) {
    if (!Item()) return;
    HWContextMenu(*Item(), HWContextMenuMode::Overview, [] {});
}

void SelectableFlex::Init(std::shared_ptr<Caseworks::Data::Item> item,
                          std::function<bool()> onSelect, std::function<bool()> onDeselect) {
    FlexHWButton::Init(std::move(item));
    auto self = rig::Ref<SelectableFlex>(this);
    if (rig::Button* b = selectBtn.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, onSelect] {
            SelectableFlex* tile = self.get();
            // The callback decides: the mark plays only when it returns true, so a refused
            // selection shows no change. An empty std::function is tested first, because calling
            // it would throw.
            if (tile && onSelect && onSelect())
                if (rig::Animation* a = tile->selectionAnimation.get()) a->Play("FlexTradeMark");
        });
    }
    if (rig::Button* b = deselectBtn.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, onDeselect] {
            SelectableFlex* tile = self.get();
            if (tile && onDeselect && onDeselect())
                if (rig::Animation* a = tile->selectionAnimation.get()) a->Play("FlexTradeUnmark");
        });
    }
}
