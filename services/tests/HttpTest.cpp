#include "services/Http.h"

#include <gtest/gtest.h>

#include "engine/testing/TestSupport.h"
#include "services/Settings.h"
#include "services/tests/LoopbackPeers.h"

namespace rig {
namespace {

using testing::Pump;

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        peer.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        peer.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        peer.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            peer.gate.Wait();
            res.set_content("late", "text/plain");
        });
        peer.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "application/octet-stream");
        });
        peer.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        peer.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string fields;
            for (auto& [k, v] : req.params) fields += "[" + k + "=" + v + "]";
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" + fields,
                            "text/plain");
        });
        peer.Start();
    }
    void TearDown() override {
        Settings::ClearOverrides();
        peer.Stop();
    }

    // Sends and waits (bounded) for the completion on the main-thread queue.
    HttpResponse Run(HttpRequest request) {
        HttpResponse got;
        bool called = false;
        Http::Send(std::move(request), [&](const HttpResponse& r) {
            got = r;
            called = true;
        });
        EXPECT_TRUE(Pump([&] { return called; }));
        return got;
    }

    testing::HttpPeer peer;
    testing::LogCapture logs;
};

TEST_F(HttpTest, GetOutcomes) {
    testing::SilentPeer silent;
    const int closed = testing::ClosedPort();
    struct Case {
        std::string name;
        std::string url;
        std::optional<double> timeout;
        HttpResponse::Result result;
        long status;
        std::string body;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {"good", peer.url("/hello"), {}, HttpResponse::Result::Success, 200, "hello there", ""},
        {"redirect followed",
         peer.url("/moved"),
         {},
         HttpResponse::Result::Success,
         200,
         "hello there",
         ""},
        {"not found",
         peer.url("/missing"),
         {},
         HttpResponse::Result::ProtocolError,
         404,
         "no such page",
         "HTTP/1.1 404 Not Found"},
        {"slow server", peer.url("/stall"), 0.3, HttpResponse::Result::ConnectionError, 0, "",
         "imed out"},
        {"never answers", silent.url("/time.php"), 0.3, HttpResponse::Result::ConnectionError, 0,
         "", "imed out"},
        {"refused",
         "http://127.0.0.1:" + std::to_string(closed) + "/x",
         {},
         HttpResponse::Result::ConnectionError,
         0,
         "",
         "onnect"},
        {"not a web address",
         "file:///etc/hostname",
         {},
         HttpResponse::Result::ConnectionError,
         0,
         "",
         "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.url = c.url;
        r.timeoutSeconds = c.timeout;
        auto got = Run(r);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
        if (c.errorPart.empty())
            EXPECT_EQ(got.error, "");
        else
            EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
    }
}

TEST_F(HttpTest, StalledServerFailsThroughTheDefaultTimeoutSetting) {
    Settings::Set("HttpTimeoutSeconds", "0.3");
    HttpRequest r;
    r.url = peer.url("/stall");
    auto got = Run(r);
    EXPECT_EQ(got.result, HttpResponse::Result::ConnectionError);
    EXPECT_FALSE(got.error.empty());
}

TEST_F(HttpTest, CompletionWaitsForTheMainThreadQueue) {
    bool called = false;
    auto op = Http::Get(peer.url("/hello"), [&](const HttpResponse&) { called = true; });
    // The answer arrives on the network thread, but nothing runs until the queue is drained.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MainThread::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(called);
    EXPECT_FALSE(op->isDone());
    MainThread::Drain();
    EXPECT_TRUE(called);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->response().text(), "hello there");
}

TEST_F(HttpTest, PostBodies) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<HttpOperation>(Http::Completion)> send;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"json",
         [&](Http::Completion done) {
             return Http::PostJson(peer.url("/echo"), R"({"a":"é"})", std::move(done));
         },
         "application/json|{\"a\":\"é\"}|"},
        {"form in order, escaped",
         [&](Http::Completion done) {
             return Http::PostForm(peer.url("/echo"), {{"b", "x y&z"}, {"a", "1"}},
                                   std::move(done));
         },
         "application/x-www-form-urlencoded|b=x%20y%26z&a=1|[a=1][b=x y&z]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse got;
        bool called = false;
        c.send([&](const HttpResponse& r) {
            got = r;
            called = true;
        });
        ASSERT_TRUE(Pump([&] { return called; }));
        EXPECT_TRUE(got.ok()) << got.error;
        EXPECT_EQ(got.text(), c.expected);
    }
}

TEST_F(HttpTest, ProgressReachesTheAnnouncedSize) {
    bool called = false;
    auto op = Http::Get(peer.url("/big"), [&](const HttpResponse&) { called = true; });
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(op->response().body.size(), 300000u);
    EXPECT_EQ(op->downloadedBytes(), 300000u);
    EXPECT_EQ(op->expectedBytes(), 300000u);
    EXPECT_FLOAT_EQ(op->downloadProgress(), 1.0f);
}

TEST_F(HttpTest, AbortEndsAStalledRequest) {
    HttpResponse got;
    bool called = false;
    HttpRequest r;
    r.url = peer.url("/stall");
    auto op = Http::Send(r, [&](const HttpResponse& resp) {
        got = resp;
        called = true;
    });
    op->Abort();
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(got.result, HttpResponse::Result::Aborted);
}

TEST(HttpEscape, Texts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain-Text_1.~", "plain-Text_1.~"},
        {"a b&c=d?e/f#g+h", "a%20b%26c%3Dd%3Fe%2Ff%23g%2Bh"},
        {"Привет", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
        {"%", "%25"},
        {"", ""},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(Http::Escape(in), out) << in;
}

}  // namespace
}  // namespace rig
