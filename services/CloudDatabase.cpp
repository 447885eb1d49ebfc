/*
 * Gives a client asynchronous reads, writes, transactions and listeners on a tree of JSON values
 * addressed by key paths. A DatabaseReference checks paths and values and packs a call into a
 * Request; a problem found on the way goes into refused, so it comes back through the callback
 * like other failures. Submit sends the request either to a shared CloudTree, through Run and
 * Finish, or, when tree_ is null, to the Remote* methods a subclass overrides. Written values
 * first pass through Normalize, which leaves no nulls, arrays or empty containers, and snapshots
 * show that stored form.
 */
#include "services/CloudDatabase.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <random>
#include <unordered_set>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "services/CloudTree.h"
#include "services/EmbeddedCloudTree.h"
#include "services/Settings.h"

namespace rig {
namespace {

using json = nlohmann::json;

constexpr const char* kTag = "[CloudDatabase] ";
constexpr size_t kMaxKeyBytes = 768;
constexpr size_t kMaxDepth = 32;
constexpr int kMaxTransactionAttempts = 25;
constexpr long long kDefaultMaxValueBytes = 16LL * 1024 * 1024;

// Decodes each sequence by hand: the lead byte gives the number of continuation bytes, and each of
// those adds six bits. Keys, texts inside values and raw JSON about to be parsed all go through
// it.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra and must lie below the size: in a text of
        // three bytes, a three-byte lead at index 1 gives 1 + 2 >= 3 and is refused.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, below the 0x80 that a two-byte form must reach.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

long long MaxValueBytes() {
    const long long n = Settings::GetInt("CloudDatabaseMaxValueBytes", kDefaultMaxValueBytes);
    // Zero or a negative setting means the default of 16 MiB, not an unlimited or empty allowance.
    return n > 0 ? n : kDefaultMaxValueBytes;
}

std::string SizeError(size_t bytes) {
    return fmt::format("the value is {} bytes, more than the limit of {} bytes", bytes,
                       MaxValueBytes());
}

std::string AppendPath(std::string_view text, std::vector<std::string>& path);

// Turns a written value into its stored form: arrays become objects keyed by index, nulls and
// empty containers vanish, keys are checked. `room` is how many more levels the path may take.
// Returns "" or the reason the value is refused.
std::string Normalize(const json& in, size_t room, std::optional<json>& out) {
    // Cleared first, so an early return leaves no value: with an empty reason the input vanished,
    // with a reason it was refused.
    out.reset();
    switch (in.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            return "";
        case json::value_t::number_float:
            if (!std::isfinite(in.get<double>())) return "a number is not finite";
            out = in;
            return "";
        case json::value_t::binary:
            return "binary values are not JSON";
        case json::value_t::string:
            if (!ValidUtf8(in.get_ref<const std::string&>())) return "a text is not valid UTF-8";
            out = in;
            return "";
        case json::value_t::object:
        case json::value_t::array: {
            // Tested before the depth, so an empty container at the limit vanishes and is not
            // refused.
            if (in.empty()) return "";
            // A room of 2 takes {"a":{"b":1}}: the inner object is reached with 1 and the number
            // with 0. One more non-empty level would arrive here with 0.
            if (room == 0)
                return fmt::format("the value nests deeper than a path of {} keys", kMaxDepth);
            json object = json::object();
            auto add = [&](const std::string& key, const json& child) -> std::string {
                std::optional<json> kept;
                if (auto e = Normalize(child, room - 1, kept); !e.empty()) return e;
                // The end is only a hint. Object keys arrive sorted, so it is right for them; for
                // arrays "10" belongs before "2", and the map still puts it there.
                if (kept)
                    object.get_ref<json::object_t&>().emplace_hint(
                        object.get_ref<json::object_t&>().end(), key, std::move(*kept));
                return "";
            };
            if (in.is_array()) {
                // Indices are kept as they are: [5,null,7] becomes {"0":5,"2":7}, with no
                // renumbering over the gap.
                for (size_t i = 0; i < in.size(); ++i)
                    if (auto e = add(std::to_string(i), in[i]); !e.empty()) return e;
            } else {
                for (auto& [key, child] : in.items()) {
                    // Only object keys need the check; array indices are plain digits.
                    if (auto e = CloudDatabase::CheckKey(key); !e.empty()) return e;
                    if (auto e = add(key, child); !e.empty()) return e;
                }
            }
            // An object whose children all vanished vanishes too, so {"a":{"b":null}} leaves
            // nothing.
            if (!object.empty()) out = std::move(object);
            return "";
        }
        default:
            out = in;
            return "";
    }
}

}  // namespace

std::string CloudNormalize(const json& in, size_t depth, std::optional<json>& out) {
    // Guards the subtraction below, which would wrap for 33. A path of 32 keys leaves room 0,
    // enough for a plain value but not for a non-empty container.
    if (depth > kMaxDepth) {
        out.reset();
        return fmt::format("the path is deeper than {} keys", kMaxDepth);
    }
    return Normalize(in, kMaxDepth - depth, out);
}

std::string CloudParsePath(std::string_view text, CloudPath& path) {
    return AppendPath(text, path);
}

namespace {

// Splits "a/b/c" into checked keys appended to `path`; "" or the reason.
std::string AppendPath(std::string_view text, std::vector<std::string>& path) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        std::string_view key = text.substr(start, slash - start);
        // Empty pieces are skipped, so "/a//b/" gives a and b, and "" adds nothing and names the
        // node itself. On a refusal the keys appended before it stay in path.
        if (!key.empty()) {
            if (auto e = CloudDatabase::CheckKey(key); !e.empty()) return e;
            path.emplace_back(key);
            if (path.size() > kMaxDepth)
                return fmt::format("the path is deeper than {} keys", kMaxDepth);
        }
        // With no slash left, slash is the size, so start goes one past it and the loop ends.
        start = slash + 1;
    }
    return "";
}

