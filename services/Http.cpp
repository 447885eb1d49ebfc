/*
 * Runs HTTP requests through one libcurl multi handle on a worker thread. Send wraps a request in
 * a Transfer and Start queues it, starting the worker if none runs. Run moves queued transfers
 * into the active map and drives them; Finish turns each result into a response, and Complete
 * posts it to the main thread. The mutex guards the queue, the active map and the stop flag, while
 * progress and abort requests cross threads as atomics. Shutdown ends the worker and drops what is
 * left; a later request starts a new one.
 */
#include "services/Http.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/MainThread.h"
#include "services/Settings.h"

namespace rig {
namespace {

constexpr long long kDefaultMaxBodyBytes = 16LL << 20;

}  // namespace

float HttpOperation::downloadProgress() const {
    if (done_) return 1.0f;
    const uint64_t total = expected_.load();
    if (total == 0) return 0.0f;
    // 50 of 200 bytes gives 0.25. The cap keeps the result at 1 if more arrives than was
    // announced.
    const double f = static_cast<double>(downloaded_.load()) / static_cast<double>(total);
    return static_cast<float>(f > 1.0 ? 1.0 : f);
}

struct HttpEngine {
    // One request with all that libcurl needs while it runs. libcurl keeps raw pointers to this
    // object, its error buffer and the request body, so it lives behind a unique_ptr: moving the
    // owner from queue to map leaves the address unchanged.
    struct Transfer {
        std::shared_ptr<HttpOperation> op;
        Http::Completion onDone;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        uint64_t limit = 0;      // the most body bytes kept
        bool overLimit = false;  // the answer passed `limit`; the transfer was stopped
        std::string statusLine;
        char errbuf[CURL_ERROR_SIZE] = {};
    };

    std::mutex m;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread worker;
    std::thread setUp;  // the library's process set-up, begun ahead of the first transfer
    CURLM* multi = nullptr;
    bool stop = false;
    // Atomic because InFlight reads it without the mutex.
    std::atomic<int> inFlight{0};

    // The library's set-up (its TLS back end's, mostly) is done on a thread of its own when
    // it was begun ahead (BeginSetUp), else by the first transfer list made. It is always
    // over before any handle of the library exists and before the engine goes away.
    HttpEngine() = default;
    ~HttpEngine() { Shutdown(); }

    void BeginSetUp() {
        std::lock_guard lock(m);
        // A joinable set-up thread has been begun and not yet waited for; a joinable worker means
        // the client already runs.
        if (setUp.joinable() || worker.joinable()) return;
        setUp = std::thread([] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    // Called with `m` held; the set-up thread never takes it.
    void FinishSetUpLocked() {
        // After the join the thread is no longer joinable, so further calls return at once.
        if (setUp.joinable()) setUp.join();
    }

    void FinishSetUp() {
        std::lock_guard lock(m);
        FinishSetUpLocked();
    }

    static HttpEngine& Instance() {
        static HttpEngine engine;
        return engine;
    }

    void Start(std::unique_ptr<Transfer> t) {
        std::lock_guard lock(m);
        ++inFlight;
        incoming.push_back(std::move(t));
        if (!worker.joinable()) {
            // A Shutdown before this leaves the flag set, and the new worker would return at once.
            stop = false;
            FinishSetUpLocked();
            multi = curl_multi_init();
            worker = std::thread([this] {
                curl_global_init(CURL_GLOBAL_DEFAULT);
                Run();
            });
        } else {
            // Cuts short the worker's wait in curl_multi_poll, so the new request need not sit out
            // the rest of it.
            curl_multi_wakeup(multi);
        }
    }

    void Shutdown() {
        {
            std::lock_guard lock(m);
            FinishSetUpLocked();
            if (!worker.joinable()) return;
            stop = true;
            curl_multi_wakeup(multi);
        }
        // Joined without the mutex, because the worker takes it in its loop and could otherwise
        // never reach the stop check.
        worker.join();
        std::lock_guard lock(m);
        // The worker is gone, so nothing else drives these handles. Their completions are dropped
        // uncalled, and the multi handle goes last.
        for (auto& [easy, t] : active) Release(*t);
        active.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
        multi = nullptr;
        inFlight = 0;
    }

    static size_t OnBody(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t len = size * n;
        // Returning fewer bytes than given stops the transfer with a write error.
        if (len > t->limit - t->body.size()) {
            t->overLimit = true;
            return 0;
        }
        // An exception must not pass through libcurl's C code, so running out of memory is
        // reported like an answer that is too large.
        try {
            t->body.append(data, len);
        } catch (const std::bad_alloc&) {
            t->overLimit = true;
            return 0;
        }
        return len;
    }

    static size_t OnHeader(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::string_view line(data, size * n);
        // libcurl also passes the headers of redirect answers, so each new status line replaces
        // the last and the final answer's remains.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            t->statusLine = std::string(line);
        }
        return size * n;
    }

    // Runs on the worker. A result other than 0 makes libcurl stop the transfer, which is how
    // Abort takes effect; Finish then finds the flag set and reports Aborted.
    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                          curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        t->op->downloaded_ = static_cast<uint64_t>(dlnow < 0 ? 0 : dlnow);
        t->op->expected_ = static_cast<uint64_t>(dltotal < 0 ? 0 : dltotal);
        return t->op->abort_ ? 1 : 0;
    }

