/*
 * Runs battles: players queue with a card and a kit of parts, are paired in order, confirm, build
 * a computer and get a result. The endpoint drives it through Opened, Received, Closed and Tick,
 * which take the lock; the private methods expect it to be held. A player goes from Idle through
 * Queued, Lobby and Playing to Done, and may then queue again. Scores are worked out here from the
 * reported computer and the kit. Players and matches point at each other with plain pointers, so a
 * player is erased only after its matches.
 */
#include "server/battle/BattleServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/serial/Serial.h"
#include "game/catalogue/ItemStack.h"
#include "game/catalogue/PartRecordTypes.h"
#include "game/pcmodel/PCFigures.h"
#include "game/user/records/companies/BattleService.h"

namespace rig::server {

using Caseworks::Data::ItemStack;
using Caseworks::Data::PC;
using ojson = nlohmann::ordered_json;

namespace {

// The widest overclock the game's clock sliders reach (stock plus half at the top skill).
constexpr float kMaxOverclock = 1.5f;
constexpr size_t kMaxKitParts = 64;
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxLevelLength = 12;
constexpr size_t kHistoryShown = 8;

rig::serial::ReadOptions Typed() {
    rig::serial::ReadOptions options;
    options.form = rig::serial::Form::Classified;
    return options;
}

rig::serial::WriteOptions TypedOut() {
    rig::serial::WriteOptions options;
    options.form = rig::serial::Form::Classified;
    return options;
}

// The kit of a card: a bag of parts only (no computers, systems or programs), every part
// with a hash of its own within its kind.
std::shared_ptr<ItemStack> ReadKit(const std::string& text, std::string* why) {
    auto kit = std::make_shared<ItemStack>();
    if (text.empty() || !rig::serial::FromText(text, *kit, Typed())) {
        *why = "its kit is not a bag of the game's parts";
        return nullptr;
    }
    if (!kit->pc.empty() || !kit->os.empty() || !kit->osP.empty()) {
        *why = "its kit holds more than parts";
        return nullptr;
    }
    size_t count = 0;
    bool hashes = true;
    // Hashes must differ within one kind only, so the set is made anew for each: a case and a
    // cooler may share one. FromKit finds parts by kind and hash, which is why a repeated hash is
    // refused.
    Caseworks::Data::ForEachOwnedKind([&](const auto& kind) {
        std::set<std::string> seen;
        for (const auto& part : (*kit).*std::decay_t<decltype(kind)>::inStack) {
            ++count;
            if (!part || part->hwHash.empty() || !seen.insert(part->hwHash).second) hashes = false;
        }
    });
    // One to 64 parts are accepted, so an empty kit is refused as well as one of 65.
    if (count == 0 || count > kMaxKitParts) {
        *why = fmt::format("its kit holds {} parts", count);
        return nullptr;
    }
    if (!hashes) {
        *why = "its kit has parts without a hash of their own";
        return nullptr;
    }
    return kit;
}

// Replaces `slot` by a copy of the kit's part of the same kind and hash, each kit part once.
template <class T>
bool FromKit(std::shared_ptr<T>& slot, const std::vector<std::shared_ptr<T>>& kitList,
             std::set<std::string>& used, std::string* why) {
    // An empty slot is left as it is; this only checks the parts that are there.
    if (!slot) return true;
    for (const auto& part : kitList) {
        if (part && part->hwHash == slot->hwHash) {
            // The part already fills an earlier slot, so the loop ends in the refusal below: one
            // memory stick of the kit cannot be fitted twice.
            if (!used.insert(part->hwHash).second) break;
            // The copy puts the kit's figures in place of the reported ones, so changed figures in
            // the report have no effect. It also keeps the shared kit untouched when the
            // processor's paste is set later.
            slot = std::make_shared<T>(rig::serial::Clone(*part));
            return true;
        }
    }
    *why = fmt::format("its part {} is not one of the kit's", slot->hwHash);
    return false;
}

template <class T>
bool FromKit(std::vector<std::shared_ptr<T>>& slots, const std::vector<std::shared_ptr<T>>& kitList,
             std::set<std::string>& used, std::string* why) {
    for (auto& slot : slots)
        if (!FromKit(slot, kitList, used, why)) return false;
    return true;
}

// A processor's paste is the one it came with or a paste of the kit, spread over at most
// its whole area; any other paste counts as none.
void KeepKitPaste(const std::vector<std::shared_ptr<Caseworks::Data::CPU>>& reported,
                  std::vector<std::shared_ptr<Caseworks::Data::CPU>>& fromKit,
                  const ItemStack& kit) {
    for (size_t i = 0; i < fromKit.size() && i < reported.size(); ++i) {
        auto& cpu = *fromKit[i];
        const auto& paste = reported[i]->thermalGrease;
        const float area = reported[i]->thermalGreaseArea;
        // The processor's own paste is tried first, then the kit's; a paste with an empty hash
        // matches neither.
        const Caseworks::Data::ThermalGrease* known = nullptr;
        if (!paste.hwHash.empty() && paste.hwHash == cpu.thermalGrease.hwHash)
            known = &cpu.thermalGrease;
        for (const auto& tg : kit.tg)
            if (!known && tg && !paste.hwHash.empty() && tg->hwHash == paste.hwHash)
                known = tg.get();
        if (!known || !(area >= 0)) {
            cpu.thermalGrease = Caseworks::Data::ThermalGrease();
            cpu.thermalGreaseArea = 0;
            continue;
        }
        // known may point at the very paste that is overwritten next, so it is copied out first.
        const Caseworks::Data::ThermalGrease copy = *known;
        cpu.thermalGrease = copy;
        // An area of 0.4 stays 0.4, and 3 becomes 1.
        cpu.thermalGreaseArea = std::min(area, 1.0f);
    }
}

// Takes whole numbers, fractions cut towards zero, and strings that are a whole number from end to
// end: 12, 12.7 and "12" all give 12, while "12a" and an empty string fail.
int ReadInteger(const json& value, bool* ok) {
    *ok = true;
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int>(n);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 2e9 the cast fits an int; a value too large for one would make it undefined.
        if (std::isfinite(d) && std::fabs(d) < 2e9) return static_cast<int>(d);
    }
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        int n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
    }
    *ok = false;
    return 0;
}

}  // namespace

