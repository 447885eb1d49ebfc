/*
 * Mirrors the listened nodes of a server's tree over one WebSocket that carries JSON messages. A
 * request travels with an "id", under which its callback waits until a reply names that number in
 * "re"; a message with "ev" instead updates the stored value of a node and is handed on to its
 * listeners. An opened socket first identifies the player, then asks for each listened node again;
 * a loss fails the waiting requests and plans a new connection. The public methods forward to a
 * shared State, which socket and timer callbacks hold only weakly. Nothing here takes a lock, so
 * the timer thread passes its work to the main thread.
 */
#include "services/ServerCloudDatabase.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "services/CloudTree.h"
#include "services/PlayerPrefs.h"
#include "services/WebSocket.h"

namespace rig {
namespace {

using json = nlohmann::json;

const std::string kTag = "[CloudDatabase] ";
constexpr double kFirstDelay = 0.25;
constexpr double kLongestDelay = 30.0;

std::string WireUrl(const std::string& url) {
    if (url.rfind("http://", 0) == 0) return "ws://" + url.substr(7);
    if (url.rfind("https://", 0) == 0) return "wss://" + url.substr(8);
    return url;
}

// Joins the keys without a leading slash: {"a", "b"} gives "a/b" and the root gives "". The same
// text is the key of `subs`, so an event is matched only if the server repeats the path in this
// form.
std::string WirePath(const CloudPath& path) {
    std::string text;
    for (const std::string& key : path) {
        if (!text.empty()) text += '/';
        text += key;
    }
    return text;
}

// A missing value travels as JSON null; Received and Event turn null back into a missing value.
json Optional(const std::optional<json>& value) {
    return value ? *value : json();
}

}  // namespace

// Must already be owned by a shared_ptr when Connect runs, because shared_from_this needs an
// owner. That is why the client's constructor makes the State first and connects afterwards.
struct ServerCloudClient::State : std::enable_shared_from_this<State> {
    struct Entry {
        ListenerKind kind;
        DatabaseListener listener;
        // Shared by the copies of an entry: Event walks a copy of the list and queued first events
        // hold their own, so clearing this one flag stops delivery in all of them.
        std::shared_ptr<bool> alive;
    };
    // One subscription at the server serves all listeners of a path. The value is kept because
    // child events are worked out by comparing the old value with the new one.
    struct Sub {
        CloudPath path;
        std::optional<json> value;
        bool ready = false;  // holds the node's value as the server last told it
        std::vector<Entry> entries;
    };

    std::string url;
    // Null between a loss and the next Connect; the reconnect timer reads that as "still needed".
    std::unique_ptr<WebSocketClient> ws;
    bool open = false;
    bool stopped = false;
    // Also numbers the current socket, so that handlers can tell whether their own is outdated.
    int connections = 0;
    int failures = 0;  // in a row, for the back-off
    long long nextId = 1;
    std::map<long long, RemoteDone> pending;
    std::map<std::string, Sub> subs;
    std::string identifiedAs;  // the hash the server knows this connection by
    std::mt19937 random{std::random_device{}()};

    void Connect() {
        if (stopped) return;
        // The old socket may be the one whose event is running: it goes in a later frame.
        if (ws) MainThread::Post([old = std::shared_ptr<WebSocketClient>(std::move(ws))] {});
        // Raised before the handlers capture it, which makes the number held by an earlier
        // socket's handlers stale at once.
        ++connections;
        ws = std::make_unique<WebSocketClient>(WireUrl(url));
        // The State owns the socket and the socket owns these handlers; a strong reference here
        // would be a cycle that keeps both alive.
        std::weak_ptr<State> self = shared_from_this();
        const int n = connections;
        // Events of an earlier socket, still on their way, are not this connection's.
        auto weak = [self, n]() -> std::shared_ptr<State> {
            auto s = self.lock();
            return s && s->connections == n ? s : nullptr;
        };
        ws->onOpen.Add([weak] {
            if (auto s = weak()) s->Opened();
        });
        ws->onMessage.Add([weak](const std::string& text) {
            if (auto s = weak()) s->Received(text);
        });
        ws->onClosed.Add([weak](int code, const std::string& reason) {
            if (auto s = weak())
                s->Lost(fmt::format("the server closed the connection ({} {})", code, reason));
        });
        ws->onError.Add([weak](std::exception_ptr e) {
            std::string what = "Unknown socket exception";
            try {
                if (e) std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            }
            if (auto s = weak()) s->Lost(what);
        });
        ws->Connect();
    }

