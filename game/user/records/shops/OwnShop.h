#pragma once
// OwnShop: the player's own computer shop: bought and set up, the computers listed for sale,
// and the shop's name, logo, level and counters. Kept in the player record.
// This folder may include game/core, game/catalogue and game/pcmodel.

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/PC.h"
#include "game/pcmodel/PCFigures.h"

namespace Caseworks::Data {

class OwnShopBoughtStatus {
public:
    bool bought = false;
    int adsLeft = 4;  // saved; nothing reads it
    bool setuped = false;

    template <class V>
    void Fields(V& v) {
        v("bought", bought);
        v("adsLeft", adsLeft);
        v("setuped", setuped);
    }
};

class OwnShopParameters {
public:
    std::string name = "Vantorel";
    int logoId = 4;
    int shopLevel = 1;
    int shopReputation = 0;
    float totalEarnedMoney = 0;
    int lotsLimit = 5;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("logoId", logoId);
        v("shopLevel", shopLevel);
        v("shopReputation", shopReputation);
        v("totalEarnedMoney", totalEarnedMoney);
        v("lotsLimit", lotsLimit);
    }
};

// The lots (PCLot: one computer on sale and the dollars asked, found by the computer's
// hwHash) are the computer figures' record.
class OwnShop {
public:
    OwnShopBoughtStatus status;
    std::vector<PCLot> pcLots;
    OwnShopParameters parameters;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("pcLots", pcLots);
        v("parameters", parameters);
    }
};

}  // namespace Caseworks::Data