    // Turns a request into an easy handle, on the worker with the mutex held. Returns false only
    // when libcurl gives no handle, and Run then completes the request as a connection error.
    bool Prepare(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        // Keeps libcurl from using signals, which do not suit a program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
        // Only web addresses: an address from outside cannot reach files or other schemes.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // Progress calls are off by default in libcurl; without this line OnProgress would not run
        // and Abort would have no effect.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        // A request's own limit of 0 is kept as 0, and OnBody then refuses the first body byte.
        t.limit = t.request.maxBodyBytes.value_or(DefaultBodyLimit());
        // An announced size past the bound fails before any byte of the body arrives. With
        // decoding the announced size is the encoded one, so only the decoded count is checked.
        if (t.request.decompress)
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        else if (t.limit <= static_cast<uint64_t>(INT64_MAX))
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limit));
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

        const double timeout =
            t.request.timeoutSeconds.value_or(Settings::GetDouble("HttpTimeoutSeconds", 30.0));
        // 2.5 seconds becomes 2500 ms. At 0 or below the option stays unset, which in libcurl
        // means no limit.
        if (timeout > 0)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0));

        if (t.request.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size is given because the body may hold zero bytes. libcurl does not copy the
            // body, so it must stay unchanged until the handle is released.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
        } else if (t.request.method != "GET") {
            // Changes only the method's name; the request's body is not sent on this branch.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.method.c_str());
        }
        // curl_slist_append copies the text, so the temporary string may go. The list itself must
        // last as long as the transfer and is freed in Release.
        for (auto& [name, value] : t.request.headers)
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    static uint64_t DefaultBodyLimit() {
        const long long v = Settings::GetInt("HttpMaxBodyBytes", kDefaultMaxBodyBytes);
        // A setting of 0 or below falls back to the default of 16777216 bytes instead of lifting
        // the bound.
        return v > 0 ? static_cast<uint64_t>(v) : kDefaultMaxBodyBytes;
    }

    static void Release(Transfer& t) {
        // The easy handle goes first, as it still refers to the header list. Clearing both
        // pointers makes a second call harmless.
        if (t.easy) curl_easy_cleanup(t.easy);
        if (t.headers) curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    void Complete(std::unique_ptr<Transfer> t, HttpResponse r) {
        Release(*t);
        --inFlight;
        auto op = t->op;
        auto done = std::move(t->onDone);
        // The response and done flag are written only here, on the main thread, so they need no
        // lock. The task shares ownership of the operation, which lives on even if the caller
        // dropped it. The in-flight count has already fallen by the time the completion runs.
        MainThread::Post([op, done = std::move(done), r = std::move(r)]() mutable {
            op->response_ = std::move(r);
            op->done_ = true;
            if (done) done(op->response_);
        });
    }

    // Called on the worker with the mutex held. The transfer leaves the map and its handle leaves
    // the multi handle before Complete releases it.
    void Finish(CURL* easy, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) return;
        auto t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);

        HttpResponse r;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t->body);
        // Tested before the code, because a transfer stopped by OnBody ends as a plain write error
        // and would otherwise pass for a connection failure.
        if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED) {
            r.result = HttpResponse::Result::ProtocolError;
            r.tooLarge = true;
            r.body.clear();
            r.error = fmt::format("The answer from {} is larger than the limit of {} bytes",
                                  t->request.url, t->limit);
        } else if (code == CURLE_OK) {
            // The exchange itself worked, so a 404 keeps its body and takes the server's status
            // line as the error text. Anything below 400 counts as success.
            if (r.status >= 400) {
                r.result = HttpResponse::Result::ProtocolError;
                r.error =
                    t->statusLine.empty() ? fmt::format("HTTP/1.1 {}", r.status) : t->statusLine;
            } else {
                r.result = HttpResponse::Result::Success;
            }
        } else if (t->op->abort_) {
            r.result = HttpResponse::Result::Aborted;
            r.error = "Request aborted";
        } else {
            r.result = HttpResponse::Result::ConnectionError;
            // libcurl may leave the buffer empty; the general text for the code then stands in.
            r.error = t->errbuf[0] ? std::string(t->errbuf) : curl_easy_strerror(code);
        }
        Complete(std::move(t), std::move(r));
    }

    void Run() {
        while (true) {
            {
                std::lock_guard lock(m);
                // Read under the mutex on each round. Transfers still active stay in the map for
                // Shutdown to release.
                if (stop) return;
                while (!incoming.empty()) {
                    auto t = std::move(incoming.front());
                    incoming.pop_front();
                    if (!Prepare(*t)) {
                        HttpResponse r;
                        r.result = HttpResponse::Result::ConnectionError;
                        r.error = "The request could not be created";
                        Complete(std::move(t), std::move(r));
                        continue;
                    }
                    CURL* easy = t->easy;
                    active[easy] = std::move(t);
                    curl_multi_add_handle(multi, easy);
                }
            }
            int running = 0;
            // Runs without the mutex, so Start can queue a request while the callbacks are at
            // work.
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    std::lock_guard lock(m);
                    // Both values are read from the message before the call, since removing the
                    // handle inside Finish makes the message invalid.
                    Finish(msg->easy_handle, msg->data.result);
                }
            }
            // Waits for traffic or a wake-up, but at most 200 ms, so the loop comes round even
            // when the network is silent.
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
        }
    }
};

