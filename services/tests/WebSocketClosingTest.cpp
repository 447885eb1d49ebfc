// How a WebSocket connection ends when the peer misbehaves, against bare-socket peers.
#include <gtest/gtest.h>

#include "services/Settings.h"
#include "services/WebSocket.h"
#include "services/tests/LoopbackPeers.h"
#include "services/tests/RawWebSocketPeer.h"
#include "services/tests/WebSocketRecorder.h"

namespace rig {
namespace {

using testing::Pump;
using testing::RawWebSocketPeer;
using testing::Recorder;

class WebSocketClosingTest : public ::testing::Test {
protected:
    void TearDown() override { Settings::ClearOverrides(); }
};

// Closing ends with the closed event within the close timeout, as 1006 when the peer never
// finished the closing handshake.
TEST_F(WebSocketClosingTest, CloseEndsWithinItsTimeoutWhateverThePeerDoes) {
    Settings::Set("WebSocketCloseTimeoutSeconds", "0.5");
    struct Case {
        std::string name;
        RawWebSocketPeer::Script script;
        bool waitUntilStalled;
    };
    const std::vector<Case> cases = {
        {"peer never answers the close", [](RawWebSocketPeer& peer, int) { peer.WaitForStop(); },
         false},
        {"peer floods pings and never reads",
         [](RawWebSocketPeer& peer, int fd) {
             const std::string ping = RawWebSocketPeer::Frame(0x9, std::string(125, 'p'));
             while (!peer.stopping() && peer.Send(fd, ping)) {
             }
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawWebSocketPeer peer(c.script);
        WebSocketClient client(peer.url());
        Recorder rec(client);
        client.Connect();
        ASSERT_TRUE(Pump([&] { return rec.Has("open"); }));
        // Both sides' buffers are full: the client's answers to the pings no longer go out.
        if (c.waitUntilStalled) {
            ASSERT_TRUE(Pump([&] { return peer.stalled.load(); }, 60.0));
        }
        const auto start = std::chrono::steady_clock::now();
        client.Close();
        ASSERT_TRUE(Pump([&] { return rec.Has("closed"); }));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(rec.lines, (std::vector<std::string>{"open", "closed 1006 "}));
        EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
    }
}

// A peer that sends its close frame and resets the connection at once (without waiting for the
// answer) closed it all the same: its code and reason are what the closed event says.
TEST_F(WebSocketClosingTest, APeerThatClosesThenResetsGivesItsCodeAndReason) {
    struct Case {
        std::string name;
        int pauseMs;
    };
    const std::vector<Case> cases = {{"reset at once", 0}, {"reset a moment later", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawWebSocketPeer peer([&c](RawWebSocketPeer& p, int fd) {
            p.Send(fd, RawWebSocketPeer::CloseFrame(4001, "going away now"));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            p.Reset(fd);
        });
        WebSocketClient client(peer.url());
        Recorder rec(client);
        client.Connect();
        ASSERT_TRUE(Pump([&] { return rec.Has("closed"); }));
        Pump([] { return false; }, 0.2);  // nothing may follow
        EXPECT_EQ(rec.lines, (std::vector<std::string>{"open", "closed 4001 going away now"}));
        EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
    }
}

}  // namespace
}  // namespace rig
