#pragma once
// The views of a part: what every list, shop and panel shows of one part or program.
// This folder may include the engine, game/core and game/catalogue.
//
// GameController: the scene's presentation tables (rarity, player-level and case colours,
// the room presets, the shop price factors, the case materials) and the factories of the
// two small cards of a part: the flat card "HWButton" and the trade card "HWItem". The
// tables are scene data and never written by code. A value past the end of a table gives
// the neutral colour and a warning line instead of reading past it.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Texture.h"
#include "game/catalogue/HWEnums.h"
#include "game/catalogue/PartKinds.h"

namespace rig {
class Material;
}

struct RoomPreset {
    int id = 0;
    int pcCapacity = 0;
    int minimumRequiredLevel = 0;
    float price = 0;
    rig::Ref<rig::GameObject> prefab;
    const rig::Sprite* sprite = nullptr;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("pcCapacity", pcCapacity);
        v("minimumRequiredLevel", minimumRequiredLevel);
        v("price", price);
        v("prefab", prefab);
        v("sprite", sprite);
    }
};

// A material as scene data: a flat colour, or a vertical gradient when top differs.
struct MaterialData {
    rig::Color bottom = rig::Color::white();
    rig::Color top = rig::Color::white();

    template <class V>
    void Fields(V& v) {
        v("bottom", bottom);
        v("top", top);
    }
};

class GameController : public rig::MonoBehaviour {
public:
    // What a colour lookup gives for a value its table has no entry for.
    static rig::Color NeutralColor() { return rig::Color::white(); }

    std::vector<rig::Color> rarityColors;
    std::vector<RoomPreset> roomPresets;
    float WorldShopDiscount = 1.0f;
    float OnlineShopDiscount = 1.0f;
    std::vector<rig::Color> userLevelColors;
    std::vector<rig::Color> pcCaseColors;
    MaterialData gradientMaterial;
    MaterialData defaultMaterial;

    static GameController* GetGameControllerInstance();
    // Whether the device reports any network reachability.
    static bool InternetIsAvailable();

    // Entry [rarity] of rarityColors; the neutral colour (and a warning) past its end.
    rig::Color RarityColor(int rarity) const;
    // Entry [level mod count] of userLevelColors; the neutral colour when the table is empty.
    rig::Color UserLevelColor(int level) const;
    // Entry [colour] of pcCaseColors; the neutral colour past its end.
    rig::Color CaseColor(Caseworks::Data::PCCaseColor color) const;
    // The material for a case's colour slot: a new flat material of its colour, or the
    // gradient material for Gradient.
    std::shared_ptr<rig::Material> CaseMaterial(Caseworks::Data::PCCaseColor color) const;

    // The registered "HWButton" template, configured for the record (changed in place:
    // copy or read it before the next call). A part's icon is in its kind's folder under its
    // maker's name (a video card's: its chip's maker).
    template <class T>
    requires(Caseworks::Data::IsPartKind<T>()) static rig::GameObject* GenerateHWButtonPrefab(
        const T& r) {
        if constexpr (std::is_same_v<T, Caseworks::Data::VideoCard>)
            return PartButton(r, Caseworks::Data::KindOf<T>().card.icon, r.chipManufacturer);
        else
            return PartButton(r, Caseworks::Data::KindOf<T>().card.icon, r.manufacturer);
    }
    static rig::GameObject* GenerateHWButtonPrefab(const Caseworks::Data::OS& r);
    static rig::GameObject* GenerateHWButtonPrefab(const Caseworks::Data::OSProgram& r);

    // The registered "HWItem" template configured for the record; for a program, the
    // "HWButton" template (see the .cpp).
    template <class T>
    requires(Caseworks::Data::IsPartKind<T>()) static rig::GameObject* GenerateHWItemPrefab(
        const T& r) {
        return PartItem(r);
    }
    static rig::GameObject* GenerateHWItemPrefab(const Caseworks::Data::OS& r);
    static rig::GameObject* GenerateHWItemPrefab(const Caseworks::Data::OSProgram& r);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnCloned(const rig::CloneMap& map) override {
        for (auto& p : roomPresets) map.Remap(p.prefab);
    }

    template <class V>
    void Fields(V& v) {
        v("rarityColors", rarityColors);
        v("roomPresets", roomPresets);
        v("WorldShopDiscount", WorldShopDiscount);
        v("OnlineShopDiscount", OnlineShopDiscount);
        v("userLevelColors", userLevelColors);
        v("pcCaseColors", pcCaseColors);
        v("gradientMaterial", gradientMaterial);
        v("defaultMaterial", defaultMaterial);
    }

private:
    // A part's flat card with the icon `folder`/<icon>_`maker`, and its trade card.
    static rig::GameObject* PartButton(const Caseworks::Data::Item& r, std::string_view folder,
                                       const std::string& maker);
    static rig::GameObject* PartItem(const Caseworks::Data::Item& r);

    static inline rig::Ref<GameController> gameControllerInstance;
};

// The rarity colour of any item through the scene's table (Item::RarityColor).
rig::Color RarityColorOf(const Caseworks::Data::Item& item);