// Rebuilds the reported computer from copies of kit parts, holds its software and clock to ranges,
// and has the game's benchmark rate the result. Returns nothing when the computer is refused, with
// the reason in why, which may be null.
std::optional<int> ScoreBattleComputer(const ItemStack& kit, const std::string& computerJson,
                                       std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    PC pc;
    if (computerJson.empty() || !rig::serial::FromText(computerJson, pc, Typed())) {
        *why = "it is not a computer";
        return std::nullopt;
    }
    // FromKit replaces the pointers in pc.CPUs, so the reported processors are kept here;
    // KeepKitPaste still needs their paste.
    const auto reportedCPUs = pc.CPUs;
    // One set for each kind, because a hash is unique only within its kind.
    std::set<std::string> usedCase, usedMb, usedCpu, usedVc, usedRam, usedHdd, usedSsd, usedPs,
        usedCool;
    if (!FromKit(pc.pcCase, kit.pcCase, usedCase, why) ||
        !FromKit(pc.motherBoard, kit.mb, usedMb, why) || !FromKit(pc.CPUs, kit.cpu, usedCpu, why) ||
        !FromKit(pc.videoCards, kit.vc, usedVc, why) || !FromKit(pc.RAMs, kit.ram, usedRam, why) ||
        !FromKit(pc.HDDs, kit.hdd, usedHdd, why) || !FromKit(pc.SSDs, kit.ssd, usedSsd, why) ||
        !FromKit(pc.powerSupply, kit.ps, usedPs, why) ||
        !FromKit(pc.cooler, kit.cool, usedCool, why))
        return std::nullopt;
    KeepKitPaste(reportedCPUs, pc.CPUs, kit);
    const auto& soft = pc.softWare;
    if (soft.viruses < 0 || soft.trashSize < 0 || !(soft.os.rating >= 0 && soft.os.rating <= 10)) {
        *why = "its software is beyond what the game makes";
        return std::nullopt;
    }
    const float multiplier = Caseworks::Data::GetOveclockingPerfomanceMultiplier(pc);
    // Negated so that NaN fails as well. The extra 0.001 lets a clock of 1.5 pass in spite of
    // float rounding.
    if (!(multiplier >= 0 && multiplier <= kMaxOverclock + 0.001f)) {
        *why = fmt::format("it is clocked at {:.2f} times stock", multiplier);
        return std::nullopt;
    }
    const float sum = Caseworks::Data::GetBenchmarkEvaluation(pc).GetSumm();
    // Keeps the sum within what an int holds before the cast, which drops the fraction: 1234.9
    // scores 1234.
    if (!std::isfinite(sum) || sum < 0 || sum > 2e9f) {
        *why = "its score is out of range";
        return std::nullopt;
    }
    return static_cast<int>(sum);
}

