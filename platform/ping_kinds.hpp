// The kinds of ping behind DeviceNetwork (simulated, ICMP echo, TCP connect), each settled
// by the device's frame poll without blocking. Private to platform/.
#pragma once

#include "platform/device_network.hpp"

#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class PolledPing : public Ping {
public:
    explicit PolledPing(std::string ip) : ip_(std::move(ip)) {}

    bool isDone() const final { return done_; }
    int time() const final { return reply_ms_; }
    const std::string& ip() const final { return ip_; }
    // Why a finished ping got no reply, for the log; empty when it got one.
    const std::string& no_reply_reason() const { return no_reply_reason_; }

    // Looks once, without blocking, whether the ping has ended. `unscaled_now` is the
    // application's unscaled time in seconds, which only the simulated device goes by.
    void poll(double unscaled_now) {
        if (!done_) look(unscaled_now);
    }
    // Ends it without a reply: the device network that polls it is going away.
    void abandon() {
        if (!done_) finish(std::nullopt, "the device network was closed");
    }

protected:
    virtual void look(double unscaled_now) = 0;
    // Lets go of what the ping holds (its socket) once it has finished.
    virtual void release() {}
    void finish(std::optional<int> reply_ms, std::string no_reply_reason = {});

private:
    std::string ip_;
    std::string no_reply_reason_;
    int reply_ms_ = -1;
    bool done_ = false;
};

// A real ping on one non-blocking socket, timed on the steady clock from its creation.
class SocketPing : public PolledPing {
public:
    SocketPing(std::string ip, int socket, std::chrono::milliseconds give_up);
    ~SocketPing() override;
    SocketPing(const SocketPing&) = delete;
    SocketPing& operator=(const SocketPing&) = delete;

protected:
    // Reads what the socket has without blocking, and calls answered() or unanswered() once it knows.
    virtual void check() = 0;
    void answered();
    void unanswered(std::string reason);
    int socket() const { return socket_; }

private:
    void look(double unscaled_now) final;
    void release() final;

    int socket_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::milliseconds give_up_;
};

// The IPv4 address `ip` with `port`; throws std::invalid_argument naming it when it is none.
sockaddr_in ipv4_address(const std::string& ip, int port);
bool is_ipv4_address(const std::string& ip);

// Answers `reply_ms` after it started on the application's unscaled clock; never when empty.
std::shared_ptr<PolledPing> start_simulated_ping(std::string ip, std::optional<int> reply_ms, double unscaled_now);
// A ping that could not go out: already finished, without a reply.
std::shared_ptr<PolledPing> unanswered_ping(std::string ip, std::string reason);
// Null when the system refuses unprivileged ICMP sockets (the ping group range leaves this
// user out, or the kernel has none); throws std::runtime_error when the echo cannot be sent.
std::shared_ptr<PolledPing> start_icmp_ping(const std::string& ip, std::chrono::milliseconds give_up);
// A connection accepted or refused both count as the host's reply; throws std::runtime_error
// when no connection can be tried.
std::shared_ptr<PolledPing> start_tcp_ping(const std::string& ip, int port, std::chrono::milliseconds give_up);

} // namespace platform
