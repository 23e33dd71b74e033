// The TCP ping: a non-blocking connect to a port of the target, timed until the host answers.
#include "platform/ping_kinds.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// A refused connection still proves the host is there: its reset is the reply.
bool host_answered(int error) { return error == 0 || error == ECONNREFUSED; }

class TcpPing final : public SocketPing {
public:
    using SocketPing::SocketPing;

    void connect_to(const sockaddr_in& address, int port) {
        if (::connect(socket(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == ECONNREFUSED) {
            settled_at_connect_ = true;
            return;
        }
        if (errno != EINPROGRESS)
            throw std::runtime_error("cannot connect to " + ip() + " port " + std::to_string(port) +
                                     " for a ping: " + std::strerror(errno));
    }

private:
    void check() override {
        if (settled_at_connect_) return answered();
        pollfd watched{socket(), POLLOUT, 0};
        // A zero timeout keeps the frame from waiting. No event means the handshake is still under
        // way, so a later poll looks again.
        if (::poll(&watched, 1, 0) <= 0) return;
        int error = 0;
        socklen_t size = sizeof error;
        // Writable only means the attempt is over; SO_ERROR tells how: 0 for connected,
        // ECONNREFUSED for a reset, others such as EHOSTUNREACH for no reply.
        if (::getsockopt(socket(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (host_answered(error)) return answered();
        unanswered(std::strerror(error));
    }

    bool settled_at_connect_ = false;
};

} // namespace

std::shared_ptr<PolledPing> start_tcp_ping(const std::string& ip, int port, std::chrono::milliseconds give_up) {
    const sockaddr_in address = ipv4_address(ip, port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no TCP socket for a ping to " + ip + ": " + std::strerror(errno));
    // The ping owns the descriptor before connect_to() can throw, so its destructor closes it
    // then.
    auto ping = std::make_shared<TcpPing>(ip, fd, give_up);
    ping->connect_to(address, port);
    return ping;
}

} // namespace platform