// Schedules an action `frames` frames from now (at least the next frame).
void AfterFrames(int frames, std::function<void()> action) {
    if (frames <= 1) {
        MainThread::Post(std::move(action));
        return;
    }
    // Each hop passes on one frame less: a call with 3 leads to one with 2, then to one with 1,
    // which posts the action itself.
    MainThread::Post([frames, action = std::move(action)]() mutable {
        AfterFrames(frames - 1, std::move(action));
    });
}

// Keys that sort in the order they were made: 8 characters of the time in milliseconds, then
// 12 random ones, counted up when the clock has not moved since the last key.
std::string NewPushKey() {
    // The characters stand in ascending byte order, so comparing keys as text gives the same
    // result as comparing the numbers they encode.
    static constexpr char kAlphabet[] =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    // One state for the whole process; the lock keeps two threads from counting up from the same
    // last key.
    static std::mutex m;
    static long long lastTime = -1;
    static int lastRandom[12];
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(m);
    long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch())
            .count();
    if (now < lastTime) now = lastTime;  // a clock set back must not reorder keys
    if (now == lastTime) {
        // Adds one to a number of 12 base-64 digits: an ending of 5, 63, 63 turns into 6, 0, 0. If
        // every digit is 63, they all become 0 and i ends at -1.
        int i = 11;
        while (i >= 0 && lastRandom[i] == 63) lastRandom[i--] = 0;
        if (i >= 0) {
            ++lastRandom[i];
        } else {
            ++now;  // all 64^12 used in one millisecond: borrow the next one
        }
    } else {
        for (int& r : lastRandom) r = static_cast<int>(random() % 64);
    }
    lastTime = now;
    std::string key(20, '-');
    long long t = now;
    // Filled from the last character back, so the most significant digit comes first and leads the
    // sort.
    for (int i = 7; i >= 0; --i) {
        key[i] = kAlphabet[t % 64];
        t /= 64;
    }
    for (int i = 0; i < 12; ++i) key[8 + i] = kAlphabet[lastRandom[i]];
    return key;
}

// A reference made by DatabaseReference() belongs to no database: its requests still end.
bool Detached(const std::shared_ptr<CloudDatabase>& db, DatabaseCompletion& done) {
    if (db) return false;
    if (done) {
        DatabaseResult result;
        result.error = "The reference belongs to no database";
        // The callback is moved out, so a caller must return once this says true. Posting keeps it
        // from running inside the call that made the request.
        MainThread::Post([done = std::move(done), result = std::move(result)] { done(result); });
    }
    return true;
}

// Shared by DefaultInstance and SetDefaultInstance under m. A client in installed wins over made,
// which is built from the settings and reused while madeFor still matches them.
struct DefaultState {
    std::mutex m;
    std::shared_ptr<CloudDatabase> installed;
    std::shared_ptr<CloudDatabase> made;
    std::string madeFor;  // the back end and file it was made for
};
DefaultState& Defaults() {
    static DefaultState s;
    return s;
}

// A tree that cannot be used at all (an unknown back end in the settings).
class UnusableTree final : public CloudTree {
public:
    explicit UnusableTree(std::string why) : why_(std::move(why)) {}

protected:
    std::string UnusableReasonLocked() override { return why_; }
    std::optional<json> LoadLocked(const CloudPath&) override { return std::nullopt; }
    void BeginLocked(bool) override {}
    void WriteLocked(const std::vector<CloudChange>&) override {}
    void CommitLocked() override {}
    void RollbackLocked() noexcept override {}

private:
    std::string why_;
};

}  // namespace

