/*
 * Runs the web service against a local server and checks what reaches its callers: text and flag
 * answers, posted bodies, server time, IP data, and requests whose service is gone. A test sends
 * through the static calls of WebService and then pumps frames until a callback, a log line or the
 * server's hit count shows how far the request got. The bodies for time and IP data are fixture
 * fields read when a request arrives, so they must be set before asking. Where a failure calls
 * nothing back, the test waits briefly for a call that must not come.
 */
#include <gtest/gtest.h>

#include "game/core/online/WebService.h"
#include "game/core/tests/OnlineFixture.h"

namespace {

using rig::LogType;

class WebServiceTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        web = WebService::GetInstance();
        ASSERT_NE(web, nullptr);
        // Cleared after the service exists, so that a test can take the first line in the log as
        // its own request's.
        logs->Clear();
    }
    void ConfigurePeer() override {
        auto& s = peer.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer until a test releases the gate or the client's timeout gives up on
            // it.
            peer.gate.Wait();
            res.set_content("late", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Returns the content type and the body in one string, so a single comparison covers
            // both.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Get("/timestamp", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the answer is sent, so a hit proves only that the request arrived.
            // Tests must still wait for the callback.
            Count("/timestamp");
            res.set_content(timestampBody, "text/plain");
        });
        s.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            Count("/json");
            res.set_content(ipBody, "application/json");
        });
    }
    // Joins the lines of type Log, not those of type Error, to explain a wrong line count.
    std::string Errors() {
        std::string all;
        for (auto& t : logs->Texts(LogType::Log)) all += t + "\n";
        return all;
    }

    WebService* web = nullptr;
    std::string timestampBody;
    std::string ipBody;
};

TEST_F(WebServiceTest, TextGetCallsBackOnlyOnSuccess) {
    // Short enough for the stalled case to fail quickly; the gate is not opened in this test.
    rig::Settings::Set("HttpTimeoutSeconds", "0.3");
    struct Case {
        std::string name;
        std::string address;
        bool called;
        std::string logged;  // "" = nothing logged
    };
    // A failure line starts with the address after its last slash, with the query kept and %2F
    // left encoded, so ".../stall" is logged as "stall: Error: ".
    const std::vector<Case> cases = {
        {"good", peer.url("/hello"), true, ""},
        {"missing object with its query",
         peer.url("/v0/b/x/o/Localizations%2Fproduction.json?alt=media"), false,
         "Localizations%2Fproduction.json?alt=media: Error: HTTP/1.1 404 Not Found"},
        {"stalled server", peer.url("/stall"), false, "stall: Error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs->Clear();
        std::optional<std::string> got;
        bool finished = false;
        WebService::GetRequest(
            c.address, WebService::TextAction([&](const std::string& body) { got = body; }));
        EXPECT_FALSE(got.has_value());  // never inside the call
        // The flag form alongside, as a bound for the text form's silent failure.
        WebService::GetRequest(c.address,
                               WebService::ResultAction([&](bool, auto&) { finished = true; }));
        // Both requests of a case write to the same log: together they leave one line when they
        // succeed and three when they fail. The wait needs the count because the flag form may
        // finish before the text form has logged.
        const size_t expectedLines = c.logged.empty() ? 1 : 3;
        ASSERT_TRUE(Pump([&] {
            return finished &&
                   (c.called ? got.has_value() : logs->Texts(LogType::Log).size() >= expectedLines);
        }));
        Frames(3);
        EXPECT_EQ(got.has_value(), c.called);
        if (c.called) {
            EXPECT_EQ(*got, "hello");
        }
        const auto lines = logs->Texts(LogType::Log);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Get request to : " + c.address);
        if (c.logged.empty()) {
            EXPECT_EQ(lines.size(), 1u) << Errors();
        } else {
            ASSERT_EQ(lines.size(), 3u) << Errors();
            EXPECT_EQ(lines[1].rfind(c.logged, 0), 0u) << lines[1];
        }
    }
}

TEST_F(WebServiceTest, FlagFormsReportSuccessAndFailure) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(rig::testing::ClosedPort());
    struct Case {
        std::string name;
        std::function<void(WebService::ResultAction)> send;
        bool success;
        std::string text;
    };
    // The type of the body picks the format: a string goes out as JSON, a list of pairs as a form.
    // In the form values are escaped, so "a b" arrives as a%20b.
    const std::vector<Case> cases = {
        {"get", [&](auto a) { WebService::GetRequest(peer.url("/hello"), a); }, true, "hello"},
        {"get refused", [&](auto a) { WebService::GetRequest(refused + "/hello", a); }, false, ""},
        {"post json",
         [&](auto a) { WebService::PostRequest(peer.url("/echo"), std::string(R"({"k":1})"), a); },
         true, "application/json|{\"k\":1}"},
        {"post form",
         [&](auto a) {
             WebService::PostRequest(
                 peer.url("/echo"),
                 std::vector<std::pair<std::string, std::string>>{{"name", "a b"}, {"id", "7"}}, a);
         },
         true, "application/x-www-form-urlencoded|name=a%20b&id=7"},
        {"post refused",
         [&](auto a) { WebService::PostRequest(refused + "/echo", std::string("{}"), a); }, false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer optional tells whether the callback came, the inner one whether it had a text.
        // A failure must give no text at all, which differs from an empty one.
        std::optional<std::pair<bool, std::optional<std::string>>> got;
        c.send([&](bool ok, const std::optional<std::string>& text) { got.emplace(ok, text); });
        ASSERT_TRUE(Pump([&] { return got.has_value(); }));
        EXPECT_EQ(got->first, c.success);
        EXPECT_EQ(got->second.has_value(), c.success);
        if (c.success) {
            EXPECT_EQ(*got->second, c.text);
        }
    }
}

TEST_F(WebServiceTest, ServerTimeIsMillisecondsAfterTheZeroDatePlusTheOffset) {
    struct Case {
        std::string body;
        int daysOffset;
        std::optional<rig::DateTime> expected;
    };
    // 86,400,000 ms are one day, so 1 January of year 1 becomes the 2nd, and an offset of 1 makes
    // it the 3rd. Likewise 3,600,500 ms give 01:00:00.500. White space around the number is
    // accepted; text after it, a minus sign or an oversized value is not.
    const std::vector<Case> cases = {
        {"86400000", 1, rig::DateTime(1, 1, 3)},
        {"86400000", 0, rig::DateTime(1, 1, 2)},
        {"3600500", 0, rig::DateTime(1, 1, 1, 1, 0, 0, 500)},
        {"86400000\n", 0, rig::DateTime(1, 1, 2)},
        {" \t86400000\r\n", 0, rig::DateTime(1, 1, 2)},
        {"86400000 ms", 0, std::nullopt},
        {" \n", 1, std::nullopt},
        {"not a number", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"-5", 1, std::nullopt},
        {"1e30", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        timestampBody = c.body;
        web->DaysOffset = c.daysOffset;
        // The hit count runs on through all the cases, so each waits for it to rise above its own
        // starting value.
        const int before = Hits("/timestamp");
        std::optional<rig::DateTime> got;
        WebService::GetServerTime([&](rig::DateTime t) { got = t; });
        ASSERT_TRUE(Pump([&] { return Hits("/timestamp") > before; }));
        // Where no time is expected this waits 0.2 for a wrong call; otherwise it allows up to 10
        // for the right one.
        Pump([&] { return got.has_value(); }, c.expected ? 10.0 : 0.2);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->Ticks(), c.expected->Ticks());
        }
    }
}

