#pragma once
// The messages of the code trade's connection (one JSON object per text frame). What the
// client sends:
//   {"method":"initialize","args":{"user":card,"inventory":inventory}}
//   {"method":"getTrader","args":"<code as typed>"}
//   {"method":"sendTradeOffer","args":{"items":{ownCode:inventory,partnerCode:inventory}}}
//   {"method":"decline"}   {"method":"accept"}
// What it reads: {"method":name,"response":value}, a number as a JSON number or as text of
// digits, and a nested object either as itself or as a text holding its JSON. A value that
// does not read as its form answers nothing (the message's handling stops there).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/Serial.h"
#include "game/core/MiniUser.h"
#include "game/pcmodel/Inventory.h"

namespace TradingProtocol {

// A trade as the messages carry it: trade code -> inventory, in the order received or sent.
using TradeItems = std::vector<std::pair<std::string, std::shared_ptr<Caseworks::Data::Inventory>>>;

std::string Initialize(const MiniUser& user, const Caseworks::Data::Inventory& inventory);
std::string GetTrader(const std::string& code);
std::string SendTradeOffer(const TradeItems& items);
std::string Decline();
std::string Accept();

struct Incoming {
    std::string method;
    rig::serial::Json response;
};
std::optional<Incoming> Read(const std::string& text);

// A signed 32-bit integer from a number or a text of digits.
std::optional<int32_t> ReadInt(const rig::serial::Json& value);
// The member `key` of an object `response`, itself or parsed from a text.
std::optional<rig::serial::Json> ReadMember(const rig::serial::Json& response, const char* key);
std::shared_ptr<Caseworks::Data::Inventory> ReadInventory(const rig::serial::Json& value);
std::optional<MiniUser> ReadCard(const rig::serial::Json& value);
std::optional<TradeItems> ReadItems(const rig::serial::Json& value);

// The bag under `code`, and the first other one; null when absent.
std::shared_ptr<Caseworks::Data::Inventory> BagOf(const TradeItems& items, const std::string& code);
std::shared_ptr<Caseworks::Data::Inventory> OtherBag(const TradeItems& items,
                                                     const std::string& code);

}  // namespace TradingProtocol
