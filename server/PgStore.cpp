// The PostgreSQL store (libpq), shared by every server process that names the same database.
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "server/Store.h"

namespace rig::server {
namespace {

// Commit notifies on this name as it stands, while the LISTEN statement gives it unquoted and
// PostgreSQL folds that to lower case. A capital letter here would part the two, and no notice
// would arrive.
constexpr const char* kChannel = "rigsmith_tree";
// NOTIFY takes at most 8000 bytes; the paths go only when they fit well within that.
constexpr size_t kMaxNoticeBytes = 7000;
// Change sets kept in the log for servers that catch up.
constexpr long long kKeptChanges = 100000;

// The row key of a node has a '/' before each key, so {a, b} is "/a/b" and the root is "".
// WirePath has no leading slash. The separator is not escaped, so a key must not hold a '/'.
std::string KeyText(const CloudPath& path) {
    std::string key;
    for (const std::string& k : path) {
        key += '/';
        key += k;
    }
    return key;
}

std::string WirePath(const CloudPath& path) {
    std::string text;
    for (const std::string& k : path) {
        if (!text.empty()) text += '/';
        text += k;
    }
    return text;
}

CloudPath SplitWire(const std::string& text) {
    CloudPath path;
    size_t start = 0;
    while (start < text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        if (slash > start) path.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    return path;
}

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return r_; }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<size_t>(PQgetlength(r_, row, col)));
    }

private:
    PGresult* r_;
};

class Connection {
public:
    explicit Connection(std::string conninfo) : conninfo_(std::move(conninfo)) {
        conn_ = PQconnectdb(conninfo_.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish. A
            // constructor that throws runs no destructor, and libpq wants even a failed connection
            // finished, so that is done here.
            std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw std::runtime_error("cannot connect to PostgreSQL: " + why);
        }
        Exec("SET client_min_messages = warning");
    }
    ~Connection() {
        if (conn_) PQfinish(conn_);
    }
    PGconn* get() const { return conn_; }

    // A statement with text parameters; throws on failure.
    std::unique_ptr<Result> Exec(const char* sql, std::initializer_list<std::string> params = {}) {
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& p : params) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        auto r = std::make_unique<Result>(PQexecParams(conn_, sql, static_cast<int>(values.size()),
                                                       nullptr, values.data(), lengths.data(),
                                                       nullptr, 0));
        const auto status = PQresultStatus(r->get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        return r;
    }

private:
    std::string conninfo_;
    PGconn* conn_ = nullptr;
};

// Keeps the tree as its leaves alone: a row holds one value that is not an object, under its full
// path, and an object exists only through the rows below it, so an empty object is stored as
// nothing. A write runs from BeginWrite to Commit or Rollback, a read from BeginRead to EndRead,
// with Load in between. They share the one connection db_, so transactions must not overlap.
class PgStore final : public Store {
public:
    explicit PgStore(std::string conninfo) : conninfo_(std::move(conninfo)), db_(conninfo_) {
        describe_ = std::string("PostgreSQL database \"") + PQdb(db_.get()) + "\" at " +
                    PQhost(db_.get()) + ":" + PQport(db_.get());
        // Servers starting together make the tables once.
        db_.Exec("BEGIN");
        // Two sessions running CREATE TABLE IF NOT EXISTS at once can still collide, so they queue
        // on this lock, which the COMMIT below releases by itself. Every server has to use the
        // same number.
        db_.Exec("SELECT pg_advisory_xact_lock(7245001)");
        db_.Exec(
            "CREATE TABLE IF NOT EXISTS rig_nodes (path TEXT COLLATE \"C\" PRIMARY KEY, "
            "value TEXT NOT NULL)");
        db_.Exec(
            "CREATE TABLE IF NOT EXISTS rig_sequence (id INT PRIMARY KEY CHECK (id = 1), "
            "seq BIGINT NOT NULL)");
        db_.Exec("INSERT INTO rig_sequence VALUES (1, 0) ON CONFLICT DO NOTHING");
        db_.Exec(
            "CREATE TABLE IF NOT EXISTS rig_changes (seq BIGINT PRIMARY KEY, changes TEXT NOT "
            "NULL)");
        db_.Exec("COMMIT");
    }

    ~PgStore() override {
        // The listener thread reads conninfo_ and stop_, so it has to end before the members go.
        // It looks at stop_ only between its waits, so the join is not immediate.
        stop_ = true;
        if (listener_.joinable()) listener_.join();
    }

