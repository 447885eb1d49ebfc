/*
 * Lists the catalogue entries of one kind in an overview panel, optionally narrowed by a filter.
 * ShowKind and the filter panel's callback only change kind_ or filter_ and then call Show, which
 * throws the old panel away and builds the list again from the catalogue. A null filter_ means
 * that the whole kind is listed.
 */
#include "game/catalogue/ui/HWGallery.h"

#include "engine/Log.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/catalogue/ui/OverviewController.h"
#include "game/core/ui/PrefabsController.h"

using namespace Caseworks::Data;

void HWGallery::Start() {
    // The catalogue has to be filled before the next two calls, as the filter options and the list
    // come from its entries.
    if (HardWareDB::Items().empty()) LoadShippedHardWareDB();
    HWFilter::GenerateHWFilters();
    ShowKind(firstKind);
}

void HWGallery::ShowKind(std::string kind) {
    kind_ = std::move(kind);
    // The filter and any open filter panel belong to the kind shown before; a panel left open
    // could still apply that kind's filter to the new list.
    filter_ = nullptr;
    if (rig::GameObject* f = filters_.get()) rig::Object::Destroy(f);
    Show();
}

void HWGallery::OpenFilters() {
    HWCategory category(kind_);
    // Tested first because Initialize would log an error and leave an empty panel for a kind
    // without filter keys.
    if (!HWFilter::hwFilters || !HWFilter::hwFilters->ContainsKey(category)) {
        rig::Debug::Log("Gallery: " + kind_ + " has no filters");
        return;
    }
    rig::GameObject* canvas = rig::GameObject::Find("Canvas");
    if (!filtersPanel.get() || !canvas) return;
    if (rig::GameObject* old = filters_.get()) rig::Object::Destroy(old);
    rig::GameObject* panel = rig::GameObject::Instantiate(filtersPanel.get(), canvas->transform());
    filters_ = panel;
    auto self = rig::Ref<HWGallery>(this);
    panel->GetComponent<HWFiltersController>()->Initialize(category,
                                                           [self](std::shared_ptr<HWFilter> f) {
                                                               if (HWGallery* g = self.get()) {
                                                                   g->filter_ = std::move(f);
                                                                   g->Show();
                                                               }
                                                           });
}

void HWGallery::Show() {
    if (rig::GameObject* old = panel_.get()) rig::Object::Destroy(old);
    rig::GameObject* panel = PrefabsController::GetUI("OverviewPanel");
    // Kept before the component is checked, so the next Show removes this panel even if it has no
    // OverviewController.
    panel_ = panel;
    auto* overview = panel ? panel->GetComponent<OverviewController>() : nullptr;
    if (!overview) return;
    std::vector<std::shared_ptr<Item>> items;
    for (const auto& e : HardWareDB::Items()) {
        if (!e || e->TypeName() != kind_) continue;
        auto* hw = dynamic_cast<const Hardware*>(e.get());
        // Entries that are not Hardware have no ApplyFilter to ask and stay in the list whatever
        // the filter says.
        if (filter_ && hw && !hw->ApplyFilter(*filter_)) continue;
        items.push_back(e);
    }
    overview->ShowItems(items, [] {});
    // Tiles by name, so a scenario can tap a given part.
    if (rig::GameObject* content = overview->Content.get()) {
        size_t i = 0;
        // Tiles and items pair up by order: the overview adds one tile per non-null item in list
        // order, and items holds no nulls. Children no longer alive are passed over without using
        // up an item.
        for (rig::Transform* t : content->transform()->ChildrenView())
            if (t->alive() && i < items.size()) t->gameObject()->SetName(items[i++]->ShortName());
    }
    rig::Debug::Log("Gallery: " + std::to_string(items.size()) + " entries of " + kind_ +
                    (filter_ ? " (filtered)" : ""));
}
