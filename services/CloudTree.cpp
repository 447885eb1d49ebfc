/*
 * Holds the value rules of the stored JSON tree and the steps that read it, change it and tell
 * listeners. Stored values are objects without arrays; the free functions compare, order, export,
 * print and patch them. The CloudTree methods take mutex_, call helpers whose names end in Locked
 * between BeginLocked and CommitLocked, and roll back when something throws. A change compares
 * each touched listener node before and after the write and queues the differences. Those events
 * are passed to the clients' Notify once the mutex is released, each guarded by a flag that
 * RemoveListener clears.
 */
#include "services/CloudTree.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace rig {
namespace {

using json = nlohmann::json;

// A key that is the canonical text of a 32-bit integer ("-1", "0", "151"; not "007", "+1").
std::optional<long long> IntegerKey(std::string_view k) {
    // The longest text that fits is "-2147483648", 11 characters, so longer keys are turned away
    // before parsing.
    if (k.empty() || k.size() > 11) return std::nullopt;
    size_t digits = k[0] == '-' ? 1 : 0;
    if (digits == k.size()) return std::nullopt;
    // Refuses "007" and also "-0", so two different keys cannot yield the same number and the
    // numeric order has no ties.
    if (k[digits] == '0' && (k.size() > digits + 1 || digits == 1)) return std::nullopt;
    long long n = 0;
    auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
    // The parse must use up the whole key: "12a" stops at the "a" and stays a string key.
    if (ec != std::errc() || p != k.data() + k.size()) return std::nullopt;
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    return n;
}

// Whether a stored object reads back as an array, and its length.
std::optional<size_t> ArrayLength(const json& object) {
    // An empty object has no highest key, so it counts as an object and prints as {}.
    if (!object.is_object() || object.empty()) return std::nullopt;
    long long highest = -1;
    for (auto& [key, value] : object.items()) {
        auto n = IntegerKey(key);
        if (!n || *n < 0) return std::nullopt;
        highest = std::max(highest, *n);
    }
    // Keys 0, 1 and 4 give 6 against 5, so they read as an array of length 5 with two holes. Keys
    // 0 and 3 give 4 against 4, exactly half, and stay an object.
    if (object.size() * 2 <= static_cast<size_t>(highest + 1)) return std::nullopt;
    return static_cast<size_t>(highest + 1);
}

// JSON text of a string: keys and texts are valid UTF-8 already, so only quotes, backslashes
// and control characters need escapes.
void QuoteInto(const std::string& text, std::string& out) {
    out += '"';
    // Start of the run not yet copied. Ordinary characters are appended a run at a time, when an
    // escape or the end of the text is reached.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a UTF-8 byte of 0x80 or more could be negative as a char and would
        // then pass for a control character.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            }
        }
    }
    out.append(text, plain, std::string::npos);
    out += '"';
}

