#pragma once
// The overview panel (window "OverviewPanel"): a read-only list of overview tiles, opened
// with the parts of one of the player's computers, with every catalogue entry of some
// rarities, or with a given list. Each ShowItems replaces the tiles. A computer that lacks
// a case, board, power supply or cooler shows the parts it has.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/catalogue/HWEnums.h"

namespace Caseworks::Data {
class Item;
class PC;
}  // namespace Caseworks::Data

class OverviewController : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> Content;
    rig::Ref<rig::GameObject> overviewFlexPrefab;
    int PCID = 0;
    std::shared_ptr<Caseworks::Data::PC> ActivePC;
    std::function<void()> onClose = [] {};

    // The computer list of the inventory in use; a hook, as the room that sets it sits above
    // the catalogue.
    static inline std::function<const std::vector<std::shared_ptr<Caseworks::Data::PC>>*()>
        computersInUse;

    // Entry [index] of the computer list in use; no computer (and an error line) when the
    // index is outside it.
    void Initialize(int index);
    void ShowItems();
    void ShowItems(const std::vector<Caseworks::Data::Rarity>& rarities,
                   std::function<void()> onClose);
    void ShowItems(const std::vector<std::shared_ptr<Caseworks::Data::Item>>& items,
                   std::function<void()> onClose);
    // Plays "OverviewPanelHide", turns 3D taps back on, then runs onClose.
    void Close();

    void Start() override;
    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Content);
        map.Remap(overviewFlexPrefab);
    }
    template <class V>
    void Fields(V& v) {
        v("Content", Content);
        v("overviewFlexPrefab", overviewFlexPrefab);
    }

private:
    void Clear();
    void AddTiles(const std::vector<std::shared_ptr<Caseworks::Data::Item>>& items);
};