// ---------------------------------------------------------------- players and matches

struct BattleServer::Player {
    // Weak, so a player's entry does not keep a closed connection alive; Send and Refuse lock it
    // first.
    std::weak_ptr<Peer> peer;
    std::string name;
    enum class State { Idle, Queued, Lobby, Playing, Done } state = State::Idle;
    ojson card;  // the card as the opponent is shown it
    std::string kitText;
    std::shared_ptr<ItemStack> kit;
    // Set from pairing until the match is settled or called off, then null again.
    Match* match = nullptr;
    bool confirmed = false;
    std::string computer;
    std::optional<int> score;
    // Set once the player has left or was refused. The entry stays until Closed, and Received
    // ignores its messages meanwhile.
    bool gone = false;
};

struct BattleServer::Match {
    long long id = 0;
    Player* a = nullptr;
    Player* b = nullptr;
    bool started = false;
    // Settled or called off: Tick and Finish leave it alone, and it stays in the list until the
    // connection of one of its players closes.
    bool over = false;
    double deadline = 0;  // confirm by, then score by
    std::shared_ptr<ItemStack> kit;
};

BattleServer::BattleServer(BattleSettings settings, LogFn log, Clock clock)
    : settings_(settings), log_(std::move(log)), clock_(std::move(clock)) {
    Caseworks::Data::RegisterPartRecordTypes();
    // The default clock is steady, so a change of the system time does not move the deadlines.
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

BattleServer::~BattleServer() = default;

size_t BattleServer::Waiting() const {
    std::lock_guard lock(m_);
    return queue_.size();
}

void BattleServer::Send(Player& p, const ojson& message) {
    if (auto peer = p.peer.lock()) peer->Deliver(message.dump());
}

void BattleServer::Opened(const std::shared_ptr<Peer>& peer) {
    std::lock_guard lock(m_);
    auto& p = players_[peer.get()];
    p = std::make_unique<Player>();
    p->peer = peer;
    p->name = peer->Name();
    Send(*p, ojson{{"method", "connect"}});
}

void BattleServer::Refuse(Player& p, const std::string& why) {
    log_(fmt::format("battle: dropped {}: {}", p.name, why));
    // The drop only asks the connection to close. Closed comes later and finds the player already
    // gone, so Leave does its work once.
    if (auto peer = p.peer.lock()) peer->Drop(why);
    Leave(p, why);
}

void BattleServer::Received(const std::shared_ptr<Peer>& peer, const std::string& text) {
    std::lock_guard lock(m_);
    auto it = players_.find(peer.get());
    if (it == players_.end() || it->second->gone) return;
    Player& p = *it->second;
    // With exceptions off, bad text gives a discarded value, which is not an object and so is
    // refused below.
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        Refuse(p, "it sent something that is not a battle request");
        return;
    }
    const std::string method = message["method"].get<std::string>();
    const json args = message.value("args", json());
    if (method == "queryInfo") {
        Send(p, ojson{{"method", "queryInfo"}, {"args", queue_.size()}});
    } else if (method == "query") {
        Query(p, args);
    } else if (method == "confirm") {
        Confirm(p);
    } else if (method == "computer") {
        // The latest computer before the score is the one that counts; after the score, or outside
        // a battle, a report is ignored.
        if (p.state != Player::State::Playing || p.score) return;
        if (!args.is_string()) {
            Refuse(p, "it reported a computer that is not text");
            return;
        }
        p.computer = args.get<std::string>();
    } else if (method == "score") {
        Score(p, args);
    } else {
        log_(fmt::format("battle: {} sent the unknown request \"{}\"", p.name, method));
    }
}