    // `open` has to be set first, since Send drops messages while it is false. Clearing
    // `identifiedAs` makes Identify speak again for an unchanged hash, because a new connection
    // knows nothing of the last one. Each Sub keeps its old value and `ready`, so the full value
    // that follows is compared with what the listeners last saw.
    void Opened() {
        open = true;
        failures = 0;
        identifiedAs.clear();
        Identify();
        for (auto& [text, sub] : subs) Send({{"op", "listen"}, {"path", text}});
    }

    void Lost(const std::string& why) {
        // One loss may be reported twice, as an error and as a close; the second report finds no
        // socket and must not plan another reconnection.
        if (!open && !ws) return;
        const bool wasOpen = open;
        open = false;
        if (ws && ws->state() != WebSocketClient::State::Closed) ws->Close();
        // This may run inside the socket's own event, so its destruction waits for a later frame.
        // The move also leaves `ws` null, without which the timer would not reconnect.
        if (ws) MainThread::Post([old = std::shared_ptr<WebSocketClient>(std::move(ws))] {});
        // Moved out before any callback runs, so the loop walks a map that no callback can change
        // and each request is answered once.
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& [id, done] : waiting)
            done({false, false,
                  "the connection to the cloud database server broke before it answered (" + why +
                      "); whether the request was applied is not known",
                  std::nullopt});
        // Attempts that never opened are retried without a warning; otherwise a server that is
        // down would fill the log.
        if (wasOpen)
            Debug::LogWarning(kTag + fmt::format("The connection to {} is lost: {}", url, why));
        ScheduleReconnect();
    }

    // The delay doubles with each failure in a row: 0.25 s, 0.5 s, 1 s, up to 16 s, and the eighth
    // step, 32 s, is cut to 30 s. The random factor comes after the cap, so the longest wait lies
    // between 24 and 36 s; it spreads out clients that lost the same server together.
    void ScheduleReconnect() {
        if (stopped) return;
        double delay = kFirstDelay * std::pow(2.0, std::min(failures, 10));
        delay = std::min(delay, kLongestDelay);
        delay *= std::uniform_real_distribution<double>(0.8, 1.2)(random);
        ++failures;
        std::weak_ptr<State> weak = shared_from_this();
        // The sleeping thread touches no field of the State and does not keep it alive; the checks
        // run on the main thread, where the client may be gone, stopped or connected again by
        // then.
        std::thread([weak, delay] {
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            MainThread::Post([weak] {
                if (auto s = weak.lock(); s && !s->ws && !s->stopped) s->Connect();
            });
        }).detach();
    }

    // The player's card and inventory from the saved record, for the server's lookups.
    void AddCard(json& message) {
        const std::string text = PlayerPrefs::GetString("User");
        if (text.empty()) return;
        // Parsing without exceptions gives a discarded value for damaged text, which is not an
        // object, so the message then goes out without a card. Fields of an unexpected type are
        // left out one by one.
        json record = json::parse(text, nullptr, false);
        if (!record.is_object()) return;
        json card = json::object();
        if (auto it = record.find("userName"); it != record.end() && it->is_string())
            card["userName"] = *it;
        if (auto it = record.find("avatarId"); it != record.end() && it->is_number_integer())
            card["avatarId"] = *it;
        message["card"] = std::move(card);
        if (auto it = record.find("inventory"); it != record.end() && it->is_object())
            message["inventory"] = *it;
    }

