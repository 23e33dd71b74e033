// Web GET against a server on 127.0.0.1 run by the test: text and bytes awaited from a
// routine, and every limit (size, stall, redirects, schemes) ending in a clear error.
#include "loopback_server.hpp"
#include "platform/png_codec.hpp"
#include "platform/sample_art.hpp"
#include "platform/web_request.hpp"
#include "support/probe.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs web requests against a loopback server and checks the text, bytes, status and error that
// come out. The fixture registers its routes, starts the server and owns the application whose
// frames carry the transfers along. Tests either await a request inside a routine, through
// Fetcher, or hold the request themselves and run frames until it is done. A failed request
// reports one error text naming the address and the reason, and leaves no body behind. The last
// test has no application and polls its own set of requests by hand.
const std::string descriptor =
    R"({"Version": 3, "AppsList-Android": [{"AppTitle": "Tower", "IconUrl": "http://127.0.0.1/0.png", "Id": "com.example.tower"}]})";

// Fetches like the promotion handlers do: start, wait in the routine, read the outcome.
struct Fetcher : engine::Component {
    static constexpr std::string_view type_name = "WebFetcher";
    // Both stay empty until the routine has read the outcome, and then exactly one is set, so a
    // test waits for either.
    std::optional<std::string> text;
    std::optional<std::string> error;
    std::uint64_t resumed_in_frame = 0;
    // The address is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference to the caller's temporary string would dangle after the first suspension.
    engine::Routine<> fetch(std::string url) {
        platform::WebRequest request = platform::web_get_text(url);
        // The routine resumes here on success and on failure alike, so the outcome has to be asked
        // of the request afterwards.
        co_await request;
        // Noted straight after resuming, so a test can compare it with the frame in which it saw
        // the result.
        resumed_in_frame = app().time().frame_count();
        if (request.failed())
            error = request.error();
        else
            text = std::string(request.text());
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    // Declared first so it stops last, after the application has closed its connections.
    test::LoopbackServer server;
    engine::Application app{test::test_config()};
    // Filled in before the constructor body runs, hence before the server starts. The /0.png
    // handler reads it through this while the server is answering, so it must not change
    // afterwards.
    std::string png = [] {
        const auto bytes = *platform::make_sample_picture_png(64, 32, 5);
        return std::string(bytes.begin(), bytes.end());
    }();

    WebRequestTest() {
        // The routes are all in place before start(), so no request can meet a half-filled table.
        auto& r = server.routes();
        r.Get("/desciptor.json", [](const httplib::Request&, httplib::Response& res) { res.set_content(descriptor, "application/json"); });
        r.Get("/0.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        // 300 * 1024 is 307200 bytes, which lies above text_download_limit and below
        // bytes_download_limit, as the size cases need.
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(300 * 1024, 'x'), "text/plain"); });
        r.Get("/big-unannounced", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no Content-Length, so the client can learn the size only by
            // counting what arrives.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 300 * 1024) {
                    sink.done();
                    return true;
                }
                // The last block is cut to fit: 18 blocks of 16 KB reach 288 KB, and the
                // nineteenth carries the remaining 12 KB, for exactly 307200 bytes.
                const std::string block(std::min<std::size_t>(16 * 1024, 300 * 1024 - offset), 'y');
                return sink.write(block.data(), block.size());
            });
        });
        r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
                // Five bytes are sent first, so the transfer has begun and holds a partial body
                // when the silence starts.
                if (offset == 0) return sink.write("{\"Ver", 5);
                // The 5 s passed here are well beyond the 1 s stall limit the test sets, so the
                // client should give up first.
                server.hold_stalled(5s);
                return false;
            });
        });
        // One byte every 100 ms: never stalled, never done.
        r.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                server.hold_stalled(100ms);
                return sink.write("x", 1);
            });
        });
        r.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // Each hop redirects to the next lower number, and 0 goes to the document, so /hop/N
            // takes N + 1 redirects.
            const int left = std::stoi(req.matches[1]);
            res.set_redirect(left > 0 ? "/hop/" + std::to_string(left - 1) : "/desciptor.json");
        });
        r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        r.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1:1/x"); });
        r.Get("/to-gopher", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("gopher://127.0.0.1:1/x"); });
        server.start();
    }

    // Frames until the request ends; the bound only keeps a broken build from hanging.
    void finish(const platform::WebRequest& request) {
        const auto give_up = std::chrono::steady_clock::now() + 15s;
        while (!request.done() && std::chrono::steady_clock::now() < give_up) {
            // The frame lets the application advance its transfers and resume waiting routines;
            // the wait below keeps the loop from spinning while nothing arrives.
            app.frame(1.0 / 60);
            platform::web_requests().wait(5ms);
        }
        // A failed ASSERT leaves this helper only, and the calling test goes on to its own checks.
        ASSERT_TRUE(request.done()) << request.url();
    }
    // For tests whose request lives inside a routine, where there is no handle to pass to
    // finish(). The condition is tested before each frame, so no extra frame runs once it holds.
    template <class Done> void run_until(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + 15s;
        while (!done() && std::chrono::steady_clock::now() < give_up) {
            app.frame(1.0 / 60);
            platform::web_requests().wait(5ms);
        }
        ASSERT_TRUE(done());
    }
    std::string error_of(std::string url, const platform::WebLimits& limits = {}) {
        platform::WebRequest request = platform::web_requests().get(std::move(url), limits);
        finish(request);
        EXPECT_TRUE(request.failed()) << request.url();
        // Bytes received before the failure must not be readable: /stall has delivered five and
        // /drip several by the time they are given up.
        EXPECT_TRUE(request.text().empty());
        return request.error();
    }
};

