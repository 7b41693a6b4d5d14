#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>

#include "apps/studio/gate_poll.h"
#include "apps/studio/gate_sockets.h"

namespace tarquel::studio {
namespace {

// Winsock is started once, before the first socket, and stays for the program's life.
bool winsockStarted() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool nonBlocking(SOCKET socket, bool on) {
  u_long mode = on ? 1 : 0;
  return ioctlsocket(socket, FIONBIO, &mode) == 0;
}

// A new socket that programs the studio starts do not inherit.
SOCKET newSocket(int type, int protocol) {
  if (!winsockStarted()) return INVALID_SOCKET;
  const SOCKET s = WSASocketW(AF_INET, type, protocol, nullptr, 0, 0);
  if (s != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return s;
}

sockaddr_in loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// Waits until socket can be written, as send on a blocking socket would.
bool writable(SOCKET socket) {
  WSAPOLLFD polled{socket, POLLWRNORM, 0};
  return WSAPoll(&polled, 1, -1) > 0;
}

}  // namespace

bool pollSockets(std::span<PollEntry> entries, int timeoutMs) {
  return pollEntries<WSAPOLLFD, SHORT>(entries, timeoutMs, POLLRDNORM, POLLWRNORM,
                                       [](WSAPOLLFD* records, size_t count, int timeout) {
                                         // WSAPoll takes no empty list.
                                         if (count == 0) {
                                           Sleep(timeout < 0 ? INFINITE : static_cast<DWORD>(timeout));
                                           return 0;
                                         }
                                         return WSAPoll(records, static_cast<ULONG>(count), timeout);
                                       });
}

Socket listenOnLoopback(uint16_t& port) {
  const SOCKET listener = newSocket(SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return kNoSocket;
  ownPortAlone(listener);
  sockaddr_in address = loopback(port);
  int size = sizeof address;
  if (!nonBlocking(listener, true) || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, SOMAXCONN) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closesocket(listener);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return listener;
}

void ownPortAlone(Socket socket) {
  const BOOL yes = TRUE;
  setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

Socket acceptConnection(Socket listener, bool& none) {
  const SOCKET socket = accept(listener, nullptr, nullptr);
  if (socket == INVALID_SOCKET) {
    const int error = WSAGetLastError();
    none = error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAECONNRESET;
    return kNoSocket;
  }
  // An accepted socket takes the listener's non-blocking mode; the gate's workers read and
  // write as on a blocking one. Nagle's delay off: an answer is written in pieces (head, body).
  SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  nonBlocking(socket, false);
  const BOOL yes = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
  return socket;
}

// Winsock has no flag for one call that must not wait: the socket is made non-blocking for it.
long receiveNow(Socket socket, char* into, size_t size, bool& nothingYet) {
  nothingYet = false;
  if (!nonBlocking(socket, true)) return -1;
  const int got = recv(socket, into, static_cast<int>(size), 0);
  const int error = WSAGetLastError();
  nonBlocking(socket, false);
  nothingYet = got < 0 && (error == WSAEWOULDBLOCK || error == WSAEINTR);
  return got;
}

long receive(Socket socket, char* into, size_t size) { return recv(socket, into, static_cast<int>(size), 0); }

long sendNow(Socket socket, const char* data, size_t size) {
  if (!nonBlocking(socket, true)) return -1;
  const int sent = ::send(socket, data, static_cast<int>(size), 0);
  nonBlocking(socket, false);
  return sent;
}

long send(Socket socket, const char* data, size_t size) {
  if (!writable(socket)) return -1;
  return ::send(socket, data, static_cast<int>(size), 0);
}

void shutdownSending(Socket socket) { shutdown(socket, SD_SEND); }

void shutdownBoth(Socket socket) { shutdown(socket, SD_BOTH); }

void closeSocket(Socket socket) { closesocket(socket); }

bool socketAddress(Socket socket, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  int size = sizeof address;
  const int got = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size)
                       : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  char text[INET_ADDRSTRLEN] = {};
  if (got != 0 || address.sin_family != AF_INET || inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
    return false;
  ip = text;
  port = ntohs(address.sin_port);
  return true;
}

// A datagram socket on a port of 127.0.0.1, connected to itself: signal sends it one byte.
// Connected, it takes datagrams from its own address only.
Wakeup::Wakeup() {
  const SOCKET s = newSocket(SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in address = loopback(0);
  int size = sizeof address;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !nonBlocking(s, true)) {
    if (s != INVALID_SOCKET) closesocket(s);
    throw std::runtime_error("no socket left for waking the server");
  }
  socket_ = s;
}

Wakeup::~Wakeup() { closesocket(socket_); }

void Wakeup::signal() {
  const char one = 1;
  (void)::send(socket_, &one, 1, 0);
}

void Wakeup::drain() {
  char bytes[64];
  while (recv(socket_, bytes, sizeof bytes, 0) > 0) {
  }
}

}  // namespace tarquel::studio
