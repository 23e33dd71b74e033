// What every ping shares: finishing once, and the socket, clock and give-up of the real ones.
#include "platform/ping_kinds.hpp"

#include <arpa/inet.h>
#include <unistd.h>

#include <stdexcept>

namespace platform {

// Ends every ping and drives the socket ones. A poll of an unfinished ping reaches look(), which
// lets check() read the socket first and applies the give-up time only if that settled nothing.
// Each ending passes through finish(), which records the reply time, or -1 with a reason, and then
// releases the socket.
void PolledPing::finish(std::optional<int> reply_ms, std::string no_reply_reason) {
    done_ = true;
    reply_ms_ = reply_ms.value_or(-1);
    no_reply_reason_ = std::move(no_reply_reason);
    release();
}

SocketPing::SocketPing(std::string ip, int socket, std::chrono::milliseconds give_up)
    : PolledPing(std::move(ip)), socket_(socket), started_(std::chrono::steady_clock::now()), give_up_(give_up) {}

// Closes the socket of a ping dropped before it ended; after finish() socket_ is already -1, so
// nothing is closed twice.
SocketPing::~SocketPing() { release(); }

void SocketPing::answered() {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    finish(static_cast<int>(took.count()));
}

void SocketPing::unanswered(std::string reason) { finish(std::nullopt, std::move(reason)); }

void SocketPing::look(double) {
    check();
    // finish() has no guard of its own, so without this return a late reply would be overwritten
    // by the give-up.
    if (isDone()) return;
    if (std::chrono::steady_clock::now() - started_ >= give_up_)
        unanswered("no answer within " + std::to_string(give_up_.count()) + " ms, so the ping was given up");
}

void SocketPing::release() {
    if (socket_ < 0) return;
    ::close(socket_);
    socket_ = -1;
}

bool is_ipv4_address(const std::string& ip) {
    in_addr address{};
    return inet_pton(AF_INET, ip.c_str(), &address) == 1;
}

sockaddr_in ipv4_address(const std::string& ip, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        throw std::invalid_argument("\"" + ip + "\" is not an IPv4 address such as 127.0.0.1 (host names are not looked up)");
    return address;
}

} // namespace platform
