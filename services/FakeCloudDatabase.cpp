/*
 * Keeps the test database as a single JSON value in memory and gives every client from Connect the
 * same shared tree, so a write through one client is what the others load. A change with a value
 * creates the objects on its way down; a change without one removes the node and then the parents
 * it leaves empty. Peek goes round the clients: it splits the path text into keys, copies the node
 * under the tree's lock and passes the copy through CloudExport.
 */
#include "services/FakeCloudDatabase.h"

#include "services/CloudTree.h"

namespace rig {

using json = nlohmann::json;

class MemoryCloudTree final : public CloudTree {
public:
    std::optional<json> Peek(const CloudPath& path) {
        std::lock_guard lock(mutex_);
        return LoadLocked(path);
    }

protected:
    std::string UnusableReasonLocked() override { return ""; }
    std::optional<json> LoadLocked(const CloudPath& path) override {
        const json* node = &root_;
        // An empty path skips the loop and gives the whole tree. A path that runs on below a leaf
        // finds nothing.
        for (const std::string& key : path) {
            if (!node->is_object()) return std::nullopt;
            auto it = node->find(key);
            if (it == node->end()) return std::nullopt;
            node = &*it;
        }
        if (node->is_null()) return std::nullopt;
        return *node;
    }
    void BeginLocked(bool) override {}
    // Nothing below can fail halfway, so there is nothing to roll back.
    void WriteLocked(const std::vector<CloudChange>& changes) override {
        for (const CloudChange& c : changes) Write(c);
    }
    void CommitLocked() override {}
    void RollbackLocked() noexcept override {}

private:
    void Write(const CloudChange& c) {
        if (c.path.empty()) {
            root_ = c.value ? *c.value : json();
            return;
        }
        if (!c.value) {
            // Remove, then drop the parents left empty.
            std::vector<json*> chain{&root_};
            // chain[i] is the node reached by the first i keys: for a/b/c it holds the root, a and
            // b. A missing step means there is nothing to remove.
            for (size_t i = 0; i + 1 < c.path.size(); ++i) {
                json* node = chain.back();
                if (!node->is_object()) return;
                auto it = node->find(c.path[i]);
                if (it == node->end()) return;
                chain.push_back(&*it);
            }
            if (!chain.back()->is_object()) return;
            chain.back()->erase(c.path.back());
            // Goes from the deepest node up, so an erased node is not touched again. Removing
            // a/b/c from {"a":{"b":{"c":1}}} erases c, then b, then a, and the root becomes null.
            for (size_t i = chain.size() - 1; i > 0 && chain[i]->empty(); --i)
                chain[i - 1]->erase(c.path[i - 1]);
            if (root_.is_object() && root_.empty()) root_ = json();
            return;
        }
        json* node = &root_;
        for (size_t i = 0; i + 1 < c.path.size(); ++i) {
            // A leaf in the way gives place to an object: writing a/b over {"a":5} drops the 5.
            if (!node->is_object()) *node = json::object();
            node = &(*node)[c.path[i]];
        }
        if (!node->is_object()) *node = json::object();
        (*node)[c.path.back()] = *c.value;
    }

    json root_;
};

void FakeCloudClient::FailPath(std::string_view path, std::string error) {
    std::string key = GetReference(path).Path();
    failures_[key] = std::move(error);
}

FakeCloudDatabase::FakeCloudDatabase() : tree_(std::make_shared<MemoryCloudTree>()) {}

std::shared_ptr<FakeCloudClient> FakeCloudDatabase::Connect() {
    return std::make_shared<FakeCloudClient>(tree_);
}

std::optional<json> FakeCloudDatabase::Peek(std::string_view path) const {
    CloudPath keys;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        // Empty parts are skipped, so "/users//7/" gives the keys users and 7.
        if (slash > start) keys.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    auto v = tree_->Peek(keys);
    if (!v) return std::nullopt;
    return CloudExport(*v);
}

std::string FakeCloudDatabase::PeekText(std::string_view path) const {
    auto v = Peek(path);
    return v ? v->dump() : "";
}

}  // namespace rig
