#pragma once
// The cloud database: one JSON tree of named nodes shared by the players, reached through
// references (a root and Child() chains). Reads, writes and listeners are asynchronous: every
// completion and every listener call runs on the main thread (MainThread) in a later frame,
// never inside the call that caused it.
//
// Which tree a client talks to is the back end's business and nobody else's: the game asks
// CloudDatabase::DefaultInstance(), which the settings decide ("CloudDatabaseBackend"; the
// embedded tree in the data folder by default). Tests install an in-memory tree with
// SetDefaultInstance (services/FakeCloudDatabase.h).
//
// The data rules, whatever the back end:
//  - A key holds no ".", "#", "$", "[", "]" or "/", no control character, is valid UTF-8 of at
//    most 768 bytes; a path is at most 32 keys deep (a value's own nesting counts).
//  - Nulls, empty objects and empty arrays are not kept: writing one removes the node, and a
//    node whose last child goes away goes with it. A missing node reads as "no value".
//  - Arrays are kept as objects keyed "0", "1", ...; they read back as arrays while their keys
//    are whole numbers and more than half of the places up to the highest one are filled.
//  - Numbers keep whole vs fractional: 5 reads back as 5, 5.0 as 5.0.
//  - Children come in key order: keys that are 32-bit integers first, by value, then the
//    others as strings (byte order).
//  - A bad key, bad JSON, or a value larger than the "CloudDatabaseMaxValueBytes" setting
//    (16 MB by default) fails the call with an error text and changes nothing.
//
// Listeners (value, child added, child changed, child removed) are handlers held by
// shared_ptr and removed by that identity (every registration of it with that kind at that
// node); events already on their way to a removed listener are dropped. A value listener reports
// the current value once on attach (also when the node holds nothing), then each change;
// child-added reports every existing child once on attach, in key order, then each new child;
// child-removed reports the removed child's value. Writes by this client raise this client's
// listeners too. A listener that cannot be served (the store is unusable) gets one event with an
// error and is dropped.
//
// References and snapshots are values: copy them freely. Call from the main thread.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rig {

class CloudDatabase;
class CloudTree;
struct CloudChange;

// A read value: a node's key and what it held (nothing when missing).
class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, std::optional<nlohmann::json> value);

    bool Exists() const { return value_.has_value(); }
    const std::string& Key() const { return key_; }
    // The value as JSON text (objects in key order); "" when the node holds nothing.
    std::string GetRawJsonValue() const;
    // A string's text, a number's or flag's JSON text, an object's JSON; "" when missing.
    std::string StringValue() const;
    // The value when it is a whole number.
    std::optional<long long> IntValue() const;
    std::optional<double> DoubleValue() const;

    bool HasChildren() const;
    size_t ChildrenCount() const;
    // Direct children in key order.
    std::vector<DataSnapshot> Children() const;
    // A descendant by relative path ("a/b"); an empty snapshot when absent.
    DataSnapshot Child(std::string_view path) const;
    // The value as it reads back (arrays restored); nullptr when missing.
    std::optional<nlohmann::json> Value() const;

private:
    std::string key_;
    std::optional<nlohmann::json> value_;  // as stored: objects only, no arrays
};

// How a request ended. `snapshot` is the value read (get, transaction).
struct DatabaseResult {
    bool success = false;
    std::string error;
    DataSnapshot snapshot;
    // Transactions: false when the handler aborted.
    bool committed = false;
};
using DatabaseCompletion = std::function<void(const DatabaseResult&)>;

enum class ListenerKind { Value, ChildAdded, ChildChanged, ChildRemoved };

struct DatabaseEvent {
    ListenerKind kind = ListenerKind::Value;
    // Value: the node. Child events: the child (removed: its last value).
    DataSnapshot snapshot;
    // Set when the listener is cancelled; it gets nothing more.
    std::string error;
};
using DatabaseHandler = std::function<void(const DatabaseEvent&)>;
using DatabaseListener = std::shared_ptr<DatabaseHandler>;
inline DatabaseListener MakeListener(DatabaseHandler handler) {
    return std::make_shared<DatabaseHandler>(std::move(handler));
}

// Read-modify-write: gets the node's current value (nullopt when missing), changes it in
// place (nullopt removes) and answers true to commit or false to abort. It runs again, with
// the newer value, whenever another write got there first, so it must only compute.
using TransactionHandler = std::function<bool(std::optional<nlohmann::json>& value)>;

class DatabaseReference {
public:
    DatabaseReference() = default;

    // A descendant by relative path: "a/b/c" (empty segments are skipped). A bad key makes
    // every call on the reference fail with the reason.
    DatabaseReference Child(std::string_view path) const;
    // A new child whose key is unique and sorts after every key pushed before it.
    DatabaseReference Push() const;
    DatabaseReference Parent() const;
    DatabaseReference Root() const;
    // The last key ("" at the root) and the whole path ("/a/b", "/" at the root).
    std::string Key() const;
    std::string Path() const;
    bool IsValid() const { return db_ != nullptr && error_.empty(); }
    const std::string& Error() const { return error_; }

