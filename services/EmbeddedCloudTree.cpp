/*
 * Keeps a tree of JSON values in one SQLite table, with a row for each scalar under its full path.
 * Objects have no row and exist only as prefixes of paths: {"a":{"b":5}} is the single row "/a/b"
 * = 5. Open checks the file and prepares the statements the other methods share. A load or write
 * belongs between BeginLocked and CommitLocked, with RollbackLocked for a step that throws. SQLite
 * failures travel as StoreError, whose code lets FailedLocked close a damaged store. All methods
 * use the one connection, so mutex_ must be held.
 */
#include "services/EmbeddedCloudTree.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include "engine/Log.h"

namespace rig {
namespace {

using json = nlohmann::json;

constexpr const char* kTag = "[CloudDatabase] ";
// SQLite's application id of our files ("RgsC"): a file that carries another is another
// program's, and is left alone.
constexpr int kApplicationId = 0x52677343;

// Resets a statement when the step using it ends, however it ends.
struct Done {
    sqlite3_stmt* st;
    ~Done() {
        sqlite3_reset(st);
        // Texts are bound without a copy, so the bindings must go before the caller's strings do.
        // A Done is therefore declared after the strings it covers.
        sqlite3_clear_bindings(st);
    }
};

// SQLITE_STATIC makes SQLite keep the pointer, so the text must stay alive and unchanged until the
// statement is reset. The root's key is an empty std::string, whose pointer is not null, and so
// binds as empty text rather than NULL.
void BindText(sqlite3_stmt* st, int i, std::string_view text) {
    sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

json Column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return json(static_cast<long long>(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return json(sqlite3_column_double(st, i));
        // A blob stands for a boolean, as InsertLeaves writes it: true reads back as true and not
        // as the integer 1.
        case SQLITE_BLOB: {
            const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
            return json(sqlite3_column_bytes(st, i) > 0 && b[0] != 0);
        }
        case SQLITE_TEXT: {
            // The text is fetched before its length, and copied, because SQLite's pointer ends
            // with the next step or reset.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return json(std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, i))));
        }
        default:
            return json();
    }
}

// Carries the SQLite result code along with the message, so that FailedLocked can tell damage from
// a passing failure.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& what, int code) : std::runtime_error(what), code(code) {}
    int code;
};

}  // namespace

EmbeddedCloudTree::EmbeddedCloudTree(std::string path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    Open();
}

EmbeddedCloudTree::~EmbeddedCloudTree() {
    std::lock_guard lock(mutex_);
    Close();
}

// Finalizes the statements before closing the connection they belong to. Finalizing null does
// nothing and each pointer is nulled, so a second call, as from the destructor after MarkUnusable,
// is harmless.
void EmbeddedCloudTree::Close() noexcept {
    for (sqlite3_stmt** st : {&getLeaf_, &getRange_, &putLeaf_, &deleteLeaf_, &deleteRange_,
                              &beginRead_, &beginWrite_, &commit_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

// Closing finalizes the shared statements, so no Done may still be alive when this is called.
void EmbeddedCloudTree::MarkUnusable(const std::string& reason) {
    Close();
    error_ = "the cloud database \"" + path_ + "\" cannot be used: " + reason +
             ". The file is left as it is; nothing is read or saved until it is repaired or "
             "moved away";
    Debug::LogError(kTag + error_);
}

// Code and message are taken at once, since the next call on the connection, even the reset in a
// Done during unwinding, may replace them.
[[noreturn]] void EmbeddedCloudTree::Fail(const char* what) {
    const int code = sqlite3_extended_errcode(db_);
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_), code);
}

sqlite3_stmt* EmbeddedCloudTree::Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        Fail("cannot prepare a statement");
    return st;
}

void EmbeddedCloudTree::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

// The writing statements return no rows, so SQLITE_DONE is the one success. The caller's Done does
// the reset.
void EmbeddedCloudTree::Step(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) Fail("cannot write");
}

