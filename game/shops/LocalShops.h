#pragma once
// The manufacturers' local shops: each sells its manufacturer's parts one piece at a time from
// a small random stock that is drawn again on the shop's own timer, counted on the wall clock
// (rig::Clock, which tests replace), whatever the game's time scale. The stock lives in memory
// only; the first one is drawn when the shops are built in a run.
//
//  - LocalShop: one shop's stock and restock step;
//  - LocalShopsController: the run-long object that builds the shops from the scene's
//    configuration and steps their timers every frame (a second copy removes itself);
//  - LocalShopController: the shop interior of the building scene: signs, counters, the
//    countdown, the product boxes on the shelves and the purchases.
// Main thread only.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/CPU.h"
#include "game/catalogue/Cooler.h"
#include "game/catalogue/HDD.h"
#include "game/catalogue/HWProduct.h"
#include "game/catalogue/MotherBoard.h"
#include "game/catalogue/PCCase.h"
#include "game/catalogue/PartKinds.h"
#include "game/catalogue/PowerSupply.h"
#include "game/catalogue/RAM.h"
#include "game/catalogue/SSD.h"
#include "game/catalogue/ThermalGrease.h"
#include "game/catalogue/VideoCard.h"
#include "game/pcmodel/Inventory.h"

namespace Caseworks::Shops {

struct LocalShopConfig {
    std::string manufacturer;
    int timeRestoringDelay = 300;  // seconds between restocks
    int limitItemsCount = 5;       // exclusive bound of the stock size

    template <class V>
    void Fields(V& v) {
        v("manufacturer", manufacturer);
        v("timeRestoringDelay", timeRestoringDelay);
        v("limitItemsCount", limitItemsCount);
    }
};

class LocalShop {
public:
    using Seconds = std::chrono::duration<double>;

    std::string manufacturer;
    rig::WallTime lastRestoringTime;
    std::chrono::seconds timeRestoringDelay{0};
    std::vector<Data::HWProduct<Data::PCCase>> pcCaseProducts;
    std::vector<Data::HWProduct<Data::MotherBoard>> mbProducts;
    std::vector<Data::HWProduct<Data::CPU>> cpuProducts;
    std::vector<Data::HWProduct<Data::RAM>> ramProducts;
    std::vector<Data::HWProduct<Data::VideoCard>> vcProducts;
    std::vector<Data::HWProduct<Data::HDD>> hddProducts;
    std::vector<Data::HWProduct<Data::SSD>> ssdProducts;
    std::vector<Data::HWProduct<Data::PowerSupply>> psProducts;
    std::vector<Data::HWProduct<Data::Cooler>> coolProducts;
    std::vector<Data::HWProduct<Data::ThermalGrease>> tgProducts;  // never drawn
    int limitItemsCount = 0;

    // Stores the three and restocks once; the wait begins now.
    LocalShop(std::string manufacturer, std::chrono::seconds delay, int limitItemsCount);

    // A new stock: n parts drawn from the manufacturer's bag (every non-Exclusive catalogue
    // part of it), n uniform in [0, limitItemsCount), each category of the nine drawable ones
    // equally likely among those the bag holds, then an entry of it; each offer an owned copy
    // at 0.97 x trunc(factoryPrice x WorldShopDiscount). A bag with no drawable part gives an
    // empty stock. Runs the restore action at the end.
    void Restore();
    // The timer's step: restocks when the wait is over and begins the next wait.
    void Tick(rig::WallTime now);
    Seconds RemainingTimeToRestore(rig::WallTime now) const;
    Seconds RemainingTimeToRestore() const { return RemainingTimeToRestore(rig::Clock::Now()); }

    void OnShopRestore(std::function<void()> action) { restoreAction_ = std::move(action); }
    void ClearAction() { restoreAction_ = nullptr; }

    // The offers of parts of type T. The shop keeps one list per kind of the kinds table: a
    // kind without its list here, or two lists of one type, fails to build.
    template <class T>
    std::vector<Data::HWProduct<T>>& Products() {
        return std::get<std::vector<Data::HWProduct<T>>&>(
            std::tie(pcCaseProducts, mbProducts, cpuProducts, ramProducts, vcProducts, hddProducts,
                     ssdProducts, psProducts, coolProducts, tgProducts));
    }
    // The offers in the kinds table's order, the paste last. f(list, categoryIndex).
    template <class F>
    void ForEachList(F&& f) {
        Data::ForEachOwnedKind([&](const auto& kind) {
            using T = typename std::decay_t<decltype(kind)>::Type;
            f(Products<T>(), static_cast<int>(kind.index));
        });
    }
    int Count() const;
    // Whether the offer of exactly that part object is still in stock.
    bool InStock(const Data::Item* part) const;
    // Takes the offer of that part object out of the stock; false when it is gone already.
    bool Take(const Data::Item* part);

private:
    std::function<void()> restoreAction_;
};

class LocalShopsController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LocalShopsController";
    static inline std::map<std::string, std::shared_ptr<LocalShop>> localShops;
    std::vector<LocalShopConfig> shopConfigs;

