/*
 * Runs the HTTP client against a real cpp-httplib server on loopback and checks what comes back.
 * The fixture registers its routes, starts the server for each test and stops it afterwards. A
 * request goes out through the client, its answer waits on the main-thread queue, and the
 * completion runs when the test pumps or drains that queue. The cases cover size bounds with and
 * without decoding, timeouts, redirects, refused connections, set-up and shutdown order, posted
 * bodies, progress and aborting. Settings changed by a test are overrides, which the fixture
 * clears at its end.
 */
#include "services/Http.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/testing/TestSupport.h"
#include "services/Settings.h"
#include "services/tests/LoopbackPeers.h"

namespace rig {
namespace {

using testing::Pump;

// `text` as one gzip member.
std::string Gzip(const std::string& text) {
    // Zeroing the struct leaves the allocator pointers null, which tells zlib to use its own
    // default allocation.
    z_stream z{};
    // Window bits 15 ask for a 32 KiB window; adding 16 makes zlib write a gzip header and trailer
    // instead of its own zlib wrapper.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY),
              Z_OK);
    // The bound is asked for after the init because it depends on the chosen parameters. With that
    // much room a single deflate call with Z_FINISH can end the stream, so no output loop is
    // needed.
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; cut it to the bytes written, or the body would
    // carry trailing zeros.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The compressed bodies are members, so they are built once per test before SetUp, and the
// handlers can send them by reference to the fixture.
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
        // The handler blocks on the peer's gate, which opens when the peer stops or gives up after
        // five seconds. Client timeouts in these tests are 0.3 s, so they fire well before "late"
        // could be sent.
        peer.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            peer.gate.Wait();
            res.set_content("late", "text/plain");
        });
        peer.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "application/octet-stream");
        });
        // "/size/N": N bytes, announced.
        peer.server().Get(
            R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content(std::string(std::stoul(req.matches[1]), 'y'), "text/plain");
            });
        // Never ends: chunk after chunk until the client goes away.
        peer.server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t, httplib::DataSink& sink) {
                                                 const std::string chunk(64 * 1024, 'z');
                                                 // A failed write returns false, which ends the
                                                 // provider once the client has dropped the
                                                 // connection; otherwise the handler would go on
                                                 // producing chunks.
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Compressed whether asked or not; "/gzip/bomb" unpacks to 20 MiB.
        peer.server().Get(R"(/gzip/(\w+))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              // Kept for the test to look at after the answer. A request without
                              // the header leaves an empty string here.
                              acceptEncoding = req.get_header_value("Accept-Encoding");
                              const std::string& body = req.matches[1] == "bomb" ? bomb : smallGzip;
                              res.set_header("Content-Encoding", "gzip");
                              res.set_content(body, "text/plain");
                          });
        peer.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        peer.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // httplib keeps params in a multimap, so the fields come out sorted by key, while
            // req.body still shows the order in which they were sent.
            std::string fields;
            for (auto& [k, v] : req.params) fields += "[" + k + "=" + v + "]";
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" + fields,
                            "text/plain");
        });
        peer.Start();
    }
    // Overrides are cleared so that a bound or timeout from one test cannot shape the next.
    // Stopping the peer opens the gate before joining, so a handler still held in "/stall"
    // returns, and no handler is running when the fixture's strings are destroyed.
    void TearDown() override {
        Settings::ClearOverrides();
        peer.Stop();
    }

    // Sends and waits (bounded) for the completion on the main-thread queue.
    HttpResponse Run(HttpRequest request) {
        // The completion is called from inside Pump, on this thread, so plain locals captured by
        // reference are enough to carry the answer out.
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
    // 20 << 20 is 20,971,520 zero bytes. Deflate shrinks such a run to roughly a thousandth, some
    // 20 KB, so the packed form passes a 1 MiB bound that the unpacked form exceeds.
    const std::string bomb = Gzip(std::string(20 << 20, '\0'));
    const std::string smallGzip = Gzip("small and compressed");
    std::string acceptEncoding;
};

