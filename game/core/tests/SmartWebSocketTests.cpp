/*
 * Checks how SmartWebSocket passes the events of its inner client on to handlers set by chained
 * calls. Some tests talk to a local echo peer and pump until an event arrives; others invoke the
 * client's events directly, with no connection. Handlers write into a shared list of lines, whose
 * content and order are then compared.
 */
#include "game/core/online/SmartWebSocket.h"

#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "services/tests/EchoPeer.h"

namespace {

class SmartWebSocketTest : public rig::testing::WorldTest {
protected:
    // Returns false when the limit runs out, so an event that fails to arrive ends the test at the
    // ASSERT_TRUE around the call.
    bool Pump(const std::function<bool()>& done, double limit = 10.0) {
        return rig::testing::Pump(done, limit);
    }
    rig::testing::EchoPeer peer;
    std::vector<std::string> lines;
};

TEST_F(SmartWebSocketTest, ChainedHandlersSeeOpenMessagesAndTheCloseText) {
    SmartWebSocket socket(peer.url());
    // A second OnMessage replaces the first, so the expected list has a "message" line and no
    // "first" line.
    socket.OnOpen([&] { lines.push_back("open"); })
        .OnMessage([&](const std::string& t) { lines.push_back("first " + t); })
        .OnMessage([&](const std::string& t) { lines.push_back("message " + t); })
        .OnError(
            [&](const std::exception& e) { lines.push_back(std::string("error ") + e.what()); })
        .OnClosed([&](const std::string& t) { lines.push_back("closed " + t); })
        .Connect();
    ASSERT_TRUE(Pump([&] { return !lines.empty(); }));
    socket.SendMessage(R"({"method":"ping"})");
    ASSERT_TRUE(Pump([&] { return lines.size() == 2; }));
    // The peer takes this text as an order to close with the given code and reason. Only the
    // reason reaches the OnClosed handler.
    socket.SendMessage("close:1000:see you");
    ASSERT_TRUE(Pump([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"open", R"(message {"method":"ping"})", "closed see you"}));
}

TEST_F(SmartWebSocketTest, RemovedEventsReachNobody) {
    struct Case {
        std::string name;
        std::function<void(SmartWebSocket&)> end;
    };
    const std::vector<Case> cases = {
        {"own close", [](SmartWebSocket& s) { s.Disconnect(); }},
        {"server message and close",
         [](SmartWebSocket& s) {
             s.SendMessage("echo me");
             s.SendMessage("close:4001:gone");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        SmartWebSocket socket(peer.url());
        socket.OnOpen([&] { lines.push_back("open"); })
            .OnMessage([&](const std::string& t) { lines.push_back("message " + t); })
            .OnError([&](const std::exception&) { lines.push_back("error"); })
            .OnClosed([&](const std::string&) { lines.push_back("closed"); })
            .Connect();
        ASSERT_TRUE(Pump([&] { return !lines.empty(); }));
        socket.RemoveEvents();
        c.end(socket);
        // The client itself still sees its close; the wrapper's handlers do not.
        bool closed = false;
        socket.GetWebSocket().onClosed.Add([&](int, const std::string&) { closed = true; });
        // Waiting for the close keeps the last check from looking too early, when unwanted events
        // might still be on their way.
        ASSERT_TRUE(Pump([&] { return closed; }));
        EXPECT_EQ(lines, std::vector<std::string>{"open"});
    }
}

TEST_F(SmartWebSocketTest, ErrorsWithAndWithoutAnException) {
    SmartWebSocket socket("ws://127.0.0.1:" + std::to_string(rig::testing::ClosedPort()) + "/x");
    // No handler set: an error is dropped without a trace.
    socket.GetWebSocket().onError.Invoke(nullptr);
    socket.OnError([&](const std::exception& e) { lines.push_back(e.what()); });
    // With a null exception the wrapper supplies its own text. The list then has exactly one
    // entry, so the error invoked before the handler was set is not delivered later.
    socket.GetWebSocket().onError.Invoke(nullptr);
    ASSERT_EQ(lines, std::vector<std::string>{"Unknown socket exception"});
    socket.Connect();
    ASSERT_TRUE(Pump([&] { return lines.size() == 2; }));
    // The wording comes from the system, so only the word "refused" is looked for.
    EXPECT_NE(lines[1].find("refused"), std::string::npos) << lines[1];
}

TEST_F(SmartWebSocketTest, AFreshWrapperForwardsNothingUntilHandlersAreSet) {
    SmartWebSocket socket(peer.url());
    EXPECT_EQ(socket.URI, peer.url());
    // Connect is not called in this test; the events are raised by hand, and with no handlers set
    // they must simply pass.
    socket.GetWebSocket().onOpen.Invoke();
    socket.GetWebSocket().onMessage.Invoke("x");
    socket.GetWebSocket().onClosed.Invoke(1000, "bye");
    socket.OnClosed([&](const std::string& t) { lines.push_back(t); });
    socket.GetWebSocket().onClosed.Invoke(1000, "bye");
    EXPECT_EQ(lines, std::vector<std::string>{"bye"});
}

}  // namespace
