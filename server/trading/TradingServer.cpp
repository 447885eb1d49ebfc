/*
 * Pairs players by numeric code and swaps parts between the inventories they reported. Each
 * connected peer has a Trader entry, created by Opened and removed by Closed; Received parses a
 * message and passes it to the handler for its method. An open offer links two entries: the
 * sender's waitingFor names the receiver, the receiver's offerFrom names the sender and his offer
 * holds the parts, so both ends must be set and cleared together. The public calls take the lock
 * m_, and the helpers rely on it being held. Results sent to players are 0 settled, 1 refused or
 * ended, 2 busy, 3 no such partner.
 */
#include "server/trading/TradingServer.h"

#include <fmt/format.h>

#include <charconv>
#include <set>

namespace rig::server {
namespace {

using Json = TradingServer::Json;

// A code as a player typed it (text of digits) or as a number; 0 when it is neither.
int ParseCode(const Json& value) {
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        // 0 can stand for failure because codes are positive. An unsigned value too large for long
        // long turns negative here and is refused as well.
        return n > 0 && n <= INT32_MAX ? static_cast<int>(n) : 0;
    }
    if (!value.is_string()) return 0;
    const auto& text = value.get_ref<const std::string&>();
    int code = 0;
    // from_chars skips no blanks and stops at the first character that is not a digit, so the end
    // must be the end of the text: "123456 " gives 0. Too many digits set ec and also give 0.
    // Leading zeros are accepted: "0123456" is 123456.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (ec != std::errc() || end != text.data() + text.size() || code <= 0) return 0;
    return code;
}

// The contains checks come first because reading a missing key of a const Json is not allowed.
bool ValidCard(const Json& card) {
    return card.is_object() && card.contains("userName") && card["userName"].is_string() &&
           card.contains("userHash") && card["userHash"].is_string() && card.contains("avatarId") &&
           card["avatarId"].is_number_integer();
}

// The reported inventory in its 13 lists (a missing list empty); false when a list is not
// an array of records with a text hwHash.
bool ValidInventory(const Json& inventory, Json& out) {
    if (!inventory.is_object()) return false;
    out = Json::object();
    for (const char* kind : TradingServer::kInventoryKinds) {
        Json list = inventory.contains(kind) ? inventory[kind] : Json::array();
        if (!list.is_array()) return false;
        for (const auto& part : list)
            if (!part.is_object() || !part.contains("hwHash") || !part["hwHash"].is_string())
                return false;
        out[kind] = std::move(list);
    }
    return true;
}

Json EmptyInventory() {
    Json out = Json::object();
    for (const char* kind : TradingServer::kInventoryKinds) out[kind] = Json::array();
    return out;
}

// Removes the first record of `list` with the hash; false when there is none.
bool TakeOut(Json& list, const std::string& hash) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["hwHash"] == hash) {
            list.erase(it);
            return true;
        }
    return false;
}

}  // namespace

// Seed 0 asks for a random start; any other value makes the sequence of codes repeatable.
TradingServer::TradingServer(LogFn log, unsigned seed)
    : log_(std::move(log)), random_(seed ? seed : std::random_device{}()) {}

// The code is drawn at connection and kept until Closed, but the player can't be found by others
// until he has introduced himself.
void TradingServer::Opened(const std::shared_ptr<Peer>& peer) {
    std::lock_guard lock(m_);
    Trader t;
    t.peer = peer;
    t.code = NewCode();
    traders_[peer.get()] = std::move(t);
}

void TradingServer::Closed(const Peer* peer) {
    std::lock_guard lock(m_);
    Trader* t = ByPeer(peer);
    if (!t) return;
    // Has to come before the erase: the other player's entry refers to this peer by raw pointer,
    // and EndOffers needs both entries to clear it.
    EndOffers(*t, 1);
    traders_.erase(peer);
}

size_t TradingServer::Connections() const {
    std::lock_guard lock(m_);
    return traders_.size();
}

TradingServer::Json TradingServer::InventoryOf(int code) const {
    std::lock_guard lock(m_);
    for (const auto& [peer, t] : traders_)
        if (t.code == code) return t.inventory;
    return nullptr;
}

void TradingServer::Received(const std::shared_ptr<Peer>& peer, const std::string& text) {
    std::lock_guard lock(m_);
    Trader* t = ByPeer(peer.get());
    if (!t) return;
    // With exceptions switched off, bad text gives a discarded value, which is not an object and
    // so fails the next check.
    const Json message = Json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        log_(fmt::format("trading: {} sent what is not a request", peer->Name()));
        // A peer that has not introduced itself gets no answer to a bad request, only a log line.
        if (t->introduced) Result(*t, 1);
        return;
    }
    const auto& method = message["method"].get_ref<const std::string&>();
    // Missing args become null, which the handlers refuse in their own way; getTrader, for
    // instance, reads it as code 0 and answers 3.
    const Json args = message.contains("args") ? message["args"] : Json();
    if (method == "initialize") return Initialize(*t, args);
    if (!t->introduced) {
        log_(fmt::format("trading: {} sent \"{}\" before it introduced itself", peer->Name(),
                         method));
        return;
    }
    if (method == "getTrader") return GetTrader(*t, args);
    if (method == "sendTradeOffer") return SendOffer(*t, args);
    if (method == "accept") return Answer(*t, true);
    if (method == "decline") return Answer(*t, false);
    log_(fmt::format("trading: {} sent the unknown method \"{}\"", peer->Name(), method));
    Result(*t, 1);
}

