#pragma once
// A WebSocket echo server on 127.0.0.1 (Boost.Beast), started and stopped by the test.

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/tests/LoopbackPeers.h"

namespace rig::testing {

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
        // A shutdown wakes a session's blocked read; the session may then close its socket
        // itself (a failed read tears the stream down), so the sockets are closed here only
        // once every session has ended: closing one socket from two threads is a race.
        {
            std::lock_guard lock(m_);
            for (auto& s : sockets_) s->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        }
        for (auto& t : sessions_) t.join();
        for (auto& s : sockets_) s->close(ec);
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