void EmbeddedCloudTree::Open() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path_);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return MarkUnusable("its folder cannot be created (" + ec.message() + ")");
    }
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
        return MarkUnusable("the path is not a regular file");
    // Looked up before SQLite opens the file, because afterwards a newly created file could not be
    // told from one that was already there and empty.
    const bool emptyFile = fs::exists(file, ec) && fs::file_size(file, ec) == 0 && !ec;
    try {
        // NOMUTEX turns off SQLite's own locking of the connection, which leaves mutex_ as the
        // only thing that keeps threads apart.
        if (sqlite3_open_v2(path_.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails. Its message is
            // copied here because MarkUnusable closes that connection.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            return MarkUnusable(why);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Waits up to ten seconds for a lock held by another connection before a call fails as
        // busy.
        sqlite3_busy_timeout(db_, 10000);
        // Check before anything writes: a damaged file must stay exactly as it is.
        {
            // A sound file gives the single row "ok"; otherwise each row names a problem, and they
            // are joined for the message. A file that cannot be read as a database ends the loop
            // with an error instead.
            sqlite3_stmt* check = Prepare("PRAGMA quick_check");
            std::string verdict;
            int rc;
            while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            }
            if (rc != SQLITE_DONE) verdict = sqlite3_errmsg(db_);
            // Local statements are not among those Close finalizes, so they must be finalized
            // before any return.
            sqlite3_finalize(check);
            if (verdict != "ok") return MarkUnusable("the database is damaged (" + verdict + ")");
        }
        // Another program's database is refused as it is: nothing of it is changed or added to.
        // Ours holds the nodes table alone, and carries our application id (files made before
        // the id was set carry none).
        {
            // This relies on nodes being WITHOUT ROWID. An ordinary table with a text primary key
            // would also list an automatic index here, and our own file would be refused.
            sqlite3_stmt* st = Prepare(
                "SELECT type, name FROM sqlite_master WHERE NOT (type = 'table' AND name = "
                "'nodes') LIMIT 1");
            std::string other;
            if (sqlite3_step(st) == SQLITE_ROW)
                other = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                        " \"" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "\"";
            sqlite3_finalize(st);
            if (!other.empty())
                return MarkUnusable("it is another program's database (it holds the " + other +
                                    ")");
        }
        int applicationId = 0;
        {
            sqlite3_stmt* st = Prepare("PRAGMA application_id");
            if (sqlite3_step(st) == SQLITE_ROW) applicationId = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        if (applicationId != 0 && applicationId != kApplicationId)
            return MarkUnusable("it is another program's database (its application id is " +
                                std::to_string(applicationId) + ")");
        bool hasTable = false;
        {
            sqlite3_stmt* st = Prepare(
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'nodes'");
            if (sqlite3_step(st) == SQLITE_ROW) hasTable = sqlite3_column_int(st, 0) > 0;
            sqlite3_finalize(st);
        }
        // Preparing fails while the table is missing, so this runs either before the first write,
        // for an existing table, or right after the table is created.
        auto prepareAll = [&] {
            getLeaf_ = Prepare("SELECT value FROM nodes WHERE path = ?1");
            getRange_ = Prepare("SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2");
            putLeaf_ = Prepare("INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)");
            deleteLeaf_ = Prepare("DELETE FROM nodes WHERE path = ?1");
            deleteRange_ = Prepare("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
            beginRead_ = Prepare("BEGIN");
            beginWrite_ = Prepare("BEGIN IMMEDIATE");
            commit_ = Prepare("COMMIT");
        };
        // A table of another shape fails here, before anything is written.
        if (hasTable) prepareAll();
        // WAL where the file system allows it; any journal mode keeps commits atomic.
        Exec("PRAGMA journal_mode=WAL");
        // Each commit is flushed to disk before it returns, so that it outlasts a power loss.
        Exec("PRAGMA synchronous=FULL");
        if (!hasTable) {
            Exec(
                "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                "WITHOUT ROWID");
            prepareAll();
        }
        if (applicationId != kApplicationId) {
            const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId);
            Exec(mark.c_str());
        }
        if (emptyFile)
            Debug::LogWarning(kTag + std::string("The cloud database \"") + path_ +
                              "\" was an empty file; it is used as a new, empty database.");
    } catch (const std::exception& e) {
        MarkUnusable(e.what());
    }
}

void EmbeddedCloudTree::FailedLocked(const std::exception& e) {
    auto* store = dynamic_cast<const StoreError*>(&e);
    if (!store) return;
    // The low byte of an extended code is the primary one: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT. Other failures, such as a busy file, leave the store open.
    const int code = store->code & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) MarkUnusable(e.what());
}

void EmbeddedCloudTree::BeginLocked(bool forWriting) {
    // BEGIN IMMEDIATE takes the write lock at the start, so no other connection can write between
    // what this step reads and what it then writes. A plain BEGIN takes no lock until the first
    // read.
    sqlite3_stmt* begin = forWriting ? beginWrite_ : beginRead_;
    Done done{begin};
    if (sqlite3_step(begin) != SQLITE_DONE) Fail("cannot begin a transaction");
    inTransaction_ = true;
}

void EmbeddedCloudTree::CommitLocked() {
    Done done{commit_};
    // On failure inTransaction_ stays true, so that RollbackLocked still ends the transaction.
    if (sqlite3_step(commit_) != SQLITE_DONE) Fail("cannot commit");
    inTransaction_ = false;
}

void EmbeddedCloudTree::RollbackLocked() noexcept {
    // Some errors make SQLite roll back by itself; autocommit is then on again and a second
    // ROLLBACK would only fail.
    if (db_ && inTransaction_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
}

// Tries the node as a scalar first, then gathers the rows below it and rebuilds the object.
// Nothing is returned when neither exists.
std::optional<json> EmbeddedCloudTree::LoadLocked(const CloudPath& path) {
    std::string key;
    for (const std::string& k : path) {
        key += '/';
        key += k;
    }
    {
        Done done{getLeaf_};
        BindText(getLeaf_, 1, key);
        const int rc = sqlite3_step(getLeaf_);
        if (rc == SQLITE_ROW) {
            ++rowsRead_;
            return Column(getLeaf_, 0);
        }
        if (rc != SQLITE_DONE) Fail("cannot read");
    }
    // For the path "a" the range runs from "/a/" up to, but without, "/a0". "/a/b" lies inside;
    // "/a-b" sorts before it and "/ab" after it, so siblings with the same beginning stay out.
    const std::string low = key + '/';
    const std::string high = key + '0';  // '0' follows '/': the end of the range under `key`
    Done done{getRange_};
    BindText(getRange_, 1, low);
    BindText(getRange_, 2, high);
    json result = json::object();
    auto& top = result.get_ref<json::object_t&>();
    int rc;
    while ((rc = sqlite3_step(getRange_)) == SQLITE_ROW) {
        ++rowsRead_;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(getRange_, 0));
        // A view into SQLite's memory, good only until the next step, so the keys are copied out
        // of it below. For "/a/b/c" read under "/a/" it is "b/c".
        std::string_view rest(text + low.size(),
                              static_cast<size_t>(sqlite3_column_bytes(getRange_, 0)) - low.size());
        // No write makes a path deeper than the bound; a row that has one did not come from
        // here, and is not built into a value every later step would have to walk.
        if (path.size() + 1 + static_cast<size_t>(std::count(rest.begin(), rest.end(), '/')) >
            kCloudMaxDepth) {
            const std::string_view row(text, std::min<size_t>(low.size() + rest.size(), 80));
            // SQLITE_ERROR is not a damage code, so FailedLocked keeps the store open and only the
            // reads that meet this row fail.
            throw StoreError("cannot read: the stored row \"" + std::string(row) +
                                 "...\" lies deeper than a path of " +
                                 std::to_string(kCloudMaxDepth) + " keys",
                             SQLITE_ERROR);
        }
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            // Rows normally come in path order, so the end is a good guess for the place. A wrong
            // hint costs time only, as the map still sorts.
            top.emplace_hint(top.end(), std::string(rest), Column(getRange_, 1));
            continue;
        }
        // For "b/c/d" this goes down through "b" and "c", which operator[] creates as needed, and
        // leaves "d" for the value. It throws if a key on the way already holds a number, text or
        // boolean, so no row's path may be a prefix of another's.
        json* node = &result;
        while (slash != std::string_view::npos) {
            node = &(*node)[std::string(rest.substr(0, slash))];
            rest.remove_prefix(slash + 1);
            slash = rest.find('/');
        }
        (*node)[std::string(rest)] = Column(getRange_, 1);
    }
    // A loop ended by an error must not pass off a partial object as the whole node.
    if (rc != SQLITE_DONE) Fail("cannot read");
    if (result.empty()) return std::nullopt;
    return result;
}

// Deletes what lies below the node but not the node's own row, which is left to the caller. The
// root's key "" gives the range "/" to "0", which takes in each path that starts with a slash.
void EmbeddedCloudTree::DeleteRange(const std::string& key) {
    const std::string low = key + '/';
    const std::string high = key + '0';
    Done done{deleteRange_};
    BindText(deleteRange_, 1, low);
    BindText(deleteRange_, 2, high);
    Step(deleteRange_);
}

// Extends `key` in place on the way down and cuts it back after each child, so it returns as it
// came. An empty object writes no row and so reads back as nothing.
void EmbeddedCloudTree::InsertLeaves(std::string& key, const json& value) {
    if (value.is_object()) {
        const size_t length = key.size();
        for (auto& [k, child] : value.items()) {
            key += '/';
            key += k;
            InsertLeaves(key, child);
            key.resize(length);
        }
        return;
    }
    Done done{putLeaf_};
    BindText(putLeaf_, 1, key);
    switch (value.type()) {
        case json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            BindText(putLeaf_, 2, text);
            break;
        }
        case json::value_t::boolean: {
            static const unsigned char kTrue = 1, kFalse = 0;
            // The bytes are static because SQLite keeps the pointer until the statement steps.
            sqlite3_bind_blob(putLeaf_, 2, value.get<bool>() ? &kTrue : &kFalse, 1, SQLITE_STATIC);
            break;
        }
        case json::value_t::number_integer:
            sqlite3_bind_int64(putLeaf_, 2, value.get<long long>());
            break;
        case json::value_t::number_unsigned: {
            const auto n = value.get<unsigned long long>();
            // SQLite integers are signed 64-bit. A larger number, from 9223372036854775808 up, is
            // stored as a double, which may round it, and reads back as one.
            if (n <= static_cast<unsigned long long>(INT64_MAX))
                sqlite3_bind_int64(putLeaf_, 2, static_cast<long long>(n));
            else
                sqlite3_bind_double(putLeaf_, 2, static_cast<double>(n));
            break;
        }
        default:
            // Takes floating-point numbers. A null or an array would make get<double> throw, so
            // values must arrive normalised.
            sqlite3_bind_double(putLeaf_, 2, value.get<double>());
            break;
    }
    Step(putLeaf_);
}