void TradingServer::Initialize(Trader& t, const Json& args) {
    Json inventory;
    // Everything is checked before anything changes, so a bad second introduction leaves the card,
    // the inventory and an open offer as they were.
    if (!args.is_object() || !args.contains("user") || !ValidCard(args["user"]) ||
        !args.contains("inventory") || !ValidInventory(args["inventory"], inventory)) {
        if (auto p = t.peer.lock())
            log_(fmt::format("trading: {} introduced itself without a card and an inventory",
                             p->Name()));
        if (t.introduced) Result(t, 1);
        return;
    }
    // What was offered was offered from the inventory reported before.
    EndOffers(t, 1);
    t.card = args["user"];
    t.inventory = std::move(inventory);
    if (!t.introduced)
        if (auto p = t.peer.lock())
            log_(fmt::format("trading: {} trades as {}", p->Name(), t.code));
    // Set on the first success and not taken back. A repeated introduction replaces card and
    // inventory but keeps the code.
    t.introduced = true;
    Send(t, "Initialize", t.code);
}

void TradingServer::GetTrader(Trader& t, const Json& args) {
    Trader* partner = ByCode(ParseCode(args));
    // Unknown is tested before busy, and the own code counts as unknown. Looking a partner up
    // reserves nothing, so SendOffer makes the same tests again.
    if (!partner || partner == &t || !partner->introduced) return Result(t, 3);
    if (partner->waitingFor || partner->offerFrom) return Result(t, 2);
    // A copy, so emptying the two lists below does not touch what the partner holds.
    Json inventory = partner->inventory;
    // Computers and thermal paste are not traded: the partner is not shown them.
    inventory["pc"] = Json::array();
    inventory["tg"] = Json::array();
    Send(t, "GetTrader",
         Json{{"inventory", std::move(inventory)}, {"user", Stripped(partner->card)}});
}

// The checks run from the sender's state over the shape and the partner to the parts. Nothing is
// linked until all have passed, though a counter-offer ends the earlier offer on the way.
void TradingServer::SendOffer(Trader& t, const Json& args) {
    if (t.waitingFor) return Result(t, 1);  // one offer at a time
    if (!args.is_object() || !args.contains("items") || !args["items"].is_object() ||
        args["items"].size() != 2)
        return Result(t, 1);
    const Json& items = args["items"];
    const std::string own = std::to_string(t.code);
    if (!items.contains(own)) return Result(t, 1);
    Trader* partner = nullptr;
    Json asked;
    // With two entries, one of them the sender's own, exactly one other key is left.
    for (const auto& [key, bag] : items.items())
        if (key != own) {
            partner = ByCode(ParseCode(Json(key)));
            asked = bag;
        }
    // The partner can be the sender despite the different key: for code 123456 the key "0123456"
    // parses to the same number.
    if (!partner || partner == &t || !partner->introduced) return Result(t, 3);
    // An answer by counter-offer: the offer that waited for this player is declined first.
    if (t.offerFrom && t.offerFrom == partner->peer.lock().get()) EndOffers(t, 1);
    if (partner->waitingFor || partner->offerFrom) return Result(t, 2);
    Json given, taken;
    if (!Reported(items[own], t.inventory, given) || !Reported(asked, partner->inventory, taken)) {
        if (auto p = t.peer.lock())
            log_(
                fmt::format("trading: refused an offer of {} naming parts it or its partner "
                            "did not report",
                            p->Name()));
        return Result(t, 1);
    }
    // An offer that waited for this player is declined by his own.
    if (t.offerFrom) EndOffers(t, 1);
    Json forwarded = Json::object();
    forwarded[own] = std::move(given);
    forwarded[std::to_string(partner->code)] = std::move(taken);
    // The links are plain pointers used as keys for ByPeer; they own nothing and are cleared by
    // EndOffers or Answer before an entry goes.
    t.waitingFor = partner->peer.lock().get();
    partner->offerFrom = t.peer.lock().get();
    // The receiver's entry keeps the checked records. Accept carries no parts of its own, so
    // Answer settles exactly what was forwarded.
    partner->offer = forwarded;
    Send(*partner, "SendTradeOffer",
         Json{{"items", std::move(forwarded)}, {"sender", Stripped(t.card)}});
}

