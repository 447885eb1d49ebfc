/*
 * Keeps keyed values in one SQLite table and answers reads from a map filled when the file is
 * opened. A plain write flushes the deferred writer, takes the store's mutex, commits through the
 * store's own connection and then changes the map. A deferred write changes the map first, under
 * the mutex, and then hands the text to a background thread that commits batches through a second
 * connection. Both sides share the same TextValue objects but have separate mutexes. The flush
 * comes before the store's mutex is taken, so waiting for queued batches does not hold up readers.
 */
#include "services/PlayerPrefs.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <climits>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"

namespace rig {
namespace {

// A stored text. Texts are shared, so a deferred write hands the same text to the readers and
// the writer. A made text is written by its maker once, by the first that needs it (the writer
// thread or a reader); a maker that throws is tried again by the next one.
class TextValue {
public:
    explicit TextValue(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
    explicit TextValue(std::function<std::string()> make) : made_(false), make_(std::move(make)) {}

    // The reference stays good as long as this TextValue lives. Concurrent callers of a text still
    // to be made block in call_once until one of them has made it; if the maker throws, the flag
    // stays unset and the exception reaches that caller.
    const std::string& Get() const {
        if (!made_)
            std::call_once(once_, [this] {
                text_ = std::make_shared<const std::string>(make_());
                make_ = nullptr;  // what it read is let go
            });
        return *text_;
    }

private:
    // Constant, so Get() can test it without synchronization. It stays false for a made text even
    // after the making, so those reads keep passing through call_once, which is what makes text_
    // visible to other threads.
    const bool made_ = true;
    mutable std::once_flag once_;
    mutable std::shared_ptr<const std::string> text_;
    mutable std::function<std::string()> make_;
};
using Text = std::shared_ptr<const TextValue>;

Text TextOf(std::string text) {
    return std::make_shared<const TextValue>(std::make_shared<const std::string>(std::move(text)));
}
using Value = std::variant<Text, int64_t, double>;

// Closed means nothing has been opened since the start or since Close(). ReadOnly serves cached
// values with no connection, and Unusable serves none; neither is left until OpenLocked or Close()
// runs.
enum class State { Closed, Usable, ReadOnly, Unusable };

// `m` guards all the other fields, and the functions named ...Locked expect it to be held. `db` is
// set exactly while `state` is Usable, so a write must check the state before using it.
struct Store {
    std::mutex m;
    State state = State::Closed;
    bool pinned = false;  // opened by Open(path) rather than following the data folder
    std::string path;
    std::string error;
    bool toldCannotSave = false;  // AcknowledgeCannotSave() since the last open
    std::unique_ptr<SQLite::Database> db;
    std::unordered_map<std::string, Value> cache;
};

Store& TheStore() {
    static Store store;
    return store;
}

constexpr const char* kTag = "[PlayerPrefs] ";

// Needs s.path to be set already, since the message quotes it. Emptying the cache is what makes
// later reads fall back to their defaults.
void MarkUnusable(Store& s, const std::string& reason) {
    s.db.reset();
    s.cache.clear();
    s.state = State::Unusable;
    s.error = "The preference store \"" + s.path + "\" cannot be used: " + reason +
              ". The file is left as it is; preferences are not saved until it is repaired or "
              "moved away.";
    Debug::LogError(kTag + s.error);
}

bool IsNotWritable(const SQLite::Exception& e) {
    // Extended result codes keep the primary code in the low byte. For example
    // SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xff is 14, SQLITE_CANTOPEN.
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM;
}

// Checks an open database before anything writes to it: it must be sound and hold nothing but
// the preference table (or nothing at all). Loads the stored values into `cache`. Answers ""
// or why the file is refused; SQLite failures are thrown.
std::string Inspect(SQLite::Database& db, std::unordered_map<std::string, Value>& cache,
                    bool& hasTable) {
    {
        // A sound database gives the single row "ok"; a damaged one gives a row per problem,
        // joined here into one message.
        SQLite::Statement check(db, "PRAGMA quick_check");
        std::string verdict;
        while (check.executeStep()) {
            if (!verdict.empty()) verdict += "; ";
            verdict += check.getColumn(0).getString();
        }
        if (verdict != "ok") return "the database is damaged (" + verdict + ")";
    }
    // Another program's database is refused as it is: nothing of it is changed or added to.
    {
        // The index let through is the one SQLite creates by itself for the table's TEXT primary
        // key. Without that exception the store would refuse its own file.
        SQLite::Statement objects(db,
                                  "SELECT type, name FROM sqlite_master WHERE NOT (type = "
                                  "'table' AND name = 'prefs') AND NOT (type = 'index' AND name "
                                  "= 'sqlite_autoindex_prefs_1') LIMIT 1");
        if (objects.executeStep())
            return "it is another program's database (it holds the " +
                   objects.getColumn(0).getString() + " \"" + objects.getColumn(1).getString() +
                   "\")";
        if (db.execAndGet("PRAGMA application_id").getInt() != 0)
            return "it is another program's database (its application id is set)";
    }
    hasTable =
        db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'")
            .getInt() > 0;
    // A new or zero-length file ends here with an empty cache, and the caller creates the table.
    if (!hasTable) return "";
    SQLite::Statement all(db, "SELECT key, value FROM prefs");
    while (all.executeStep()) {
        const SQLite::Column v = all.getColumn(1);
        Value value;
        // The stored type decides the kind a key can later be read as, so 2.0 comes back as a
        // double and not as an integer. Blobs fall in with the texts.
        switch (v.getType()) {
            case SQLITE_INTEGER:
                value = static_cast<int64_t>(v.getInt64());
                break;
            case SQLITE_FLOAT:
                value = v.getDouble();
                break;
            default:
                value = TextOf(v.getString());
                break;
        }
        cache[all.getColumn(0).getString()] = std::move(value);
    }
    return "";
}

// "file:" URI of a path, for SQLite's URI parameters.
std::string FileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // The bytes must be unsigned: a negative char would index `hex` out of range. '#' (0x23)
    // becomes "%23", and a two-byte UTF-8 letter such as C3 A9 becomes "%C3%A9". Left bare, '?' or
    // '#' would end the path early, and '%' would be taken for an escape.
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// The file cannot be written (`why`): its values are read once, and every write is refused.
void OpenReadOnlyLocked(Store& s, const std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Without a way to create its side files, a read-only open needs "immutable", which skips
    // an unmerged log; that is only sound when there is no log with changes in it.
    const bool logHoldsChanges = fs::file_size(s.path + "-wal", ec) > 0 && !ec;
    std::vector<const char*> queries = {"mode=ro"};
    if (!logHoldsChanges) queries.push_back("mode=ro&immutable=1");
    std::string failure;
    for (const char* query : queries) {
        // An attempt that threw midway may have left some rows behind; they must not mix with
        // those of the next attempt.
        s.cache.clear();
        try {
            // The connection lives only for this attempt. Once Inspect has filled the cache the
            // file is not needed again, so s.db stays empty in the ReadOnly state.
            SQLite::Database db(FileUri(s.path, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            bool hasTable = false;
            const std::string refusal = Inspect(db, s.cache, hasTable);
            if (!refusal.empty()) return MarkUnusable(s, refusal);
            s.state = State::ReadOnly;
            s.error = "The preference store \"" + s.path + "\" is read-only (" + why +
                      "): saved values are read, changes are not saved.";
            Debug::LogWarning(kTag + s.error);
            return;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    MarkUnusable(s, "it cannot be written (" + why + ") nor read (" + failure + ")");
}

// Opens s.path; on failure the store is unusable and its file untouched.
void OpenLocked(Store& s, std::string path) {
    s.db.reset();
    s.cache.clear();
    s.error.clear();
    s.toldCannotSave = false;
    s.path = std::move(path);
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(s.path);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return MarkUnusable(s, "its folder cannot be created (" + ec.message() + ")");
    }
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
        return MarkUnusable(s, "the path is not a regular file");
    // Decides the open flags below: SQLITE_OPEN_CREATE is passed only when the file was missing,
    // so a file that disappears after this check gives an error instead of a fresh empty store.
    const bool existed = fs::exists(file, ec);
    const bool emptyFile = existed && fs::file_size(file, ec) == 0 && !ec;
    std::string notWritable;
    try {
        auto db = std::make_unique<SQLite::Database>(
            s.path, SQLite::OPEN_READWRITE | (existed ? 0 : SQLite::OPEN_CREATE), 2000);
        // SQLite may quietly fall back to a read-only connection when asked for a writable one, so
        // a successful open does not prove that the file can be written.
        if (sqlite3_db_readonly(db->getHandle(), "main") == 1) {
            notWritable = "the file cannot be written";
        } else {
            bool hasTable = false;
            const std::string refusal = Inspect(*db, s.cache, hasTable);
            if (!refusal.empty()) return MarkUnusable(s, refusal);
            // WAL where the file system allows it; any journal mode keeps commits atomic.
            db->exec("PRAGMA journal_mode=WAL");
            db->exec("PRAGMA synchronous=FULL");
            // `value` has no declared type, so SQLite converts nothing on the way in: the text
            // "12" stays text and 2.0 stays a float. With a typed column a key could come back as
            // another kind after reopening.
            if (!hasTable)
                db->exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
            s.db = std::move(db);
            s.state = State::Usable;
            if (emptyFile)
                Debug::LogWarning(kTag + std::string("The preference store \"") + s.path +
                                  "\" was an empty file; it is used as a new, empty store.");
            return;
        }
    } catch (const SQLite::Exception& e) {
        if (!IsNotWritable(e)) return MarkUnusable(s, e.what());
        notWritable = e.what();
    } catch (const std::exception& e) {
        return MarkUnusable(s, e.what());
    }
    // Inspect may have loaded rows before a later statement threw. The writable connection is
    // closed by now, as it was local to the try block.
    s.cache.clear();
    if (!existed) return MarkUnusable(s, "its folder cannot be written (" + notWritable + ")");
    OpenReadOnlyLocked(s, notWritable);
}

// Brings the store to the file it should use; false when its values cannot be read.
bool EnsureLocked(Store& s) {
    // A pinned store keeps its file whatever the data folder is. Otherwise the default path is
    // worked out on each call, and a difference reopens the store there. An unusable store whose
    // path is unchanged is not tried again, which keeps its error to one log line.
    if (!s.pinned) {
        std::string wanted = PlayerPrefs::DefaultPath();
        if (s.state == State::Closed || wanted != s.path) OpenLocked(s, std::move(wanted));
    }
    return s.state == State::Usable || s.state == State::ReadOnly;
}

bool IsCorruption(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Runs one write (its own transaction) and, when it committed, updates the cache.
template <class Bind, class Apply>
bool WriteLocked(const std::string& what, const char* sql, Bind bind, Apply apply) {
    // The caller must hold the store's mutex and have flushed the deferred writer.
    Store& s = TheStore();
    if (!EnsureLocked(s) || s.state != State::Usable) {
        // AcknowledgeCannotSave silences just this refusal; a write that fails on a usable store
        // is still logged below.
        if (!s.toldCannotSave)
            Debug::LogError(kTag + std::string("Cannot ") + what + ": " + s.error);
        return false;
    }
    try {
        SQLite::Statement st(*s.db, sql);
        bind(st);
        st.exec();
    } catch (const SQLite::Exception& e) {
        // Corruption ends the use of the whole store, cached values included. Other failures, such
        // as a full disk, concern this one write and leave the store usable.
        if (IsCorruption(e)) {
            MarkUnusable(s, e.what());
        } else {
            s.error = "Cannot " + what + ": " + e.what();
            Debug::LogError(kTag + s.error);
        }
        return false;
    } catch (const std::exception& e) {
        s.error = "Cannot " + what + ": " + e.what();
        Debug::LogError(kTag + s.error);
        return false;
    }
    if (s.state == State::Usable) s.error.clear();
    // Comes after the commit, so a failed write leaves readers with the old value.
    apply(s.cache);
    return true;
}

// Answers nothing when the store cannot be read, the key is missing or the value is of another
// kind. Numbers are copied out under the lock. For a text only the shared pointer is taken there,
// which keeps the text alive even if the key is replaced or deleted meanwhile.
template <class T>
std::optional<T> GetValue(const std::string& key) {
    Text text;
    {
        Store& s = TheStore();
        std::lock_guard lock(s.m);
        if (!EnsureLocked(s)) return std::nullopt;
        auto it = s.cache.find(key);
        if (it == s.cache.end()) return std::nullopt;
        if constexpr (std::is_same_v<T, std::string>) {
            if (auto* v = std::get_if<Text>(&it->second)) text = *v;
        } else {
            if (auto* v = std::get_if<T>(&it->second)) return *v;
        }
    }
    // A text still to be made is made outside the store's lock.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!text) return std::nullopt;
        try {
            return text->Get();
        } catch (const std::exception& e) {
            // The failure reaches the caller as the default value. The text stays in the cache, so
            // the next read runs the maker again.
            Debug::LogError(kTag + std::string("Cannot read \"") + key + "\": " + e.what());
        }
    }
    return std::nullopt;
}

// The deferred writer: one thread, the newest waiting text per key, its own connection.
class DeferredWriter {
public:
    // Run() leaves its loop only when nothing is pending, so the join returns after the waiting
    // texts have been written or have failed.
    ~DeferredWriter() {
        {
            std::unique_lock lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // `replaced` is what the readers saw before `value`: it is let go on the writer thread, as is
    // a waiting value that `value` replaces, so that the caller never pays for freeing a large
    // value (nor for making one it replaced).
    void Queue(const std::string& path, const std::string& key, Text value, Value replaced) {
        {
            std::unique_lock lock(m_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            // A change of file writes what waits for the old one first.
            if (!pending_.empty() && pendingPath_ != path) {
                // The wait releases the lock, which lets the writer take the old batch. If nothing
                // is pending there is no need to wait, even while a batch is being written,
                // because that batch carries its own copy of the path.
                idle_.wait(lock, [&] { return pending_.empty() && !busy_; });
            }
            pendingPath_ = path;
            Text& slot = pending_[key];
            // This text was never written and now never will be. Setting A, B and C on one key
            // while the writer is busy leaves C in the slot and A and B here.
            if (slot) discarded_.push_back(std::move(slot));
            slot = std::move(value);
            // Numbers need no deferred freeing. The pointer is null when the key was new to the
            // cache.
            if (auto* text = std::get_if<Text>(&replaced); text && *text)
                discarded_.push_back(std::move(*text));
        }
        cv_.notify_all();
    }

    bool Flush() {
        std::unique_lock lock(m_);
        // Before the first Queue() there is no thread, and the call returns at once.
        idle_.wait(lock, [&] { return (pending_.empty() && !busy_) || !thread_.joinable(); });
        // Reports on the batches finished since the previous call and then starts afresh, so one
        // failure is answered once.
        const bool ok = lastOk_;
        lastOk_ = true;
        return ok;
    }

    // Counts batches and not values: three keys committed together add 1.
    long long Commits() {
        std::lock_guard lock(m_);
        return commits_;
    }

private:
    void Run() {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            // Tested with pending_ so that a stop request still lets the last batch through.
            if (pending_.empty() && stop_) return;
            std::unordered_map<std::string, Text> batch;
            batch.swap(pending_);
            std::vector<Text> discarded;
            discarded.swap(discarded_);
            const std::string path = pendingPath_;
            // pending_ is already empty while the batch is being written, so this flag is what
            // keeps Flush() waiting.
            busy_ = true;
            lock.unlock();
            // Large texts are freed here and by batch.clear() below with the lock released, so
            // callers of Queue() are not held up by it.
            discarded.clear();
            const bool ok = Write(path, batch);
            batch.clear();
            lock.lock();
            busy_ = false;
            if (!ok)
                lastOk_ = false;
            else
                ++commits_;
            idle_.notify_all();
        }
    }

    bool Write(const std::string& path, const std::unordered_map<std::string, Text>& batch) {
        try {
            // Texts still to be made are made before the transaction begins.
            for (const auto& entry : batch) entry.second->Get();
            // The connection is kept between batches and reopened when the path changes. It is
            // opened without the create flag, as OpenLocked has already made the file and its
            // table.
            if (!db_ || dbPath_ != path) {
                db_.reset();
                db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE, 5000);
                db_->exec("PRAGMA journal_mode=WAL");
                db_->exec("PRAGMA synchronous=NORMAL");
                dbPath_ = path;
            }
            // Puts the batch in one commit. If anything throws before commit(), the destructor
            // rolls back and none of the batch's values are stored.
            SQLite::Transaction transaction(*db_);
            SQLite::Statement st(*db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)");
            for (const auto& [key, text] : batch) {
                st.bind(1, key);
                // SQLite reads the text in place. The batch holds a reference to it until Write()
                // has returned, so the memory outlives the statement.
                st.bindNoCopy(2, text->Get());
                st.exec();
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                st.reset();
            }
            transaction.commit();
            return true;
        } catch (const std::exception& e) {
            // The statement and transaction are already gone, so the connection can be closed, and
            // the next batch starts with a new one. The failed batch is not queued again.
            db_.reset();
            Debug::LogError(kTag + std::string("Cannot save deferred values to \"") + path +
                            "\": " + e.what());
            return false;
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::thread thread_;
    bool stop_ = false;
    bool busy_ = false;
    bool lastOk_ = true;
    long long commits_ = 0;
    std::string pendingPath_;
    std::unordered_map<std::string, Text> pending_;
    std::vector<Text> discarded_;  // replaced values, let go by the writer thread
    // Used by the writer thread only.
    std::unique_ptr<SQLite::Database> db_;
    std::string dbPath_;
};

DeferredWriter& Writer() {
    static DeferredWriter writer;
    return writer;
}

bool SetValue(const std::string& key, Value value) {
    // Without this, an older deferred text for the same key could be committed after this value
    // and replace it in the file.
    Writer().Flush();
    std::lock_guard lock(TheStore().m);
    return WriteLocked(
        "set \"" + key + "\"", "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)",
        [&](SQLite::Statement& st) {
            st.bind(1, key);
            if (auto* text = std::get_if<Text>(&value))
                st.bindNoCopy(2, (*text)->Get());
            else if (auto* n = std::get_if<int64_t>(&value))
                st.bind(2, static_cast<int64_t>(*n));
            else
                st.bind(2, std::get<double>(value));
        },
        [&](auto& cache) { cache[key] = value; });
}

bool QueueDeferred(const std::string& key, Text value) {
    Store& s = TheStore();
    std::string path;
    Value replaced;
    {
        std::lock_guard lock(s.m);
        if (!EnsureLocked(s) || s.state != State::Usable) {
            if (!s.toldCannotSave)
                Debug::LogError(kTag + std::string("Cannot set \"") + key + "\": " + s.error);
            return false;
        }
        // For a new key this inserts a null Text, which then becomes `replaced`; Queue() checks
        // for that null.
        Value& cached = s.cache[key];
        replaced = std::move(cached);
        cached = value;
        path = s.path;
    }
    // Called with the store's lock released, because Queue() may wait for the old file's batch and
    // readers should not wait with it.
    Writer().Queue(path, key, std::move(value), std::move(replaced));
    return true;
}

}  // namespace

// Flushes first so that texts queued for the previous file are written there. The pin holds even
// when the open fails, so the store does not drift back to the default file.
bool PlayerPrefs::Open(const std::string& path) {
    Writer().Flush();
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    s.pinned = true;
    OpenLocked(s, path);
    return s.state == State::Usable || s.state == State::ReadOnly;
}

// The path is kept, so Path() still names the last file. The Closed state makes the next use open
// the default path even if it is the same one.
void PlayerPrefs::Close() {
    Writer().Flush();
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    s.db.reset();
    s.cache.clear();
    s.state = State::Closed;
    s.pinned = false;
    s.error.clear();
    s.toldCannotSave = false;
}

std::string PlayerPrefs::Path() {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    return s.path;
}

std::string PlayerPrefs::DefaultPath() {
    return Application::persistentDataPath() + "/" + FileName;
}

bool PlayerPrefs::IsUsable() {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    return EnsureLocked(s);
}

bool PlayerPrefs::IsWritable() {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    return EnsureLocked(s) && s.state == State::Usable;
}

bool PlayerPrefs::AcknowledgeCannotSave() {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    if (EnsureLocked(s) && s.state == State::Usable) return false;
    s.toldCannotSave = true;
    return true;
}

// Does not open the store, so it answers "" before the first use.
std::string PlayerPrefs::LastError() {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    return s.error;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return SetValue(key, Value(TextOf(value)));
}

bool PlayerPrefs::SetStringDeferred(const std::string& key,
                                    std::shared_ptr<const std::string> value) {
    if (!value) value = std::make_shared<const std::string>();
    return QueueDeferred(key, std::make_shared<const TextValue>(std::move(value)));
}

bool PlayerPrefs::SetStringDeferred(const std::string& key, std::function<std::string()> make) {
    // An empty function would throw when called. The typed null pointer picks the other overload,
    // which stores an empty text; a bare nullptr would fit both overloads.
    if (!make) return SetStringDeferred(key, std::shared_ptr<const std::string>());
    return QueueDeferred(key, std::make_shared<const TextValue>(std::move(make)));
}

bool PlayerPrefs::Flush() {
    return Writer().Flush();
}

long long PlayerPrefs::DeferredCommits() {
    return Writer().Commits();
}
bool PlayerPrefs::SetInt(const std::string& key, int value) {
    return SetValue(key, Value(static_cast<int64_t>(value)));
}
// Each float is exact as a double, so GetFloat gets back the very same float.
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return SetValue(key, Value(static_cast<double>(value)));
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetValue<std::string>(key).value_or(defaultValue);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = GetValue<int64_t>(key);
    // A stored integer outside int's range was not written by SetInt.
    if (!v || *v < INT_MIN || *v > INT_MAX) return defaultValue;
    return static_cast<int>(*v);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = GetValue<double>(key);
    return v ? static_cast<float>(*v) : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.m);
    return EnsureLocked(s) && s.cache.count(key) > 0;
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    // A text still waiting would otherwise be inserted after the delete and bring the key back in
    // the file.
    Writer().Flush();
    std::lock_guard lock(TheStore().m);
    return WriteLocked(
        "delete \"" + key + "\"", "DELETE FROM prefs WHERE key = ?",
        [&](SQLite::Statement& st) { st.bind(1, key); }, [&](auto& cache) { cache.erase(key); });
}

bool PlayerPrefs::DeleteAll() {
    Writer().Flush();
    std::lock_guard lock(TheStore().m);
    return WriteLocked(
        "delete all preferences", "DELETE FROM prefs", [](SQLite::Statement&) {},
        [](auto& cache) { cache.clear(); });
}

bool PlayerPrefs::Save() {
    return IsWritable();
}

}  // namespace rig
