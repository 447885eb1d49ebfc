#pragma once
// Where the server keeps the tree: one SQLite file (the default, one server process) or a
// PostgreSQL database (several server processes side by side). Both keep each leaf as one
// row keyed by its path, so a node is the range of rows under its path.
//
// Every write is one transaction that takes the store's write lock (across processes on
// PostgreSQL) and gets the next sequence number: writes are totally ordered, and a change set
// committed under number n is seen by every later reader. On PostgreSQL each commit also
// records its change set in a log and sends a notice (NOTIFY, at most 8000 bytes) with the
// number and the changed paths; every server process reads the sets it must pass on to its
// listeners from the log.
//
// A store is used by one thread at a time (the server's core). Failures throw.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudTree.h"

namespace rig::server {

using json = nlohmann::json;

struct ChangeSet {
    long long seq = 0;
    std::vector<CloudChange> changes;
};

// A commit somewhere, as a notice tells it: its number and its paths (none when they did not
// fit in the notice).
struct CommitNotice {
    long long seq = 0;
    std::optional<std::vector<CloudPath>> paths;
};

class Store {
public:
    virtual ~Store() = default;
    // What the store is, for the log (no password).
    virtual std::string Describe() const = 0;
    // Other server processes may share it.
    virtual bool Shared() const = 0;

    // A read of one consistent state; Sequence() is the number of its last commit.
    virtual void BeginRead() = 0;
    virtual long long Sequence() = 0;
    virtual void EndRead() = 0;
    // A write: the lock, and the number this write gets when it commits.
    virtual long long BeginWrite() = 0;
    virtual std::optional<json> Load(const CloudPath& path) = 0;
    virtual void Write(const std::vector<CloudChange>& changes) = 0;
    virtual void Commit(const ChangeSet& set) = 0;
    virtual void Rollback() noexcept = 0;

    // Shared stores: the change sets committed after `after`, in order.
    virtual std::vector<ChangeSet> ChangesSince(long long after) = 0;
    // Shared stores: starts delivering notices of every commit (this process's too), in
    // commit order, on a thread of the store's own. A lost link is made again; `caughtUp`
    // then tells that notices may have been missed.
    virtual void Listen(std::function<void(CommitNotice)> notice,
                        std::function<void()> caughtUp) = 0;
};

// "sqlite:PATH" or a PATH: the SQLite file; "postgresql://..." or "postgres://...": libpq.
// Throws with the reason when the store cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& where);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo);

}  // namespace rig::server
