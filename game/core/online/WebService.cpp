/*
 * Runs the game's web requests and bundle loads as coroutines on the registered WebService
 * component. The static entry points look up that component, build a request and start a routine
 * that waits for the answer and passes it to the caller's handlers. Server time and IP lookup are
 * built on the plain GET. Bundles, downloaded or read from a local file, go through a shared
 * unpacking step, and their failures reach the caller as short text codes.
 */
#include "game/core/online/WebService.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "game/core/json/JSON.h"
#include "services/Settings.h"

namespace {

// Stops the transfer when the routine ends before its answer (its owner went away).
struct AbortUnlessDone {
    std::shared_ptr<rig::HttpOperation> op;
    // Runs when the coroutine frame is destroyed, also while it is suspended. After a normal
    // finish the operation is done and nothing is aborted.
    ~AbortUnlessDone() {
        if (op && !op->isDone()) op->Abort();
    }
};

}  // namespace

// Coroutines need a live component to run on. Null means there is none; the error is logged here,
// so callers only have to end their own request.
WebService* WebService::Running(const char* operation) {
    WebService* service = instance();
    if (!service)
        rig::Debug::LogError(std::string("[WebService] No web service is running for ") +
                             operation);
    return service;
}

// Shortens an address for the log: "host/api/time" gives "time", a text without a slash comes back
// whole, and one that ends in a slash gives an empty text.
std::string WebService::LastSegment(const std::string& address) {
    const auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

// Sends the request and calls report once with the response, successful or not; telling the two
// apart is left to report. If the routine is ended before the answer, report is not called.
rig::Routine WebService::Request(rig::HttpRequest request,
                                 std::function<void(const rig::HttpResponse&)> report) {
    AbortUnlessDone guard{rig::Http::Send(std::move(request), {})};
    auto op = guard.op;
    rig::WaitUntil answered{[op] { return op->isDone(); }};
    co_await answered;
    report(op->response());
}

// The action hears of success only: a failed request is logged, and a missing service ends the
// call without it.
void WebService::GetRequest(const std::string& address, TextAction action) {
    WebService* service = Running("a GET request");
    if (!service) return;
    rig::HttpRequest request;
    request.url = address;
    service->StartCoroutine(Request(request, [address, action](const rig::HttpResponse& r) {
        if (r.ok()) {
            if (action) action(r.text());
        } else {
            rig::Debug::Log(LastSegment(address) + ": Error: " + r.error);
        }
    }));
}

// Differs from the overload above in that a failed response goes to onFailure and is not logged
// here. When no service is running, neither handler is called, as there is no response to pass.
void WebService::GetRequest(const std::string& address, TextAction action,
                            std::function<void(const rig::HttpResponse&)> onFailure) {
    WebService* service = Running("a GET request");
    if (!service) return;
    rig::HttpRequest request;
    request.url = address;
    service->StartCoroutine(Request(request, [action, onFailure](const rig::HttpResponse& r) {
        if (r.ok()) {
            if (action) action(r.text());
        } else if (onFailure) {
            onFailure(r);
        }
    }));
}

// The action hears of failure as well: false with no text, given at once inside this call when no
// service is running.
void WebService::GetRequest(const std::string& address, ResultAction action) {
    rig::Debug::Log("Get request to : " + address);
    WebService* service = Running("a GET request");
    if (!service) {
        if (action) action(false, std::nullopt);
        return;
    }
    rig::HttpRequest request;
    request.url = address;
    service->StartCoroutine(Request(request, [address, action](const rig::HttpResponse& r) {
        if (r.ok()) {
            if (action) action(true, r.text());
            return;
        }
        rig::Debug::Log(LastSegment(address) + ": Error: " + r.error);
        if (action) action(false, std::nullopt);
    }));
}

// Shared end of both PostRequest overloads, which fill in the address, body and content type. The
// method is set here, whatever the request held before.
void WebService::Post(rig::HttpRequest request, ResultAction action) {
    WebService* service = Running("a POST request");
    if (!service) {
        if (action) action(false, std::nullopt);
        return;
    }
    request.method = "POST";
    service->StartCoroutine(Request(std::move(request), [action](const rig::HttpResponse& r) {
        if (!action) return;
        if (r.ok())
            action(true, r.text());
        else
            action(false, std::nullopt);
    }));
}

void WebService::PostRequest(const std::string& address, const std::string& body,
                             ResultAction action) {
    rig::HttpRequest request;
    request.url = address;
    request.body = body;
    request.headers.emplace_back("Content-Type", "application/json");
    Post(std::move(request), std::move(action));
}

void WebService::PostRequest(const std::string& address,
                             const std::vector<std::pair<std::string, std::string>>& fields,
                             ResultAction action) {
    rig::HttpRequest request;
    request.url = address;
    for (auto& [name, value] : fields) {
        // The separator goes before every pair but the first: a=1, then a=1&b=2. Testing the body
        // is enough, since even a pair of empty texts adds "=". Names and values are escaped, so
        // an & or = inside them cannot be taken for a separator.
        if (!request.body.empty()) request.body += '&';
        request.body += rig::Http::Escape(name) + "=" + rig::Http::Escape(value);
    }
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    Post(std::move(request), std::move(action));
}

std::string WebService::ServerTimeAddress() {
    return rig::Settings::Get("ServerTimeHost") + "/timestamp";
}

std::string WebService::IPLookupAddress() {
    return rig::Settings::Get("IPLookupHost") + "/json";
}

// Reads the body as milliseconds counted from a default DateTime and moves the result on by
// daysOffset days: "86400000" with an offset of 1 gives the default plus two days. On failure
// error is filled in and result keeps its old value.
bool WebService::ReadServerTime(const std::string& body, int daysOffset, rig::DateTime& result,
                                std::string& error) {
    // White space around the number is allowed ("86400000\n"), nothing else.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const char* first = body.c_str();
    const char* last = first + body.size();
    while (first != last && space(*first)) ++first;
    while (last != first && space(last[-1])) --last;
    const std::string number(first, last);
    char* end = nullptr;
    const double ms = number.empty() ? NAN : std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot use, so for "12abc" end points behind the 2
    // and the text is refused. It also accepts "nan" and "inf" and turns overflow into infinity,
    // which is why the value must be finite as well.
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(ms) || ms < 0) {
        error = "The server time is not a number of milliseconds: \"" + body + "\"";
        return false;
    }
    // A finite number can still lie beyond the dates DateTime can hold; its out_of_range becomes
    // an ordinary failure here.
    try {
        result = rig::DateTime().AddMilliseconds(ms).AddDays(daysOffset);
        return true;
    } catch (const std::out_of_range&) {
        error = "The server time is out of range: \"" + body + "\"";
        return false;
    }
}

