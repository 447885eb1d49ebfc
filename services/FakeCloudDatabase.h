#pragma once
// An in-memory cloud database tree for tests: the same rules and listener behaviour as the
// embedded one, several clients on one tree (two players interleaving their writes), and per
// client a latency in frames and failures by path.
//
//   FakeCloudDatabase tree;
//   auto alice = tree.Connect(), bob = tree.Connect();
//   bob->SetLatencyFrames(3);            // bob's requests reach the tree 3 frames late,
//                                        // and others' changes reach bob 3 frames late
//   alice->FailPath("users/7", "down");  // alice's requests at or under users/7 fail
//   CloudDatabase::SetDefaultInstance(alice);

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "services/CloudDatabase.h"

namespace rig {

class MemoryCloudTree;

class FakeCloudClient final : public CloudDatabase {
public:
    explicit FakeCloudClient(std::shared_ptr<CloudTree> tree) : CloudDatabase(std::move(tree)) {}
    // 0: requests arrive within the call, notices come the next frame (as the embedded tree).
    void SetLatencyFrames(int frames) { latencyFrames_ = frames < 0 ? 0 : frames; }
    // Requests (and listeners) at or under `path` fail with `error`; "" or "/" is everything.
    void FailPath(std::string_view path, std::string error);
    void ClearFailures() { failures_.clear(); }
};

class FakeCloudDatabase {
public:
    FakeCloudDatabase();
    std::shared_ptr<FakeCloudClient> Connect();
    // What the tree holds at `path` now, read back as JSON (arrays restored); for checks.
    std::optional<nlohmann::json> Peek(std::string_view path = "") const;
    std::string PeekText(std::string_view path = "") const;

private:
    std::shared_ptr<MemoryCloudTree> tree_;
};

}  // namespace rig
