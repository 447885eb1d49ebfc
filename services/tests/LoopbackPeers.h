#pragma once
// Real peers on 127.0.0.1 for the network tests, each on an ephemeral port, started and
// stopped by the test: an HTTP server (cpp-httplib), a listener that never answers and a
// closed port (the WebSocket echo server is in EchoPeer.h). Plus Pump(), which runs the
// main-thread queue until a condition holds, for at most a few seconds of real time.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThread.h"
#include "engine/World.h"

namespace rig::testing {

// Runs frames (or, without a World, the main-thread queue) until `done` holds or
// `limitSeconds` of real time passed. Returns whether it holds.
inline bool Pump(const std::function<bool()>& done, double limitSeconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limitSeconds));
    while (true) {
        if (World* w = World::CurrentOrNull())
            w->Tick(1.0f / 60.0f);
        else
            MainThread::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Lets a handler hold its answer back until the test (or the server's end) releases it.
class Gate {
public:
    // Waits until released, at most `limitSeconds`.
    void Wait(double limitSeconds = 5.0) {
        std::unique_lock lock(m_);
        cv_.wait_for(lock, std::chrono::duration<double>(limitSeconds), [this] { return open_; });
    }
    void Release() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

class HttpPeer {
public:
    HttpPeer() = default;
    ~HttpPeer() { Stop(); }
    httplib::Server& server() { return server_; }
    // Binds an ephemeral port on loopback and serves on a thread.
    void Start() {
        // One request per connection, so stopping never waits on an idle kept-alive one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        gate.Release();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    Gate gate;  // released when the peer stops

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A socket that listens but never accepts or answers.
class SilentPeer {
public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPeer() { ::close(fd_); }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port with nothing listening (connections are refused).
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace rig::testing