// Settles or drops the offer waiting for t. With none waiting, offerFrom is null, ByPeer finds
// nobody and the answer is 1.
void TradingServer::Answer(Trader& t, bool accept) {
    Trader* offerer = ByPeer(t.offerFrom);
    if (!offerer) return Result(t, 1);
    const Json offer = std::move(t.offer);
    // Both sides are released before anything is settled, so each way out below leaves them free
    // and a second accept finds no offer.
    t.offer = nullptr;
    t.offerFrom = nullptr;
    offerer->waitingFor = nullptr;
    if (accept) {
        const std::string from = std::to_string(offerer->code), to = std::to_string(t.code);
        // Works on copies: should a part be missing, both real inventories are still whole and no
        // half trade is left.
        Json a = offerer->inventory, b = t.inventory;
        bool held = true;
        for (const char* kind : kTradableKinds) {
            // Once a part is missing, the short circuit keeps the later ones from being taken out.
            for (const auto& part : offer[from][kind])
                held = held && TakeOut(a[kind], part["hwHash"].get<std::string>());
            for (const auto& part : offer[to][kind])
                held = held && TakeOut(b[kind], part["hwHash"].get<std::string>());
        }
        if (!held) {
            Result(*offerer, 1);
            return Result(t, 1);
        }
        // Adding starts only after all removals, so a part just received can't be mistaken for one
        // the receiver had to give. Every record taken out is added once on the other side, which
        // keeps the total.
        for (const char* kind : kTradableKinds) {
            for (const auto& part : offer[from][kind]) b[kind].push_back(part);
            for (const auto& part : offer[to][kind]) a[kind].push_back(part);
        }
        offerer->inventory = std::move(a);
        t.inventory = std::move(b);
        log_(fmt::format("trading: {} and {} traded", from, to));
    }
    Result(*offerer, accept ? 0 : 1);
    Result(t, accept ? 0 : 1);
}

// Checks a bag against its owner's inventory and builds `out` from the owner's own records. The
// bag serves only to name hashes; its other fields are ignored, so a changed model does not reach
// the partner.
bool TradingServer::Reported(const Json& bag, const Json& inventory, Json& out) {
    if (!bag.is_object()) return false;
    // Starts with every kind as an empty list, so Answer can read each tradable kind even when the
    // bag left it out.
    out = EmptyInventory();
    for (const auto& entry : bag.items()) {
        const std::string& kind = entry.key();
        const Json& list = entry.value();
        if (!list.is_array()) return false;
        const bool tradable =
            std::find_if(std::begin(kTradableKinds), std::end(kTradableKinds),
                         [&](const char* k) { return kind == k; }) != std::end(kTradableKinds);
        if (!tradable) {
            // An empty list of an untradable or unknown kind is harmless, as clients may send all
            // lists; one with parts refuses the whole bag.
            if (!list.empty()) return false;
            continue;
        }
        std::set<std::string> seen;
        for (const auto& part : list) {
            if (!part.is_object() || !part.contains("hwHash") || !part["hwHash"].is_string())
                return false;
            const std::string hash = part["hwHash"].get<std::string>();
            // Without this a part held once could be offered twice, as each mention would find the
            // same record.
            if (!seen.insert(hash).second) return false;
            // The inventory is const, so each tradable kind must also be among kInventoryKinds, or
            // the list read here would not exist.
            const Json& held = inventory[kind];
            auto it = std::find_if(held.begin(), held.end(),
                                   [&](const Json& p) { return p["hwHash"] == hash; });
            if (it == held.end()) return false;
            out[kind].push_back(*it);
        }
    }
    return true;
}

// Changes a copy; the stored card keeps its hash.
TradingServer::Json TradingServer::Stripped(const Json& card) {
    Json out = card;
    out["userHash"] = "";
    return out;
}

// Ends the offer t made and the one waiting for him. Only the other player is sent the result;
// what t is told is up to the caller. Without an offer both pointers are null and nothing is sent.
void TradingServer::EndOffers(Trader& t, int result) {
    if (Trader* receiver = ByPeer(t.waitingFor)) {
        receiver->offerFrom = nullptr;
        receiver->offer = nullptr;
        Result(*receiver, result);
    }
    t.waitingFor = nullptr;
    if (Trader* offerer = ByPeer(t.offerFrom)) {
        offerer->waitingFor = nullptr;
        Result(*offerer, result);
    }
    t.offerFrom = nullptr;
    t.offer = nullptr;
}

void TradingServer::Send(const Trader& t, const char* method, const Json& response) {
    // The peer is held weakly, so a message to one already destroyed is dropped. Deliver runs
    // under m_ and must not wait for another call into the server.
    if (auto p = t.peer.lock()) p->Deliver(Json{{"method", method}, {"response", response}}.dump());
}

// The pointer leads into traders_ and is good only under the lock and until that entry is erased.
TradingServer::Trader* TradingServer::ByCode(int code) {
    if (code == 0) return nullptr;
    for (auto& [peer, t] : traders_)
        if (t.code == code) return &t;
    return nullptr;
}

TradingServer::Trader* TradingServer::ByPeer(const Peer* peer) {
    if (!peer) return nullptr;
    auto it = traders_.find(peer);
    return it == traders_.end() ? nullptr : &it->second;
}

int TradingServer::NewCode() {
    // Both bounds are included, so codes have six digits and there are 900000 of them.
    std::uniform_int_distribution<int> draw(100000, 999999);
    while (true) {
        const int code = draw(random_);
        // Drawn again while a connected player has the code, so a code names one player at a time;
        // it may return after he has left.
        if (!ByCode(code)) return code;
    }
}

}  // namespace rig::server
