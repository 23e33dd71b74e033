// Web GET on libcurl's multi interface, without threads of its own.
#include "platform/web_request.hpp"

#include "engine/application.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace platform {

using Clock = std::chrono::steady_clock;

// Runs downloads on the caller's thread, moving them forward only when poll is called. get
// prepares a WebTransfer, shared by the caller's WebRequest and the service's active list, and
// adds its curl handle to the multi handle. The callbacks fill in the body and activity time, and
// poll then passes finished transfers to complete and overdue ones to end. Each ending of a
// started transfer goes through detach, which frees the curl handle and marks the transfer done.
struct WebTransfer {
    std::string url;
    WebLimits limits;
    std::string body;
    std::string error;
    std::string limit_error; // set by the write callback when it refuses more bytes
    long status = 0;
    bool done = false;
    WebRequests* service = nullptr; // while the transfer runs
    CURL* easy = nullptr;
    Clock::time_point started = Clock::now();
    Clock::time_point last_activity = started;
    // curl writes here through a raw pointer, so the transfer must outlive its easy handle.
    char curl_error[CURL_ERROR_SIZE] = {};
};

namespace {

// Gives the getters something to return by reference when a request holds no transfer.
const std::string no_error;

void init_curl_once() {
    static std::once_flag once;
    // If the initialisation throws, call_once does not count it as done and the next caller tries
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl could not be initialised");
    });
}

// Tenths are cut, not rounded: 2590 ms reads "2.5 s" and 3000 ms reads "3 s".
std::string seconds_text(std::chrono::milliseconds ms) {
    std::string text = std::to_string(ms.count() / 1000);
    if (const auto tenths = (ms.count() % 1000) / 100; tenths > 0) {
        text += '.';
        text += std::to_string(tenths);
    }
    text += " s";
    return text;
}

std::string size_limit_error(const WebTransfer& t) {
    return "the download is larger than its limit of " + std::to_string(t.limits.max_bytes) + " bytes";
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<WebTransfer*>(user);
    const std::size_t n = size * count;
    // Compares with the room left, and the min keeps the unsigned subtraction from wrapping. With
    // a limit of 100 and 90 bytes held, 10 more are taken and 11 are refused.
    if (n > t.limits.max_bytes - std::min(t.body.size(), t.limits.max_bytes)) {
        t.limit_error = size_limit_error(t);
        return 0; // anything but n makes curl end the transfer
    }
    t.body.append(data, n);
    t.last_activity = Clock::now();
    return n;
}

// Headers count as activity too, so a reply that has sent only headers so far still resets the
// stall clock.
std::size_t on_header(char*, std::size_t size, std::size_t count, void* user) {
    static_cast<WebTransfer*>(user)->last_activity = Clock::now();
    return size * count;
}

// Must run while the easy handle still exists, because it asks it for the redirect count.
std::string describe_failure(WebTransfer& t, CURLcode result) {
    // Comes first because curl reports a refused write only as a general write error.
    if (!t.limit_error.empty()) return t.limit_error;
    long redirects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    switch (result) {
    case CURLE_FILESIZE_EXCEEDED:
        return size_limit_error(t);
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (redirects > 0) return "it redirects to an address that is not http or https, which is not followed";
        return "only http, https and file addresses are fetched";
    case CURLE_TOO_MANY_REDIRECTS:
        return "it redirects more than " + std::to_string(t.limits.max_redirects) + " times";
    // The connect timeout is the only time limit given to curl; stalls and the deadline are
    // measured in poll, so this code can be read as a failed connection.
    case CURLE_OPERATION_TIMEDOUT:
        return "no connection within " + seconds_text(t.limits.connect_timeout);
    default:
        break;
    }
    std::string text = curl_easy_strerror(result);
    if (t.curl_error[0] != '\0') text += std::string(" (") + t.curl_error + ")";
    return text;
}

} // namespace

struct WebRequests::Multi {
    CURLM* handle = nullptr;
};