    template <class V>
    void Fields(V& v) {
        v("shopConfigs", shopConfigs);
    }

    // Builds the shops when the object wakes, so the shop interior of the same scene finds
    // them at its start.
    void Awake() override;
    void Update() override;
    // New shops for the configurations, in list order; each draws its first stock.
    void InitializeShops();
    // The shop, or null with "[Local Shops Controller] Shop <name> NOT FOUND!" in the log.
    static std::shared_ptr<LocalShop> GetShopByManufacturer(const std::string& manufacturer);

private:
    bool running_ = false;
};

class LocalShopController : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "LocalShopController";
    static inline std::string activeManufacturer;

    rig::Ref<rig::GameObject> MainManufacturerIconsPanel, RoomManufacturerIcon, RestoreButton;
    rig::Ref<rig::Text> CounterMB, CounterCPU, CounterRAM, CounterVC, CounterDISK, CounterPS,
        CounterCOOL, CounterTG, CounterCASE, TimeCounter;
    rig::Ref<rig::Image> personImage;
    std::vector<rig::Ref<rig::GameObject>> productBoxes;
    // The models by prefabIndex, one list per category in shelf order, and the scale each
    // category's models take in a box.
    std::vector<rig::Ref<rig::GameObject>> caseModels, mbModels, cpuModels, ramModels, vcModels,
        hddModels, ssdModels, psModels, coolModels, tgModels;
    std::vector<float> modelScales;

    template <class V>
    void Fields(V& v) {
        v("MainManufacturerIconsPanel", MainManufacturerIconsPanel);
        v("RoomManufacturerIcon", RoomManufacturerIcon);
        v("CounterMB", CounterMB);
        v("CounterCPU", CounterCPU);
        v("CounterRAM", CounterRAM);
        v("CounterVC", CounterVC);
        v("CounterDISK", CounterDISK);
        v("CounterPS", CounterPS);
        v("CounterCOOL", CounterCOOL);
        v("CounterTG", CounterTG);
        v("CounterCASE", CounterCASE);
        v("TimeCounter", TimeCounter);
        v("personImage", personImage);
        v("productBoxes", productBoxes);
        v("RestoreButton", RestoreButton);
        v("caseModels", caseModels);
        v("mbModels", mbModels);
        v("cpuModels", cpuModels);
        v("ramModels", ramModels);
        v("vcModels", vcModels);
        v("hddModels", hddModels);
        v("ssdModels", ssdModels);
        v("psModels", psModels);
        v("coolModels", coolModels);
        v("tgModels", tgModels);
        v("modelScales", modelScales);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateManufacturerIcons();
    void UpdateHWCounters();
    void UpdateHWProducts();
    // The restore button: without network the "noInternetError" popup, else the button waits.
    void Restore();
    void LoadPreviousScene();

    void SetPurchaseResultLoading();
    void SetPurchaseResultSuccess();
    void SetPurchaseResultNoMoney();
    void SetPurchaseResultShopRestored();

    // Buys the offer of that part of the active shop for its price: false with the
    // "NoMoney" notice when the balance is short, and false (nothing paid) when the piece
    // has been sold meanwhile from a card left open.
    template <class T>
    bool Buy(const Data::HWProduct<T>& offer);

    std::shared_ptr<LocalShop> ActiveShop() const { return shop_; }

private:
    // The counter label and the shelf's models of the kind of category `index` (the paste's
    // after the nine); the two drives share the disks' label.
    rig::Ref<rig::Text>& CounterOf(std::size_t index);
    const std::vector<rig::Ref<rig::GameObject>>& ModelsOf(std::size_t index) const;
    rig::Routine TimeUpdator();
    bool BuyPart(const Data::Item* offered, float price, std::shared_ptr<Data::Item> bought);
    std::shared_ptr<LocalShop> shop_;
};

class LocalShopsComponents {
public:
    static void Register();
};

template <class T>
bool LocalShopController::Buy(const Data::HWProduct<T>& offer) {
    if (!offer.hardWare) return false;
    // A fresh owned copy of the offered piece, with its own hash.
    Data::Inventory scratch;
    scratch.AddItem(std::make_shared<T>(*offer.hardWare));
    auto& list = scratch.ListOf<T>();
    return BuyPart(offer.hardWare.get(), offer.price, list.empty() ? nullptr : list.back());
}

}  // namespace Caseworks::Shops
