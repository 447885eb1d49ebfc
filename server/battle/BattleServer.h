#pragma once
// The benchmark battle's server side: players join a queue with their card, are paired two by
// two, each is shown the other's card, and once both confirm both get the same kit of parts
// and the build time. Each then reports the computer built from the kit and its score; the
// server scores the computer itself with the game's own benchmark (the reported number only
// goes to the log), and sends each side its own result: "winner", "loser", "draw", or
// "disconnected" for a player whose connection dropped during the battle (the other wins).
// A player who reports nothing before the build time and a grace period run out scores 0.
//
// Messages (one JSON object per text frame, "method" first):
//   from the player: {"method":"queryInfo"}, {"method":"query","args":"<card JSON>"},
//     {"method":"confirm"}, {"method":"computer","args":"<the computer, typed JSON>"},
//     {"method":"score","args":n}
//   to the player: {"method":"connect"}, {"method":"queryInfo","args":waiting},
//     {"method":"lobby","opponent":card}, {"method":"start","derivedData":"<kit, typed JSON>",
//     "duration":seconds}, {"method":"result","ownScore","ownStatus","opponentScore",
//     "opponentStatus"}
// The kit is the first player's card kit, read with the game's part record types only and
// written again by the server; a card that is not a card, or whose kit is not a bag of parts,
// ends the connection. Thread-safe: the network threads and the timer call in at once.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Core.h"
#include "server/PathEndpoint.h"

namespace Caseworks::Data {
class ItemStack;
}

namespace rig::server {

struct BattleSettings {
    int durationSeconds = 300;    // the build time sent with the kit
    double graceSeconds = 30;     // how long after it a score is still taken
    double confirmSeconds = 120;  // how long a pair may take to confirm
};

// The score the server gives a computer reported as built from `kit`: the benchmark sum of
// the computer made of the kit's own records for the parts it names (by kind and hash, each
// kit part once), truncated toward zero. Nothing, with the reason in `why`, when the text is
// not a computer, a part is not from the kit, or its settings are beyond what the game lets a
// player choose (a clock above 1.5 times stock, negative viruses or junk, a system rated
// outside 0 to 10).
std::optional<int> ScoreBattleComputer(const Caseworks::Data::ItemStack& kit,
                                       const std::string& computerJson, std::string* why);

class BattleServer : public PathHandler {
public:
    // Seconds on a steady clock; tests pass their own.
    using Clock = std::function<double()>;

    BattleServer(BattleSettings settings, LogFn log, Clock clock = nullptr);
    ~BattleServer();
    BattleServer(const BattleServer&) = delete;
    BattleServer& operator=(const BattleServer&) = delete;

    void Opened(const std::shared_ptr<Peer>& peer) override;
    void Received(const std::shared_ptr<Peer>& peer, const std::string& text) override;
    void Closed(const Peer* peer) override;
    // Runs the time-outs that are due.
    void Tick() override;

    size_t Waiting() const;

private:
    struct Player;
    struct Match;

    void Send(Player& p, const nlohmann::ordered_json& message);
    void Refuse(Player& p, const std::string& why);
    void Query(Player& p, const json& args);
    void Confirm(Player& p);
    void Score(Player& p, const json& args);
    void Pair();
    void Start(Match& m);
    void Finish(Match& m);
    void Leave(Player& p, const std::string& why);
    void Requeue(Player& p);
    void TellQueue();
    Player* Other(const Match& m, const Player& p);

    BattleSettings settings_;
    LogFn log_;
    Clock clock_;
    mutable std::mutex m_;
    std::map<const Peer*, std::unique_ptr<Player>> players_;
    std::vector<Player*> queue_;
    std::vector<std::unique_ptr<Match>> matches_;
    long long nextMatch_ = 1;
};

}  // namespace rig::server
