#pragma once
// A WebSocket server on 127.0.0.1 written on bare sockets, for peers that misbehave in ways a
// library server will not: it answers the opening handshake, then runs the test's script on the
// connection, frame bytes and all. Started and stopped by the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rig::testing {

class RawWebSocketPeer {
public:
    // Runs after the handshake, on the server's thread, with the connection's socket.
    using Script = std::function<void(RawWebSocketPeer& peer, int fd)>;

    explicit RawWebSocketPeer(Script script) : script_(std::move(script)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawWebSocketPeer() {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
            if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);  // ends a blocked send
            cv_.notify_all();
        }
        ::shutdown(listen_, SHUT_RDWR);  // ends the accept
        thread_.join();
        ::close(listen_);
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/raw"; }

    // Frames from the server are not masked; control payloads stay under 126 bytes.
    static std::string Frame(uint8_t opcode, const std::string& payload) {
        std::string f;
        f += static_cast<char>(0x80 | opcode);
        f += static_cast<char>(payload.size());
        return f + payload;
    }
    static std::string CloseFrame(uint16_t code, const std::string& reason) {
        std::string payload;
        payload += static_cast<char>(code >> 8);
        payload += static_cast<char>(code & 0xff);
        return Frame(0x8, payload + reason);
    }

    // Sends all bytes; false once the connection is gone. `stalled` is raised when the socket
    // stays full for a while (the client has stopped reading).
    bool Send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) == 0) stalled = true;
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Drops the connection with a reset rather than an orderly end.
    void Reset(int fd) {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        std::lock_guard lock(m_);
        ::close(fd);
        client_ = -1;
    }
    // Blocks until the peer is stopped, reading nothing.
    void WaitForStop() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return stopping_; });
    }
    bool stopping() {
        std::lock_guard lock(m_);
        return stopping_;
    }

    std::atomic<bool> stalled{false};

private:
    void Serve() {
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        {
            std::lock_guard lock(m_);
            client_ = fd;
        }
        if (Handshake(fd)) script_(*this, fd);
        std::lock_guard lock(m_);
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }

    bool Handshake(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string key;
        for (size_t at = 0; at < request.size();) {
            const size_t end = request.find("\r\n", at);
            const std::string line = request.substr(at, end - at);
            if (line.size() > 18 && ::strncasecmp(line.c_str(), "Sec-WebSocket-Key:", 18) == 0)
                key = line.substr(line.find_first_not_of(' ', 18));
            if (end == std::string::npos) break;
            at = end + 2;
        }
        const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
        unsigned char accept[64] = {};
        EVP_EncodeBlock(accept, digest, SHA_DIGEST_LENGTH);
        return Send(fd, std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Accept: ") +
                            reinterpret_cast<char*>(accept) + "\r\n\r\n");
    }

    Script script_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    int client_ = -1;
    bool stopping_ = false;
};

}  // namespace rig::testing