std::shared_ptr<HttpOperation> Http::Send(HttpRequest request, Completion onDone) {
    auto t = std::make_unique<HttpEngine::Transfer>();
    t->op = std::make_shared<HttpOperation>();
    t->onDone = std::move(onDone);
    t->request = std::move(request);
    // Copied first, because the transfer is moved away in the next step.
    auto op = t->op;
    HttpEngine::Instance().Start(std::move(t));
    return op;
}

std::shared_ptr<HttpOperation> Http::Get(std::string url, Completion onDone) {
    HttpRequest r;
    r.url = std::move(url);
    return Send(std::move(r), std::move(onDone));
}

std::shared_ptr<HttpOperation> Http::PostJson(std::string url, std::string json,
                                              Completion onDone) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(json);
    r.headers.emplace_back("Content-Type", "application/json");
    return Send(std::move(r), std::move(onDone));
}

std::shared_ptr<HttpOperation> Http::PostForm(
    std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
    Completion onDone) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    for (auto& [name, value] : fields) {
        if (!r.body.empty()) r.body += '&';
        // Names and values are escaped apart, so their own signs cannot split a field: a = "x y"
        // and b = "1&2" give a=x%20y&b=1%262.
        r.body += Escape(name) + "=" + Escape(value);
    }
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return Send(std::move(r), std::move(onDone));
}

std::string Http::Escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so that bytes above 127 give a table index from 0 to 15. The two bytes C3 A9 of an
    // accented e become %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void Http::BeginSetUp() {
    HttpEngine::Instance().BeginSetUp();
}

void Http::FinishSetUp() {
    HttpEngine::Instance().FinishSetUp();
}

void Http::Shutdown() {
    HttpEngine::Instance().Shutdown();
}

int Http::InFlight() {
    return HttpEngine::Instance().inFlight.load();
}

}  // namespace rig
