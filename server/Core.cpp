/*
 * Serves a shared tree to connected peers from one worker thread. Received and Closed put items in
 * a locked queue, and Run takes them out one at a time, so the handlers use the peers' state
 * without a lock. Handle answers reads inside a read transaction and sends writes through the
 * rules, then commits or rolls back as a whole. Committed changes reach listeners through
 * Dispatch: directly after the write when the store is not shared, otherwise when a commit notice
 * makes CatchUp load them. `processed_` marks how far the notices have been worked off.
 */
#include "server/Core.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

#include "services/CloudDatabase.h"

namespace rig::server {
namespace {

std::string Hex(const unsigned char* data, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string Sha256(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
    return Hex(digest, n);
}

// 32 random bytes become 64 hex digits. RAND_bytes returns 1 on success; any other result throws,
// and Identify then rolls back and answers with the error.
std::string NewSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return Hex(bytes, sizeof bytes);
}

// CRYPTO_memcmp needs equal lengths, so the sizes are compared first. Its running time does not
// depend on where the texts differ.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Gives "a/b" for the keys a and b, and "" for the root. The text serves both as the key of a
// subscription and as the event name sent to the peer.
std::string Wire(const CloudPath& path) {
    std::string text;
    for (const std::string& k : path) {
        if (!text.empty()) text += '/';
        text += k;
    }
    return text;
}

// A path is a prefix of itself, and the empty path of every path. The size test must come first
// because std::equal reads as many keys from `b` as `a` has.
bool IsPrefix(const CloudPath& a, const CloudPath& b) {
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

CloudPath ServerPath(std::initializer_list<std::string> keys) {
    CloudPath p{Rules::kServerRoot};
    p.insert(p.end(), keys);
    return p;
}

// A value read from a message: checked and in stored form, or the reason.
std::string Stored(const json& value, const CloudPath& path, std::optional<json>& out) {
    return CloudNormalize(value, path.size(), out);
}

}  // namespace

Core::Core(std::unique_ptr<Store> store, Rules rules, LogFn log)
    : store_(std::move(store)), rules_(std::move(rules)), log_(std::move(log)) {}

Core::~Core() {
    Stop();
}

void Core::Start() {
    // The next dialog id starts at 0 when the tree has none.
    const CloudPath freeId{"Rigsmith", "Dialogs", "freeId"};
    const long long seq = store_->BeginWrite();
    try {
        if (!store_->Load(freeId)) {
            std::vector<CloudChange> seed{{freeId, json(0)}};
            store_->Write(seed);
            store_->Commit({seq, seed});
        } else {
            store_->Rollback();
        }
    } catch (...) {
        store_->Rollback();
        throw;
    }
    store_->BeginRead();
    // The starting point for notices, read before Listen. A commit that falls between the two
    // shows up as a gap in the sequence at the next notice, and the gap leads to CatchUp.
    processed_ = store_->Sequence();
    store_->EndRead();
    if (store_->Shared())
        store_->Listen([this](CommitNotice n) { Post(std::move(n)); }, [this] { Post(Catchup{}); });
    thread_ = std::thread([this] { Run(); });
}

// Run tests the flag before it takes an item, so whatever is still queued is dropped. A repeated
// call, as from the destructor, finds nothing to join.
void Core::Stop() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Core::Post(Item item) {
    {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(item));
    }
    cv_.notify_one();
}

void Core::Received(const std::shared_ptr<Peer>& peer, json message) {
    Post(Message{peer, std::move(message)});
}

// The pointer serves only as a key into `peers_` and is not followed, so the peer may be gone by
// then. Post this after the peer's last message: a later message would create its state anew.
void Core::Closed(const Peer* peer) {
    Post(Gone{peer});
}

void Core::Run() {
    while (true) {
        Item item;
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // An exception costs the current item and not the thread. If CatchUp fails, `processed_`
        // stays at the last set dispatched, so the next notice tries the rest again.
        try {
            if (auto* m = std::get_if<Message>(&item)) {
                Handle(*m);
            } else if (auto* g = std::get_if<Gone>(&item)) {
                peers_.erase(g->peer);
            } else if (auto* n = std::get_if<CommitNotice>(&item)) {
                // CatchUp may have run ahead: with 11, 12 and 13 queued, handling 11 can already
                // dispatch all three, and the other two notices end here.
                if (n->seq <= processed_) continue;
                // Loading can be skipped when the notice is the very next one, its paths are known
                // and nobody listens there. With 10 processed, 11 may qualify; 13 does not,
                // because 11 and 12 may concern a listener.
                if (n->seq == processed_ + 1 && n->paths && !Concerns(*n->paths)) {
                    processed_ = n->seq;
                    continue;
                }
                CatchUp();
            } else {
                CatchUp();
            }
        } catch (const std::exception& e) {
            log_(std::string("the store failed: ") + e.what());
        }
    }
}

void Core::CatchUp() {
    for (const ChangeSet& set : store_->ChangesSince(processed_)) {
        Dispatch(set);
        processed_ = set.seq;
    }
}

// A change matters both below and above a watched node: for a listener on a/b, changes at a/b/c
// and at a count, one at a/x does not.
bool Core::Concerns(const std::vector<CloudPath>& paths) const {
    for (auto& [key, ps] : peers_)
        for (auto& [text, sub] : ps.subs)
            for (const CloudPath& p : paths)
                if (IsPrefix(sub.path, p) || IsPrefix(p, sub.path)) return true;
    return false;
}

void Core::Dispatch(const ChangeSet& set) {
    for (auto& [key, ps] : peers_) {
        // The connection may have ended while its Gone item is still in the queue.
        auto peer = ps.peer.lock();
        if (!peer) continue;
        for (auto& [text, sub] : ps.subs) {
            // The snapshot sent by "listen" already holds everything up to `from`. With `from` at
            // 7, set 7 is skipped and set 8 is sent.
            if (set.seq <= sub.from) continue;
            json changes = json::array();
            for (const CloudChange& c : set.changes) {
                if (IsPrefix(sub.path, c.path)) {
                    // The path is sent relative to the watched node: a change at a/b/c/d reaches a
                    // listener on a/b as "c/d", and a change at a/b itself as "".
                    CloudPath rel(c.path.begin() + static_cast<long>(sub.path.size()),
                                  c.path.end());
                    changes.push_back({Wire(rel), c.value ? *c.value : json()});
                } else if (IsPrefix(c.path, sub.path)) {
                    const json* node = c.value ? &*c.value : nullptr;
                    // The change replaced an ancestor, so the watched node is looked up inside the
                    // new value. For a listener on a/b, writing {"b": 5} at a sends 5, and writing
                    // {"c": 1} sends null because b is gone.
                    for (size_t i = c.path.size(); node && i < sub.path.size(); ++i) {
                        auto it = node->is_object() ? node->find(sub.path[i]) : node->end();
                        node = node->is_object() && it != node->end() ? &*it : nullptr;
                    }
                    changes.push_back({"", node ? *node : json()});
                }
            }
            if (changes.empty()) continue;
            peer->Deliver(
                json{{"ev", text}, {"seq", set.seq}, {"changes", std::move(changes)}}.dump());
        }
    }
}

// Runs one request to its end. The first message of a peer creates its state with no identity, and
// the rules see it that way until Identify succeeds. Helpers return an empty text for success and
// a reason otherwise.
void Core::Handle(Message& m) {
    Peer& peer = *m.peer;
    PeerState& ps = peers_[m.peer.get()];
    ps.peer = m.peer;
    const json& body = m.body;
    const std::string op = body.value("op", "");
    // Sent back as "re" so that the peer can match the answer to its request; null when it gave no
    // id.
    const json id = body.contains("id") ? body["id"] : json();
    auto reply = [&](json answer) {
        answer["re"] = id;
        peer.Deliver(answer.dump());
    };
    auto fail = [&](const std::string& error) { reply({{"ok", false}, {"error", error}}); };
    auto pathOf = [&](const json& text, CloudPath& path) -> std::string {
        if (!text.is_string()) return "a path is a text";
        return CloudParsePath(text.get<std::string>(), path);
    };

    if (op == "register" || op == "hello") {
        Identify(ps, peer, body, op == "register", id);
        return;
    }
    if (op == "get") {
        CloudPath path;
        if (auto e = pathOf(body.value("path", json()), path); !e.empty()) return fail(e);
        if (auto e = rules_.CheckRead(path, ps.hash); !e.empty()) return fail(e);
        store_->BeginRead();
        std::optional<json> value;
        try {
            value = store_->Load(path);
            store_->EndRead();
        } catch (const std::exception& e) {
            store_->Rollback();
            return fail(e.what());
        }
        reply({{"ok", true}, {"value", value ? *value : json()}});
        return;
    }
    if (op == "update") {
        const json values = body.value("values", json());
        if (!values.is_array() || values.empty())
            return fail("an update lists [path, value] pairs");
        std::vector<CloudChange> changes;
        for (auto& pair : values) {
            if (!pair.is_array() || pair.size() != 2)
                return fail("an update lists [path, value] pairs");
            CloudChange c;
            if (auto e = pathOf(pair[0], c.path); !e.empty()) return fail(e);
            if (auto e = Stored(pair[1], c.path, c.value); !e.empty())
                return fail("cannot write " + CloudPathText(c.path) + ": " + e);
            changes.push_back(std::move(c));
        }
        // No path of one update lies inside another.
        std::vector<const CloudPath*> sorted;
        for (auto& c : changes) sorted.push_back(&c.path);
        // Sorting key by key puts the paths inside a node directly after it, so comparing
        // neighbours finds any overlap, duplicates included. Sorting the joined texts would not
        // do: "a-b" would come between "a" and "a/b".
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
        for (size_t i = 1; i < sorted.size(); ++i)
            if (IsPrefix(*sorted[i - 1], *sorted[i]))
                return fail(CloudPathText(*sorted[i]) + " lies inside " +
                            CloudPathText(*sorted[i - 1]) + " in one update");
        if (auto e = Write(ps, std::move(changes), nullptr, nullptr); !e.empty()) return fail(e);
        reply({{"ok", true}});
        return;
    }
    if (op == "cas") {
        CloudChange c;
        if (auto e = pathOf(body.value("path", json()), c.path); !e.empty()) return fail(e);
        std::optional<json> expected;
        if (auto e = Stored(body.value("expected", json()), c.path, expected); !e.empty())
            return fail(e);
        if (auto e = Stored(body.value("value", json()), c.path, c.value); !e.empty())
            return fail("cannot write " + CloudPathText(c.path) + ": " + e);
        std::optional<json> conflict;
        bool conflicted = false;
        // Write reports a mismatch with the fixed text "conflict" and puts the current value in
        // `conflict`, so the peer can try again from it without another read.
        const std::string e = Write(ps, {std::move(c)}, &expected, &conflict);
        if (e == "conflict") {
            conflicted = true;
        } else if (!e.empty()) {
            return fail(e);
        }
        if (conflicted)
            reply({{"ok", false}, {"conflict", true}, {"value", conflict ? *conflict : json()}});
        else
            reply({{"ok", true}});
        return;
    }
    if (op == "listen") {
        const json text = body.value("path", json());
        CloudPath path;
        std::string e = pathOf(text, path);
        const std::string key = text.is_string() ? Wire(path) : "";
        // The right to read is judged by the identity held now, so a peer has to identify itself
        // before it listens to nodes that need one.
        if (e.empty()) e = rules_.CheckRead(path, ps.hash);
        // Listening again to a node already in the list is allowed even at the limit, as it adds
        // no entry.
        if (e.empty() && ps.subs.size() >= 2000 && !ps.subs.count(key))
            e = "the connection listens to as many nodes as it may";
        if (!e.empty()) {
            peer.Deliver(
                json{{"ev", text.is_string() ? text.get<std::string>() : ""}, {"error", e}}.dump());
            return;
        }
        std::optional<json> value;
        long long seq = 0;
        store_->BeginRead();
        try {
            // Sequence and value come from one read transaction, so `seq` names the state the
            // value shows. Read apart, a commit in between could be sent twice or not at all.
            seq = store_->Sequence();
            value = store_->Load(path);
            store_->EndRead();
        } catch (const std::exception& x) {
            store_->Rollback();
            peer.Deliver(json{{"ev", key}, {"error", x.what()}}.dump());
            return;
        }
        ps.subs[key] = {path, seq};
        peer.Deliver(
            json{{"ev", key}, {"full", true}, {"seq", seq}, {"value", value ? *value : json()}}
                .dump());
        return;
    }
    if (op == "unlisten") {
        CloudPath path;
        // A path that does not parse or is not listened to is ignored, and no answer is sent
        // either way.
        if (pathOf(body.value("path", json()), path).empty()) ps.subs.erase(Wire(path));
        return;
    }
    peer.Drop("it sent a request the server does not know (\"" + op + "\")");
}

// Registering creates the player's record with a new secret; a hello must present that secret. The
// record is checked and changed within one write transaction, and the branches that refuse roll it
// back before they answer.
void Core::Identify(PeerState& ps, Peer& peer, const json& body, bool registering, const json& id) {
    auto reply = [&](json answer) {
        answer["re"] = id;
        peer.Deliver(answer.dump());
    };
    const json hashText = body.value("userHash", json());
    const std::string hash = hashText.is_string() ? hashText.get<std::string>() : "";
    if (hash.empty() || !CloudDatabase::CheckKey(hash).empty()) {
        reply({{"ok", false}, {"error", "a player's hash is one key of the tree"}});
        return;
    }
    const CloudPath recordPath = ServerPath({"identities", hash});
    std::string secret;
    const long long seq = store_->BeginWrite();
    std::vector<CloudChange> changes;
    try {
        std::optional<json> stored = store_->Load(recordPath);
        json record = stored ? *stored : json::object();
        if (registering) {
            if (stored) {
                store_->Rollback();
                log_(fmt::format("{} asked to register player {}, who is registered already",
                                 peer.Name(), hash));
                reply({{"ok", false},
                       {"error", "the player " + hash +
                                     " is registered already; a game presents the secret it "
                                     "was given"}});
                return;
            }
            secret = NewSecret();
            // The record keeps the digest, so the secret itself leaves in the reply to this
            // registration and cannot be read back later.
            record["secret"] = Sha256(secret);
        } else {
            const json given = body.value("secret", json());
            // An unknown player fails here too and gets the same answer as a wrong secret.
            const bool ok = stored && given.is_string() && record.contains("secret") &&
                            SameText(Sha256(given.get<std::string>()), record.value("secret", ""));
            if (!ok) {
                store_->Rollback();
                log_(fmt::format("{} presented a wrong secret for player {}", peer.Name(), hash));
                reply({{"ok", false}, {"error", "the secret is not the one of player " + hash}});
                return;
            }
        }
        CardEffects(ps, hash, body, record, changes);
        // Must follow CardEffects, which may change the record's name and its inventory flag. A
        // hello that brings nothing new leaves the list empty and commits nothing.
        if (!stored || !CloudSame(stored, record)) changes.push_back({recordPath, record});
        if (changes.empty()) {
            store_->Rollback();
        } else {
            store_->Write(changes);
            store_->Commit({seq, changes});
        }
    } catch (const std::exception& e) {
        store_->Rollback();
        reply({{"ok", false}, {"error", e.what()}});
        return;
    }
    // A shared store reports the commit through Listen, so dispatching here as well would send it
    // twice.
    if (!changes.empty() && !store_->Shared()) Dispatch({seq, changes});
    // Set after the transaction has ended, so a refused or failed request leaves the connection's
    // hash as it was.
    ps.hash = hash;
    if (registering) {
        log_(fmt::format("{} registered player {}", peer.Name(), hash));
        reply({{"ok", true}, {"secret", secret}});
    } else {
        reply({{"ok", true}});
    }
}

// Works inside the write transaction Identify has open: it adds to `out` and edits `record`, and
// the caller writes both.
void Core::CardEffects(PeerState& ps, const std::string& hash, const json& body, json& record,
                       std::vector<CloudChange>& out) {
    const json card = body.value("card", json::object());
    const std::string name =
        card.is_object() && card.contains("userName") && card["userName"].is_string()
            ? card["userName"].get<std::string>()
            : "";
    ps.name = name;
    if (!name.empty() && CloudDatabase::CheckKey(name).empty()) {
        const CloudPath at{"Rigsmith", "UserNames", name};
        json entry = {{"userName", name}, {"userHash", hash}};
        if (card.contains("avatarId") && card["avatarId"].is_number_integer())
            entry["avatarId"] = card["avatarId"];
        auto current = store_->Load(at);
        // A name goes to whoever holds it first; the same player may refresh the entry, for
        // example with a new avatar.
        if (!current || current->value("userHash", "") == hash) {
            if (!CloudSame(current, entry)) out.push_back({at, entry});
            const std::string old = record.value("name", "");
            if (!old.empty() && old != name) {
                const CloudPath was{"Rigsmith", "UserNames", old};
                // After a rename from A to B the entry of A is removed, but only if it still
                // carries this player's hash.
                auto previous = store_->Load(was);
                if (previous && previous->value("userHash", "") == hash)
                    out.push_back({was, std::nullopt});
            }
            record["name"] = name;
        } else {
            log_(fmt::format("the name \"{}\" of player {} is another player's; it is not listed",
                             name, hash));
        }
    }
    // The first cloud inventory: the record's, once.
    if (!record.value("inventorySeeded", false) && body.contains("inventory")) {
        const CloudPath at{"Rigsmith", "Users", hash, "Inventory"};
        std::optional<json> inventory;
        if (CloudNormalize(body["inventory"], at.size(), inventory).empty()) {
            // An inventory already in the tree wins over the one sent. The flag is set in both
            // cases, so a later hello cannot bring the sent one back; an inventory that fails the
            // check leaves the flag unset.
            if (!store_->Load(at) && inventory) out.push_back({at, inventory});
            record["inventorySeeded"] = true;
        }
    }
}

// Returns "" on success, "conflict" when the expected value does not match, or a reason.
// `expected` and `conflict` come together, with a single change, or are both null. One refused
// change rolls back the whole list.
std::string Core::Write(PeerState& ps, std::vector<CloudChange> changes,
                        const std::optional<json>* expected, std::optional<json>* conflict) {
    const long long seq = store_->BeginWrite();
    std::vector<CloudChange> all;
    try {
        if (expected) {
            auto current = store_->Load(changes.front().path);
            if (!CloudSame(current, *expected)) {
                store_->Rollback();
                // The conflict answer carries the current value, so a caller who may not read the
                // node gets the refusal instead.
                if (auto e = rules_.CheckRead(changes.front().path, ps.hash); !e.empty()) return e;
                *conflict = std::move(current);
                return "conflict";
            }
        }
        // Collected apart because `changes` is being walked, and appended after it, so the rules'
        // own changes follow the caller's in the list.
        std::vector<CloudChange> effects;
        for (const CloudChange& c : changes) {
            Access a;
            a.caller = ps.hash;
            a.callerName = ps.name;
            a.path = c.path;
            // Nothing is written until the loop is done, so each change is judged against the tree
            // as it was before the update, not against its siblings.
            a.before = store_->Load(c.path);
            a.after = c.value;
            a.load = [this](const CloudPath& p) { return store_->Load(p); };
            if (auto why = rules_.CheckWrite(a); !why.empty()) {
                store_->Rollback();
                if (auto peer = ps.peer.lock())
                    log_(fmt::format("refused a write of {} by {} ({}): {}", CloudPathText(c.path),
                                     peer->Name(),
                                     ps.hash.empty() ? "no identity" : "player " + ps.hash, why));
                return "the rules refuse it (" + why + ")";
            }
            for (auto& e : a.effects) effects.push_back(std::move(e));
        }
        all = std::move(changes);
        for (auto& e : effects) all.push_back(std::move(e));
        store_->Write(all);
        store_->Commit({seq, all});
    } catch (const std::exception& e) {
        store_->Rollback();
        return e.what();
    }
    // Without a shared store no notice will come, so the listeners are served here. A writer that
    // listens to the node gets the event before its "ok", since Handle replies after this returns.
    if (!store_->Shared()) {
        ChangeSet set{seq, std::move(all)};
        Dispatch(set);
        processed_ = seq;
    }
    return "";
}

}  // namespace rig::server
