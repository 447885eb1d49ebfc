#pragma once
// The world map (build index 5): a scrollable map with one marker per manufacturer. A marker
// opens the shop context menu (the maker's logo, its company's head count, enter the shop,
// join the company, buy it for 30 company gems), or takes a member of that company straight
// into the building (build index 6). The map's scroll position is kept in the preference
// "WorldMapScrollRectPosition" as the JSON of a vector {"x": .., "y": ..}; the markers' logos
// are shown or hidden for the rest of the run.
//
// The companies layer is a higher subsystem: it serves the menu through CompaniesHooks, which
// it sets once its record is loaded. Until then (and without it) the menu shows no head count
// and its join and buy buttons are not interactable. Its answers may come from another
// thread; they are handed to the main thread (rig::MainThread) and taken up in the next
// frame: a confirmed purchase takes its gems even when the menu has gone meanwhile.
// Main thread only, but for the answers' hand-over.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace Caseworks::Shops {

// What the world map needs of the companies layer; hooks, as the companies sit above the
// shops and set them when they register. Every hook may be empty.
struct CompaniesHooks {
    static constexpr int CompanySlots = 300;
    static constexpr float CompanyPrice = 30;  // company gems
    // Whether the companies record is loaded.
    static inline std::function<bool()> loaded;
    // The participants of the company of that name (0 when there is none).
    static inline std::function<int(const std::string&)> participants;
    // Whether a participant of the company has the role Owner.
    static inline std::function<bool(const std::string&)> hasOwner;
    // The name of the local player's company, or none.
    static inline std::function<std::optional<std::string>()> userCompany;
    // Join or buy the company; the answer may come from another thread.
    static inline std::function<void(const std::string&, std::function<void(bool)>)> join, buy;
    // The company the building scene shows.
    static inline std::string activeCompanyName;

    static bool Loaded() { return loaded && loaded() && join && buy; }
};

// The remembered scroll position.
struct WorldMapPosition {
    float x = 0, y = 0;
    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
    }
};

class WorldMapController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "WorldMapController";
    static constexpr const char* kPositionKey = "WorldMapScrollRectPosition";
    static inline bool MarkersEnabled = true;

    rig::Ref<rig::ScrollRect> scrollRect;
    rig::Ref<rig::GameObject> WorldMapImageTransform;

    template <class V>
    void Fields(V& v) {
        v("scrollRect", scrollRect);
        v("WorldMapImageTransform", WorldMapImageTransform);
    }

    void Start() override;
    void Update() override;
    void ShowMarkers();
    void HideMarkers();
    void SwitchMarkers();
    void LoadPreviousScene();

    // Stores the scroll view's normalized position under the preference.
    static void SavePosition(const rig::ScrollRect* scrollRect);
    // The stored position, (0, 0) when there is none or it cannot be read.
    static WorldMapPosition StoredPosition();

private:
    void SetMarkers(bool shown);
};

class ShopContextMenuController;

class LocalShopButton : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LocalShopButton";
    rig::Ref<rig::GameObject> LocalShopContextMenu;
    rig::Ref<ShopContextMenuController> shopContextMenuController;
    std::string manufacturer;
    std::string buildingSprite;

    template <class V>
    void Fields(V& v) {
        v("LocalShopContextMenu", LocalShopContextMenu);
        v("shopContextMenuController", shopContextMenuController);
        v("manufacturer", manufacturer);
        v("buildingSprite", buildingSprite);
    }

    void OpenLocalShopContextMenu();

private:
    void SavePositionAndEnter();
};

class ShopContextMenuController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "ShopContextMenuController";
    rig::Ref<rig::ScrollRect> scrollRect;
    rig::Ref<rig::GameObject> Manufacturer, JoinButton, BuyButton;
    rig::Ref<rig::Text> ParticipantsIndicator, ManufacturerName;
    std::string activeManufacturer;

    template <class V>
    void Fields(V& v) {
        v("scrollRect", scrollRect);
        v("Manufacturer", Manufacturer);
        v("ParticipantsIndicator", ParticipantsIndicator);
        v("ManufacturerName", ManufacturerName);
        v("JoinButton", JoinButton);
        v("BuyButton", BuyButton);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void GenerateUI();
    void EntryLocalShop();
    void JoinToCompany();
    void BuyCompany();
    void CloseShopContextMenu();

private:
    enum class Answer { Join, Buy };
    void Ask(Answer kind,
             const std::function<void(const std::string&, std::function<void(bool)>)>& request);
    void Answered(Answer kind, bool ok, const std::string& company);
    // The menu as the answers find it on the main thread (gone: none), shared with the
    // answers still on their way.
    struct Link {
        rig::Ref<ShopContextMenuController> menu;
    };
    std::shared_ptr<Link> link_;
};

class WorldMapComponents {
public:
    static void Register();
};

}  // namespace Caseworks::Shops