    void GetValueAsync(DatabaseCompletion done) const;
    // Replaces the node with the parsed JSON text.
    void SetRawJsonValueAsync(std::string_view json, DatabaseCompletion done = {}) const;
    // Replaces the node with a value (a number, text, flag, or a whole structure).
    void SetValueAsync(const nlohmann::json& value, DatabaseCompletion done = {}) const;
    void RemoveValueAsync(DatabaseCompletion done = {}) const;
    // Writes several descendants at once, all or none: relative path -> value (null removes).
    // No path may lie inside another of the same update.
    void UpdateChildrenAsync(const std::map<std::string, nlohmann::json>& values,
                             DatabaseCompletion done = {}) const;
    void RunTransaction(TransactionHandler handler, DatabaseCompletion done = {}) const;

    void AddListener(ListenerKind kind, const DatabaseListener& listener) const;
    void RemoveListener(ListenerKind kind, const DatabaseListener& listener) const;
    void AddValueListener(const DatabaseListener& l) const { AddListener(ListenerKind::Value, l); }
    void RemoveValueListener(const DatabaseListener& l) const {
        RemoveListener(ListenerKind::Value, l);
    }

private:
    friend class CloudDatabase;
    DatabaseReference(std::shared_ptr<CloudDatabase> db, std::vector<std::string> path,
                      std::string error);

    std::shared_ptr<CloudDatabase> db_;
    std::vector<std::string> path_;
    std::string error_;
};

// One client of a tree.
class CloudDatabase : public std::enable_shared_from_this<CloudDatabase> {
public:
    static constexpr const char* FileName = "cloud-database.db";

    // The client the game uses: the one installed, else one made from the settings (the
    // embedded tree at persistentDataPath()/FileName, following that folder).
    static std::shared_ptr<CloudDatabase> DefaultInstance();
    // nullptr goes back to the settings.
    static void SetDefaultInstance(std::shared_ptr<CloudDatabase> db);

    // A client of the embedded tree kept in the SQLite file at `path`. When the file cannot be
    // used the client is still made: it reports why, and every call on it fails.
    static std::shared_ptr<CloudDatabase> OpenEmbedded(const std::string& path);
    // A client of the tree that rigsmith-server serves at `url` ("ws://host:port/path";
    // services/ServerCloudDatabase.h).
    static std::shared_ptr<CloudDatabase> OpenServer(const std::string& url);

    explicit CloudDatabase(std::shared_ptr<CloudTree> tree);
    virtual ~CloudDatabase();

    DatabaseReference RootReference();
    DatabaseReference GetReference(std::string_view path);
    // False when the tree behind it cannot be used; LastError() says why.
    bool IsUsable() const;
    std::string LastError() const;

    // The key rule, for callers that check typed names before using them: "" when `key` is a
    // good key, else the reason.
    static std::string CheckKey(std::string_view key);

protected:
    // A back end whose tree is not in this process (the server's client) makes its client
    // with this constructor and answers the requests below, which reach it checked and
    // normalised. It calls each `done` once, on the main thread.
    CloudDatabase();
    struct RemoteOutcome {
        bool ok = false;
        // Compare-and-set only: the node no longer held what was expected; `value` is newer.
        bool conflict = false;
        std::string error;
        std::optional<nlohmann::json> value;  // stored form (objects, no arrays)
    };
    using RemoteDone = std::function<void(RemoteOutcome)>;
    virtual void RemoteGet(const std::vector<std::string>& path, RemoteDone done);
    // All or nothing.
    virtual void RemoteWrite(const std::vector<CloudChange>& changes, RemoteDone done);
    // Writes `value` at `path` (nothing removes) only while the node holds `expected`.
    virtual void RemoteCompareAndSet(const std::vector<std::string>& path,
                                     const std::optional<nlohmann::json>& expected,
                                     const std::optional<nlohmann::json>& value, RemoteDone done);
    virtual void RemoteAddListener(ListenerKind kind, const std::vector<std::string>& path,
                                   const DatabaseListener& listener);
    virtual void RemoteRemoveListener(ListenerKind kind, const std::vector<std::string>& path,
                                      const DatabaseListener& listener);
    // "" while usable.
    virtual std::string RemoteUnusableReason() const;

    // Frames between a request and its arrival at the tree (0: at once) and between a change
    // by another client and its notice here.
    int latencyFrames_ = 0;
    // Paths (as "/a/b") under which requests fail, with the error text.
    std::map<std::string, std::string> failures_;

private:
    friend class DatabaseReference;
    friend class CloudTree;
    struct Request;
    void Submit(std::shared_ptr<Request> request);
    void Run(const std::shared_ptr<Request>& request);
    void Finish(const std::shared_ptr<Request>& request, DatabaseResult result);
    std::optional<std::string> InjectedFailure(const std::vector<std::string>& path) const;
    void Notify(std::function<void()> action, bool fromThisClient);
    void SubmitRemote(const std::shared_ptr<Request>& request);
    void RemoteTransactionStep(const std::shared_ptr<Request>& request,
                               std::optional<nlohmann::json> current);

    std::shared_ptr<CloudTree> tree_;
};

}  // namespace rig