// ---- DataSnapshot ----

DataSnapshot::DataSnapshot(std::string key, std::optional<json> value)
    : key_(std::move(key)), value_(std::move(value)) {}

std::string DataSnapshot::GetRawJsonValue() const {
    // A missing value gives an empty text, which is not JSON, so test for it before parsing.
    return value_ ? CloudDump(*value_) : std::string();
}

std::string DataSnapshot::StringValue() const {
    if (!value_) return "";
    // Texts come back bare, without quotes, so the number 7 and the text "7" look the same here.
    if (value_->is_string()) return value_->get<std::string>();
    return CloudDump(*value_);
}

std::optional<long long> DataSnapshot::IntValue() const {
    if (!value_) return std::nullopt;
    if (value_->is_number_integer()) {
        // Unsigned values above LLONG_MAX do not fit the result, so they count as no integer.
        // Floats do too, even 3.0.
        if (value_->is_number_unsigned() &&
            value_->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
            return std::nullopt;
        return value_->get<long long>();
    }
    return std::nullopt;
}

std::optional<double> DataSnapshot::DoubleValue() const {
    if (!value_ || !value_->is_number()) return std::nullopt;
    return value_->get<double>();
}

bool DataSnapshot::HasChildren() const {
    return value_ && value_->is_object() && !value_->empty();
}

size_t DataSnapshot::ChildrenCount() const {
    return HasChildren() ? value_->size() : 0;
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (!HasChildren()) return out;
    for (const auto* entry : CloudSortedEntries(*value_))
        out.emplace_back(entry->first, entry->second);
    return out;
}

DataSnapshot DataSnapshot::Child(std::string_view path) const {
    std::vector<std::string> keys;
    // A bad or empty path gives a default snapshot; a good path with nothing there gives one with
    // its last key and no value.
    if (!AppendPath(path, keys).empty() || keys.empty()) return {};
    const json* node = value_ ? &*value_ : nullptr;
    for (const std::string& key : keys) {
        if (!node || !node->is_object()) return DataSnapshot(keys.back(), std::nullopt);
        auto it = node->find(key);
        node = it == node->end() ? nullptr : &*it;
    }
    return DataSnapshot(keys.back(), node ? std::optional<json>(*node) : std::nullopt);
}

std::optional<json> DataSnapshot::Value() const {
    if (!value_) return std::nullopt;
    return CloudExport(*value_);
}

// ---- DatabaseReference ----

DatabaseReference::DatabaseReference(std::shared_ptr<CloudDatabase> db,
                                     std::vector<std::string> path, std::string error)
    : db_(std::move(db)), path_(std::move(path)), error_(std::move(error)) {}

DatabaseReference DatabaseReference::Child(std::string_view path) const {
    DatabaseReference child = *this;
    // The first error sticks and later steps add nothing to it, so a chain of calls needs no
    // checks between them; the request made at its end is refused with that error.
    if (child.error_.empty()) {
        if (auto e = AppendPath(path, child.path_); !e.empty())
            child.error_ = fmt::format("Bad path \"{}\" under {}: {}", path, Path(), e);
    }
    return child;
}

DatabaseReference DatabaseReference::Push() const {
    // Only makes a name; nothing is written. The characters of the key all pass CheckKey, so a
    // good reference can fail here only by depth.
    return Child(NewPushKey());
}

DatabaseReference DatabaseReference::Parent() const {
    DatabaseReference parent = *this;
    // The root is its own parent. The error is copied along, so going up does not repair a bad
    // reference, while Root starts without one.
    if (!parent.path_.empty()) parent.path_.pop_back();
    return parent;
}

DatabaseReference DatabaseReference::Root() const {
    return DatabaseReference(db_, {}, "");
}

std::string DatabaseReference::Key() const {
    return path_.empty() ? "" : path_.back();
}

std::string DatabaseReference::Path() const {
    return CloudPathText(path_);
}

// One operation on its way, shared by the callbacks that carry it through latency, retries and
// remote answers. A write fills changes at once; a transaction on a tree fills it only after its
// handler has run.
struct CloudDatabase::Request {
    enum class Op { Get, Write, Transaction };
    Op op = Op::Get;
    std::vector<std::string> path;
    std::vector<CloudChange> changes;
    TransactionHandler handler;
    DatabaseCompletion done;
    std::string refused;  // set when the request is bad: it fails without reaching the tree
    // Transactions: the value the handler saw and what it made of it.
    std::optional<json> seen;
    // Conflicts so far. The count lasts across retries because the same request is used again.
    int attempts = 0;
};

void DatabaseReference::GetValueAsync(DatabaseCompletion done) const {
    auto r = std::make_shared<CloudDatabase::Request>();
    r->op = CloudDatabase::Request::Op::Get;
    r->path = path_;
    r->done = std::move(done);
    r->refused = error_;
    if (!Detached(db_, r->done)) db_->Submit(std::move(r));
}

void DatabaseReference::SetRawJsonValueAsync(std::string_view text, DatabaseCompletion done) const {
    if (Detached(db_, done)) return;
    // Measured before parsing, so an oversized text costs no parse. The refusal still goes through
    // Submit, which logs it and posts the callback, and an earlier path error takes precedence.
    if (static_cast<long long>(text.size()) > MaxValueBytes()) {
        auto r = std::make_shared<CloudDatabase::Request>();
        r->op = CloudDatabase::Request::Op::Write;
        r->path = path_;
        r->done = std::move(done);
        r->refused =
            error_.empty() ? "Cannot write " + Path() + ": " + SizeError(text.size()) : error_;
        db_->Submit(std::move(r));
        return;
    }
    json value;
    std::string parseError;
    if (!ValidUtf8(text)) {
        parseError = "the text is not valid UTF-8";
    } else {
        try {
            value = json::parse(text);
        } catch (const std::exception& e) {
            parseError = e.what();
        }
    }
    if (!parseError.empty()) {
        auto r = std::make_shared<CloudDatabase::Request>();
        r->op = CloudDatabase::Request::Op::Write;
        r->path = path_;
        r->done = std::move(done);
        r->refused =
            error_.empty() ? "Cannot write " + Path() + ": bad JSON (" + parseError + ")" : error_;
        db_->Submit(std::move(r));
        return;
    }
    // The text null parses to a null value, which makes this a removal.
    SetValueAsync(value, std::move(done));
}

void DatabaseReference::SetValueAsync(const json& value, DatabaseCompletion done) const {
    // The empty relative path adds no key, so the single change is for the node itself.
    UpdateChildrenAsync({{"", value}}, std::move(done));
}

void DatabaseReference::RemoveValueAsync(DatabaseCompletion done) const {
    // Null has no stored form, so the change carries no value, which stands for removal.
    UpdateChildrenAsync({{"", json()}}, std::move(done));
}

void DatabaseReference::UpdateChildrenAsync(const std::map<std::string, json>& values,
                                            DatabaseCompletion done) const {
    if (Detached(db_, done)) return;
    auto r = std::make_shared<CloudDatabase::Request>();
    r->op = CloudDatabase::Request::Op::Write;
    r->path = path_;
    r->done = std::move(done);
    r->refused = error_;
    const long long limit = MaxValueBytes();
    size_t total = 0;
    r->changes.reserve(values.size());
    for (auto& [relative, value] : values) {
        if (!r->refused.empty()) break;
        CloudChange change;
        change.path = path_;
        if (auto e = AppendPath(relative, change.path); !e.empty()) {
            r->refused = fmt::format("Cannot update {}: bad path \"{}\": {}", Path(), relative, e);
            break;
        }
        // An estimate, not the exact JSON: a text counts its bytes plus two quotes, other plain
        // values a flat 24, and only the rest is dumped. "hello" and 7 make 7 + 24 = 31. The sum
        // runs over the whole update, so many small values can exceed the limit together.
        total += value.is_string()      ? value.get_ref<const std::string&>().size() + 2
                 : value.is_primitive() ? 24
                                        : value.dump().size();
        if (static_cast<long long>(total) > limit) {
            r->refused = "Cannot write " + Path() + ": " + SizeError(total);
            break;
        }
        // AppendPath has held the path to 32 keys, so the subtraction cannot wrap.
        if (auto e = Normalize(value, kMaxDepth - change.path.size(), change.value); !e.empty()) {
            r->refused = "Cannot write " + CloudPathText(change.path) + ": " + e;
            break;
        }
        r->changes.push_back(std::move(change));
    }
    // Paths of one update may not lie inside one another: which would win is not defined.
    const bool flat = std::all_of(r->changes.begin(), r->changes.end(),
                                  [&](auto& c) { return c.path.size() == path_.size() + 1; });
    // With flat, each path is exactly one key below path_, so none can contain another and a hash
    // set is enough. Deeper paths, or the node itself among them, need the sort below.
    if (r->refused.empty() && r->changes.size() > 1 && flat) {
        // Children only: the one way to collide is to name the same child twice ("a", "a/").
        std::unordered_set<std::string_view> seen;
        // The set holds views into the changes, so r->changes must not be altered while it is in
        // use.
        seen.reserve(r->changes.size());
        for (auto& c : r->changes)
            if (!seen.insert(c.path.back()).second) {
                r->refused = fmt::format("Cannot update {}: {} is named twice", Path(),
                                         CloudPathText(c.path));
                break;
            }
    } else if (r->refused.empty() && r->changes.size() > 1) {
        // Sorted key by key, every path is followed by the ones inside it.
        std::vector<const CloudPath*> sorted;
        for (auto& c : r->changes) sorted.push_back(&c.path);
        // Whole keys are compared, not text: as text "a-b" falls between "a" and "a/b" and would
        // hide the clash, while key by key a/b follows a directly. That is why comparing
        // neighbours is enough.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
        for (size_t i = 1; i < sorted.size(); ++i) {
            const CloudPath& a = *sorted[i - 1];
            const CloudPath& b = *sorted[i];
            // Equal paths match as well, and so does the node itself against something below it.
            if (a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin())) {
                r->refused = fmt::format("Cannot update {}: {} lies inside {}", Path(),
                                         CloudPathText(b), CloudPathText(a));
                break;
            }
        }
    }
    db_->Submit(std::move(r));
}

