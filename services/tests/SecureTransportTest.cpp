// Secure addresses check the server's certificate: a self-signed one is refused.
#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/testing/TestSupport.h"
#include "services/Http.h"
#include "services/WebSocket.h"
#include "services/tests/LoopbackPeers.h"
#include "services/tests/SelfSignedCert.h"

namespace rig {
namespace {

using testing::Pump;

// Every test gets its own folder, certificate and key, so the servers below present a certificate
// that is well formed but signed by no authority. That leaves trust as the point under test.
class SecureTransportTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no server starts without its
    // PEM files.
    void SetUp() override { ASSERT_TRUE(testing::MakeSelfSignedCert(dir.path(), cert)); }
    testing::TempDir dir;
    testing::SelfSignedCert cert;
};

TEST_F(SecureTransportTest, HttpsRefusesAnUntrustedCertificate) {
    httplib::SSLServer server(cert.certPath.c_str(), cert.keyPath.c_str());
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/time.php", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("2024-03-05-17-08-09", "text/plain");
    });
    server.set_keep_alive_max_count(1);
    // The port is bound and listening before the thread starts, so a request sent early waits in
    // the backlog instead of being refused.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    HttpResponse got;
    bool called = false;
    Http::Get("https://127.0.0.1:" + std::to_string(port) + "/time.php",
              [&](const HttpResponse& r) {
                  got = r;
                  called = true;
              });
    // This check is non-fatal on purpose: returning here would destroy a joinable std::thread,
    // which terminates the whole process.
    EXPECT_TRUE(Pump([&] { return called; }));
    server.stop();
    thread.join();
    EXPECT_EQ(got.result, HttpResponse::Result::ConnectionError);
    // ConnectionError alone would also fit a server that was never reached, so the text must name
    // the certificate.
    EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;
    // The handler sets this on a server thread; it is read only after the join.
    EXPECT_FALSE(served);
}

TEST_F(SecureTransportTest, WssRefusesAnUntrustedCertificate) {
    namespace asio = boost::asio;
    namespace websocket = boost::beast::websocket;
    asio::io_context ioc;
    asio::ssl::context tls(asio::ssl::context::tls_server);
    tls.use_certificate_chain_file(cert.certPath);
    tls.use_private_key_file(cert.keyPath, asio::ssl::context::pem);
    // Port 0 lets the system pick a free one, and the acceptor listens from construction, before
    // the thread reaches accept.
    asio::ip::tcp::acceptor acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0});
    const int port = acceptor.local_endpoint().port();
    std::atomic<bool> opened{false};
    std::thread server([&] {
        boost::system::error_code ec;
        asio::ip::tcp::socket socket(ioc);
        acceptor.accept(socket, ec);
        if (ec) return;
        websocket::stream<asio::ssl::stream<asio::ip::tcp::socket>> ws(std::move(socket), tls);
        // The error_code overloads matter here: a refused handshake is the expected outcome, and
        // an exception leaving the thread would end the process.
        ws.next_layer().handshake(asio::ssl::stream_base::server, ec);
        if (ec) return;
        ws.accept(ec);
        if (!ec) opened = true;
    });

    WebSocketClient client("wss://127.0.0.1:" + std::to_string(port) + "/secure");
    std::vector<std::string> events;
    client.onOpen.Add([&] { events.push_back("open"); });
    client.onError.Add([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            events.push_back(std::string("error ") + ex.what());
        }
    });
    client.Connect();
    EXPECT_TRUE(Pump([&] { return !events.empty(); }));
    {
        // Should the client never have come, this wakes the server's accept.
        boost::system::error_code ec;
        asio::ip::tcp::socket wake(ioc);
        // If the client did come, this connection just sits in the backlog and its result is
        // ignored.
        wake.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    }
    server.join();
    // Exactly one event means a single error and no open before or after it.
    ASSERT_EQ(events.size(), 1u);
    // rfind with position 0 tests the prefix only: it gives 0 for "error ..." and npos for "open".
    EXPECT_EQ(events[0].rfind("error ", 0), 0u) << events[0];
    EXPECT_NE(events[0].find("certificate"), std::string::npos) << events[0];
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace rig
