/*
 * Starts helper programs for the server tests and lets a test talk to them in lines of text. Child
 * holds the pipes and the process id; ServerProcess builds on it and learns its address from the
 * line the server prints once it listens. PrivatePostgres works through shell commands instead,
 * and its ok() has to be asked before a database is requested. For clients inside the test
 * process, PumpUntil is the way to wait, because their callbacks need the main thread's queue to
 * be run. Destroying the objects ends the processes.
 */
#pragma once
// Processes the server tests start and stop: rigsmith-server itself, game processes
// (rigsmith-server-testgame) and a private PostgreSQL in a temporary folder.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThread.h"

// POSIX leaves this declaration to the program; it is passed on so that children inherit the
// test's environment.
extern char** environ;

namespace rig::server::testing {

// A child process with its standard input and output on pipes; killed at the end.
class Child {
public:
    Child(std::vector<std::string> args, const std::string& errFile) {
        // Index 0 is the reading end of a pipe and index 1 the writing end.
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Opened for appending, so a server restarted with the same log file adds to the first
        // one's lines.
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        // The child must not keep the parent's ends: holding the writing end of its own input, it
        // would never see that input end.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The pointers refer to the strings in args, which live until the constructor returns. The
        // list must end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn does not search PATH, so the first argument has to be a path. It returns an
        // error number instead of setting errno.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " + args[0]);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        // Lets the read loop in WaitLine stop at an empty pipe; a blocking read would hold it past
        // its deadline.
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        Kill(SIGKILL);
        if (in_ >= 0) close(in_);
        close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(in_, text.data(), text.size()) < 0) {
        }
    }
    // The next output line that starts with `prefix` within `seconds` ("" when none came).
    std::string WaitLine(const std::string& prefix, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            for (size_t i = 0; i < lines_.size(); ++i)
                if (lines_[i].rfind(prefix, 0) == 0) {
                    std::string found = lines_[i];
                    lines_.erase(lines_.begin() + static_cast<long>(i));
                    return found;
                }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            // Checked after the search, so a line already received is found even when no time is
            // left.
            if (left.count() <= 0) return "";
            pollfd fd{out_, POLLIN, 0};
            // Sleeps at most 50 ms at a time, or less when the deadline is nearer.
            poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
            char buffer[4096];
            ssize_t n;
            while ((n = read(out_, buffer, sizeof buffer)) > 0)
                partial_.append(buffer, static_cast<size_t>(n));
            size_t nl;
            // Only whole lines move on. If a read ends in "> se", that piece stays in partial_
            // until the rest and its line end arrive.
            while ((nl = partial_.find('\n')) != std::string::npos) {
                lines_.push_back(partial_.substr(0, nl));
                partial_.erase(0, nl + 1);
            }
        }
    }
    // Waits until the process is gone, so a signal that does not end it would block here. Clearing
    // pid_ makes a second call do nothing, as when the destructor follows Kill9, and keeps a
    // reused process id from being signalled.
    void Kill(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

// A file that cannot be opened reads as "", so a log may be polled before it exists.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// rigsmith-server on a free loopback port.
class ServerProcess {
public:
    ServerProcess(const std::string& db, const std::string& logFile,
                  std::vector<std::string> extra = {}, int port = 0) {
        // Port 0 asks the system for a free port; the real one is read from the server's output
        // below.
        std::vector<std::string> args = {
            RIGSMITH_SERVER_EXE,  "--port", std::to_string(port), "--db", db, "--rules",
            RIGSMITH_SERVER_RULES};
        args.insert(args.end(), extra.begin(), extra.end());
        child_ = std::make_unique<Child>(args, logFile);
        const std::string line = child_->WaitLine("listening on ", 20);
        // Throwing here destroys child_, which kills a server that started but stayed silent.
        if (line.empty())
            throw std::runtime_error("the server did not start: " + ReadFile(logFile));
        url_ = line.substr(std::string("listening on ").size());
        // Takes what follows the last colon, as the scheme has one too: a URL ending in ":4567"
        // gives 4567.
        port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    }
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    // SIGKILL cannot be caught, so the server gets no chance to finish or tidy up. url() and
    // port() stay readable afterwards.
    void Kill9() { child_->Kill(SIGKILL); }

private:
    std::unique_ptr<Child> child_;
    std::string url_;
    int port_ = 0;
};

// Runs the main thread's queue until `done` holds or `seconds` pass.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds succeeds even with zero
    // seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline int Run(const std::string& command) {
    return std::system(command.c_str());
}

// A PostgreSQL of its own in a temporary folder, on a loopback port, run as the unprivileged
// "postgres" user when the tests run as root. Unavailable (with the reason) when the
// PostgreSQL programs are not installed.
class PrivatePostgres {
public:
    PrivatePostgres() {
        // Newest first; a version counts only when both programs are there.
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string bin = std::string("/usr/lib/postgresql/") + v + "/bin";
            if (std::filesystem::exists(bin + "/initdb") &&
                std::filesystem::exists(bin + "/pg_ctl")) {
                bin_ = bin;
                break;
            }
        }
        if (bin_.empty()) {
            why_ = "PostgreSQL's initdb and pg_ctl are not installed (postgresql-15)";
            return;
        }
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/rigsmith-pg-XXXXXX";
        if (!mkdtemp(pattern)) {
            why_ = "no temporary folder";
            return;
        }
        dir_ = pattern;
        // PostgreSQL's programs refuse to run as root, hence the other user, who must then own the
        // folder.
        as_ = geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (geteuid() == 0 && Run("chown postgres " + dir_) != 0) {
            why_ = "the folder cannot be given to the postgres user";
            return;
        }
        // With trust authentication the URLs from Database need no password.
        if (Run(as_ + bin_ + "/initdb -D " + dir_ + "/data -A trust -U postgres --no-sync > " +
                dir_ + "/initdb.log 2>&1") != 0) {
            why_ = "initdb failed: " + ReadFile(dir_ + "/initdb.log");
            return;
        }
        for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
            // Ports lie between 20000 and 39999 and depend on the process id, so parallel runs
            // tend to start apart. Process 1000 tries 27000, then 27131 if that fails.
            port_ = 20000 + static_cast<int>((getpid() * 7 + attempt * 131) % 20000);
            const std::string options = "-p " + std::to_string(port_) + " -k " + dir_ +
                                        " -h 127.0.0.1 -c fsync=off -c max_connections=300";
            // With -w, pg_ctl returns success only once the server is ready, so running_ means
            // that it takes connections.
            running_ = Run(as_ + bin_ + "/pg_ctl -D " + dir_ + "/data -w -t 30 -l " + dir_ +
                           "/server.log -o \"" + options + "\" start > /dev/null 2>&1") == 0;
        }
        if (!running_) why_ = "pg_ctl could not start it: " + ReadFile(dir_ + "/server.log");
    }
    ~PrivatePostgres() {
        // The server has to stop before its folder is removed; immediate mode skips the orderly
        // shutdown, as the data is thrown away anyway.
        if (running_)
            Run(as_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate stop > /dev/null 2>&1");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool ok() const { return running_; }
    const std::string& why() const { return why_; }
    // A database of its own for each name.
    std::string Database(const std::string& name) {
        Run(as_ + bin_ + "/../bin/createdb -h 127.0.0.1 -p " + std::to_string(port_) +
            " -U postgres " + name + " > /dev/null 2>&1");
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

private:
    std::string bin_, dir_, as_, why_;
    int port_ = 0;
    bool running_ = false;
};

}  // namespace rig::server::testing
