/*
 * Fills a panel with part tiles, either for one computer or for a list of catalogue items. For a
 * computer, Initialize chooses it and ShowItems() then draws its parts; the other two overloads
 * need no computer and also store a callback for Close. Each overload clears the old tiles first.
 * Taps on the 3D scene are off from Start until Close.
 */
#include "game/catalogue/ui/OverviewController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/Animation.h"
#include "game/catalogue/HardWareDB.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/core/ui/PrefabsController.h"
#include "game/core/ui/RayCastController.h"

using namespace Caseworks::Data;

void OverviewController::Start() {
    RayCastController::DisableRayCasts();
}

void OverviewController::Initialize(int index) {
    PCID = index;
    // Cleared first, so that after a bad index ShowItems() finds no computer and draws nothing,
    // not the previous one's parts.
    ActivePC = nullptr;
    const std::vector<std::shared_ptr<PC>>* list = computersInUse ? computersInUse() : nullptr;
    // The negative test must precede the cast, which would turn -1 into a huge position.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) {
        rig::Debug::LogError("The overview panel has no computer " + std::to_string(index));
        return;
    }
    ActivePC = (*list)[static_cast<size_t>(index)];
}

void OverviewController::Clear() {
    if (rig::GameObject* c = Content.get())
        for (rig::Transform* child : c->transform()->ChildrenView())
            if (child->alive()) rig::Object::Destroy(child->gameObject());
}

void OverviewController::ShowItems() {
    Clear();
    if (!ActivePC || !Content.get() || !overviewFlexPrefab.get()) return;
    const PC& pc = *ActivePC;
    std::vector<std::shared_ptr<Item>> parts;
    // ForEachPart passes parts of different types; storing them as Item pointers lets one loop
    // make all the tiles.
    ForEachPart(pc, [&](const auto&, const auto& part) { parts.push_back(part); });
    for (const auto& p : parts) {
        rig::GameObject* tile =
            rig::GameObject::Instantiate(overviewFlexPrefab.get(), Content->transform());
        tile->SetActive(true);
        // The qualified name calls FlexHWButton's own Init even if the component is of a derived
        // class that overrides it.
        if (auto* flex = tile->GetComponent<FlexHWButton>()) flex->FlexHWButton::Init(p);
    }
}

// Adds one tile per non-null item, in list order; HWGallery relies on that order to name the
// tiles. OverviewFlex takes a list, so each item goes in as a list of one.
void OverviewController::AddTiles(const std::vector<std::shared_ptr<Item>>& items) {
    rig::GameObject* content = Content.get();
    if (!content) return;
    for (const auto& item : items) {
        if (!item) continue;
        rig::GameObject* tile = PrefabsController::GetUI("FlexOverview", content->transform());
        if (auto* flex = tile ? tile->GetComponent<OverviewFlex>() : nullptr)
            flex->Init(std::vector<std::shared_ptr<Item>>{item});
    }
}

void OverviewController::ShowItems(const std::vector<Rarity>& rarities,
                                   std::function<void()> close) {
    Clear();
    // A missing callback becomes an empty function, which also replaces the one from an earlier
    // call.
    onClose = close ? std::move(close) : [] {};
    if (rig::Transform* h = transform()->Find("Header/Text")) h->gameObject()->SetActive(false);
    std::vector<std::shared_ptr<Item>> kept;
    // Keeps catalogue order; an empty rarity list matches nothing and leaves the panel without
    // tiles.
    for (const auto& e : HardWareDB::Items())
        if (e && std::find(rarities.begin(), rarities.end(), e->rarity) != rarities.end())
            kept.push_back(e);
    AddTiles(kept);
}

void OverviewController::ShowItems(const std::vector<std::shared_ptr<Item>>& items,
                                   std::function<void()> close) {
    Clear();
    onClose = close ? std::move(close) : [] {};
    if (rig::Transform* h = transform()->Find("Header/Text")) h->gameObject()->SetActive(false);
    AddTiles(items);
}

// Works without an Animation component too: taps come back and the callback runs either way. The
// callback is tested because ShowItems() for a computer does not set one.
void OverviewController::Close() {
    if (auto* a = GetComponent<rig::Animation>()) a->Play("OverviewPanelHide");
    RayCastController::EnableRayCasts();
    if (onClose) onClose();
}
