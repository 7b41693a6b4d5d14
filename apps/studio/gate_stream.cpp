#include "apps/studio/gate_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarquel::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto kReadWait = 10s;
constexpr auto kWriteWait = 10s;

bool ready(int socket, short events, std::chrono::milliseconds wait) {
  pollfd polled{socket, events, 0};
  int got = 0;
  do {
    got = poll(&polled, 1, static_cast<int>(wait.count()));
  } while (got < 0 && errno == EINTR);
  return got > 0;
}

void addressOf(int socket, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  const int got = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size)
                       : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  char text[INET_ADDRSTRLEN] = {};
  if (got != 0 || address.sin_family != AF_INET || inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) {
    ip.clear();
    port = 0;
    return;
  }
  ip = text;
  port = ntohs(address.sin_port);
}

}  // namespace

GateStream::~GateStream() { connection_.bytes.erase(0, taken_); }

bool GateStream::is_readable() const {
  return taken_ < connection_.bytes.size() || ready(connection_.socket, POLLIN, kReadWait);
}

bool GateStream::is_writable() const { return ready(connection_.socket, POLLOUT, kWriteWait); }

ssize_t GateStream::read(char* ptr, size_t size) {
  if (taken_ < connection_.bytes.size()) {
    const size_t n = std::min(size, connection_.bytes.size() - taken_);
    std::memcpy(ptr, connection_.bytes.data() + taken_, n);
    taken_ += n;
    return static_cast<ssize_t>(n);
  }
  if (!ready(connection_.socket, POLLIN, kReadWait)) return -1;
  return recv(connection_.socket, ptr, size, 0);
}

ssize_t GateStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  return send(connection_.socket, ptr, size, MSG_NOSIGNAL);
}

void GateStream::get_remote_ip_and_port(std::string& ip, int& port) const { addressOf(connection_.socket, true, ip, port); }

void GateStream::get_local_ip_and_port(std::string& ip, int& port) const { addressOf(connection_.socket, false, ip, port); }

}  // namespace tarquel::studio