TEST_F(WebRequestTest, ARoutineAwaitsTheDescriptorText) {
    engine::Object& handler = app.world().create("GifCrossPromotion");
    auto& fetcher = handler.add<Fetcher>();
    fetcher.start_routine(fetcher.fetch(server.url("/desciptor.json")));
    run_until([&] { return fetcher.text || fetcher.error; });
    // The message is evaluated only if the check fails, and then run_until() has made sure that
    // error is set.
    ASSERT_TRUE(fetcher.text) << *fetcher.error;
    EXPECT_EQ(*fetcher.text, descriptor);
    // run_until() stops right after the frame that produced the result, so the current count is
    // still that frame's.
    EXPECT_EQ(fetcher.resumed_in_frame, app.time().frame_count()) << "the routine resumes in the frame the transfer ends";
    EXPECT_EQ(platform::web_requests().active_count(), 0u);
}

TEST_F(WebRequestTest, BytesArriveUnchangedAndDecode) {
    platform::WebRequest request = platform::web_get_bytes(server.url("/0.png"));
    finish(request);
    ASSERT_FALSE(request.failed()) << request.error();
    EXPECT_EQ(request.status(), 200);
    // The size is compared with the bytes the server sent, and decoding then checks the content;
    // 64 is the width the fixture asked for.
    ASSERT_EQ(request.bytes().size(), png.size());
    const auto picture = platform::decode_png(request.bytes());
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture->width, 64);
}

TEST_F(WebRequestTest, SizeLimitsAreCountedAsTheBodyArrives) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool ok;
    };
    // The same 307200 bytes are sent with and without an announced size under different limits.
    // The last two rows pin the boundary: a limit equal to the size passes, and one byte less
    // fails.
    const Case cases[] = {
        {"/big", platform::text_download_limit, false},
        {"/big-unannounced", platform::text_download_limit, false},
        {"/big", platform::bytes_download_limit, true},
        {"/big-unannounced", platform::bytes_download_limit, true},
        {"/big", 300 * 1024, true},
        {"/big-unannounced", 300 * 1024 - 1, false},
    };
    for (const Case& c : cases) {
        platform::WebLimits limits;
        limits.max_bytes = c.limit;
        platform::WebRequest request = platform::web_requests().get(server.url(c.path), limits);
        finish(request);
        if (c.ok) {
            EXPECT_FALSE(request.failed()) << c.path << ": " << request.error();
            EXPECT_EQ(request.bytes().size(), 300u * 1024);
        } else {
            EXPECT_EQ(request.error(), "GET " + server.url(c.path) + " failed: the download is larger than its limit of " +
                                           std::to_string(c.limit) + " bytes");
            // What had arrived before the limit was hit is dropped rather than handed over cut
            // short.
            EXPECT_TRUE(request.bytes().empty());
        }
    }
}

TEST_F(WebRequestTest, AStalledServerIsGivenUpAfterTheStallLimit) {
    platform::WebLimits limits;
    // Whole seconds print without a fraction, hence "1 s" in the expected text.
    limits.stall_limit = 1s;
    EXPECT_EQ(error_of(server.url("/stall"), limits),
              "GET " + server.url("/stall") + " failed: nothing arrived for 1 s, so the download was given up");
    EXPECT_EQ(platform::web_requests().active_count(), 0u);
}

TEST_F(WebRequestTest, ADrippingServerIsGivenUpAtTheDeadline) {
    platform::WebLimits limits;
    limits.stall_limit = 1s;
    // A byte every 100 ms keeps the 1 s stall limit from being reached, so only the total time can
    // end this download; 1500 ms appears as "1.5 s" in the error.
    limits.deadline = 1500ms;
    EXPECT_EQ(error_of(server.url("/drip"), limits),
              "GET " + server.url("/drip") + " failed: it was still coming after 1.5 s, so the download was given up");
    EXPECT_EQ(platform::web_requests().active_count(), 0u);
}

TEST(WebLimits, PicturesHaveLongerDeadlinesThanDocuments) {
    // Limits left at their defaults are those of a document; the longer time for pictures is a
    // separate constant.
    EXPECT_EQ(platform::WebLimits{}.deadline, 60s);
    EXPECT_EQ(platform::bytes_download_deadline, 120s);
}

