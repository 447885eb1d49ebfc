/*
 * Sends GET and POST requests and hands their answers to callbacks, with the server time and IP
 * lookups built on the GET side. A GET or POST asks Running for the live service, fills an
 * HttpRequest and starts the Request routine on that service, which waits and passes the response
 * to a lambda that calls the caller's action. The ResultAction forms tell the caller about a
 * failure; the TextAction form only logs it, so GetServerTime and GetIPData never call their
 * action when the request fails.
 */
#include "game/core/WebService.h"

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "game/core/JSON.h"
#include "services/Settings.h"

namespace {

// Stops the transfer when the routine ends before its answer (its owner went away).
struct AbortUnlessDone {
    std::shared_ptr<rig::HttpOperation> op;
    ~AbortUnlessDone() {
        // After a normal answer the operation is done and this does nothing; a routine destroyed
        // while still waiting reaches Abort.
        if (op && !op->isDone()) op->Abort();
    }
};

}  // namespace

WebService* WebService::Running(const char* operation) {
    WebService* service = instance();
    if (!service)
        rig::Debug::LogError(std::string("[WebService] No web service is running for ") +
                             operation);
    return service;
}

// Shortens an address for log lines: "host/a/json" gives "json", an address without a slash comes
// back whole, and one ending in a slash gives an empty string.
std::string WebService::LastSegment(const std::string& address) {
    const auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

// Both parameters are taken by value because the coroutine frame must keep them across the wait;
// references could dangle once the starting call has returned.
rig::Routine WebService::Request(rig::HttpRequest request,
                                 std::function<void(const rig::HttpResponse&)> report) {
    AbortUnlessDone guard{rig::Http::Send(std::move(request), {})};
    auto op = guard.op;
    rig::WaitUntil answered{[op] { return op->isDone(); }};
    co_await answered;
    report(op->response());
}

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

void WebService::GetRequest(const std::string& address, ResultAction action) {
    rig::Debug::Log("Get request to : " + address);
    WebService* service = Running("a GET request");
    if (!service) {
        // With no service the failure is reported inside this call, so a caller must be ready for
        // its action to run before GetRequest returns.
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

namespace {
void Post(WebService* service, rig::HttpRequest request, WebService::ResultAction action,
          rig::Routine (*make)(rig::HttpRequest, std::function<void(const rig::HttpResponse&)>)) {
    service->StartCoroutine(make(std::move(request), [action](const rig::HttpResponse& r) {
        // A POST without an action is still sent; its answer is dropped, and a failure leaves no
        // log line here.
        if (!action) return;
        if (r.ok())
            action(true, r.text());
        else
            action(false, std::nullopt);
    }));
}
}  // namespace

void WebService::PostRequest(const std::string& address, const std::string& body,
                             ResultAction action) {
    WebService* service = Running("a POST request");
    if (!service) {
        if (action) action(false, std::nullopt);
        return;
    }
    rig::HttpRequest request;
    request.method = "POST";
    request.url = address;
    request.body = body;
    request.headers.emplace_back("Content-Type", "application/json");
    Post(service, std::move(request), std::move(action), &WebService::Request);
}

void WebService::PostRequest(const std::string& address,
                             const std::vector<std::pair<std::string, std::string>>& fields,
                             ResultAction action) {
    WebService* service = Running("a POST request");
    if (!service) {
        if (action) action(false, std::nullopt);
        return;
    }
    rig::HttpRequest request;
    request.method = "POST";
    request.url = address;
    for (auto& [name, value] : fields) {
        // Each pair adds at least "=", so the body is empty only before the first one and the
        // separator lands strictly between pairs: (a, 1) and (b, 2) give "a=1&b=2".
        if (!request.body.empty()) request.body += '&';
        request.body += rig::Http::Escape(name) + "=" + rig::Http::Escape(value);
    }
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    Post(service, std::move(request), std::move(action), &WebService::Request);
}

std::string WebService::ServerTimeAddress() {
    return rig::Settings::Get("ServerTimeHost") + "/timestamp";
}

std::string WebService::IPLookupAddress() {
    return rig::Settings::Get("IPLookupHost") + "/json";
}

bool WebService::ReadServerTime(const std::string& body, int daysOffset, rig::DateTime& result,
                                std::string& error) {
    char* end = nullptr;
    const double ms = body.empty() ? NAN : std::strtod(body.c_str(), &end);
    // The whole body must be one number: "12ab" stops the parse at "a" and is refused, as is "12"
    // with a trailing newline. strtod also accepts "inf" and "nan" and turns "1e400" into
    // infinity, which the finite check refuses.
    if (body.empty() || end != body.c_str() + body.size() || !std::isfinite(ms) || ms < 0) {
        error = "The server time is not a number of milliseconds: \"" + body + "\"";
        return false;
    }
    try {
        // A finite number can still lie beyond what DateTime holds; the exception then becomes an
        // error text, and result keeps its old value.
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
                   // The offset is read when the answer arrives, not when the request is sent; 1
                   // stands in if the service is gone by then.
                   const int offset = service ? service->DaysOffset : 1;
                   rig::DateTime time;
                   std::string error;
                   if (!ReadServerTime(body, offset, time, error)) {
                       rig::Debug::LogError(error);
                       return;
                   }
                   if (action) action(time);
               }));
}

void WebService::GetIPData(std::function<void(const IPData&)> action) {
    // A cached answer is delivered before this returns. Calls made before the first answer arrives
    // each send their own request.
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
