#pragma once
// Multicast events with add and remove. Handlers run from a snapshot taken when the
// event is raised, so a handler may add or remove handlers safely. A handler can be
// added under a key (any address) so that the same key replaces or removes it.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace rig {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler h) { return AddEntry(nullptr, std::move(h)); }
    // Adds under a key; an earlier handler under the same key is removed first.
    int Add(const void* key, Handler h) {
        Remove(key);
        return AddEntry(key, std::move(h));
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Remove(const void* key) {
        if (key == nullptr) return;
        std::erase_if(entries_, [key](const Entry& e) { return e.key == key; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        const void* key;
        Handler fn;
    };
    int AddEntry(const void* key, Handler h) {
        int id = ++nextId_;
        entries_.push_back({id, key, std::move(h)});
        return id;
    }
    std::vector<Entry> entries_;
    int nextId_ = 0;
};

}  // namespace rig