    std::string Describe() const override { return describe_; }
    bool Shared() const override { return true; }

    // Repeatable read holds one snapshot for the transaction, so the number from Sequence and the
    // nodes from Load belong to the same state even while other processes commit.
    void BeginRead() override { db_.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    long long Sequence() override {
        auto r = db_.Exec("SELECT seq FROM rig_sequence WHERE id = 1");
        return std::stoll(r->text(0, 0));
    }
    void EndRead() override { db_.Exec("COMMIT"); }

    // Returns the number of the write being begun. A Rollback undoes the count as well, so
    // committed numbers follow one another without gaps.
    long long BeginWrite() override {
        db_.Exec("BEGIN");
        // The sequence row is the write lock: it is held until the commit, so writes of every
        // process commit one at a time, in the order of their numbers.
        auto r = db_.Exec("UPDATE rig_sequence SET seq = seq + 1 WHERE id = 1 RETURNING seq");
        return std::stoll(r->text(0, 0));
    }

    std::optional<json> Load(const CloudPath& path) override {
        const std::string key = KeyText(path);
        {
            auto r = db_.Exec("SELECT value FROM rig_nodes WHERE path = $1", {key});
            if (r->rows() > 0) return json::parse(r->text(0, 0));
        }
        // In the "C" collation '0' comes right after '/', so the range is exactly the nodes below
        // the key: for "/a" it takes "/a/b" but not "/ab" or "/a0". For the root it runs from "/"
        // to "0".
        const std::string low = key + '/';
        const std::string high = key + '0';
        auto r = db_.Exec("SELECT path, value FROM rig_nodes WHERE path >= $1 AND path < $2",
                          {low, high});
        if (r->rows() == 0) return std::nullopt;
        json result = json::object();
        for (int i = 0; i < r->rows(); ++i) {
            const std::string p = r->text(i, 0);
            std::string_view rest(p);
            rest.remove_prefix(low.size());
            // Walks down the keys between slashes, making objects on the way: below "/a", rows
            // "/a/b/c" = 1 and "/a/d" = 2 become {"b":{"c":1},"d":2}. It relies on Write leaving
            // no leaf above another row.
            json* node = &result;
            size_t slash;
            while ((slash = rest.find('/')) != std::string_view::npos) {
                node = &(*node)[std::string(rest.substr(0, slash))];
                rest.remove_prefix(slash + 1);
            }
            (*node)[std::string(rest)] = json::parse(r->text(i, 1));
        }
        return result;
    }

    // Gathers the whole batch, then deletes before it inserts. Setting a/b to 5 drops leaves at ""
    // and "/a", which cannot stay above it, drops the rows below "/a/b" and upserts "/a/b". The
    // target's own row is deleted only for a removal or an object, since a plain value overwrites
    // it.
    void Write(const std::vector<CloudChange>& changes) override {
        json leavesGone = json::array();
        json leaves = json::object();
        std::vector<std::string> ranges;
        for (const CloudChange& change : changes) {
            // A leaf standing where an object must be goes.
            std::string key;
            if (!change.path.empty()) leavesGone.push_back(key);
            for (size_t i = 0; i < change.path.size(); ++i) {
                key += '/';
                key += change.path[i];
                if (i + 1 < change.path.size()) leavesGone.push_back(key);
            }
            ranges.push_back(key);
            if (!change.value || change.value->is_object()) leavesGone.push_back(key);
            if (change.value) Flatten(key, *change.value, leaves);
        }
        db_.Exec("DELETE FROM rig_nodes WHERE path IN (SELECT json_array_elements_text($1::json))",
                 {leavesGone.dump()});
        for (const std::string& key : ranges)
            db_.Exec("DELETE FROM rig_nodes WHERE path >= $1 AND path < $2",
                     {key + '/', key + '0'});
        if (!leaves.empty())
            db_.Exec(
                "INSERT INTO rig_nodes (path, value) SELECT key, value FROM "
                "json_each_text($1::json) "
                "ON CONFLICT (path) DO UPDATE SET value = EXCLUDED.value",
                {leaves.dump()});
    }

    // Ends the transaction that BeginWrite began. The log row and the notice belong to it, so
    // PostgreSQL sends the notice only once the commit succeeds, and a server that gets one can
    // already read the change.
    void Commit(const ChangeSet& set) override {
        json changes = json::array();
        json paths = json::array();
        for (const CloudChange& c : set.changes) {
            changes.push_back({WirePath(c.path), c.value ? *c.value : json()});
            paths.push_back(WirePath(c.path));
        }
        db_.Exec("INSERT INTO rig_changes (seq, changes) VALUES ($1, $2)",
                 {std::to_string(set.seq), changes.dump()});
        json notice = {{"seq", set.seq}, {"paths", paths}};
        std::string payload = notice.dump();
        if (payload.size() > kMaxNoticeBytes) payload = json({{"seq", set.seq}}).dump();
        db_.Exec("SELECT pg_notify($1, $2)", {kChannel, payload});
        // The log is pruned once in a thousand writes: number 101000 deletes up to 1000 and leaves
        // 100000 rows, and 999 more may gather before the next round.
        if (set.seq % 1000 == 0)
            db_.Exec("DELETE FROM rig_changes WHERE seq <= $1",
                     {std::to_string(set.seq - kKeptChanges)});
        db_.Exec("COMMIT");
    }

    void Rollback() noexcept override {
        try {
            db_.Exec("ROLLBACK");
        } catch (...) {
        }
    }

    // Once Commit has pruned the log, the first set may be numbered higher than after + 1.
    std::vector<ChangeSet> ChangesSince(long long after) override {
        auto r = db_.Exec("SELECT seq, changes FROM rig_changes WHERE seq > $1 ORDER BY seq",
                          {std::to_string(after)});
        std::vector<ChangeSet> sets;
        for (int i = 0; i < r->rows(); ++i) {
            ChangeSet set;
            set.seq = std::stoll(r->text(i, 0));
            for (auto& c : json::parse(r->text(i, 1))) {
                CloudChange change;
                change.path = SplitWire(c[0].get<std::string>());
                if (!c[1].is_null()) change.value = c[1];
                set.changes.push_back(std::move(change));
            }
            sets.push_back(std::move(set));
        }
        return sets;
    }

    void Listen(std::function<void(CommitNotice)> notice, std::function<void()> caughtUp) override {
        listener_ = std::thread([this, notice = std::move(notice), caughtUp = std::move(caughtUp)] {
            bool first = true;
            while (!stop_) {
                std::unique_ptr<Connection> link;
                try {
                    link = std::make_unique<Connection>(conninfo_);
                    link->Exec((std::string("LISTEN ") + kChannel).c_str());
                } catch (const std::exception&) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    continue;
                }
                // Notices sent while the link was down are lost, so the caller is told after a
                // reconnect. LISTEN is in effect by then, so a commit made while the caller
                // catches up still brings its notice.
                if (!first) caughtUp();
                first = false;
                while (!stop_) {
                    pollfd fd{PQsocket(link->get()), POLLIN, 0};
                    // A timeout goes on as well: the loop gets to see stop_, and notices that
                    // libpq queued while LISTEN ran are handed over. Breaking out closes the link
                    // and connects anew.
                    if (poll(&fd, 1, 200) < 0) break;
                    if (!PQconsumeInput(link->get())) break;
                    while (PGnotify* n = PQnotifies(link->get())) {
                        json m = json::parse(n->extra, nullptr, false);
                        PQfreemem(n);
                        if (!m.is_object() || !m.contains("seq")) continue;
                        CommitNotice c;
                        c.seq = m["seq"].get<long long>();
                        if (auto p = m.find("paths"); p != m.end() && p->is_array()) {
                            c.paths.emplace();
                            for (auto& t : *p) c.paths->push_back(SplitWire(t.get<std::string>()));
                        }
                        notice(std::move(c));
                    }
                }
            }
        });
    }

private:
    // One key buffer serves the whole descent and is cut back after each child, so the caller's
    // key returns unchanged. Under "/a", {"b":{"c":1},"d":[1,2]} gives "/a/b/c" = 1 and "/a/d" =
    // [1,2]: arrays stay whole.
    static void Flatten(std::string& key, const json& value, json& leaves) {
        if (value.is_object()) {
            const size_t length = key.size();
            for (auto& [k, child] : value.items()) {
                key += '/';
                key += k;
                Flatten(key, child, leaves);
                key.resize(length);
            }
            return;
        }
        leaves[key] = value.dump();
    }

    std::string conninfo_;
    Connection db_;
    std::string describe_;
    std::thread listener_;
    std::atomic<bool> stop_{false};
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo) {
    return std::make_unique<PgStore>(conninfo);
}

}  // namespace rig::server