void EmbeddedCloudTree::WriteLocked(const std::vector<CloudChange>& changes) {
    // A leaf standing where a change needs an object goes: each such place is cleared once.
    std::unordered_set<std::string> cleared;
    auto deleteLeaf = [&](const std::string& key) {
        Done done{deleteLeaf_};
        BindText(deleteLeaf_, 1, key);
        Step(deleteLeaf_);
    };
    std::string key;
    for (const CloudChange& change : changes) {
        key.clear();
        // The root may itself hold a scalar, in the row with the empty key, and that row has to go
        // before anything can stand below it.
        if (!change.path.empty() && cleared.insert(key).second) deleteLeaf(key);
        for (size_t i = 0; i < change.path.size(); ++i) {
            key += '/';
            key += change.path[i];
            if (i + 1 < change.path.size() && cleared.insert(key).second) deleteLeaf(key);
        }
        // Old descendants go before the insert, or they would mix with the new value. Writing 5 at
        // "/a/b" clears the rows "" and "/a", then the range under "/a/b/", and then puts the row
        // "/a/b".
        DeleteRange(key);
        // A scalar needs no delete, since INSERT OR REPLACE overwrites the row. A removal or an
        // object writes no row at this key, so an old scalar would stay.
        if (!change.value || change.value->is_object()) deleteLeaf(key);
        if (change.value) InsertLeaves(key, *change.value);
    }
}

}  // namespace rig