    // Tells the server who this game is, when the player's hash has changed since it last did.
    void Identify() {
        const std::string hash = PlayerPrefs::GetString("UserHash");
        if (hash == identifiedAs && !hash.empty()) return;
        if (hash.empty()) return;  // no identity yet: the connection stays anonymous
        // Noted before the answer arrives, so requests made meanwhile do not identify again. After
        // a refusal the next try comes with a new connection or another hash.
        identifiedAs = hash;
        json identity = json::parse(PlayerPrefs::GetString(kIdentityKey), nullptr, false);
        // The kept secret counts only for the same player at the same server; a change of either
        // leads to a new registration.
        const bool known = identity.is_object() && identity.value("userHash", "") == hash &&
                           identity.value("server", "") == url &&
                           !identity.value("secret", "").empty();
        json message = {{"op", known ? "hello" : "register"}, {"userHash", hash}};
        if (known) message["secret"] = identity["secret"];
        AddCard(message);
        std::weak_ptr<State> weak = shared_from_this();
        const std::string server = url;
        // The hash and address are captured as they were sent, since the preference may have
        // changed by the time the reply comes.
        Request(std::move(message), [weak, hash, known, server](const json& reply) {
            auto s = weak.lock();
            if (!s) return;
            if (!reply.value("ok", false)) {
                Debug::LogError(kTag +
                                fmt::format("The server {} refused the identity of player {}: {}",
                                            server, hash, reply.value("error", "")));
                return;
            }
            // Only a registration brings a new secret. It replaces the single kept record, so the
            // secret of an earlier player or server is no longer held.
            if (!known) {
                json kept = {
                    {"server", server}, {"userHash", hash}, {"secret", reply.value("secret", "")}};
                if (!PlayerPrefs::SetString(kIdentityKey, kept.dump()))
                    Debug::LogError(kTag + "The server's secret for this game could not be kept");
            }
        });
    }

    // Drops the message silently without an open connection. Listens can rely on that, as Opened
    // sends them again from `subs`; Ask checks for the connection itself.
    void Send(const json& message) {
        if (open && ws) ws->Send(message.dump());
    }

    // Fits a reply to the outcome type used by `pending`. Received stores a whole reply containing
    // "secret" as the value, which is passed on as it is; for others, a broken connection
    // included, a small reply is rebuilt from `ok` and `error`.
    void Request(json message, std::function<void(const json&)> answer) {
        const long long id = nextId++;
        message["id"] = id;
        pending[id] = [answer = std::move(answer)](RemoteOutcome o) {
            if (o.value && o.value->is_object() && o.value->contains("secret"))
                answer(*o.value);
            else
                answer(json{{"ok", o.ok}, {"error", o.error}});
        };
        Send(message);
    }

    // A request: fails at once without a connection.
    void Ask(json message, const std::string& doing, RemoteDone done) {
        if (!open) {
            // Posted, so that `done` does not run before the caller's own call has returned.
            // `doing` completes the sentence, as in "nothing was read".
            MainThread::Post([done = std::move(done), doing, u = url] {
                done({false, false,
                      fmt::format("there is no connection to the cloud database server at {}; "
                                  "nothing was {}",
                                  u, doing),
                      std::nullopt});
            });
            return;
        }
        // A hash that appeared since the last message must reach the server ahead of the request
        // that depends on it.
        Identify();
        const long long id = nextId++;
        message["id"] = id;
        pending[id] = std::move(done);
        Send(message);
    }

    void Received(const std::string& text) {
        json m = json::parse(text, nullptr, false);
        if (!m.is_object()) {
            Debug::LogWarning(kTag + "The server sent a message that is not a JSON object");
            return;
        }
        if (auto ev = m.find("ev"); ev != m.end() && ev->is_string()) {
            Event(ev->get<std::string>(), m);
            return;
        }
        auto re = m.find("re");
        if (re == m.end() || !re->is_number_integer()) return;
        auto it = pending.find(re->get<long long>());
        if (it == pending.end()) return;
        RemoteDone done = std::move(it->second);
        // Removed before the callback runs: it may start further requests, which change this map.
        pending.erase(it);
        RemoteOutcome o;
        o.ok = m.value("ok", false);
        o.conflict = m.value("conflict", false);
        o.error = m.value("error", "");
        if (auto v = m.find("value"); v != m.end() && !v->is_null()) o.value = *v;
        if (m.contains("secret")) o.value = m;  // the registration's answer, whole
        done(std::move(o));
    }