// Bodies are bounded by the setting or the request's own bound, also after decoding; an
// answer past the bound is a failed request with an empty body.
TEST_F(HttpTest, BodiesAreBounded) {
    // Applies to the cases that leave their own bound empty; a request's bound takes precedence,
    // as the 1001-byte answer allowed by 2000 shows.
    Settings::Set("HttpMaxBodyBytes", "1000");
    struct Case {
        std::string name;
        std::string path;
        std::optional<uint64_t> bound;
        bool decompress;
        bool ok;
        std::string body;  // "" = not compared
        // Zero means the size is not compared; the failing cases are checked for an empty body
        // separately.
        size_t size;
    };
    const std::vector<Case> cases = {
        {"at the bound", "/size/1000", {}, false, true, "", 1000},
        {"one past the bound", "/size/1001", {}, false, false, "", 0},
        {"a request with a larger bound", "/size/1001", 2000, false, true, "", 1001},
        {"endless answer", "/endless", 1 << 20, false, false, "", 0},
        {"compressed, not asked to decode", "/gzip/small", {}, false, true, smallGzip, 0},
        {"compressed bomb, not asked to decode", "/gzip/bomb", 1 << 20, false, true, bomb, 0},
        {"compressed, decoded", "/gzip/small", {}, true, true, "small and compressed", 0},
        {"compressed bomb, decoded past the bound", "/gzip/bomb", 1 << 20, true, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.url = peer.url(c.path);
        r.maxBodyBytes = c.bound;
        r.decompress = c.decompress;
        auto got = Run(r);
        EXPECT_EQ(got.ok(), c.ok) << got.error;
        // Each failing case in the table fails because of its size, so tooLarge must be the exact
        // opposite of ok.
        EXPECT_EQ(got.tooLarge, !c.ok);
        if (!c.body.empty()) {
            // Compared inside EXPECT_TRUE so that a mismatch prints only the size and not
            // kilobytes of binary gzip data.
            EXPECT_TRUE(got.body == c.body) << "a body of " << got.body.size() << " bytes";
        }
        if (c.size) {
            EXPECT_EQ(got.body.size(), c.size);
        }
        if (!c.ok) {
            EXPECT_EQ(got.result, HttpResponse::Result::ProtocolError);
            EXPECT_TRUE(got.body.empty());
            EXPECT_NE(got.error.find("larger than the limit of"), std::string::npos) << got.error;
        }
        // The client should announce encodings only when it is asked to decode. The handler
        // overwrites the string on each gzip request, so it belongs to the case just run.
        if (c.path.starts_with("/gzip")) {
            EXPECT_EQ(acceptEncoding.empty(), !c.decompress) << acceptEncoding;
        }
    }
}

TEST_F(HttpTest, GetOutcomes) {
    testing::SilentPeer silent;
    const int closed = testing::ClosedPort();
    struct Case {
        std::string name;
        std::string url;
        // An empty value leaves the request without a timeout of its own, so the
        // HttpTimeoutSeconds setting decides.
        std::optional<double> timeout;
        HttpResponse::Result result;
        long status;
        std::string body;
        // Fragments such as "imed out" and "onnect" leave off the first letter, so the message
        // matches whether or not it is capitalised.
        std::string errorPart;
    };
    // A 404 is a ProtocolError that still carries its status and body. When no answer arrived at
    // all, the result is ConnectionError with status 0. A followed redirect reports the final 200,
    // not the redirect's own status.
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
        // An empty part needs its own branch: find("") succeeds on every string, so an unexpected
        // error text would go unnoticed.
        if (c.errorPart.empty())
            EXPECT_EQ(got.error, "");
        else
            EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
    }
}

// The request sets no timeout itself. The held handler would answer "late" after five seconds, so
// a ConnectionError shows that the client gave up first.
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
    // Only looks at the queue's length and never drains it, so the completion is known to be
    // waiting when the checks below run. The deadline keeps a lost answer from hanging the test.
    while (MainThread::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(called);
    EXPECT_FALSE(op->isDone());
    MainThread::Drain();
    EXPECT_TRUE(called);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->response().text(), "hello there");
}

// The library's set-up begun ahead is always waited for, whatever comes next: the end of the
// client, a first request made at once, a second set-up begun while the client runs.
TEST_F(HttpTest, ASetUpBegunAheadIsWaitedFor) {
    // Starts from a client that is shut down, whatever ran before. The set-up begun next is then
    // ended by Shutdown with no request in between.
    Http::Shutdown();
    Http::BeginSetUp();
    Http::Shutdown();
    Http::BeginSetUp();
    Http::BeginSetUp();
    // Two set-ups have been begun and none finished explicitly, so this request has to wait for
    // them itself.
    HttpRequest r;
    r.url = peer.url("/hello");
    EXPECT_EQ(Run(r).text(), "hello there");
    Http::BeginSetUp();
    Http::FinishSetUp();
    EXPECT_EQ(Run(r).text(), "hello there");
    Http::Shutdown();
    Http::BeginSetUp();
    Http::FinishSetUp();
    // A second finish has nothing left to wait for and must leave the client usable.
    Http::FinishSetUp();
    EXPECT_EQ(Run(r).text(), "hello there");
}

TEST_F(HttpTest, PostBodies) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<HttpOperation>(Http::Completion)> send;
        std::string expected;
    };
    // "/echo" answers type|body|fields. JSON is not parsed into fields, so its last part is empty.
    // In the form case the body keeps the order b, a, and "x y&z" travels as "x%20y%26z", with %20
    // for the space rather than a plus sign.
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
        // Asserted, because without a completion `got` would be a default response and the checks
        // below would mean nothing.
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
    // The handler sends its body in one piece with a Content-Length, which is where the expected
    // size comes from; progress is then 300000 / 300000 = 1.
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
    // Called straight after Send, so the transfer may hardly have begun. The completion must still
    // arrive, with Aborted rather than an answer or a timeout.
    op->Abort();
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(got.result, HttpResponse::Result::Aborted);
}

TEST(HttpEscape, Texts) {
    // Letters, digits and "-_.~" pass through. Everything else is escaped byte by byte in
    // upper-case hex, so the two UTF-8 bytes of "П" become %D0%9F. A percent sign is escaped too,
    // so escaping twice changes the text again.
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
