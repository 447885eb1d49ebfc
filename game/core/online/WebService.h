#pragma once
// The game's plain HTTP requests: GET and POST (JSON body or form) with text results,
// the server-time request and the once-per-run IP-country lookup. Every request runs as
// a routine on the registered service object and reports through the caller's action in
// a later frame, on the main thread; nothing blocks. Requests run side by side.
//
// Endpoint hosts are settings: "ServerTimeHost" (+ "/timestamp") and "IPLookupHost"
// (+ "/json"). Requests without a time of their own end after the "HttpTimeoutSeconds"
// setting (30 s), so a stalled server ends as a failure instead of waiting forever.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DateTime.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "game/core/base/Service.h"
#include "services/AssetBundle.h"
#include "services/Http.h"

class WebService : public Service<WebService> {
public:
    static constexpr const char* kTypeName = "WebService";

    struct IPData {
        std::string country;

        template <class V>
        void Fields(V& v) {
            v("country", country);
        }
    };

    using TextAction = std::function<void(const std::string&)>;
    // (success, answer text); the text is none on failure.
    using ResultAction = std::function<void(bool, const std::optional<std::string>&)>;

    // Days added to the server time (settable on the scene object).
    int DaysOffset = 1;

    // GET. Success: the action with the body. Failure: the log line
    // "<last address segment>: Error: <error text>"; the action is not called.
    static void GetRequest(const std::string& address, TextAction action);
    // GET. Success: the action with the body. Failure: `onFailure` with the answer, and no
    // log line (the caller says what failing means).
    static void GetRequest(const std::string& address, TextAction action,
                           std::function<void(const rig::HttpResponse&)> onFailure);
    // Logs "Get request to : <address>", then GET. Success: (true, body). Failure: the same
    // error line, then (false, none).
    static void GetRequest(const std::string& address, ResultAction action);
    // POST of the body as UTF-8 with the content type "application/json".
    static void PostRequest(const std::string& address, const std::string& body,
                            ResultAction action);
    // POST of a form whose fields are the pairs, in order.
    static void PostRequest(const std::string& address,
                            const std::vector<std::pair<std::string, std::string>>& fields,
                            ResultAction action);

    // The server time: the answer's milliseconds after 0001-01-01 00:00, plus DaysOffset
    // days. A failed request or an answer that is not a number calls nothing.
    static void GetServerTime(std::function<void(rig::DateTime)> action);
    // The IP lookup, asked once per run: later calls answer from the cache at once. A
    // failed request calls nothing; an unreadable answer leaves the cache empty.
    static void GetIPData(std::function<void(const IPData&)> action = {});

    using ProgressAction = std::function<void(float)>;
    using CodeAction = std::function<void(const std::string&)>;
    using BundleAction = std::function<void(std::shared_ptr<rig::AssetBundle>)>;
    using BytesAction = std::function<void(const std::vector<uint8_t>&)>;

    // Downloads (60 s time-out) and unpacks a bundle, reporting progress every frame.
    // Every failure reports one code through onError and ends the request:
    // "assetbundle_request_create_error", "assetbundle_request_process_error",
    // "assetbundle_request_process_not_success", "assetbundle_load_create_error",
    // "assetbundle_load_process_error", "assetbundle_request_complete_error".
    // onStatus and onResponseData may be empty.
    static void AssetBundleRequest(const std::string& address, ProgressAction onProgress,
                                   BundleAction onResponse, BytesAction onResponseData,
                                   CodeAction onError, CodeAction onStatus = {});
    // Reads a bundle file and unpacks it. A failed read reports its own code and ends
    // there; then "local_assetbundle_request_create_error",
    // "local_assetbundle_request_process_error", "local_assetbundle_request_complete_error".
    static void LocalAssetBundleRequest(const std::string& path, ProgressAction onProgress,
                                        BundleAction onResponse, CodeAction onError,
                                        CodeAction onStatus = {});
    // The routine (run by the caller) that reads a file a piece per frame:
    // "load_file_path_not_found" or "load_file_process_error" through onError.
    static rig::Routine LoadFileAsync(std::string path, ProgressAction onProgress,
                                      BytesAction onResponse, CodeAction onError,
                                      CodeAction onStatus = {});
    // "Loading game data from server: 5.00MB / 10.00MB".
    static std::string DownloadStatus(uint64_t downloaded, uint64_t expected);

    static std::string ServerTimeAddress();
    static std::string IPLookupAddress();
    // Reads a server-time answer (decimal milliseconds); false with a reason otherwise.
    static bool ReadServerTime(const std::string& body, int daysOffset, rig::DateTime& result,
                               std::string& error);
    // Forgets the cached IP data (a new run).
    static void ClearCachedIPData() { CachedIPData.reset(); }

    // The service has no start-up work.
    void Execute() override {}

private:
    static WebService* Running(const char* operation);
    static rig::Routine Request(rig::HttpRequest request,
                                std::function<void(const rig::HttpResponse&)> report);
    static std::string LastSegment(const std::string& address);
    // Sends the request as a POST on the service; the action gets (success, answer), a failure
    // at once when the service is not running.
    static void Post(rig::HttpRequest request, ResultAction action);
    static rig::Routine AssetBundleProcess(std::string address, ProgressAction onProgress,
                                           BundleAction onResponse, BytesAction onResponseData,
                                           CodeAction onError, CodeAction onStatus);
    static rig::Routine LocalAssetBundleProcess(std::string path, ProgressAction onProgress,
                                                BundleAction onResponse, CodeAction onError,
                                                CodeAction onStatus);

    static inline std::optional<IPData> CachedIPData;

private:
    // Back to the start for each test (ProcessState).
    static inline const bool kReset = rig::ProcessState::OnReset("WebService", &ClearCachedIPData);
};