void BattleServer::Query(Player& p, const json& args) {
    if (p.state != Player::State::Idle && p.state != Player::State::Done) {
        log_(fmt::format("battle: {} asked to queue while in a battle", p.name));
        return;
    }
    if (!args.is_string()) {
        Refuse(p, "its card is not text");
        return;
    }
    BattleMiniUser card;
    if (!rig::serial::FromText(args.get<std::string>(), card)) {
        Refuse(p, "its card is not a card");
        return;
    }
    if (card.userName.empty() || card.userName.size() > kMaxNameLength ||
        card.level.size() > kMaxLevelLength || card.winsCount < 0) {
        Refuse(p, "its card has a bad name, level or win count");
        return;
    }
    std::string why;
    auto kit = ReadKit(card.derivedData, &why);
    if (!kit) {
        Refuse(p, why);
        return;
    }
    // The card is sent on to the opponent, so its history is cut to eight entries and the client's
    // skillFactor is replaced.
    if (card.gameHistory.size() > kHistoryShown) card.gameHistory.resize(kHistoryShown);
    card.skillFactor = 1;
    p.kit = kit;
    p.kitText = rig::serial::ToText(*kit, TypedOut());
    p.card = rig::serial::ToJson(card);
    p.state = Player::State::Queued;
    // Clears what the last battle left; an old score would make Score return at once.
    p.score.reset();
    p.computer.clear();
    p.confirmed = false;
    p.match = nullptr;
    queue_.push_back(&p);
    log_(fmt::format("battle: {} queued as {}", p.name, card.userName));
    // Pairing comes first, so the queue length told next no longer counts players who were just
    // paired.
    Pair();
    TellQueue();
}

void BattleServer::TellQueue() {
    for (Player* q : queue_) Send(*q, ojson{{"method", "queryInfo"}, {"args", queue_.size()}});
}

void BattleServer::Pair() {
    while (queue_.size() >= 2) {
        Player* a = queue_[0];
        Player* b = queue_[1];
        queue_.erase(queue_.begin(), queue_.begin() + 2);
        auto m = std::make_unique<Match>();
        m->id = nextMatch_++;
        m->a = a;
        m->b = b;
        // Both build from the kit of the player at the head of the queue; the other's kit is not
        // used in this match.
        m->kit = a->kit;
        m->deadline = clock_() + settings_.confirmSeconds;
        for (Player* p : {a, b}) {
            p->state = Player::State::Lobby;
            p->match = m.get();
            p->confirmed = false;
        }
        Send(*a, ojson{{"method", "lobby"}, {"opponent", b->card}});
        Send(*b, ojson{{"method", "lobby"}, {"opponent", a->card}});
        log_(fmt::format("battle {}: {} against {}", m->id, a->name, b->name));
        matches_.push_back(std::move(m));
    }
}

void BattleServer::Confirm(Player& p) {
    if (p.state != Player::State::Lobby || !p.match) return;
    p.confirmed = true;
    Match& m = *p.match;
    if (m.a->confirmed && m.b->confirmed) Start(m);
}

void BattleServer::Start(Match& m) {
    m.started = true;
    // Replaces the deadline for confirming. With 300 seconds to build and 10 of grace, Tick ends
    // the match 310 seconds from now, while the players are told 300.
    m.deadline = clock_() + settings_.durationSeconds + settings_.graceSeconds;
    const std::string kitText = rig::serial::ToText(*m.kit, TypedOut());
    for (Player* p : {m.a, m.b}) {
        p->state = Player::State::Playing;
        Send(*p, ojson{{"method", "start"},
                       {"derivedData", kitText},
                       {"duration", settings_.durationSeconds}});
    }
    log_(fmt::format("battle {}: started", m.id));
}

void BattleServer::Score(Player& p, const json& args) {
    if (p.state != Player::State::Playing || !p.match || p.score) return;
    bool ok = false;
    // The claim is read for the log only: if a player claims 900 and its computer scores 750, 750
    // counts.
    const int claimed = ReadInteger(args, &ok);
    std::string why;
    std::optional<int> score;
    if (p.computer.empty())
        why = "it reported no computer";
    else
        score = ScoreBattleComputer(*p.match->kit, p.computer, &why);
    // A computer that cannot be scored still gets a 0, so the match can end without waiting for
    // the deadline.
    if (!score) {
        log_(fmt::format("battle {}: the computer of {} scores 0: {}", p.match->id, p.name, why));
        score = 0;
    }
    if (!ok || claimed != *score)
        log_(fmt::format("battle {}: {} claimed {}, its computer scores {}", p.match->id, p.name,
                         ok ? std::to_string(claimed) : args.dump(), *score));
    p.score = *score;
    Match& m = *p.match;
    if (m.a->score && m.b->score) Finish(m);
}

