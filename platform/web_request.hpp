// Web GET on libcurl's multi interface: transfers advance when the application polls the
// service once a frame, on the main thread, and a routine awaits a request like any wait.
#pragma once

#include "engine/routine.hpp"
#include "engine/services.hpp"

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::size_t text_download_limit = 256u * 1024;       // descriptors, settings
inline constexpr std::size_t bytes_download_limit = 4u * 1024 * 1024; // pictures
// A server that sends a byte now and then never stalls; these end such downloads all the same.
inline constexpr std::chrono::milliseconds text_download_deadline{60'000};
inline constexpr std::chrono::milliseconds bytes_download_deadline{120'000};

struct WebLimits {
    // Counted as the body arrives, whatever the server announced.
    std::size_t max_bytes = text_download_limit;
    std::chrono::milliseconds connect_timeout{10'000};
    // A transfer that receives nothing for this long ends with an error.
    std::chrono::milliseconds stall_limit{20'000};
    // The whole transfer, from the start to the last byte.
    std::chrono::milliseconds deadline = text_download_deadline;
    // Redirects are followed to http and https addresses only.
    int max_redirects = 5;
};

struct WebTransfer;
class WebRequests;

// One GET. Move-only; dropping an unfinished request cancels its transfer, so a routine
// that ends with its object takes its download with it.
class WebRequest {
public:
    WebRequest() = default;
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    ~WebRequest();

    bool valid() const { return transfer_ != nullptr; }
    // Finished, with a body or with an error. An empty request counts as finished.
    bool done() const;
    bool failed() const { return !error().empty(); }
    // What went wrong, naming the address; empty while running and after success.
    const std::string& error() const;
    // The HTTP status (0 for file addresses and for failures before an answer).
    long status() const;
    const std::string& url() const;
    // The body as received; empty unless the request succeeded.
    std::string_view text() const;
    std::span<const std::uint8_t> bytes() const;

    // Ends the transfer now with the error "the download was cancelled".
    void cancel();

    // `co_await request;` inside a routine resumes in the frame the transfer finishes.
    bool await_ready() const { return done(); }
    template <engine::RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> waiting) const {
        waiting.promise().scheduler->wait_until(waiting.promise().entry, [transfer = transfer_] { return finished(transfer.get()); });
    }
    void await_resume() const noexcept {}

private:
    friend class WebRequests;
    explicit WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}
    static bool finished(const WebTransfer* transfer);
    std::shared_ptr<WebTransfer> transfer_;
};

class WebRequests : public engine::FrameService {
public:
    WebRequests();
    // Every unfinished request ends with an error.
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts a GET of an http, https or file address. A refused address gives a request
    // that has already failed.
    WebRequest get(std::string url, const WebLimits& limits = {});

    // Advances every transfer without blocking and finishes those that ended.
    void poll() override;
    // Blocks for at most `timeout` until a transfer has data to move; returns at once when
    // none is running. For loops that would otherwise spin: tests, the headless runner.
    void wait(std::chrono::milliseconds timeout);
    std::size_t active_count() const;

private:
    friend class WebRequest;
    struct Multi;
    void end(WebTransfer& transfer, std::string error);
    void complete(WebTransfer& transfer, int curl_result);
    void detach(WebTransfer& transfer);
    std::unique_ptr<Multi> multi_;
    std::vector<std::shared_ptr<WebTransfer>> active_;
};

// The running application's web service, made on first use and polled by its frame.
WebRequests& web_requests();
// A GET on the running application's service, limited for a descriptor or settings text.
WebRequest web_get_text(std::string url);
// A GET on the running application's service, limited for a picture.
WebRequest web_get_bytes(std::string url);

} // namespace platform
