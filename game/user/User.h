#pragma once
// User: the player record. Every saved state of the game hangs off it, one sub-record per
// feature, changed through its checked operations (UserOperations) and saved whole by the one
// save point (DataBaseController). Its saved document lists the members below in this order.
//
// The sub-records are held by pointer because a document read from storage may lack one: the
// reader's record (User()) starts with every member empty, and the start-up repair
// (GameLoading::ProcessNullFields) creates what is missing.
//
// Inventory(): the parts the game works on. While a benchmark battle is active it is the
// battle inventory, which is never saved; a battle that has none gets an empty one, so the
// accessor never answers null.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "game/core/MiniUser.h"
#include "game/core/time/GameDateTime.h"
#include "game/pcmodel/Inventory.h"
#include "game/pcmodel/Property.h"
#include "game/user/UserLevel.h"
#include "game/user/records/companies/BattleService.h"
#include "game/user/records/orders/Contract.h"
#include "game/user/records/orders/DailyReward.h"
#include "game/user/records/orders/OrdersSystem.h"
#include "game/user/records/room/MiningRoom.h"
#include "game/user/records/room/QuantumRoom.h"
#include "game/user/records/shops/OwnShop.h"
#include "game/user/records/social/Friends.h"

namespace Caseworks::User {

using Caseworks::Data::Contract;
using Caseworks::Data::DailyReward;
using Caseworks::Data::Inventory;
using Caseworks::Data::MiningRoom;
using Caseworks::Data::OrdersSystem;
using Caseworks::Data::OwnShop;
using Caseworks::Data::Property;
using Caseworks::Data::QuantumRoom;

class OnlineInfo {
public:
    bool online = true;
    std::optional<std::string> lastActivityTime;

    // lastActivityTime read as a date; the zero date when it is missing or not a date.
    rig::DateTime GetLastActivityTime() const;

    template <class V>
    void Fields(V& v) {
        v("online", online);
        v("lastActivityTime", lastActivityTime);
    }
};

class BanInfo {
public:
    bool banned = false;
    std::string banExpiringTime = "0001-01-01T00:00:00";  // ISO 8601
    std::optional<std::string> banReason;

    void SetBan(const std::string& reason, rig::TimeSpan duration);

    template <class V>
    void Fields(V& v) {
        v("banned", banned);
        v("banExpiringTime", banExpiringTime);
        v("banReason", banReason);
    }
};

class AccountInfo {
public:
    OnlineInfo onlineInfo;
    BanInfo banInfo;
    bool privacyPolicyAccepted = false;

    template <class V>
    void Fields(V& v) {
        v("onlineInfo", onlineInfo);
        v("banInfo", banInfo);
        v("privacyPolicyAccepted", privacyPolicyAccepted);
    }
};

class User {
public:
    uint16_t version = 0;
    std::string userHash;
    std::string userName;
    std::optional<std::string> discordKey;
    bool quantumOrderDone = false;
    bool tovkPressed = false;
    int32_t avatarId = 0;
    bool tutorialPassed = false;
    std::shared_ptr<OrdersSystem> orders;
    std::shared_ptr<Statistics> stats;
    std::shared_ptr<Property> property;
    std::shared_ptr<Currency> currency;
    std::optional<std::set<int32_t>> openedRooms;
    std::optional<std::set<int32_t>> openedMonitors;
    std::shared_ptr<Inventory> inventory;
    std::shared_ptr<Friends> friends;
    std::shared_ptr<DialogReferences> dialogReferences;
    std::shared_ptr<AccountInfo> accountInfo;
    std::shared_ptr<Skills> skills;
    std::shared_ptr<OwnShop> ownShop;
    std::shared_ptr<MiningRoom> miningRoom;
    std::shared_ptr<Contract> contract;
    std::shared_ptr<DailyReward> dailyReward;
    std::shared_ptr<QuantumRoom> quantumRoom;
    bool darkNetUpgrade = false;

    // Every member empty: the form the reader of a saved document starts from.
    User() = default;
    // A new player: version 1, a new 25-character hash, new sub-records and a random contract
    // (the catalogue must be loaded).
    User(std::string userName, int32_t avatarId);

    // The saved inventory, or during a battle the battle inventory (made empty when missing).
    std::shared_ptr<Inventory> GetInventory();
    void SetInventory(std::shared_ptr<Inventory> value);

    MiniUser ToMiniUser() const;
    BattleMiniUser ToBattleMiniUser() const;
    // Adds a new copy of every catalogue part (no systems or programs) to Inventory().
    void AddAllItems();

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("userHash", userHash);
        v("userName", userName);
        v("discordKey", discordKey);
        v("quantumOrderDone", quantumOrderDone);
        v("tovkPressed", tovkPressed);
        v("avatarId", avatarId);
        v("tutorialPassed", tutorialPassed);
        v("orders", orders);
        v("stats", stats);
        v("property", property);
        v("currency", currency);
        v("openedRooms", openedRooms);
        v("openedMonitors", openedMonitors);
        v("inventory", inventory);
        v("friends", friends);
        v("dialogReferences", dialogReferences);
        v("accountInfo", accountInfo);
        v("skills", skills);
        v("ownShop", ownShop);
        v("miningRoom", miningRoom);
        v("contract", contract);
        v("dailyReward", dailyReward);
        v("quantumRoom", quantumRoom);
        v("darkNetUpgrade", darkNetUpgrade);
    }

private:
    std::shared_ptr<Inventory> battleInventory;
};

}  // namespace Caseworks::User