void BattleServer::Finish(Match& m) {
    if (m.over) return;
    m.over = true;
    const int sa = m.a->score.value_or(0), sb = m.b->score.value_or(0);
    std::string ra, rb;
    // The order of the cases matters. Leaving outweighs the points, and a missing score loses to a
    // reported one, even to 0: if a sent nothing and b scored 0, b wins although sa and sb are
    // equal.
    if (m.a->gone || m.b->gone) {
        ra = m.a->gone ? "disconnected" : "winner";
        rb = m.b->gone ? "disconnected" : "winner";
    } else if (!m.a->score && !m.b->score) {
        ra = rb = "loser";
    } else if (!m.b->score || (m.a->score && sa > sb)) {
        ra = "winner";
        rb = "loser";
    } else if (!m.a->score || sb > sa) {
        ra = "loser";
        rb = "winner";
    } else {
        ra = rb = "draw";
    }
    auto tell = [&](Player* own, int ownScore, const std::string& ownStatus, int otherScore,
                    const std::string& otherStatus) {
        own->state = Player::State::Done;
        own->match = nullptr;
        if (own->gone) return;
        Send(*own, ojson{{"method", "result"},
                         {"ownScore", ownScore},
                         {"ownStatus", ownStatus},
                         {"opponentScore", otherScore},
                         {"opponentStatus", otherStatus}});
    };
    tell(m.a, sa, ra, sb, rb);
    tell(m.b, sb, rb, sa, ra);
    log_(fmt::format("battle {}: {} {} ({}), {} {} ({})", m.id, m.a->name, ra, sa, m.b->name, rb,
                     sb));
}

BattleServer::Player* BattleServer::Other(const Match& m, const Player& p) {
    return m.a == &p ? m.b : m.a;
}

void BattleServer::Requeue(Player& p) {
    p.state = Player::State::Queued;
    p.match = nullptr;
    p.confirmed = false;
    // Goes to the front, ahead of players who queued later; its card and kit are kept for the next
    // match.
    queue_.insert(queue_.begin(), &p);
}

// The player is gone or refused: out of the queue; a pair not yet started puts the other
// back at the head of the queue; a battle under way is lost.
void BattleServer::Leave(Player& p, const std::string& why) {
    if (p.gone) return;
    // Set before the rest, so that Finish counts this player as disconnected and sends it nothing.
    p.gone = true;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), &p), queue_.end());
    if (p.match) {
        Match& m = *p.match;
        Player* other = Other(m, p);
        if (!m.started) {
            m.over = true;
            p.match = nullptr;
            Requeue(*other);
            log_(fmt::format("battle {}: {} left before the start ({})", m.id, p.name, why));
            // The player put back may find an opponent at once if somebody else is waiting.
            Pair();
        } else {
            p.score = 0;
            log_(fmt::format("battle {}: {} left the battle ({})", m.id, p.name, why));
            Finish(m);
        }
    }
    TellQueue();
}

void BattleServer::Closed(const Peer* peer) {
    std::lock_guard lock(m_);
    auto it = players_.find(peer);
    if (it == players_.end()) return;
    Leave(*it->second, "its connection closed");
    // Every match of the player is settled now (Leave): drop them with it.
    const Player* gone = it->second.get();
    matches_.erase(std::remove_if(matches_.begin(), matches_.end(),
                                  [&](const std::unique_ptr<Match>& m) {
                                      return m->a == gone || m->b == gone;
                                  }),
                   matches_.end());
    players_.erase(it);
}

void BattleServer::Tick() {
    std::lock_guard lock(m_);
    const double now = clock_();
    // Gathered first because Refuse below can reach Pair, which adds to matches_ and would upset a
    // loop over it. The pointers stay good, since the list holds its matches by unique_ptr and
    // nothing here erases one.
    std::vector<Match*> due;
    for (const auto& m : matches_)
        if (!m->over && now >= m->deadline) due.push_back(m.get());
    for (Match* m : due) {
        if (m->started) {
            log_(fmt::format("battle {}: the build time is over", m->id));
            Finish(*m);
            continue;
        }
        // Not confirmed in time: who did not confirm leaves, who did waits for another.
        std::vector<Player*> late;
        // Listed before anyone is refused: refusing one sends the other back to the queue and
        // clears its confirmed flag, and it would then look late too.
        for (Player* p : {m->a, m->b})
            if (!p->confirmed) late.push_back(p);
        // When both are late, the second is back in the queue, or even paired anew, by the time it
        // is refused; Leave handles either.
        for (Player* p : late) Refuse(*p, "it did not confirm the opponent in time");
    }
}

}  // namespace rig::server
