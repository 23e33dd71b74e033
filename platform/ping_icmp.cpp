// The ICMP echo ping through an unprivileged datagram socket, where the system allows one.
#include "platform/ping_kinds.hpp"

#include <netinet/ip_icmp.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// Kernels without ping sockets, and users outside net.ipv4.ping_group_range, get one of these.
bool icmp_socket_refused(int error) {
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT || error == ESOCKTNOSUPPORT;
}

std::uint16_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

class IcmpPing final : public SocketPing {
public:
    IcmpPing(std::string ip, int socket, std::chrono::milliseconds give_up, std::uint16_t sequence)
        : SocketPing(std::move(ip), socket, give_up), sequence_(sequence) {}

private:
    void check() override {
        std::array<std::uint8_t, 1024> packet{};
        for (;;) {
            const ssize_t got = ::recv(socket(), packet.data(), packet.size(), 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                return unanswered(std::strerror(errno));
            }
            if (static_cast<std::size_t>(got) < sizeof(icmphdr)) continue;
            icmphdr header{};
            std::memcpy(&header, packet.data(), sizeof header);
            // The kernel sets the identifier and matches replies by it; the sequence guards
            // against a reply that is not to this echo.
            if (header.type == ICMP_ECHOREPLY && ntohs(header.un.echo.sequence) == sequence_) return answered();
        }
    }

    std::uint16_t sequence_;
};

} // namespace

std::shared_ptr<PolledPing> start_icmp_ping(const std::string& ip, std::chrono::milliseconds give_up) {
    const sockaddr_in address = ipv4_address(ip, 0);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        if (icmp_socket_refused(errno)) return nullptr;
        throw std::runtime_error("no ICMP socket for a ping to " + ip + ": " + std::strerror(errno));
    }
    static std::atomic<std::uint16_t> next_sequence{1};
    const std::uint16_t sequence = next_sequence++;
    auto ping = std::make_shared<IcmpPing>(ip, fd, give_up, sequence);

    // Connected, so an unreachable host comes back as an error on this socket.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot ping " + ip + ": " + std::strerror(errno));
    std::array<std::uint8_t, sizeof(icmphdr) + 8> packet{};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.sequence = htons(sequence);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, "zombies!", 8);
    const std::uint16_t sum = checksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum & 0xff);
    if (::send(fd, packet.data(), packet.size(), 0) < 0) throw std::runtime_error("cannot ping " + ip + ": " + std::strerror(errno));
    return ping;
}

} // namespace platform