TEST_F(WebRequestTest, RedirectsAreFollowedToHttpOnlyAndAtMostFiveTimes) {
    // 4 leads to 3, 2, 1, 0 and then the document, which makes exactly five redirects. /hop/5
    // below needs a sixth and is refused.
    platform::WebRequest five = platform::web_get_text(server.url("/hop/4"));
    finish(five);
    EXPECT_EQ(five.text(), descriptor) << five.error();

    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"/hop/5", "it redirects more than 5 times"},
        {"/to-file", "it redirects to an address that is not http or https, which is not followed"},
        {"/to-ftp", "it redirects to an address that is not http or https, which is not followed"},
        {"/to-gopher", "it redirects to an address that is not http or https, which is not followed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(server.url(c.path)), "GET " + server.url(c.path) + " failed: " + c.error);
}

TEST_F(WebRequestTest, OnlyHttpHttpsAndFileAddressesAreFetched) {
    test::TempFolder folder;
    const auto file = folder.write("Velmora_GifData.json", std::string_view(descriptor));
    // The path is absolute and begins with a slash, so the address gets the three slashes of a
    // file address with no host.
    platform::WebRequest local = platform::web_get_text("file://" + file.string());
    finish(local);
    EXPECT_EQ(local.text(), descriptor) << local.error();
    // Reading a file involves no HTTP answer, so the status stays 0 even on success.
    EXPECT_EQ(local.status(), 0);

    struct Case {
        std::string url;
        std::string error;
    };
    // The expected reason is about the scheme and not about a failed connection, so these
    // addresses must be turned down before anything is contacted.
    const Case cases[] = {
        {"ftp://127.0.0.1:1/list", "only http, https and file addresses are fetched"},
        {"dict://127.0.0.1:1/word", "only http, https and file addresses are fetched"},
        {"", "no address given"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.url), "GET " + c.url + " failed: " + c.error);
    // A missing file must give some error; its wording is left open.
    EXPECT_FALSE(error_of("file://" + (folder.path() / "missing.json").string()).empty());
}

TEST_F(WebRequestTest, ServerAndConnectionFailuresNameTheAddress) {
    EXPECT_EQ(error_of(server.url("/nothing-here")), "GET " + server.url("/nothing-here") + " failed: the server answered 404");

    test::LoopbackServer closed;
    closed.start();
    const std::string gone = closed.url("/desciptor.json");
    // Starting and stopping a second server yields an address whose port has just been released,
    // so a connection there should be refused.
    closed.stop();
    const std::string refused = error_of(gone);
    // rfind with position 0 tests for a prefix. The rest of the text describes the connection
    // failure and is not fixed here.
    EXPECT_EQ(refused.rfind("GET " + gone + " failed: ", 0), 0u) << refused;
}

TEST_F(WebRequestTest, ARoutineEndingWithItsObjectCancelsItsDownload) {
    engine::Object& handler = app.world().create("GifCrossPromotion");
    auto& fetcher = handler.add<Fetcher>();
    fetcher.start_routine(fetcher.fetch(server.url("/stall")));
    app.frame(1.0 / 60);
    EXPECT_EQ(platform::web_requests().active_count(), 1u);
    // Deactivating the object stops its routines. The routine's local request goes with it, and
    // that cancels the transfer at once, without another frame.
    handler.set_active(false);
    EXPECT_EQ(platform::web_requests().active_count(), 0u);
    EXPECT_FALSE(fetcher.text || fetcher.error) << "a stopped routine reads nothing";

    platform::WebRequest request = platform::web_get_text(server.url("/stall"));
    // Cancelling through the handle ends the request immediately too, but here the handle survives
    // and can be asked for the error.
    request.cancel();
    EXPECT_TRUE(request.done());
    EXPECT_EQ(request.error(), "GET " + server.url("/stall") + " failed: the download was cancelled");
}

TEST_F(WebRequestTest, ARequestOutlivingItsApplicationEndsWithAnError) {
    // Declared outside the block so that the handle is still there after the inner application has
    // been destroyed.
    platform::WebRequest request;
    {
        engine::Application short_run{test::test_config()};
        request = platform::web_get_text(server.url("/stall"));
        short_run.frame(1.0 / 60);
    }
    // No frame runs after the block, so the closing application itself must have ended the
    // request.
    EXPECT_TRUE(request.done());
    EXPECT_EQ(request.error(), "GET " + server.url("/stall") + " failed: the download was stopped: the application is closing");
}

TEST(WebRequests, WorkWithoutAnApplicationWhenPolledByHand) {
    test::LoopbackServer server;
    server.routes().Get("/desciptor.json",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content(descriptor, "application/json"); });
    server.start();
    // A separate set of requests instead of the shared platform::web_requests(), with nothing but
    // the loop below to advance it.
    platform::WebRequests requests;
    platform::WebRequest request = requests.get(server.url("/desciptor.json"));
    // get() returns before the transfer has ended, even for a server on the same machine.
    EXPECT_FALSE(request.done());
    const auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!request.done() && std::chrono::steady_clock::now() < give_up) {
        requests.poll();
        requests.wait(5ms);
    }
    EXPECT_EQ(request.text(), descriptor);
}

} // namespace
