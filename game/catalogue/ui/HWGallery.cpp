#include "game/catalogue/ui/HWGallery.h"

#include "engine/Log.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/ui/OverviewController.h"
#include "game/core/PrefabsController.h"

using namespace Caseworks::Data;

void HWGallery::Start() {
    if (HardWareDB::Items().empty()) LoadShippedHardWareDB();
    ShowKind(firstKind);
}

void HWGallery::ShowKind(std::string kind) {
    if (rig::GameObject* old = panel_.get()) rig::Object::Destroy(old);
    rig::GameObject* panel = PrefabsController::GetUI("OverviewPanel");
    panel_ = panel;
    auto* overview = panel ? panel->GetComponent<OverviewController>() : nullptr;
    if (!overview) return;
    std::vector<std::shared_ptr<Item>> items;
    for (const auto& e : HardWareDB::Items())
        if (e && e->TypeName() == kind) items.push_back(e);
    overview->ShowItems(items, [] {});
    // Tiles by name, so a scenario can tap a given part.
    if (rig::GameObject* content = overview->Content.get()) {
        size_t i = 0;
        for (rig::Transform* t : content->transform()->ChildrenView())
            if (t->alive() && i < items.size()) t->gameObject()->SetName(items[i++]->ShortName());
    }
    rig::Debug::Log("Gallery: " + std::to_string(items.size()) + " entries of " + kind);
}