void WebService::GetServerTime(std::function<void(rig::DateTime)> action) {
    GetRequest(ServerTimeAddress(), TextAction([action](const std::string& body) {
                   WebService* service = instance();
                   // The offset is read when the answer arrives, not when it was asked for. Should
                   // the component be gone by then, one day is used.
                   const int offset = service ? service->DaysOffset : 1;
                   rig::DateTime time;
                   std::string error;
                   // An unreadable time is logged and the action is not called, so a caller must
                   // not count on hearing back.
                   if (!ReadServerTime(body, offset, time, error)) {
                       rig::Debug::LogError(error);
                       return;
                   }
                   if (action) action(time);
               }));
}

void WebService::GetIPData(std::function<void(const IPData&)> action) {
    // Once an answer has been kept, the action runs inside this call and no request is sent. Calls
    // made before the first answer arrives each send a request of their own.
    if (CachedIPData) {
        if (action) action(*CachedIPData);
        return;
    }
    GetRequest(IPLookupAddress(), TextAction([action](const std::string& body) {
                   // A half-read answer is not kept: the next call asks again.
                   std::optional<IPData> data = JSON::TryFrom<IPData>(body);
                   if (!data) return;
                   CachedIPData = *data;
                   if (action) action(*data);
               }));
}

// ---- bundles and local files