void DatabaseReference::RunTransaction(TransactionHandler handler, DatabaseCompletion done) const {
    if (Detached(db_, done)) return;
    auto r = std::make_shared<CloudDatabase::Request>();
    r->op = CloudDatabase::Request::Op::Transaction;
    r->path = path_;
    r->handler = std::move(handler);
    r->done = std::move(done);
    r->refused = error_;
    if (r->refused.empty() && !r->handler)
        r->refused = "Cannot run a transaction without a handler";
    db_->Submit(std::move(r));
}

void DatabaseReference::AddListener(ListenerKind kind, const DatabaseListener& listener) const {
    if (!db_ || !listener) return;
    std::string error = error_;
    if (error.empty())
        if (auto injected = db_->InjectedFailure(path_)) error = *injected;
    // A listener that cannot be attached hears one event with the error and is not registered. The
    // action holds its own copy of the pointer, as it runs after this call has returned.
    if (!error.empty()) {
        DatabaseEvent cancel;
        cancel.kind = kind;
        cancel.error = error;
        db_->Notify([listener, cancel] { (*listener)(cancel); }, false);
        return;
    }
    // No tree means a client that reaches its data by the Remote* methods.
    if (!db_->tree_) {
        db_->RemoteAddListener(kind, path_, listener);
        return;
    }
    db_->tree_->AddListener(db_, kind, path_, listener);
}

