/*
 * Carries out the gate's socket calls with Linux's own, and wakes its polling thread through an
 * eventfd. The listener and the eventfd never block, while accepted connections do; a call that
 * must not wait on one of those says so by MSG_DONTWAIT. Failures come back as return values,
 * except that a Wakeup that cannot be made throws.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "apps/studio/gate_poll.h"
#include "apps/studio/gate_sockets.h"

namespace tarquel::studio {

bool pollSockets(std::span<PollEntry> entries, int timeoutMs) {
  return pollEntries<pollfd, short>(entries, timeoutMs, POLLIN, POLLOUT, [](pollfd* records, size_t count, int timeout) {
    int got = 0;
    // A signal caught during poll is no failure, so the wait is begun again.
    do {
      got = poll(records, count, timeout);
    } while (got < 0 && errno == EINTR);
    return got;
  });
}

Socket listenOnLoopback(uint16_t& port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return kNoSocket;
  // Before bind, since the option is looked at when the address is bound.
  ownPortAlone(listener);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t size = sizeof address;
  // getsockname writes the bound address over the one asked for, so a port of 0 becomes the one
  // the system chose.
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, SOMAXCONN) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return listener;
}

void ownPortAlone(Socket socket) {
  const int yes = 1;
  // Lets a restarted server bind while connections of the run before linger in TIME_WAIT; Linux
  // still refuses a port that another socket listens on.
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

Socket acceptConnection(Socket listener, bool& none) {
  // On Linux the new socket does not take over the listener's non-blocking mode, so receive and
  // send can wait on it.
  const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (socket < 0) {
    // A client that gave up before it was accepted counts as none too, so acceptAll returns
    // without pausing; poll reports the listener again if others wait.
    none = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;
    return kNoSocket;
  }
  // An answer is written in pieces (head, body); waiting for the client's acknowledgement of
  // the first would hold the rest back for tens of milliseconds.
  const int yes = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return socket;
}

long receiveNow(Socket socket, char* into, size_t size, bool& nothingYet) {
  const ssize_t got = recv(socket, into, size, MSG_DONTWAIT);
  // errno means something only after a negative result; 0, the peer's close, leaves nothingYet
  // false.
  nothingYet = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
  return static_cast<long>(got);
}

long receive(Socket socket, char* into, size_t size) { return static_cast<long>(recv(socket, into, size, 0)); }

long sendNow(Socket socket, const char* data, size_t size) {
  return static_cast<long>(::send(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL));
}

long send(Socket socket, const char* data, size_t size) {
  // The leading :: reaches the system's send rather than the one of this namespace.
  return static_cast<long>(::send(socket, data, size, MSG_NOSIGNAL));
}

void shutdownSending(Socket socket) { shutdown(socket, SHUT_WR); }

void shutdownBoth(Socket socket) { shutdown(socket, SHUT_RDWR); }

void closeSocket(Socket socket) { close(socket); }

bool socketAddress(Socket socket, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  const int got = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size)
                       : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  char text[INET_ADDRSTRLEN] = {};
  if (got != 0 || address.sin_family != AF_INET || inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
    return false;
  ip = text;
  port = ntohs(address.sin_port);
  return true;
}

Wakeup::Wakeup() : socket_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (socket_ < 0) throw std::runtime_error("no event descriptor left");
}

Wakeup::~Wakeup() { close(socket_); }

// Adds one to the eventfd's counter, so several signals before a drain make a single wakeup.
void Wakeup::signal() {
  const uint64_t one = 1;
  (void)write(socket_, &one, sizeof one);
}

// One read takes the whole count and sets it back to zero; at zero it returns at once.
void Wakeup::drain() {
  uint64_t count = 0;
  (void)read(socket_, &count, sizeof count);
}

}  // namespace tarquel::studio
