#pragma once
// The code trade's server side: each connection gets a trade code when it introduces itself
// ("initialize", with the player's card and inventory), finds a partner by code, sends one
// offer at a time, and the partner accepts or declines it. What the server sends:
//   {"method":"Initialize","response":code}
//   {"method":"GetTrader","response":{"inventory":...,"user":card}}
//   {"method":"SendTradeOffer","response":{"items":{offererCode:inventory,receiverCode:inventory},
//                                          "sender":card}}
//   {"method":"TradeResult","response":r}: 0 done, 1 failed or declined, 2 the partner is busy,
//                                          3 no such code
//
// The rules it keeps:
//  - A code stays with its connection while it is open (a new "initialize" keeps it).
//  - Only the parts a player last reported are tradable, each at most once in an offer, of
//    the eleven tradable kinds (no computers, no thermal paste); an offer naming any other
//    part is refused (1) and goes nowhere. The forwarded offer carries the records the
//    players reported, not the ones the offer carried.
//  - A player is busy while an offer of his is waiting or one waits for him; asking for him
//    or offering to him answers 2. Sending an offer while one waits for the sender declines
//    the waiting one.
//  - Accept settles the waiting offer on the server's copies of both inventories and answers
//    0 to both players; decline answers 1 to both. A player who leaves, or introduces
//    himself again, while an offer of his or for him waits ends it: the other side hears 1.
//  - Cards go out without the user hash (it is the key to a player's own records).
// Messages that are not JSON objects with a known "method", or whose members do not have
// the forms above, are answered 1 (or ignored before "initialize"), and the connection
// stays.
//
// Thread-safe: the endpoint's network threads call in, one lock orders everything.

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "server/Core.h"
#include "server/PathEndpoint.h"

namespace rig::server {

inline constexpr const char* kTradingPath = "/KVLTrading";

class TradingServer : public PathHandler {
public:
    using Json = nlohmann::ordered_json;

    // Codes are drawn from [100000, 999999]; `seed` 0 draws the seed from the system.
    explicit TradingServer(LogFn log, unsigned seed = 0);

    void Opened(const std::shared_ptr<Peer>& peer) override;
    void Received(const std::shared_ptr<Peer>& peer, const std::string& text) override;
    void Closed(const Peer* peer) override;

    // For tests: the number of open connections, and the reported inventory of a code.
    size_t Connections() const;
    Json InventoryOf(int code) const;

    static constexpr const char* kTradableKinds[] = {"pcCase", "mb", "cpu",  "ram", "vc", "hdd",
                                                     "ssd",    "ps", "cool", "os",  "osP"};
    static constexpr const char* kInventoryKinds[] = {
        "pc", "pcCase", "mb", "cpu", "vc", "ram", "hdd", "ssd", "ps", "cool", "tg", "os", "osP"};

private:
    struct Trader {
        std::weak_ptr<Peer> peer;
        int code = 0;
        bool introduced = false;
        Json card;                         // as reported, hash included
        Json inventory;                    // as reported, 13 lists
        const Peer* waitingFor = nullptr;  // the receiver of this trader's waiting offer
        const Peer* offerFrom = nullptr;   // the offerer of the offer waiting for this trader
        Json offer;                        // on the receiver: the offer as forwarded
    };

    void Initialize(Trader& t, const Json& args);
    void GetTrader(Trader& t, const Json& args);
    void SendOffer(Trader& t, const Json& args);
    void Answer(Trader& t, bool accept);

    // The reported records of `bag` from `inventory`, each tradable list in order; false
    // when a part is not there, stands twice, or the bag holds what cannot be traded.
    static bool Reported(const Json& bag, const Json& inventory, Json& out);
    static Json Stripped(const Json& card);
    // Ends the offer `t` waits on or waits for; the other side hears `result`.
    void EndOffers(Trader& t, int result);
    void Send(const Trader& t, const char* method, const Json& response);
    void Result(const Trader& t, int result) { Send(t, "TradeResult", result); }
    Trader* ByCode(int code);
    Trader* ByPeer(const Peer* peer);
    int NewCode();

    LogFn log_;
    mutable std::mutex m_;
    std::mt19937 random_;
    std::map<const Peer*, Trader> traders_;
};

}  // namespace rig::server