void DatabaseReference::RemoveListener(ListenerKind kind, const DatabaseListener& listener) const {
    // AddListener registers nothing on a reference with an error, so there is nothing to take off.
    if (!db_ || !listener || !error_.empty()) return;
    if (!db_->tree_) {
        db_->RemoteRemoveListener(kind, path_, listener);
        return;
    }
    db_->tree_->RemoveListener(db_.get(), kind, path_, listener);
}

// ---- CloudDatabase ----

CloudDatabase::CloudDatabase(std::shared_ptr<CloudTree> tree) : tree_(std::move(tree)) {}
CloudDatabase::CloudDatabase() = default;

// These defaults answer at once with neither success nor conflict, so a transaction ends as failed
// and does not retry.
void CloudDatabase::RemoteGet(const std::vector<std::string>&, RemoteDone done) {
    done({false, false, "this client has no remote tree", std::nullopt});
}
void CloudDatabase::RemoteWrite(const std::vector<CloudChange>&, RemoteDone done) {
    done({false, false, "this client has no remote tree", std::nullopt});
}
void CloudDatabase::RemoteCompareAndSet(const std::vector<std::string>&, const std::optional<json>&,
                                        const std::optional<json>&, RemoteDone done) {
    done({false, false, "this client has no remote tree", std::nullopt});
}
void CloudDatabase::RemoteAddListener(ListenerKind, const std::vector<std::string>&,
                                      const DatabaseListener&) {}
void CloudDatabase::RemoteRemoveListener(ListenerKind, const std::vector<std::string>&,
                                         const DatabaseListener&) {}
std::string CloudDatabase::RemoteUnusableReason() const {
    return "";
}
CloudDatabase::~CloudDatabase() = default;