TEST_F(WebServiceTest, IPDataIsAskedOnceAndAnUnreadableAnswerIsNotKept) {
    int calls = 0;
    int asked = 0;
    // The last two are valid JSON of the wrong shape: an array, and an object whose country is not
    // a string.
    for (const char* unreadable :
         {"<html>not json</html>", "[1, 2]", R"({"country": {"name": "x"}})"}) {
        SCOPED_TRACE(unreadable);
        ipBody = unreadable;
        WebService::GetIPData([&](const WebService::IPData&) { ++calls; });
        ++asked;
        // The count grows with each round, which shows that the unreadable answer before it was
        // not cached.
        ASSERT_TRUE(Pump([&] { return Hits("/json") == asked; }));
        Pump([] { return false; }, 0.2);
        EXPECT_EQ(calls, 0);
    }

    ipBody = R"({"country":"Norway","city":"Bergen"})";
    std::string country;
    WebService::GetIPData([&](const WebService::IPData& d) { country = d.country; });
    ASSERT_TRUE(Pump([&] { return !country.empty(); }));
    EXPECT_EQ(country, "Norway");
    EXPECT_EQ(Hits("/json"), asked + 1);

    // From the cache, inside the call.
    country.clear();
    WebService::GetIPData([&](const WebService::IPData& d) { country = d.country; });
    // Checked with no frame in between, so the callback must have run before GetIPData returned.
    EXPECT_EQ(country, "Norway");
    // Called with no callback at all, which must be accepted and still send nothing.
    WebService::GetIPData();
    Pump([] { return false; }, 0.2);
    EXPECT_EQ(Hits("/json"), asked + 1);
}

TEST_F(WebServiceTest, WithoutAServiceRequestsFailClearly) {
    rig::Object::DestroyImmediate(web->gameObject());
    ASSERT_EQ(WebService::instance(), nullptr);
    std::optional<bool> ok;
    WebService::GetRequest(peer.url("/hello"),
                           WebService::ResultAction([&](bool s, auto&) { ok = s; }));
    // The refusal comes inside the call: without a service nothing is pumped here, and one error
    // line is logged.
    EXPECT_EQ(ok, std::optional<bool>(false));
    EXPECT_EQ(logs->Count(LogType::Error), 1);
}

TEST_F(WebServiceTest, ARequestOfADestroyedServiceCallsNothing) {
    bool called = false;
    WebService::GetRequest(peer.url("/stall"),
                           WebService::TextAction([&](const std::string&) { called = true; }));
    // Lets the request get under way, so that the service is destroyed while it is waiting for its
    // answer.
    Frames(2);
    rig::Object::DestroyImmediate(web->gameObject());
    // Released only after the service is gone, so the answer comes back to a request without an
    // owner.
    peer.gate.Release();
    // Waits for the request to finish before called goes out of scope, since the callback refers
    // to it. The three frames after it would let a wrong call show.
    Pump([] { return rig::Http::InFlight() == 0; }, 5.0);
    Frames(3);
    EXPECT_FALSE(called);
}

}  // namespace
