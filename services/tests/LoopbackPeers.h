#pragma once
// Real peers on 127.0.0.1 for the network tests, each on an ephemeral port, started and
// stopped by the test: an HTTP server (cpp-httplib), a listener that never answers, a
// closed port, and a WebSocket echo server (Boost.Beast). Plus Pump(), which runs the
// main-thread queue until a condition holds, for at most a few seconds of real time.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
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

// Echoes every text message. The message "close:<code>:<reason>" makes the server close
// the connection with that code and reason; "drop" cuts the connection without a close.
class EchoPeer {
public:
    EchoPeer() : acceptor_(ioc_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { AcceptLoop(); });
    }
    ~EchoPeer() {
        stopping_ = true;
        boost::system::error_code ec;
        {
            // Wakes the blocked accept.
            boost::asio::io_context ioc;
            boost::asio::ip::tcp::socket wake(ioc);
            wake.connect(
                {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)},
                ec);
            thread_.join();
        }
        acceptor_.close(ec);
        {
            std::lock_guard lock(m_);
            for (auto& s : sockets_) {
                s->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
                s->close(ec);
            }
        }
        for (auto& t : sessions_) t.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/echo") const {
        return "ws://127.0.0.1:" + std::to_string(port_) + path;
    }
    int connections() const { return connections_.load(); }
    std::vector<std::string> received() {
        std::lock_guard lock(m_);
        return received_;
    }

private:
    void AcceptLoop() {
        while (!stopping_) {
            auto socket = std::make_shared<boost::asio::ip::tcp::socket>(ioc_);
            boost::system::error_code ec;
            acceptor_.accept(*socket, ec);
            if (ec || stopping_) return;
            {
                std::lock_guard lock(m_);
                sockets_.push_back(socket);
            }
            ++connections_;
            sessions_.emplace_back([this, socket] { Session(socket); });
        }
    }

    void Session(std::shared_ptr<boost::asio::ip::tcp::socket> socket) {
        namespace websocket = boost::beast::websocket;
        try {
            websocket::stream<boost::asio::ip::tcp::socket&> ws(*socket);
            ws.accept();
            while (true) {
                boost::beast::flat_buffer buffer;
                ws.read(buffer);
                std::string text = boost::beast::buffers_to_string(buffer.data());
                {
                    std::lock_guard lock(m_);
                    received_.push_back(text);
                }
                if (text.rfind("close:", 0) == 0) {
                    auto second = text.find(':', 6);
                    websocket::close_reason reason;
                    reason.code = static_cast<std::uint16_t>(std::stoi(text.substr(6, second - 6)));
                    reason.reason = text.substr(second + 1);
                    ws.close(reason);
                    // Read until the client's answer to the close.
                    boost::beast::error_code ec;
                    while (!ec) ws.read(buffer, ec);
                    return;
                }
                if (text == "drop") {
                    boost::system::error_code ec;
                    socket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
                    socket->close(ec);
                    return;
                }
                ws.text(true);
                ws.write(boost::asio::buffer(text));
            }
        } catch (const std::exception&) {
            // The client left; the session ends.
        }
    }

    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    std::vector<std::thread> sessions_;
    std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
    std::mutex m_;
    std::vector<std::string> received_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    int port_ = 0;
};

}  // namespace rig::testing