std::shared_ptr<CloudDatabase> CloudDatabase::DefaultInstance() {
    DefaultState& s = Defaults();
    std::lock_guard lock(s.m);
    // An installed client wins without a look at the settings. The lock is held while a client is
    // opened, so two threads asking first do not build two.
    if (s.installed) return s.installed;
    const std::string backend = Settings::Get("CloudDatabaseBackend");
    if (backend == "embedded") {
        const std::string path = Application::persistentDataPath() + "/" + FileName;
        // The file is part of madeFor, so a changed back end or path builds a new client; holders
        // of the old one keep it.
        if (!s.made || s.madeFor != backend + ":" + path) {
            s.made = OpenEmbedded(path);
            s.madeFor = backend + ":" + path;
        }
    } else if (backend == "server") {
        const std::string url = Settings::Get("DataBaseURL");
        if (!s.made || s.madeFor != backend + ":" + url) {
            s.made = OpenServer(url);
            s.madeFor = backend + ":" + url;
        }
    } else if (!s.made || s.madeFor != backend) {
        const std::string why = fmt::format(
            "the setting CloudDatabaseBackend names \"{}\", which is not a back end this build "
            "has (it has: embedded, server)",
            backend);
        // Logged when the client is made, not on each call. The caller gets a client and not null,
        // and can ask it for the reason.
        Debug::LogError(kTag + why);
        s.made = std::make_shared<CloudDatabase>(std::make_shared<UnusableTree>(why));
        s.madeFor = backend;
    }
    return s.made;
}

void CloudDatabase::SetDefaultInstance(std::shared_ptr<CloudDatabase> db) {
    DefaultState& s = Defaults();
    std::lock_guard lock(s.m);
    // Null uninstalls, and DefaultInstance goes back to the client named by the settings.
    s.installed = std::move(db);
}

std::shared_ptr<CloudDatabase> CloudDatabase::OpenEmbedded(const std::string& path) {
    // Clients of one file in this process share its tree, so each hears the others' writes.
    static std::mutex m;
    // Weak, so this table does not keep a tree alive after its last client is gone.
    static std::map<std::string, std::weak_ptr<EmbeddedCloudTree>> open;
    std::error_code ec;
    // Different spellings of one file, such as "x/../a" and "a", should give one key, or their
    // clients would not share a tree. If the path cannot be resolved, its text serves as the key.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || key.empty()) key = path;
    std::lock_guard lock(m);
    std::erase_if(open, [](auto& entry) { return entry.second.expired(); });
    auto tree = open[key].lock();
    // An unusable tree is replaced, so a later open gets a fresh try; clients of the old tree stay
    // on it.
    if (!tree || !tree->UnusableReason().empty()) {
        tree = std::make_shared<EmbeddedCloudTree>(path);
        open[key] = tree;
    }
    return std::make_shared<CloudDatabase>(tree);
}

DatabaseReference CloudDatabase::RootReference() {
    // Needs the client to be owned by a shared_ptr; without one, shared_from_this throws.
    return DatabaseReference(shared_from_this(), {}, "");
}

DatabaseReference CloudDatabase::GetReference(std::string_view path) {
    return RootReference().Child(path);
}

bool CloudDatabase::IsUsable() const {
    return LastError().empty();
}

std::string CloudDatabase::LastError() const {
    return tree_ ? tree_->UnusableReason() : RemoteUnusableReason();
}

std::string CloudDatabase::CheckKey(std::string_view key) {
    if (key.empty()) return "a key is empty";
    // Bytes, not characters: 768 bytes hold 256 characters of three bytes each.
    if (key.size() > kMaxKeyBytes)
        return fmt::format("the key \"{}...\" is longer than {} bytes", key.substr(0, 32),
                           kMaxKeyBytes);
    if (!ValidUtf8(key)) return "a key is not valid UTF-8";
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "a key holds a control character";
        // AppendPath has already split on the slash, but object keys come here whole: {"a/b":1}
        // would otherwise store a key that no path can name.
        if (c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c == '/')
            return fmt::format("the key \"{}\" holds \"{}\", which keys may not", key, c);
    }
    return "";
}

std::optional<std::string> CloudDatabase::InjectedFailure(
    const std::vector<std::string>& path) const {
    for (auto& [prefix, error] : failures_) {
        const std::string text = CloudPathText(path);
        // The added slash keeps matches to whole keys: "/a" covers "/a" and "/a/b" but not "/ab".
        // The first entry that matches decides.
        if (prefix == "/" || text == prefix || text.starts_with(prefix + "/")) return error;
    }
    return std::nullopt;
}

void CloudDatabase::Notify(std::function<void()> action, bool fromThisClient) {
    // Events of this client's own making are not delayed; others take latencyFrames_ frames.
    if (fromThisClient || latencyFrames_ <= 1)
        MainThread::Post(std::move(action));
    else
        AfterFrames(latencyFrames_, std::move(action));
}

