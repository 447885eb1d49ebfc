#pragma once
// The tree behind cloud database clients (services/CloudDatabase.h), shared by every client
// connected to it. This class holds what all trees do alike: atomic application of changes,
// the conflict test of transactions, and the listener table (a change by any client is
// compared with the listened nodes' old values and turned into events). A back end supplies
// the storage: the embedded SQLite file (EmbeddedCloudTree) or memory (the fake for tests).
//
// Paths here are lists of keys already checked against the key rule, and values are already
// normalised: objects and scalars only, with nothing empty or null inside.

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudDatabase.h"

namespace rig {

using CloudPath = std::vector<std::string>;

// One node replaced: a value, or nothing (removed).
struct CloudChange {
    CloudPath path;
    std::optional<nlohmann::json> value;
};

// The key order of children: 32-bit integer keys first, by value, then the rest by bytes.
bool CloudKeyLess(std::string_view a, std::string_view b);
// An object's members in key order (none for other values).
std::vector<const nlohmann::json::object_t::value_type*> CloudSortedEntries(
    const nlohmann::json& object);
// A stored value as it reads back: arrays restored.
nlohmann::json CloudExport(const nlohmann::json& stored);
// A stored value as JSON text, arrays restored, objects in key order.
std::string CloudDump(const nlohmann::json& stored);
// "/a/b"; "/" for the root.
std::string CloudPathText(const CloudPath& path);
// Equal stored values of the same kinds (5 and 5.0 differ, as they do when read back).
bool CloudSame(const std::optional<nlohmann::json>& a, const std::optional<nlohmann::json>& b);
// What a listener of `kind` at a node named `key` hears when the node goes from `before` to
// `after` (appended to `out`). Child-added from nothing is every child, as on attach.
void CloudDifferences(ListenerKind kind, const std::string& key,
                      const std::optional<nlohmann::json>& before,
                      const std::optional<nlohmann::json>& after, std::vector<DatabaseEvent>& out);
// Replaces the node at `relative` under `root` with `value` (stored forms; nothing removes);
// objects left empty go with it.
void CloudPut(std::optional<nlohmann::json>& root, const CloudPath& relative,
              std::optional<nlohmann::json> value);
// The stored form of a written value (arrays as objects, nothing empty or null inside, keys
// checked), for a node `depth` keys deep: "" or the reason it is refused.
std::string CloudNormalize(const nlohmann::json& in, size_t depth,
                           std::optional<nlohmann::json>& out);
// Checked keys of "a/b/c" (empty segments skipped): "" or the reason.
std::string CloudParsePath(std::string_view text, CloudPath& path);
// The deepest path a node may have.
constexpr size_t kCloudMaxDepth = 32;

class CloudTree {
public:
    virtual ~CloudTree() = default;

    // "" when the tree can be used, else why not.
    std::string UnusableReason();

    struct ReadOutcome {
        bool ok = false;
        std::string error;
        std::optional<nlohmann::json> value;
    };
    ReadOutcome Read(const CloudPath& path);

    enum class Status { Ok, Conflict, Failed };
    struct ApplyOutcome {
        Status status = Status::Failed;
        std::string error;
    };
    // Applies every change in one atomic step and raises the listeners it concerns; `origin`
    // is the client that asked. With `expectPath`, the step happens only while that node
    // still holds `expected` (else Conflict, and nothing changes).
    ApplyOutcome Apply(const std::vector<CloudChange>& changes, const CloudDatabase* origin,
                       const CloudPath* expectPath = nullptr,
                       const std::optional<nlohmann::json>* expected = nullptr);

    // Registers a listener and sends it what the node holds now; an unusable tree cancels it.
    void AddListener(const std::shared_ptr<CloudDatabase>& client, ListenerKind kind,
                     const CloudPath& path, const DatabaseListener& listener);
    // Drops the listener's registration with this kind and path; events already on their way
    // to it are not delivered.
    void RemoveListener(const CloudDatabase* client, ListenerKind kind, const CloudPath& path,
                        const DatabaseListener& listener);

protected:
    // The storage, always called with mutex_ held. Failures throw.
    virtual std::string UnusableReasonLocked() = 0;
    virtual std::optional<nlohmann::json> LoadLocked(const CloudPath& path) = 0;
    virtual void BeginLocked(bool forWriting) = 0;
    virtual void WriteLocked(const std::vector<CloudChange>& changes) = 0;
    virtual void CommitLocked() = 0;
    virtual void RollbackLocked() noexcept = 0;
    // Told about a failed step after the rollback (a damaged store stops being used).
    virtual void FailedLocked(const std::exception&) {}

    std::mutex mutex_;

private:
    struct Registration {
        std::weak_ptr<CloudDatabase> client;
        const CloudDatabase* owner = nullptr;
        ListenerKind kind = ListenerKind::Value;
        CloudPath path;
        DatabaseListener handler;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    std::vector<Registration> listeners_;
};

}  // namespace rig
