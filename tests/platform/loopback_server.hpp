// A cpp-httplib server on 127.0.0.1 with an ephemeral port, run by a test and stopped with it.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace test {

class LoopbackServer {
public:
    LoopbackServer() {
        // One request a connection: a kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the loopback test server could not bind a port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing to a server that is not listening yet, which would leave the thread running.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void stop() {
        release_stalled();
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Handlers that hang wait here, never longer than `most`, and end when the test ends.
    void hold_stalled(std::chrono::milliseconds most) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, most, [this] { return released_flag_; });
    }
    void release_stalled() {
        {
            std::lock_guard lock(mutex_);
            released_flag_ = true;
        }
        released_.notify_all();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool released_flag_ = false;
};

} // namespace test