    void Event(const std::string& path, const json& m) {
        auto it = subs.find(path);
        // Events can still be on their way after the last listener was removed.
        if (it == subs.end()) return;
        Sub& sub = it->second;
        if (auto error = m.find("error"); error != m.end()) {
            // The subscription is gone before the listeners hear of it, so one that attaches again
            // from its callback starts a fresh subscription and a new "listen".
            auto entries = std::move(sub.entries);
            subs.erase(it);
            for (auto& e : entries) {
                if (!*e.alive) continue;
                *e.alive = false;
                DatabaseEvent cancel;
                cancel.kind = e.kind;
                cancel.error = "The listener at /" + path + " is cancelled: " +
                               (error->is_string() ? error->get<std::string>() : "refused");
                (*e.listener)(cancel);
            }
            return;
        }
        // Copied, because the changes below are applied to `sub.value` in place.
        std::optional<json> before = sub.value;
        const bool full = m.value("full", false);
        // Changes meant for an earlier listener of this node, before its first value.
        if (!full && !sub.ready) return;
        if (full) {
            auto v = m.find("value");
            sub.value = v == m.end() || v->is_null() ? std::nullopt : std::optional<json>(*v);
        } else if (auto changes = m.find("changes"); changes != m.end() && changes->is_array()) {
            // Each change is a pair of relative path and new value, null meaning none: ["y", 2] on
            // {"x": 1} leaves {"x": 1, "y": 2}. A malformed pair is skipped alone. All pairs are
            // applied before any listener runs, so they are seen as one change.
            for (auto& c : *changes) {
                if (!c.is_array() || c.size() != 2 || !c[0].is_string()) continue;
                CloudPath relative;
                if (!CloudParsePath(c[0].get<std::string>(), relative).empty()) continue;
                CloudPut(sub.value, relative,
                         c[1].is_null() ? std::nullopt : std::optional<json>(c[1]));
            }
        }
        const bool first = !sub.ready;
        sub.ready = true;
        const std::string key = sub.path.empty() ? "" : sub.path.back();
        // Listeners may add or remove listeners, even erase this subscription, so from here on
        // only copies are used and `sub` is not touched.
        auto entries = sub.entries;
        const std::optional<json> after = sub.value;
        for (auto& e : entries) {
            if (!*e.alive) continue;
            std::vector<DatabaseEvent> events;
            // A full value goes to value listeners even when nothing differs. Child listeners get
            // differences: after a reconnection, {"a": 1, "b": 2} followed by {"b": 2, "c": 3}
            // means a removed and c added. For a first value the comparison is with nothing.
            if (e.kind == ListenerKind::Value && full)
                events.push_back({ListenerKind::Value, DataSnapshot(key, after), ""});
            else
                CloudDifferences(e.kind, key, first ? std::nullopt : before, after, events);
            for (auto& event : events) {
                // Checked before every event, since the previous one may have removed this
                // listener.
                if (!*e.alive) break;
                (*e.listener)(event);
            }
        }
    }

    void AddListener(ListenerKind kind, const CloudPath& path, const DatabaseListener& listener) {
        const std::string text = WirePath(path);
        auto [it, made] = subs.try_emplace(text);
        Sub& sub = it->second;
        sub.path = path;
        Entry entry{kind, listener, std::make_shared<bool>(true)};
        sub.entries.push_back(entry);
        // Only the first listener of a node sends a message; if the connection is closed, Opened
        // sends it later.
        if (made) {
            Send({{"op", "listen"}, {"path", text}});
            return;
        }
        if (!sub.ready) return;  // the first value is on its way
        // A later listener is served from the stored value, which during a broken connection is
        // the last one known. Kinds other than Value and ChildAdded get nothing now and wait for
        // changes.
        std::vector<DatabaseEvent> events;
        const std::string key = path.empty() ? "" : path.back();
        if (kind == ListenerKind::Value)
            events.push_back({kind, DataSnapshot(key, sub.value), ""});
        else if (kind == ListenerKind::ChildAdded)
            CloudDifferences(kind, key, std::nullopt, sub.value, events);
        // The captured entry shares its flag with the stored one, so removing the listener before
        // the frame comes cancels these events.
        for (auto& event : events)
            MainThread::Post([entry, event] {
                if (*entry.alive) (*entry.listener)(event);
            });
    }

