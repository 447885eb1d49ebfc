/*
 * Builds the client's outgoing messages as JSON text and reads incoming ones in two stages. Read
 * splits a frame into its method name and raw response; the typed readers then turn that response,
 * or one member of it, into a number, card, inventory or set of bags. Parsing reports failure by
 * an empty optional or a null pointer, which the caller tests before going on. No state is kept
 * between calls.
 */
#include "game/social/TradingProtocol.h"

#include <charconv>
#include <limits>

#include "game/core/json/JSON.h"

namespace TradingProtocol {

using Caseworks::Data::Inventory;
using Json = rig::serial::Json;

namespace {

std::string Text(const Json& message) {
    return message.dump();
}

// A record written by the JSON wrapper, as a JSON value.
template <class T>
Json AsJson(const T& record) {
    // Going through text lets the record's own serializer choose the fields, and parsing it back
    // nests the record as an object instead of a quoted string.
    return Json::parse(JSON::To(record), nullptr, false);
}

// A value, or the JSON a text holds.
std::optional<Json> Unwrapped(const Json& value) {
    // Only one layer of text is opened: the text {"a":1} becomes an object, while the text abc is
    // not JSON and gives nothing.
    if (!value.is_string()) return value;
    Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace

std::string Initialize(const MiniUser& user, const Inventory& inventory) {
    return Text({{"method", "initialize"},
                 {"args", {{"user", AsJson(user)}, {"inventory", AsJson(inventory)}}}});
}

std::string GetTrader(const std::string& code) {
    return Text({{"method", "getTrader"}, {"args", code}});
}

std::string SendTradeOffer(const TradeItems& items) {
    Json bags = Json::object();
    // A null bag is sent as an empty inventory, so its code still appears in the message.
    for (const auto& [code, bag] : items) bags[code] = bag ? AsJson(*bag) : AsJson(Inventory{});
    return Text({{"method", "sendTradeOffer"}, {"args", {{"items", bags}}}});
}

std::string Decline() {
    return Text({{"method", "decline"}});
}

std::string Accept() {
    return Text({{"method", "accept"}});
}

std::optional<Incoming> Read(const std::string& text) {
    Json message = Json::parse(text, nullptr, false);
    // Malformed text parses to a discarded value, which is not an object, so it fails here too. A
    // missing response is allowed and stays a null value.
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string())
        return std::nullopt;
    Incoming in;
    in.method = message["method"].get<std::string>();
    if (message.contains("response")) in.response = message["response"];
    return in;
}

std::optional<int32_t> ReadInt(const Json& value) {
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        // The range is tested before narrowing: 3000000000 is refused, not wrapped to a negative
        // number.
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(n);
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& s = value.get_ref<const std::string&>();
    int32_t n = 0;
    const char* begin = s.data();
    // from_chars does not accept a leading plus, so it is stepped over: "+7" reads as 7.
    if (!s.empty() && s[0] == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), n);
    // The whole text must be used up: "12a" stops early and is refused, as are an empty text, a
    // lone "+" and a number too large for 32 bits.
    if (ec != std::errc() || end != s.data() + s.size() || begin == s.data() + s.size())
        return std::nullopt;
    return n;
}

std::optional<Json> ReadMember(const Json& response, const char* key) {
    auto object = Unwrapped(response);
    if (!object || !object->is_object() || !object->contains(key)) return std::nullopt;
    return Unwrapped((*object)[key]);
}

std::shared_ptr<Inventory> ReadInventory(const Json& value) {
    auto object = Unwrapped(value);
    if (!object || !object->is_object()) return nullptr;
    auto read = JSON::TryFrom<Inventory>(object->dump());
    return read ? std::make_shared<Inventory>(std::move(*read)) : nullptr;
}

std::optional<MiniUser> ReadCard(const Json& value) {
    auto object = Unwrapped(value);
    if (!object || !object->is_object()) return std::nullopt;
    return JSON::TryFrom<MiniUser>(object->dump());
}

std::optional<TradeItems> ReadItems(const Json& value) {
    auto object = Unwrapped(value);
    if (!object || !object->is_object()) return std::nullopt;
    TradeItems items;
    for (const auto& [code, bag] : object->items()) {
        auto inventory = ReadInventory(bag);
        // One unreadable bag rejects the whole set, so a caller never gets a trade with a side
        // silently left out.
        if (!inventory) return std::nullopt;
        items.emplace_back(code, std::move(inventory));
    }
    return items;
}

std::shared_ptr<Inventory> BagOf(const TradeItems& items, const std::string& code) {
    for (const auto& [key, bag] : items)
        if (key == code) return bag;
    return nullptr;
}

// With bags under 12 and 34, asking with 12 gives the bag of 34. A code that is absent gives the
// first bag, so a caller that needs both sides must also test BagOf.
std::shared_ptr<Inventory> OtherBag(const TradeItems& items, const std::string& code) {
    for (const auto& [key, bag] : items)
        if (key != code) return bag;
    return nullptr;
}

}  // namespace TradingProtocol