namespace {

void Report(const WebService::CodeAction& onError, const char* code) {
    if (onError) onError(code);
}

// Logs the exception being handled (call only inside a catch block), then reports `code`.
void ReportCaught(const WebService::CodeAction& onError, const char* code) {
    std::string what;
    try {
        // Rethrows the exception the caller is handling to learn its type and text; with none in
        // flight this would end the process.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    rig::Debug::LogError(fmt::format("[WebService] {}: a handler threw: {}", code, what));
    Report(onError, code);
}

// Puts the fraction into the text as a whole percentage, cut and not rounded: 0.375 gives 37, and
// 100 appears only once the fraction reaches 1. The text arrives as a parameter, so fmt must check
// it at run time, and a malformed one throws.
std::string Percent(const char* text, float fraction) {
    return fmt::format(fmt::runtime(text), static_cast<int>(fraction * 100.0f));
}

// Unpacks bundle bytes a piece per frame, telling the progress, then settles for a
// moment. `out` holds the bundle, or stays empty after a reported failure. The caller
// keeps `bytes` and `out` alive while it waits on this routine; the texts are literals.
rig::Routine UnpackBundle(const std::vector<uint8_t>& bytes, const char* statusText,
                          const char* createError, const char* processError, float settle,
                          WebService::ProgressAction onProgress, WebService::CodeAction onStatus,
                          WebService::CodeAction onError, std::shared_ptr<rig::AssetBundle>& out) {
    auto unpack = rig::AssetBundle::LoadFromMemoryAsync(bytes);
    if (!unpack) {
        Report(onError, createError);
        co_return;
    }
    while (true) {
        // Stepping comes before reporting and the done test after it, so the handlers also see the
        // progress of the last step. A bundle finished in one step is reported without waiting for
        // another frame.
        unpack->Step();
        try {
            if (onStatus) onStatus(Percent(statusText, unpack->progress()));
            if (onProgress) onProgress(unpack->progress());
        } catch (...) {
            ReportCaught(onError, processError);
            co_return;
        }
        if (unpack->isDone()) break;
        co_await rig::NextFrame{};
    }
    auto bundle = unpack->assetBundle();
    if (!bundle) {
        Report(onError, processError);
        co_return;
    }
    co_await rig::Wait{settle};
    // Set only after the settling wait, as the last act, so a filled out tells the caller that
    // every step succeeded.
    out = std::move(bundle);
}

}  // namespace

// Counts in decimal megabytes: 1,500,000 of 4,000,000 bytes reads "1.50MB / 4.00MB", and with an
// expected size of 0 it reads "1.50MB / 1.50MB".
std::string WebService::DownloadStatus(uint64_t downloaded, uint64_t expected) {
    // While the size is unknown the total shows what has arrived so far.
    const double mb = static_cast<double>(downloaded) / 1'000'000.0;
    const double total = expected > 0 ? static_cast<double>(expected) / 1'000'000.0 : mb;
    return fmt::format("Loading game data from server: {:.2f}MB / {:.2f}MB", mb, total);
}

// A missing service is reported with the same code as an empty address, so the code alone does not
// tell them apart.
void WebService::AssetBundleRequest(const std::string& address, ProgressAction onProgress,
                                    BundleAction onResponse, BytesAction onResponseData,
                                    CodeAction onError, CodeAction onStatus) {
    WebService* service = Running("a bundle request");
    if (!service) {
        Report(onError, "assetbundle_request_create_error");
        return;
    }
    service->StartCoroutine(AssetBundleProcess(address, std::move(onProgress),
                                               std::move(onResponse), std::move(onResponseData),
                                               std::move(onError), std::move(onStatus)));
}

// Downloads the bundle, unpacks it and hands it over. Each failure reports its own stage's code
// and ends the routine, so the response handlers run only after both stages succeeded.
rig::Routine WebService::AssetBundleProcess(std::string address, ProgressAction onProgress,
                                            BundleAction onResponse, BytesAction onResponseData,
                                            CodeAction onError, CodeAction onStatus) {
    if (address.empty()) {
        Report(onError, "assetbundle_request_create_error");
        co_return;
    }
    // The size bound defaults to 512 << 20, which is 536,870,912 bytes. Raising the setting to at
    // least 1 keeps a negative value from wrapping to a huge unsigned one.
    rig::HttpRequest request;
    request.url = address;
    request.timeoutSeconds = 60.0;
    // Bundles are far larger than any other answer; they get their own bound.
    request.maxBodyBytes = static_cast<uint64_t>(
        std::max(1LL, rig::Settings::GetInt("HttpMaxBundleBytes", 512LL << 20)));
    AbortUnlessDone guard{rig::Http::Send(std::move(request), {})};
    auto op = guard.op;
    // Polls once a frame, where Request simply waits, because the status and progress have to be
    // told along the way. If a handler throws, the routine ends and the guard aborts the transfer.
    while (!op->isDone()) {
        try {
            if (onStatus) onStatus(DownloadStatus(op->downloadedBytes(), op->expectedBytes()));
            if (onProgress) onProgress(op->downloadProgress());
        } catch (...) {
            ReportCaught(onError, "assetbundle_request_process_error");
            co_return;
        }
        co_await rig::NextFrame{};
    }
    if (!op->response().ok()) {
        Report(onError, "assetbundle_request_process_not_success");
        co_return;
    }
    co_await rig::Wait{0.2f};

    // Held in this frame because the unpacking borrows it and onResponseData gets it afterwards.
    std::vector<uint8_t> bytes = op->response().bytes();
    std::shared_ptr<rig::AssetBundle> bundle;
    rig::Routine unpack = UnpackBundle(
        bytes, "Unpacking game data from server: {0}%", "assetbundle_load_create_error",
        "assetbundle_load_process_error", 0.2f, onProgress, onStatus, onError, bundle);
    co_await unpack;
    // The unpacking has already reported why there is no bundle; a second code here would be a
    // duplicate.
    if (!bundle) co_return;
    try {
        // The bundle goes out before its raw bytes. If onResponse throws, onResponseData is not
        // called.
        if (onResponse) onResponse(bundle);
        if (onResponseData) onResponseData(bytes);
    } catch (...) {
        ReportCaught(onError, "assetbundle_request_complete_error");
    }
}

// Reads a file a piece per frame and passes the whole content to onResponse. An empty file skips
// the loop: onResponse gets no bytes, and no status or progress is told before it.
rig::Routine WebService::LoadFileAsync(std::string path, ProgressAction onProgress,
                                       BytesAction onResponse, CodeAction onError,
                                       CodeAction onStatus) {
    std::error_code ec;
    // The error_code overload reports an unreadable size through ec and does not throw.
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Report(onError, "load_file_path_not_found");
        co_return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Report(onError, "load_file_process_error");
        co_return;
    }
    // Limits the reading to 1,048,576 bytes a frame. A file of 2,500,000 bytes takes three frames,
    // the last one reading 402,848, and the status shows 41%, 83% and 100%.
    constexpr size_t kChunk = 1 << 20;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size));
    while (bytes.size() < size) {
        co_await rig::EndOfFrame{};
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, size - bytes.size()));
        const size_t had = bytes.size();
        bytes.resize(had + want);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(want));
        // A read may deliver less than asked; shrinking to gcount drops the zero bytes that resize
        // had added for the rest.
        bytes.resize(had + static_cast<size_t>(in.gcount()));
        // A read that adds nothing means the file ended before the size measured at the start.
        // Without this test the loop would never reach that size and would run on forever.
        if (in.bad() || bytes.size() == had) {
            Report(onError, "load_file_process_error");
            co_return;
        }
        const float fraction = static_cast<float>(static_cast<double>(bytes.size()) / size);
        try {
            if (onStatus) onStatus(Percent("Loading game data from device: {0}%", fraction));
            if (onProgress) onProgress(fraction);
        } catch (...) {
            ReportCaught(onError, "load_file_process_error");
            co_return;
        }
    }
    if (onResponse) onResponse(bytes);
}