    void RemoveListener(ListenerKind kind, const CloudPath& path,
                        const DatabaseListener& listener) {
        const std::string text = WirePath(path);
        auto it = subs.find(text);
        if (it == subs.end()) return;
        // Takes out every entry with this kind and listener, so one added twice goes completely.
        // The flag is cleared for the copies still held by a running Event or a queued first
        // event.
        std::erase_if(it->second.entries, [&](Entry& e) {
            if (e.kind != kind || e.listener != listener) return false;
            *e.alive = false;
            return true;
        });
        if (it->second.entries.empty()) {
            // The stored value goes too: a listener added later starts unready and waits for a
            // full value.
            subs.erase(it);
            Send({{"op", "unlisten"}, {"path", text}});
        }
    }
};

ServerCloudClient::ServerCloudClient(std::string url) : state_(std::make_shared<State>()) {
    state_->url = std::move(url);
    state_->Connect();
}

ServerCloudClient::~ServerCloudClient() {
    // Set before closing, so that a close event handled on the way does not plan a reconnection.
    state_->stopped = true;
    if (state_->ws) state_->ws->Close();
    // Its events are not delivered any more: the socket goes with the state.
}

const std::string& ServerCloudClient::url() const {
    return state_->url;
}

bool ServerCloudClient::IsConnected() const {
    return state_->open;
}

int ServerCloudClient::connections() const {
    return state_->connections;
}

// Takes the path of a real loss: waiting requests fail before this returns. Between two
// connections it does nothing.
void ServerCloudClient::DropConnection() {
    state_->Lost("dropped on purpose");
}

void ServerCloudClient::RemoteGet(const std::vector<std::string>& path, RemoteDone done) {
    state_->Ask({{"op", "get"}, {"path", WirePath(path)}}, "read", std::move(done));
}

void ServerCloudClient::RemoteWrite(const std::vector<CloudChange>& changes, RemoteDone done) {
    // Starting from an explicit array keeps an empty list as [] instead of null. All changes share
    // one message, each as a [path, value] pair.
    json values = json::array();
    for (const CloudChange& c : changes) values.push_back({WirePath(c.path), Optional(c.value)});
    state_->Ask({{"op", "update"}, {"values", std::move(values)}}, "written", std::move(done));
}

// The comparison is left to the server, whose answer may set `conflict`. A missing `expected` is
// sent as null and stands for a node without a value.
void ServerCloudClient::RemoteCompareAndSet(const std::vector<std::string>& path,
                                            const std::optional<json>& expected,
                                            const std::optional<json>& value, RemoteDone done) {
    state_->Ask({{"op", "cas"},
                 {"path", WirePath(path)},
                 {"expected", Optional(expected)},
                 {"value", Optional(value)}},
                "written", std::move(done));
}

void ServerCloudClient::RemoteAddListener(ListenerKind kind, const std::vector<std::string>& path,
                                          const DatabaseListener& listener) {
    state_->AddListener(kind, path, listener);
}

void ServerCloudClient::RemoteRemoveListener(ListenerKind kind,
                                             const std::vector<std::string>& path,
                                             const DatabaseListener& listener) {
    state_->RemoveListener(kind, path, listener);
}

// Empty even while disconnected; a missing connection shows in the failure of each request.
std::string ServerCloudClient::RemoteUnusableReason() const {
    return "";
}

// Returns before the socket is open: a read or write made straight away fails, while a listener is
// kept and sent on opening.
std::shared_ptr<CloudDatabase> CloudDatabase::OpenServer(const std::string& url) {
    return std::make_shared<ServerCloudClient>(url);
}

}  // namespace rig
