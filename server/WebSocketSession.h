#pragma once
// One accepted WebSocket connection of the server's endpoints (the cloud tree's and the path
// endpoints'), as a Peer: what it is sent waits in its outbox and goes out one message at a
// time on the connection's strand; a drop logs its reason, keeps only the message being
// written and closes the socket. What it reads, and what it does with it, is the endpoint's
// (Serve). Included by the endpoints' own .cpp files only, so Beast stays out of their headers.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "server/Core.h"

namespace rig::server {

class WebSocketSession : public Peer, public std::enable_shared_from_this<WebSocketSession> {
public:
    // A drop logs "<logPrefix>dropped <name>: <why>". A connection whose unsent messages pass
    // maxOutboxBytes is dropped: it does not read what it is sent.
    WebSocketSession(boost::asio::ip::tcp::socket socket, const LogFn& log, std::string logPrefix,
                     size_t maxOutboxBytes);

    // Runs Serve on the connection's strand; the session lives until Serve ends and nothing
    // more is queued for it.
    void Start();

    // Accepts connections until the acceptor closes, each on a strand of its own, and starts
    // the session `make` builds for each.
    using MakeFn = std::function<std::shared_ptr<WebSocketSession>(boost::asio::ip::tcp::socket)>;
    static boost::asio::awaitable<void> AcceptEach(boost::asio::ip::tcp::acceptor& acceptor,
                                                   MakeFn make);

    void Deliver(std::string text) override;
    void Drop(std::string why) override;
    std::string Name() const override { return name_; }

protected:
    using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

    // Reads the connection until it ends or is dropped; on the strand.
    virtual boost::asio::awaitable<void> Serve() = 0;

    // On the strand, as the drop's own steps: the log line, then the close. Once only.
    void DropHere(const std::string& why);
    void LogDropped(const std::string& why) const;

    Stream ws_;
    bool closed_ = false;

private:
    static boost::asio::awaitable<void> Run(std::shared_ptr<WebSocketSession> self);
    void Write();

    const LogFn& log_;
    std::string logPrefix_;
    size_t maxOutboxBytes_;
    std::string name_;
    std::deque<std::string> outbox_;
    size_t outBytes_ = 0;
    bool writing_ = false;
};

}  // namespace rig::server
