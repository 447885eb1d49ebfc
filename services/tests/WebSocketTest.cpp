/*
 * Drives a WebSocketClient against an echo peer on this machine and checks the order of its
 * events, its states and the addresses it refuses. Events reach the handlers only while the
 * main-thread queue is pumped, so the tests pump until an awaited line is recorded before taking
 * the next step. Some texts are commands to the peer, which make it close with a given code or
 * drop the connection instead of echoing.
 */
#include "services/WebSocket.h"

#include <gtest/gtest.h>

#include "services/tests/EchoPeer.h"
#include "services/tests/WebSocketRecorder.h"

namespace rig {
namespace {

using testing::Pump;

using testing::Recorder;

class WebSocketTest : public ::testing::Test {
protected:
    // Built anew for each test, so its received messages and connection count start from nothing.
    testing::EchoPeer peer;
};

TEST_F(WebSocketTest, SendAndReceiveThenCloseFromEitherSide) {
    struct Case {
        std::string name;
        std::string last;  // "" = the client closes
        std::vector<std::string> expected;
    };
    // A dropped connection gives an error and then still a closed event with 1006, so closed is
    // the last line however an open connection ends.
    const std::vector<Case> cases = {
        {"client closes", "", {"open", "message one", "message two", "closed 1000 "}},
        {"server closes",
         "close:4000:bye",
         {"open", "message one", "message two", "closed 4000 bye"}},
        {"server drops", "drop", {"open", "message one", "message two", "error", "closed 1006 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketClient client(peer.url());
        Recorder rec(client);
        client.Connect();
        EXPECT_EQ(client.state(), WebSocketClient::State::Connecting);
        ASSERT_TRUE(Pump([&] { return rec.Has("open"); }));
        EXPECT_EQ(client.state(), WebSocketClient::State::Open);
        client.Send("one");
        client.Send("two");
        ASSERT_TRUE(Pump([&] { return rec.Has("message two"); }));
        if (c.last.empty())
            client.Close();
        else
            client.Send(c.last);
        ASSERT_TRUE(Pump([&] { return rec.Has("closed"); }));
        // Stops on a wrong count, so that the loop below cannot index past the recorded lines.
        ASSERT_EQ(rec.lines.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(rec.lines[i].substr(0, c.expected[i].size()), c.expected[i]);
        EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
    }
}

TEST_F(WebSocketTest, FailuresArriveAsErrors) {
    struct Case {
        std::string name;
        std::string url;
        std::string errorPart;
    };
    // If the echo peer listened on 9000, the port past the last one would be 74536, which cut to
    // 16 bits is 9000 again and would connect.
    const std::vector<Case> cases = {
        {"refused", "ws://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x", "refused"},
        {"not a WebSocket address", "http://127.0.0.1/x", "Not a WebSocket address"},
        {"no host", "ws:///path", "Not a WebSocket address"},
        // Past 65535 the number must not wrap around onto the echo server's port.
        {"port past the last one",
         "ws://127.0.0.1:" + std::to_string(peer.port() + 65536) + "/echo",
         "Not a WebSocket address"},
        {"port 0", "ws://127.0.0.1:0/echo", "Not a WebSocket address"},
        {"port not a number", "ws://127.0.0.1:8o/echo", "Not a WebSocket address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketClient client(c.url);
        Recorder rec(client);
        client.Connect();
        ASSERT_TRUE(Pump([&] { return rec.Has("error"); }));
        // A connection that never opened reports the error alone, with no closed event after it.
        ASSERT_EQ(rec.lines.size(), 1u);
        EXPECT_NE(rec.lines[0].find(c.errorPart), std::string::npos) << rec.lines[0];
        EXPECT_EQ(client.state(), WebSocketClient::State::Closed);
    }
}

TEST_F(WebSocketTest, SendBeforeOpenIsAnErrorAndSendsNothing) {
    WebSocketClient client(peer.url());
    Recorder rec(client);
    // Sent before Connect was even called; the error arrives through the queue like other events.
    client.Send("early");
    ASSERT_TRUE(Pump([&] { return rec.Has("error"); }));
    EXPECT_EQ(rec.lines[0], "error The WebSocket is not open");
    client.Connect();
    ASSERT_TRUE(Pump([&] { return rec.Has("open"); }));
    client.Send("late");
    ASSERT_TRUE(Pump([&] { return rec.Has("message late"); }));
    // The early message was dropped, not held back until the connection opened, and the client
    // stayed usable.
    EXPECT_EQ(peer.received(), std::vector<std::string>{"late"});
}

TEST_F(WebSocketTest, EventsWaitForTheMainThreadAndStopWithTheClient) {
    // Declared outside the client's scope because the handlers write to it and it is read after
    // the client is gone.
    std::vector<std::string> lines;
    {
        WebSocketClient client(peer.url());
        client.onOpen.Add([&] { lines.push_back("open"); });
        client.onClosed.Add([&](int, const std::string&) { lines.push_back("closed"); });
        client.Connect();
        ASSERT_TRUE(Pump([&] { return !lines.empty(); }));
        // The server's close is read on the network thread; the event waits in the queue.
        client.Send("close:1000:done");
        // Waits without pumping, so the close event gets queued but not delivered. The deadline
        // keeps a lost event from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MainThread::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(lines, std::vector<std::string>{"open"});
    }
    // The client is gone: its queued close reaches nobody.
    Pump([] { return false; }, 0.2);
    EXPECT_EQ(lines, std::vector<std::string>{"open"});
}

TEST_F(WebSocketTest, AClientIsOpenedOnce) {
    WebSocketClient client(peer.url());
    Recorder rec(client);
    client.Connect();
    ASSERT_TRUE(Pump([&] { return rec.Has("open"); }));
    client.Close();
    ASSERT_TRUE(Pump([&] { return rec.Has("closed"); }));
    client.Connect();
    ASSERT_TRUE(Pump([&] { return rec.Has("error"); }));
    // The second Connect failed without reaching the peer.
    EXPECT_EQ(peer.connections(), 1);
}

}  // namespace
}  // namespace rig
