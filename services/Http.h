#pragma once
// The HTTP client: libcurl driven by one network thread, so any number of requests run
// side by side without blocking the frame loop. Every completion is posted to the main
// thread (MainThread::Post) and runs during the next frame.
//
//   rig::Http::Get("http://127.0.0.1:8480/json", [](const rig::HttpResponse& r) {
//       if (r.ok()) Use(r.body);
//   });

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rig {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;  // sent as is for a POST
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds for the whole exchange. Unset: the "HttpTimeoutSeconds" setting (30 by
    // default), so a stalled server ends as a failure; 0: no limit.
    std::optional<double> timeoutSeconds;
    // The most bytes the answer's body may hold. Unset: the "HttpMaxBodyBytes" setting
    // (16 MiB by default). A larger answer fails (ProtocolError, the body dropped) as soon as
    // it passes the bound, so an endless answer cannot exhaust memory.
    std::optional<uint64_t> maxBodyBytes;
    // Offers compressed answers (gzip, deflate) and decodes them; the bound applies to the
    // decoded bytes. Off: no encoding is offered and the body is kept exactly as it came.
    bool decompress = false;
};

struct HttpResponse {
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, Aborted };
    Result result = Result::InProgress;
    long status = 0;    // the HTTP status code; 0 when no answer arrived
    std::string error;  // the client's error text; empty on success
    std::string body;   // the answer's bytes (also when the status is an error)
    // True when the answer passed the request's size bound (its body is then empty).
    bool tooLarge = false;

    bool ok() const { return result == Result::Success; }
    const std::string& text() const { return body; }
    std::vector<uint8_t> bytes() const { return {body.begin(), body.end()}; }
};

// One request in flight. Progress figures are updated by the network thread; the
// response and isDone() change on the main thread, just before the completion runs.
class HttpOperation {
public:
    bool isDone() const { return done_; }
    const HttpResponse& response() const { return response_; }
    uint64_t downloadedBytes() const { return downloaded_.load(); }
    // The size the server announced, 0 when unknown.
    uint64_t expectedBytes() const { return expected_.load(); }
    // 0..1; 0 while the size is unknown, 1 once done.
    float downloadProgress() const;
    // Stops the transfer; the completion then reports Aborted.
    void Abort() { abort_ = true; }

private:
    friend class Http;
    friend struct HttpEngine;
    bool done_ = false;
    HttpResponse response_;
    std::atomic<uint64_t> downloaded_{0};
    std::atomic<uint64_t> expected_{0};
    std::atomic<bool> abort_{false};
};

class Http {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    static std::shared_ptr<HttpOperation> Send(HttpRequest request, Completion onDone);
    static std::shared_ptr<HttpOperation> Get(std::string url, Completion onDone);
    // A POST of `json` as UTF-8 with the content type "application/json".
    static std::shared_ptr<HttpOperation> PostJson(std::string url, std::string json,
                                                   Completion onDone);
    // A POST of a form ("application/x-www-form-urlencoded"), fields in the given order.
    static std::shared_ptr<HttpOperation> PostForm(
        std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
        Completion onDone);

    // Percent-escapes everything but letters, digits and "-_.~" (UTF-8 bytes one by one),
    // so the text can stand in a query or a path segment.
    static std::string Escape(std::string_view text);

    // Begins the library's process set-up (its TLS back end's, mostly: configuration files,
    // providers) on a thread of its own, so that the first request does not pay for it on the
    // thread that makes it. Optional: without it the first request does the set-up itself.
    // The first request, Shutdown and FinishSetUp wait for it; nothing else of the library
    // runs meanwhile. Does nothing while the client runs.
    static void BeginSetUp();
    // Waits for the set-up BeginSetUp began, if any; before the process ends, or before
    // anything that changes the environment the set-up reads.
    static void FinishSetUp();

    // Aborts every request; their completions are not called. The client starts again
    // on the next request. Called at exit.
    static void Shutdown();
    static int InFlight();
};

}  // namespace rig