void CloudDatabase::Submit(std::shared_ptr<Request> r) {
    // A refused request ends before either route is chosen, so the later steps can rely on a
    // checked path and, for transactions, on a handler.
    if (!r->refused.empty()) {
        Debug::LogWarning(kTag + r->refused);
        DatabaseResult result;
        result.error = r->refused;
        Finish(r, std::move(result));
        return;
    }
    if (!tree_) {
        SubmitRemote(r);
        return;
    }
    if (r->op == Request::Op::Transaction) {
        // The handler works on the value as this client sees it now; the write then travels
        // to the tree, which takes it only if nobody changed the node meanwhile.
        auto read = tree_->Read(r->path);
        if (!read.ok) {
            DatabaseResult result;
            result.error =
                "Cannot run a transaction at " + CloudPathText(r->path) + ": " + read.error;
            Debug::LogError(kTag + result.error);
            Finish(r, std::move(result));
            return;
        }
        // The value as read is kept for the comparison in Run; the handler changes a copy.
        r->seen = std::move(read.value);
        std::optional<json> value = r->seen;
        // The handler runs inside Submit, before the latency, and again after each conflict, so it
        // must bear being called several times. False means no write is wanted: that counts as
        // success with the value seen, and committed is not set.
        if (!r->handler(value)) {
            DatabaseResult result;
            result.success = true;
            result.snapshot = DataSnapshot(r->path.empty() ? "" : r->path.back(), r->seen);
            Finish(r, std::move(result));
            return;
        }
        CloudChange change;
        change.path = r->path;
        std::string e;
        // A handler that empties the value leaves change.value empty, which removes the node.
        if (value) {
            const size_t bytes = value->dump().size();
            if (static_cast<long long>(bytes) > MaxValueBytes())
                e = SizeError(bytes);
            else
                e = Normalize(*value, kMaxDepth - r->path.size(), change.value);
        }
        if (!e.empty()) {
            DatabaseResult result;
            result.error =
                "The transaction at " + CloudPathText(r->path) + " made a bad value: " + e;
            Debug::LogWarning(kTag + result.error);
            Finish(r, std::move(result));
            return;
        }
        r->changes = {std::move(change)};
    }
    // Without latency the tree is used before Submit returns, but the callback still waits for the
    // post in Finish.
    if (latencyFrames_ <= 0) {
        Run(r);
        return;
    }
    // The captured pointer keeps the client alive until the delayed run, even if the caller has
    // dropped it.
    AfterFrames(latencyFrames_, [self = shared_from_this(), r] { self->Run(r); });
}

// Callbacks on this route are called straight from the remote answer, not posted by Finish, so
// they run on whatever thread and at whatever moment the subclass delivers its outcome. The delay
// of latencyFrames_ is not applied here.
void CloudDatabase::SubmitRemote(const std::shared_ptr<Request>& r) {
    const std::string where = CloudPathText(r->path);
    const std::string key = r->path.empty() ? "" : r->path.back();
    auto self = shared_from_this();
    switch (r->op) {
        case Request::Op::Get:
            RemoteGet(r->path, [self, r, where, key](RemoteOutcome o) {
                DatabaseResult result;
                result.success = o.ok;
                if (o.ok)
                    result.snapshot = DataSnapshot(key, std::move(o.value));
                else
                    result.error = "Cannot read " + where + ": " + o.error;
                if (!o.ok) Debug::LogError(kTag + result.error);
                if (r->done) r->done(result);
            });
            return;
        case Request::Op::Write:
            RemoteWrite(r->changes, [self, r, where](RemoteOutcome o) {
                DatabaseResult result;
                result.success = o.ok;
                if (!o.ok) {
                    result.error = "Cannot write " + where + ": " + o.error;
                    Debug::LogError(kTag + result.error);
                }
                if (r->done) r->done(result);
            });
            return;
        case Request::Op::Transaction:
            RemoteGet(r->path, [self, r, where](RemoteOutcome o) {
                if (!o.ok) {
                    DatabaseResult result;
                    result.error = "Cannot run a transaction at " + where + ": " + o.error;
                    Debug::LogError(kTag + result.error);
                    if (r->done) r->done(result);
                    return;
                }
                self->RemoteTransactionStep(r, std::move(o.value));
            });
            return;
    }
}