// Starts the routine for a bundle on the device. The code given for a missing service is also the
// one for an unpacking that could not be started.
void WebService::LocalAssetBundleRequest(const std::string& path, ProgressAction onProgress,
                                         BundleAction onResponse, CodeAction onError,
                                         CodeAction onStatus) {
    WebService* service = Running("a bundle request");
    if (!service) {
        Report(onError, "local_assetbundle_request_create_error");
        return;
    }
    service->StartCoroutine(LocalAssetBundleProcess(path, std::move(onProgress),
                                                    std::move(onResponse), std::move(onError),
                                                    std::move(onStatus)));
}

rig::Routine WebService::LocalAssetBundleProcess(std::string path, ProgressAction onProgress,
                                                 BundleAction onResponse, CodeAction onError,
                                                 CodeAction onStatus) {
    // The handlers given to the file step leave its outcome in these two. The separate flag is
    // needed because an empty kept could also come from an empty file that was read without error.
    auto kept = std::make_shared<std::vector<uint8_t>>();
    auto failed = std::make_shared<bool>(false);
    rig::Routine load = LoadFileAsync(
        path, onProgress, [kept](const std::vector<uint8_t>& bytes) { *kept = bytes; },
        [failed, onError](const std::string& code) {
            *failed = true;
            // Codes of the file step, such as "load_file_path_not_found", reach the caller
            // unchanged.
            if (onError) onError(code);
        },
        onStatus);
    co_await load;
    // The file step has reported its failure; there is nothing to unpack.
    if (*failed) co_return;

    std::shared_ptr<rig::AssetBundle> bundle;
    // Borrows the bytes in kept, which this frame holds until the unpacking has ended.
    rig::Routine unpack = UnpackBundle(
        *kept, "Unpacking game data from device: {0}%", "local_assetbundle_request_create_error",
        "local_assetbundle_request_process_error", 0.1f, onProgress, onStatus, onError, bundle);
    co_await unpack;
    if (!bundle) co_return;
    try {
        // A handler that throws is logged and reported as a failure of the last stage, although
        // the bundle itself was loaded.
        if (onResponse) onResponse(bundle);
    } catch (...) {
        ReportCaught(onError, "local_assetbundle_request_complete_error");
    }
}
