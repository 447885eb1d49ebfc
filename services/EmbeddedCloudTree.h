#pragma once
// The embedded cloud database tree: the whole tree in one SQLite file, for a player alone.
//
// Each leaf (a text, number or flag) is one row keyed by its path ("/users/42/name"), so a
// node is the range of rows under its path: reading a node visits its own rows only, and
// replacing it deletes that range and inserts the new leaves. Empty objects cannot exist.
// Leaves keep their kind in the row's type: INTEGER, REAL, TEXT, and a one-byte BLOB for a
// flag.
//
// Durability: every write, update or transaction is one SQLite transaction (WAL journal,
// synchronous=FULL), committed before its completion reports success. Several clients, also
// in other processes, may open the same file; a transaction's conflict test and write run
// under SQLite's write lock.
//
// Failures: a file that cannot be opened, is not a SQLite database, fails its check, or holds
// a "nodes" table of another shape is reported once in the log and left exactly as it is;
// every call on the tree then fails with the reason. A step that finds the file damaged later
// stops the tree the same way.

#include <sqlite3.h>

#include <string>

#include "services/CloudTree.h"

namespace rig {

class EmbeddedCloudTree : public CloudTree {
public:
    explicit EmbeddedCloudTree(std::string path);
    ~EmbeddedCloudTree() override;
    EmbeddedCloudTree(const EmbeddedCloudTree&) = delete;
    EmbeddedCloudTree& operator=(const EmbeddedCloudTree&) = delete;

    const std::string& path() const { return path_; }
    // Rows read by loads so far (how much of the file reads touched).
    long long rowsRead() const { return rowsRead_; }

protected:
    std::string UnusableReasonLocked() override { return error_; }
    std::optional<nlohmann::json> LoadLocked(const CloudPath& path) override;
    void BeginLocked(bool forWriting) override;
    void WriteLocked(const std::vector<CloudChange>& changes) override;
    void CommitLocked() override;
    void RollbackLocked() noexcept override;
    void FailedLocked(const std::exception& e) override;

private:
    void Open();
    void MarkUnusable(const std::string& reason);
    void Close() noexcept;
    sqlite3_stmt* Prepare(const char* sql);
    void Exec(const char* sql);
    void Step(sqlite3_stmt* st);
    [[noreturn]] void Fail(const char* what);
    void InsertLeaves(std::string& path, const nlohmann::json& value);
    void DeleteRange(const std::string& path);

    std::string path_;
    std::string error_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getLeaf_ = nullptr;
    sqlite3_stmt* getRange_ = nullptr;
    sqlite3_stmt* putLeaf_ = nullptr;
    sqlite3_stmt* deleteLeaf_ = nullptr;
    sqlite3_stmt* deleteRange_ = nullptr;
    sqlite3_stmt* beginRead_ = nullptr;
    sqlite3_stmt* beginWrite_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    long long rowsRead_ = 0;
    bool inTransaction_ = false;
};

}  // namespace rig