// One round of a remote transaction: runs the handler on current, then asks for the write on
// condition that the node still equals seen. On a conflict the outcome brings the newer value,
// which starts the next round without another read.
void CloudDatabase::RemoteTransactionStep(const std::shared_ptr<Request>& r,
                                          std::optional<json> current) {
    const std::string where = CloudPathText(r->path);
    const std::string key = r->path.empty() ? "" : r->path.back();
    auto fail = [&](std::string error) {
        DatabaseResult result;
        result.error = std::move(error);
        Debug::LogError(kTag + result.error);
        if (r->done) r->done(result);
    };
    r->seen = std::move(current);
    std::optional<json> value = r->seen;
    if (!r->handler(value)) {
        DatabaseResult result;
        result.success = true;
        result.snapshot = DataSnapshot(key, r->seen);
        if (r->done) r->done(result);
        return;
    }
    // Stays empty when the handler cleared the value, which asks the remote side for a removal.
    std::optional<json> stored;
    if (value) {
        const size_t bytes = value->dump().size();
        std::string e = static_cast<long long>(bytes) > MaxValueBytes()
                            ? SizeError(bytes)
                            : Normalize(*value, kMaxDepth - r->path.size(), stored);
        if (!e.empty()) return fail("The transaction at " + where + " made a bad value: " + e);
    }
    auto self = shared_from_this();
    // The normalized value is captured for the snapshot: if the handler made [1,2], the caller
    // sees {"0":1,"1":2}.
    RemoteCompareAndSet(r->path, r->seen, stored, [self, r, where, key, stored](RemoteOutcome o) {
        if (o.conflict) {
            // Counted before the test, so the 25th conflict ends the transaction and the handler
            // runs at most 25 times.
            if (++r->attempts >= kMaxTransactionAttempts) {
                DatabaseResult result;
                result.error =
                    fmt::format("The transaction at {} gave up: the node changed under it {} times",
                                where, r->attempts);
                Debug::LogError(kTag + result.error);
                if (r->done) r->done(result);
                return;
            }
            self->RemoteTransactionStep(r, std::move(o.value));
            return;
        }
        DatabaseResult result;
        result.success = o.ok;
        result.committed = o.ok;
        if (o.ok) {
            result.snapshot = DataSnapshot(key, stored);
        } else {
            result.error = "Cannot run a transaction at " + where + ": " + o.error;
            Debug::LogError(kTag + result.error);
        }
        if (r->done) r->done(result);
    });
}

void CloudDatabase::Run(const std::shared_ptr<Request>& r) {
    DatabaseResult result;
    const std::string where = CloudPathText(r->path);
    // Looked up when the request runs, after any latency. It returns before the logging below, and
    // the operation does not reach the tree.
    if (auto injected = InjectedFailure(r->path)) {
        result.error = *injected;
        Finish(r, std::move(result));
        return;
    }
    const std::string key = r->path.empty() ? "" : r->path.back();
    switch (r->op) {
        case Request::Op::Get: {
            auto read = tree_->Read(r->path);
            result.success = read.ok;
            if (read.ok)
                result.snapshot = DataSnapshot(key, std::move(read.value));
            else
                result.error = "Cannot read " + where + ": " + read.error;
            break;
        }
        case Request::Op::Write: {
            auto applied = tree_->Apply(r->changes, this);
            result.success = applied.status == CloudTree::Status::Ok;
            if (!result.success) result.error = "Cannot write " + where + ": " + applied.error;
            break;
        }
        case Request::Op::Transaction: {
            // The path and the seen value make the write conditional: the answer is Conflict if
            // the node no longer holds what the handler worked on.
            auto applied = tree_->Apply(r->changes, this, &r->path, &r->seen);
            if (applied.status == CloudTree::Status::Conflict) {
                if (++r->attempts >= kMaxTransactionAttempts) {
                    result.error = fmt::format(
                        "The transaction at {} gave up: the node changed under it {} times", where,
                        r->attempts);
                    break;
                }
                r->refused.clear();
                // Submit reads the node afresh, runs the handler on it and waits out the latency
                // again, while attempts carries over in r.
                Submit(r);  // again, from the newer value
                return;
            }
            result.success = applied.status == CloudTree::Status::Ok;
            result.committed = result.success;
            // The change holds the normalized value, so the snapshot shows the stored form and not
            // the handler's own.
            if (result.success)
                result.snapshot = DataSnapshot(key, r->changes.front().value);
            else
                result.error = "Cannot run a transaction at " + where + ": " + applied.error;
            break;
        }
    }
    if (!result.success) Debug::LogError(kTag + result.error);
    Finish(r, std::move(result));
}

void CloudDatabase::Finish(const std::shared_ptr<Request>& r, DatabaseResult result) {
    if (!r->done) return;
    // Posted even though the result is ready, so a callback does not run inside the call that made
    // the request. The callback leaves r here, so a request must be finished only once.
    MainThread::Post([done = std::move(r->done), result = std::move(result)] { done(result); });
}

}  // namespace rig