// Writes a stored value as JSON text, recursing through objects. Arrays are recognised by their
// keys on the way, so no exported copy is needed. It must apply the same array rule as
// CloudExport, or the text and the value read back would differ in shape.
void DumpInto(const json& v, std::string& out) {
    switch (v.type()) {
        case json::value_t::string:
            QuoteInto(v.get_ref<const std::string&>(), out);
            return;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            char buffer[24];
            // Unsigned values have their own branch because those above the signed maximum would
            // come out negative. The longest result has 20 characters, so the buffer suffices and
            // ec needs no check.
            auto [end, ec] =
                v.is_number_unsigned()
                    ? std::to_chars(buffer, buffer + sizeof buffer, v.get<unsigned long long>())
                    : std::to_chars(buffer, buffer + sizeof buffer, v.get<long long>());
            out.append(buffer, end);
            return;
        }
        case json::value_t::object:
            break;
        default:
            out += v.dump();
            return;
    }
    if (auto length = ArrayLength(v)) {
        out += '[';
        for (size_t i = 0; i < *length; ++i) {
            if (i) out += ',';
            auto it = v.find(std::to_string(i));
            // A hole in the array is written as null, which keeps the later elements at their own
            // index.
            if (it == v.end())
                out += "null";
            else
                DumpInto(*it, out);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    // Sorted entries rather than the map's own order: the map would put "10" before "2".
    for (const auto* entry : CloudSortedEntries(v)) {
        if (!first) out += ',';
        first = false;
        QuoteInto(entry->first, out);
        out += ':';
        DumpInto(entry->second, out);
    }
    out += '}';
}

// Equal values of the same kinds: 5 and 5.0 differ here, as they do when read back.
bool Same(const json& a, const json& b) {
    // The library keeps signed and unsigned integers as different types, so this comes before the
    // type check. Otherwise a 5 set from an int would differ from a 5 parsed from text.
    if (a.is_number_integer() && b.is_number_integer()) return a == b;
    if (a.type() != b.type()) return false;
    if (!a.is_object()) return a == b;
    if (a.size() != b.size()) return false;
    // Both objects keep their keys in the same sorted order, so equal objects match pair by pair.
    // The size check above keeps ib from running past the end.
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
        if (ia.key() != ib.key() || !Same(*ia, *ib)) return false;
    return true;
}

bool Same(const std::optional<json>& a, const std::optional<json>& b) {
    return CloudSame(a, b);
}

DatabaseEvent Event(ListenerKind kind, std::string key, std::optional<json> value) {
    DatabaseEvent e;
    e.kind = kind;
    e.snapshot = DataSnapshot(std::move(key), std::move(value));
    return e;
}

// True when a is b itself or an ancestor of it. Whole keys are compared, so /a/b is not a prefix
// of /a/bc. The size test must come first, as std::equal reads a.size() keys from b.
bool IsPrefix(const CloudPath& a, const CloudPath& b) {
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

// Two missing values are equal; a missing value differs from any present one.
bool CloudSame(const std::optional<json>& a, const std::optional<json>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || Same(*a, *b);
}

// Appends the events that one listener kind gets for a step from before to after. With
// {"a":1,"b":2} becoming {"b":3,"c":4}, removed reports a with its old 1, changed reports b with
// 3, and added reports c with 4. Value yields at most one event, carrying the whole new value.
void CloudDifferences(ListenerKind kind, const std::string& key, const std::optional<json>& before,
                      const std::optional<json>& after, std::vector<DatabaseEvent>& out) {
    if (kind == ListenerKind::Value) {
        if (!Same(before, after)) out.push_back(Event(kind, key, after));
        return;
    }
    // Stands in for a missing or plain value, which has no children: a number replaced by an
    // object reports each child as added. Being a const lvalue, it lets the two references below
    // bind without copying.
    static const json kNone = json::object();
    const json& was = before && before->is_object() ? *before : kNone;
    const json& now = after && after->is_object() ? *after : kNone;
    if (kind == ListenerKind::ChildRemoved) {
        for (const auto* entry : CloudSortedEntries(was))
            if (!now.contains(entry->first))
                out.push_back(Event(kind, entry->first, entry->second));
        return;
    }
    for (const auto* entry : CloudSortedEntries(now)) {
        auto old = was.find(entry->first);
        if (kind == ListenerKind::ChildAdded && old == was.end())
            out.push_back(Event(kind, entry->first, entry->second));
        else if (kind == ListenerKind::ChildChanged && old != was.end() &&
                 !Same(*old, entry->second))
            out.push_back(Event(kind, entry->first, entry->second));
    }
}

// Gives an order such as "-1", "2", "10", "007", "a": "007" is not canonical, so it sorts among
// the strings. CloudSortedEntries yields the same order and must be changed along with this.
bool CloudKeyLess(std::string_view a, std::string_view b) {
    auto na = IntegerKey(a);
    auto nb = IntegerKey(b);
    if (na && nb) return *na < *nb;
    if (na || nb) return na.has_value();
    return a < b;
}

// The pointers lead into the given object, so it must outlive the result and must not be changed
// while they are in use.
std::vector<const json::object_t::value_type*> CloudSortedEntries(const json& object) {
    std::vector<const json::object_t::value_type*> entries;
    if (!object.is_object()) return entries;
    const auto& members = object.get_ref<const json::object_t&>();
    entries.reserve(members.size());
    // The map holds the keys in byte order already; only the integer keys move, to the front,
    // in numeric order.
    std::vector<std::pair<long long, const json::object_t::value_type*>> integers;
    for (const auto& member : members) {
        if (auto n = IntegerKey(member.first))
            integers.emplace_back(*n, &member);
        else
            entries.push_back(&member);
    }
    if (integers.empty()) return entries;
    std::sort(integers.begin(), integers.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const json::object_t::value_type*> sorted;
    sorted.reserve(members.size());
    for (auto& i : integers) sorted.push_back(i.second);
    sorted.insert(sorted.end(), entries.begin(), entries.end());
    return sorted;
}

// Turns the stored form into the form callers see: {"0":"a","2":"b"} becomes ["a",null,"b"].
// Nested values are converted the same way.
json CloudExport(const json& stored) {
    if (!stored.is_object()) return stored;
    if (auto length = ArrayLength(stored)) {
        json array = json::array();
        for (size_t i = 0; i < *length; ++i) {
            auto it = stored.find(std::to_string(i));
            array.push_back(it == stored.end() ? json() : CloudExport(*it));
        }
        return array;
    }
    json object = json::object();
    for (auto& [key, value] : stored.items()) object[key] = CloudExport(value);
    return object;
}

std::string CloudDump(const json& stored) {
    std::string out;
    DumpInto(stored, out);
    return out;
}

// Sets or removes the value at a path inside root, which itself may be missing. Writing makes the
// parents it needs and replaces a plain value standing in the way with an object. Removing below
// something missing or plain changes nothing.
void CloudPut(std::optional<json>& root, const CloudPath& relative, std::optional<json> value) {
    if (relative.empty()) {
        root = std::move(value);
        return;
    }
    if (!root || !root->is_object()) {
        if (!value) return;
        root = json::object();
    }
    // The chain of objects down to the parent, made where missing.
    std::vector<json*> chain{&*root};
    for (size_t i = 0; i + 1 < relative.size(); ++i) {
        json& node = *chain.back();
        auto it = node.find(relative[i]);
        if (it == node.end() || !it->is_object()) {
            if (!value) return;
            node[relative[i]] = json::object();
            it = node.find(relative[i]);
        }
        // The pointers stay valid while the chain grows, because inserting into a map does not
        // move its members.
        chain.push_back(&*it);
    }
    if (value)
        (*chain.back())[relative.back()] = std::move(*value);
    else
        chain.back()->erase(relative.back());
    // Objects emptied by a removal go, bottom up.
    for (size_t i = chain.size(); i-- > 1;) {
        // chain[i] sits under relative[i - 1] in chain[i - 1]. Removing a/b/c, the lone leaf,
        // empties b, then a, then the root, which is reset below. The first object that still has
        // members ends the climb, since its ancestors hold it.
        if (!chain[i]->empty()) break;
        chain[i - 1]->erase(relative[i - 1]);
    }
    if (root->empty()) root.reset();
}

std::string CloudPathText(const CloudPath& path) {
    if (path.empty()) return "/";
    std::string text;
    for (const std::string& key : path) {
        text += '/';
        text += key;
    }
    return text;
}

std::string CloudTree::UnusableReason() {
    std::lock_guard lock(mutex_);
    return UnusableReasonLocked();
}

// Loads one node in a transaction of its own. The value counts only when ok is set, which happens
// after the commit: if the commit throws, value may already be filled.
CloudTree::ReadOutcome CloudTree::Read(const CloudPath& path) {
    std::lock_guard lock(mutex_);
    ReadOutcome out;
    out.error = UnusableReasonLocked();
    if (!out.error.empty()) return out;
    try {
        BeginLocked(false);
        out.value = LoadLocked(path);
        CommitLocked();
        out.ok = true;
    } catch (const std::exception& e) {
        // Also reached when BeginLocked itself threw, so the rollback has to cope with no
        // transaction being open.
        RollbackLocked();
        out.error = e.what();
        FailedLocked(e);
    }
    return out;
}

// Writes the changes as one step and queues the resulting events. With expectPath set, expected
// must be set too, and the step goes ahead only while that node still holds the expected value.
// Status becomes Ok at the very end; a mismatch gives Conflict with no error text.
CloudTree::ApplyOutcome CloudTree::Apply(const std::vector<CloudChange>& changes,
                                         const CloudDatabase* origin, const CloudPath* expectPath,
                                         const std::optional<json>* expected) {
    struct Notice {
        // Weak, so a waiting notice does not keep its client alive; a client gone by delivery time
        // is skipped.
        std::weak_ptr<CloudDatabase> client;
        std::shared_ptr<std::atomic<bool>> alive;
        DatabaseListener handler;
        DatabaseEvent event;
    };
    std::vector<Notice> notices;
    ApplyOutcome out;
    {
        std::lock_guard lock(mutex_);
        out.error = UnusableReasonLocked();
        if (!out.error.empty()) return out;
        try {
            BeginLocked(true);
            // Checked inside the transaction that does the write, so the comparison and the write
            // belong to one step.
            if (expectPath && !Same(LoadLocked(*expectPath), *expected)) {
                RollbackLocked();
                out.status = Status::Conflict;
                return out;
            }
            // The listened nodes this step touches, and what they hold before it.
            std::vector<const Registration*> concerned;
            std::vector<std::pair<CloudPath, std::optional<json>>> before;
            for (const Registration& r : listeners_) {
                // Both directions matter. For a listener at /a/b, a write at /a/b/c changes
                // something inside its node and a write at /a replaces what is around it; a write
                // at /a/x does neither.
                bool touched = std::any_of(changes.begin(), changes.end(), [&](auto& c) {
                    return IsPrefix(r.path, c.path) || IsPrefix(c.path, r.path);
                });
                if (!touched) continue;
                // Points into listeners_, so the list must not change until the events are built;
                // the held mutex keeps AddListener and RemoveListener out.
                concerned.push_back(&r);
                // Several listeners at one path share a single load.
                if (std::none_of(before.begin(), before.end(),
                                 [&](auto& b) { return b.first == r.path; }))
                    before.emplace_back(r.path, LoadLocked(r.path));
            }
            WriteLocked(changes);
            std::vector<std::optional<json>> after;
            after.reserve(before.size());
            // Loaded after the write but before the commit, in the order of before, so that the
            // same index pairs the two.
            for (auto& b : before) after.push_back(LoadLocked(b.first));
            // The notices are built after the commit, so a commit that throws leaves nothing to
            // announce.
            CommitLocked();
            for (const Registration* r : concerned) {
                // The search needs no bound: the path of each concerned listener was put into
                // before above.
                size_t i = 0;
                while (before[i].first != r->path) ++i;
                std::vector<DatabaseEvent> events;
                CloudDifferences(r->kind, r->path.empty() ? "" : r->path.back(), before[i].second,
                                 after[i], events);
                for (auto& e : events)
                    notices.push_back({r->client, r->alive, r->handler, std::move(e)});
            }
        } catch (const std::exception& e) {
            RollbackLocked();
            out.error = e.what();
            FailedLocked(e);
            return out;
        }
    }
    // The mutex is released by now, so Notify runs without it.
    for (Notice& n : notices) {
        auto client = n.client.lock();
        if (!client) continue;
        const bool own = client.get() == origin;
        client->Notify(
            [alive = std::move(n.alive), handler = std::move(n.handler),
             event = std::move(n.event)] {
                // Tested when the action runs, not when it is queued, so a listener removed in
                // between hears nothing.
                if (*alive) (*handler)(event);
            },
            own);
    }
    out.status = Status::Ok;
    return out;
}

// Registers a listener and queues its first events. A null or empty handler is ignored.
void CloudTree::AddListener(const std::shared_ptr<CloudDatabase>& client, ListenerKind kind,
                            const CloudPath& path, const DatabaseListener& listener) {
    if (!listener || !*listener) return;
    std::vector<DatabaseEvent> events;
    auto alive = std::make_shared<std::atomic<bool>>(true);
    {
        // One lock covers both the read and the registration. A change applied through this tree
        // therefore either is in the value read here or finds the listener registered; none is
        // missed or reported twice.
        std::lock_guard lock(mutex_);
        std::string error = UnusableReasonLocked();
        std::optional<json> now;
        if (error.empty()) {
            try {
                BeginLocked(false);
                now = LoadLocked(path);
                CommitLocked();
            } catch (const std::exception& e) {
                RollbackLocked();
                error = e.what();
                FailedLocked(e);
            }
        }
        // On failure nothing is registered: the one event with the error is all this listener
        // gets.
        if (!error.empty()) {
            DatabaseEvent cancel;
            cancel.kind = kind;
            cancel.error = "The listener at " + CloudPathText(path) + " is cancelled: " + error;
            events.push_back(std::move(cancel));
        } else {
            // Registrations of clients that are gone are cleared out here, on the next successful
            // add; until then Apply skips them when it locks the weak pointer.
            std::erase_if(listeners_, [](const Registration& r) { return r.client.expired(); });
            listeners_.push_back({client, client.get(), kind, path, listener, alive});
            // A value listener gets its event even when the node is empty. Child-added compares
            // against nothing, so each existing child counts as new. The other two kinds start
            // without events.
            if (kind == ListenerKind::Value)
                events.push_back(Event(kind, path.empty() ? "" : path.back(), now));
            else if (kind == ListenerKind::ChildAdded)
                CloudDifferences(kind, "", std::nullopt, now, events);
        }
    }
    for (DatabaseEvent& e : events)
        client->Notify(
            [alive, handler = listener, event = std::move(e)] {
                if (*alive) (*handler)(event);
            },
            false);
}

void CloudTree::RemoveListener(const CloudDatabase* client, ListenerKind kind,
                               const CloudPath& path, const DatabaseListener& listener) {
    std::lock_guard lock(mutex_);
    // Erases each registration that matches on all four points, so a handler added twice goes in
    // one call. The handler is compared by pointer identity, which is why callers must keep the
    // DatabaseListener they added.
    std::erase_if(listeners_, [&](Registration& r) {
        if (r.owner != client || r.kind != kind || r.path != path || r.handler != listener)
            return false;
        *r.alive = false;
        // The flag is cleared before the registration goes because queued actions share it and are
        // not reached by the erase.
        return true;
    });
}

}  // namespace rig
