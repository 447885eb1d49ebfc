// The SQLite store: the embedded tree's file format and storage, used by one server process.
#include <stdexcept>

#include "server/Store.h"
#include "services/EmbeddedCloudTree.h"

namespace rig::server {
namespace {

// Puts the Store interface over the embedded tree. Each locking call holds mutex_ only for its own
// step, while the transaction stays open from BeginRead or BeginWrite until EndRead, Commit or
// Rollback, so these must come in pairs.
class SqliteStore final : public Store, private EmbeddedCloudTree {
public:
    explicit SqliteStore(const std::string& path) : EmbeddedCloudTree(path) {
        std::lock_guard lock(mutex_);
        if (const std::string why = UnusableReasonLocked(); !why.empty())
            throw std::runtime_error(why);
    }

    std::string Describe() const override { return "SQLite file " + path(); }
    bool Shared() const override { return false; }

    void BeginRead() override {
        std::lock_guard lock(mutex_);
        BeginLocked(false);
    }
    long long Sequence() override { return seq_; }
    void EndRead() override {
        std::lock_guard lock(mutex_);
        CommitLocked();
    }
    long long BeginWrite() override {
        std::lock_guard lock(mutex_);
        BeginLocked(true);
        // The number is only promised here; seq_ moves in Commit. After commit 4 a write gets 5,
        // and if it is rolled back the next one gets 5 again.
        return seq_ + 1;
    }
    std::optional<json> Load(const CloudPath& path) override {
        std::lock_guard lock(mutex_);
        return LoadLocked(path);
    }
    void Write(const std::vector<CloudChange>& changes) override {
        std::lock_guard lock(mutex_);
        WriteLocked(changes);
    }
    void Commit(const ChangeSet& set) override {
        std::lock_guard lock(mutex_);
        CommitLocked();
        // Set after the commit, so a commit that throws leaves the old number standing.
        seq_ = set.seq;
    }
    void Rollback() noexcept override {
        std::lock_guard lock(mutex_);
        RollbackLocked();
    }
    std::vector<ChangeSet> ChangesSince(long long) override { return {}; }
    void Listen(std::function<void(CommitNotice)>, std::function<void()>) override {}

private:
    long long seq_ = 0;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(where);
    // The prefix is seven characters: "sqlite:data.db" opens data.db, and text with none of the
    // prefixes is taken whole as a path.
    if (where.rfind("sqlite:", 0) == 0) return OpenSqliteStore(where.substr(7));
    return OpenSqliteStore(where);
}

}  // namespace rig::server
