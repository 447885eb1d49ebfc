#pragma once
// The preference store: small values by key (strings, integers, floats) kept in an SQLite
// file in the user's data folder, for settings, flags and the saved player record.
//
// Durability: every Set/Delete is one committed SQLite transaction (WAL journal,
// synchronous=FULL) before the call returns, so a kill or power loss at any moment leaves the
// old value or the new one, never a broken one. Save() is there for callers that ask for it;
// it has nothing left to write. Reads are answered from an in-memory copy loaded at open, so
// the store belongs to one process at a time: another process's changes are not seen.
//
// Kinds: one key holds one value of one kind. Setting a key replaces whatever it held, of any
// kind; reading it as another kind (GetInt of a string, GetString of an integer) answers the
// default. A key set to "" exists: HasKey is true and GetString answers "".
//
// Where: PlayerPrefs::Open(path) pins the store to a file (tests, a command-line flag).
// Without it the store opens persistentDataPath()/preferences.db on first use and follows that
// folder if it changes (each test's data folder gets its own store).
//
// Failures: a store that cannot be opened, or whose file is not a sound SQLite database, is
// reported with one error log line and stays unusable (IsUsable() false, LastError() says
// why). Its file is never deleted, recreated or written. While unusable, reads answer their
// defaults and every write fails loudly: it returns false and logs an error. A write that
// fails on a usable store (disk full, read-only file) also returns false with a log line and
// leaves the old value in place. Open() on another path, or Close(), starts over.
// A SQLite database of another program (tables other than the store's own, or an application
// id) is refused the same way, untouched.
//
// Read-only: a store whose file or folder cannot be written is opened read-only, with one
// warning log line: its saved values are read (IsUsable() true, IsWritable() false) and every
// write fails loudly as above. A missing file in a folder that cannot be written is unusable.
// A caller that has told the player the store cannot save (AcknowledgeCannotSave) keeps the log
// to that one line: until the store is opened again, refused writes return false without a line.
//
// Deferred writes: SetStringDeferred takes a large text (the player record) without a copy, or
// a maker of it that the writer thread runs. The store's readers see it at once, and a writer
// thread of the store commits it on a connection of its own with synchronous=NORMAL (WAL: a
// killed process keeps every commit; a power loss may lose the last ones, never leaving a
// broken value). When several deferred values of one key wait, only the newest is written; a
// value replaced by a deferred one is let go on the writer thread, never by the caller.
// Flush() waits for the writer; every other write, Open() and Close() flush first, so the file
// never ends with an older deferred value over a newer one. The writer is flushed when the
// process exits normally.
//
// All operations are safe to call from any thread.

#include <functional>
#include <memory>
#include <string>

namespace rig {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "preferences.db";

    // Opens (creating when missing) the store at `path` and pins it there. False when its
    // values cannot be read; see LastError(). True for a read-only store.
    static bool Open(const std::string& path);
    // Closes the store; the next call opens the default file again.
    static void Close();
    // The file in use (or last tried), "" before the first use.
    static std::string Path();
    // persistentDataPath() + "/" + FileName.
    static std::string DefaultPath();
    // Opens the store when needed; false while its values cannot be read.
    static bool IsUsable();
    // Opens the store when needed; true when writes can be saved.
    static bool IsWritable();
    // Opens the store when needed. When it cannot save (unusable or read-only), refused writes are
    // no longer logged until the store is opened again, and the answer is true; false (and
    // nothing changed) while it can save.
    static bool AcknowledgeCannotSave();
    // Why the store is unusable or read-only, or why the last write failed; "" when all is well.
    static std::string LastError();

    // Each returns true once the value is committed to the file.
    static bool SetString(const std::string& key, const std::string& value);
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);

    // Stores `value` for the readers at once and queues its commit; false (with a log line) when
    // the store cannot be written. A failed commit is logged by the writer.
    static bool SetStringDeferred(const std::string& key, std::shared_ptr<const std::string> value);
    // As above, with the text written by `make` when it is first needed: on the writer thread,
    // or by a reader that asks for the key before. `make` runs at most once (again only after it
    // threw), possibly on another thread, so it must read only what nothing changes meanwhile (a
    // copy of its own); a newer value of the key that comes first means it may never run.
    static bool SetStringDeferred(const std::string& key, std::function<std::string()> make);
    // Waits until every deferred value is committed (or has failed); true when all committed.
    static bool Flush();
    // Deferred commits done since the process started (for tests and benchmarks).
    static long long DeferredCommits();

    // True when the key is gone (also when it was never there).
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Every write is already committed; true while the store is writable.
    static bool Save();
};

}  // namespace rig
