#pragma once
// The server's core: one thread that takes the requests of every connection in arrival order,
// checks them against the rules with the caller's identity, runs them on the store, and
// passes each committed change set to the listeners it concerns, in the order of the
// store's sequence numbers (on a shared store, from the store's notices, so listeners of
// every server process hear every write).
//
// Messages (JSON text, one per frame; paths are keys joined by "/", "" the root):
//   {"op":"register","id":n,"userHash":h,"card":{"userName","avatarId"},"inventory":{...}}
//       -> {"re":n,"ok":true,"secret":s}; a hash registers once.
//   {"op":"hello","id":n,"userHash":h,"secret":s,"card":...,"inventory":...} -> {"re":n,"ok":..}
//   {"op":"get","id":n,"path":p} -> {"re":n,"ok":true,"value":v|null}
//   {"op":"update","id":n,"values":[[p,v|null],...]}: all or nothing -> {"re":n,"ok":..}
//   {"op":"cas","id":n,"path":p,"expected":v|null,"value":v|null}
//       -> ok, or {"ok":false,"conflict":true,"value":current}
//   {"op":"listen","path":p} -> {"ev":p,"full":true,"value":v|null,"seq":n}, then
//       {"ev":p,"seq":n,"changes":[[relative path,v|null],...]} for each write that touches it
//   {"op":"unlisten","path":p}
//   {"op":"ping","id":n,"value":v} -> {"re":n,"ok":true,"value":v} (answered by the connection)
// Failures answer {"re":n,"ok":false,"error":text}; a refused listen gets {"ev":p,"error":text}.
// Values are in the stored form (arrays as objects keyed by index).

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "server/Rules.h"
#include "server/Store.h"

namespace rig::server {

// One connection, as the core sees it.
class Peer {
public:
    virtual ~Peer() = default;
    // Any thread.
    virtual void Deliver(std::string text) = 0;
    // Closes the connection; the reason is logged.
    virtual void Drop(std::string why) = 0;
    virtual std::string Name() const = 0;
};

struct Limits {
    size_t maxMessageBytes = 1 << 20;
    int maxNesting = 64;
    double writesPerSecond = 200;
    double listensPerSecond = 200;
    size_t maxListens = 2000;
    size_t maxOutboxBytes = 64u << 20;
};

using LogFn = std::function<void(const std::string&)>;

class Core {
public:
    Core(std::unique_ptr<Store> store, Rules rules, LogFn log);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Seeds what the tree must hold, then starts the thread. Throws when the store fails.
    void Start();
    void Stop();

    // Any thread.
    void Received(const std::shared_ptr<Peer>& peer, json message);
    void Closed(const Peer* peer);

    const Store& store() const { return *store_; }

private:
    struct Sub {
        CloudPath path;
        long long from = 0;  // changes up to this number are in the value it was sent
    };
    struct PeerState {
        std::weak_ptr<Peer> peer;
        std::string hash;
        std::string name;
        std::map<std::string, Sub> subs;
    };
    struct Message {
        std::shared_ptr<Peer> peer;
        json body;
    };
    struct Gone {
        const Peer* peer;
    };
    struct Catchup {};
    using Item = std::variant<Message, Gone, CommitNotice, Catchup>;

    void Post(Item item);
    void Run();
    void Handle(Message& m);
    void Identify(PeerState& ps, Peer& peer, const json& body, bool registering, const json& id);
    // Applies client changes under the rules, all or nothing: "" or why not. `expected`: a
    // compare-and-set of the single change (conflict reported through `conflict`).
    std::string Write(PeerState& ps, std::vector<CloudChange> changes,
                      const std::optional<json>* expected, std::optional<json>* conflict);
    void CardEffects(PeerState& ps, const std::string& hash, const json& body, json& record,
                     std::vector<CloudChange>& out);
    void Dispatch(const ChangeSet& set);
    bool Concerns(const std::vector<CloudPath>& paths) const;
    void CatchUp();

    std::unique_ptr<Store> store_;
    Rules rules_;
    LogFn log_;
    std::map<const Peer*, PeerState> peers_;
    long long processed_ = 0;

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Item> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace rig::server