WebRequest::WebRequest(WebRequest&& other) noexcept : transfer_(std::move(other.transfer_)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // Ends the transfer held so far; otherwise the service's list would keep it downloading
        // with no request to read it.
        cancel();
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

WebRequest::~WebRequest() { cancel(); }

// A request without a transfer, such as one moved from, counts as finished, so a loop waiting on
// it ends.
bool WebRequest::finished(const WebTransfer* transfer) { return !transfer || transfer->done; }
bool WebRequest::done() const { return finished(transfer_.get()); }
const std::string& WebRequest::error() const { return transfer_ ? transfer_->error : no_error; }
long WebRequest::status() const { return transfer_ ? transfer_->status : 0; }
const std::string& WebRequest::url() const { return transfer_ ? transfer_->url : no_error; }

// Stays empty until the transfer is done, so a partial body is never seen. The view points into
// the transfer and lasts only as long as it does.
std::string_view WebRequest::text() const { return transfer_ && transfer_->done ? std::string_view(transfer_->body) : std::string_view(); }

std::span<const std::uint8_t> WebRequest::bytes() const {
    const std::string_view body = text();
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

void WebRequest::cancel() {
    // A finished transfer keeps its body and error; cancelling changes only one that is running.
    if (!transfer_ || transfer_->done || !transfer_->service) return;
    transfer_->service->end(*transfer_, "the download was cancelled");
}

WebRequests::WebRequests() : multi_(std::make_unique<Multi>()) {
    init_curl_once();
    multi_->handle = curl_multi_init();
    if (!multi_->handle) throw std::runtime_error("libcurl could not start its transfer list");
}

WebRequests::~WebRequests() {
    // Each end() removes its entry, which finishes the loop. Easy handles must leave before the
    // multi handle is cleaned up, and clearing their service pointer keeps surviving requests from
    // calling back into this object.
    while (!active_.empty())
        end(*active_.back(), "the download was stopped: the application is closing");
    curl_multi_cleanup(multi_->handle);
}

std::size_t WebRequests::active_count() const { return active_.size(); }

WebRequest WebRequests::get(std::string url, const WebLimits& limits) {
    auto transfer = std::make_shared<WebTransfer>();
    transfer->url = std::move(url);
    transfer->limits = limits;
    WebRequest request(transfer);
    // A refusal returns a request that is already done and carries the error, so callers handle it
    // like a download that failed later.
    const auto refuse = [&](std::string why) {
        transfer->error = "GET " + transfer->url + " failed: " + why;
        transfer->done = true;
        return std::move(request);
    };
    if (transfer->url.empty()) return refuse("no address given");
    if (limits.max_bytes == 0) return refuse("its size limit is 0 bytes");

    CURL* easy = curl_easy_init();
    if (!easy) return refuse("libcurl could not make a transfer");
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    // Lets poll get from a finished curl handle back to its transfer. The raw pointer holds
    // because the active list keeps the transfer alive until the handle is removed.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Leaves out file, so a web server cannot redirect a download to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.max_redirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
    // An announced length over the limit is refused before the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->curl_error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "zombie-mission");
    // A proxy cannot reach this machine's loopback; local servers are always asked directly.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");

    // On failure the handle was never listed, so it is freed here rather than by detach.
    if (curl_multi_add_handle(multi_->handle, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;
        return refuse("libcurl could not start the transfer");
    }
    // Set only once the transfer has started; cancel() relies on it to find the service.
    transfer->service = this;
    transfer->started = transfer->last_activity = Clock::now();
    active_.push_back(transfer);
    return request;
}

// The handle leaves the multi handle before it is freed, as libcurl requires. Erasing the list
// entry comes last because it may release the last owner, after which `transfer` must not be
// touched.
void WebRequests::detach(WebTransfer& transfer) {
    if (transfer.easy) {
        curl_multi_remove_handle(multi_->handle, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    transfer.service = nullptr;
    transfer.done = true;
    std::erase_if(active_, [&](const auto& t) { return t.get() == &transfer; });
}

void WebRequests::end(WebTransfer& transfer, std::string error) {
    // A failed download shows no partial body. The error is stored before detach, which may
    // destroy the transfer.
    transfer.body.clear();
    transfer.error = "GET " + transfer.url + " failed: " + error;
    detach(transfer);
}

void WebRequests::complete(WebTransfer& transfer, int curl_result) {
    const auto result = static_cast<CURLcode>(curl_result);
    // Read before anything can free the handle, so the status is kept for failures as well.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.status);
    if (result != CURLE_OK) {
        end(transfer, describe_failure(transfer, result));
        return;
    }
    const char* scheme = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_SCHEME, &scheme);
    // A file address has no HTTP status and leaves it at 0, so the 200 to 299 check applies to web
    // schemes only.
    const bool http = scheme && (std::string_view(scheme) == "HTTP" || std::string_view(scheme) == "HTTPS" ||
                                 std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
    if (http && (transfer.status < 200 || transfer.status > 299)) {
        end(transfer, "the server answered " + std::to_string(transfer.status));
        return;
    }
    detach(transfer);
}

// Moves data first, then settles finished transfers, then checks the time limits. Bytes that were
// waiting since the last call therefore count as activity before a stall is judged.
void WebRequests::poll() {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_->handle, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_->handle, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        WebTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // The message points into the handle; read the result before the handle goes.
        const CURLcode result = message->data.result;
        if (transfer) complete(*transfer, result);
    }
    const auto now = Clock::now();
    // Goes backwards because end() erases the current entry, which shifts only entries already
    // checked.
    for (std::size_t i = active_.size(); i-- > 0;) {
        WebTransfer& t = *active_[i];
        if (now - t.last_activity > t.limits.stall_limit)
            end(t, "nothing arrived for " + seconds_text(t.limits.stall_limit) + ", so the download was given up");
        else if (now - t.started > t.limits.deadline)
            end(t, "it was still coming after " + seconds_text(t.limits.deadline) + ", so the download was given up");
    }
}

// Sleeps until a transfer has something to do or the timeout passes. It completes nothing itself,
// so a poll must follow.
void WebRequests::wait(std::chrono::milliseconds timeout) {
    if (active_.empty()) return;
    curl_multi_poll(multi_->handle, nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

namespace {

// Lives as a class-wide value of one application, so a new run starts with no transfers.
struct ApplicationWebRequests {
    engine::Application& app = engine::Application::current();
    WebRequests requests;
    // Registers once `requests` is built; the destructor body unregisters it before the member is
    // destroyed, so the application never holds a dead service.
    ApplicationWebRequests() { app.add_frame_service(requests); }
    ~ApplicationWebRequests() { app.remove_frame_service(requests); }
};

} // namespace

WebRequests& web_requests() { return engine::class_wide<ApplicationWebRequests>().requests; }

WebRequest web_get_text(std::string url) { return web_requests().get(std::move(url)); }

// Same path as web_get_text, with a size limit and deadline of its own; the other limits keep
// their defaults.
WebRequest web_get_bytes(std::string url) {
    WebLimits limits;
    limits.max_bytes = bytes_download_limit;
    limits.deadline = bytes_download_deadline;
    return web_requests().get(std::move(url), limits);
}

} // namespace platform
