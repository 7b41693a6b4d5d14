// The socket calls of the front gate and of its streams, one file per system: POSIX sockets,
// poll and an eventfd (gate_sockets_posix.cpp); Winsock, WSAPoll and a loopback datagram
// socket (gate_sockets_windows.cpp). Every socket made here is closed with closeSocket and is
// not inherited by programs the studio starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tarquel::studio {

#ifdef _WIN32
using Socket = std::uintptr_t;  // Winsock's SOCKET
#else
using Socket = int;
#endif
inline constexpr Socket kNoSocket = static_cast<Socket>(-1);

// One socket waited on by pollSockets: for reading (or a connection to accept), for writing.
struct PollEntry {
  Socket socket = kNoSocket;
  bool read = false;
  bool write = false;
  bool ready = false;  // set by pollSockets: what was asked can be done, or the socket closed or failed
};

// Waits at most timeoutMs milliseconds (without end when negative) until an entry that asks
// for something is ready. Returns false when the wait failed.
bool pollSockets(std::span<PollEntry> entries, int timeoutMs);

// A socket listening on 127.0.0.1:port, or on a free port when port is 0, which is then set to
// the port bound; accepting from it never waits. kNoSocket when the port cannot be bound.
Socket listenOnLoopback(uint16_t& port);
// Makes the port that socket is about to be bound to its own alone, so that no other program,
// of this user or another, binds it too and takes some of its connections: on Windows by
// SO_EXCLUSIVEADDRUSE; on POSIX a port is shared only with sockets that ask for it with
// SO_REUSEPORT, which this one does not.
void ownPortAlone(Socket socket);
// A connection waiting on listener, with Nagle's delay off; kNoSocket when none waits (then
// none is true) or accepting failed (none false: no descriptor left, say).
Socket acceptConnection(Socket listener, bool& none);

// Reads what has come on socket without waiting: the count of bytes read, 0 when the peer has
// closed, or -1 when nothing has come yet (then nothingYet is true) or the read failed.
long receiveNow(Socket socket, char* into, size_t size, bool& nothingYet);
// Reads what has come, once readable: the count of bytes, 0 at the end, -1 on failure.
long receive(Socket socket, char* into, size_t size);
// Sends what the socket takes now, never raising SIGPIPE: the count of bytes sent, or -1.
long sendNow(Socket socket, const char* data, size_t size);
// Sends once writable, as much as the socket takes: the count of bytes sent, or -1.
long send(Socket socket, const char* data, size_t size);

// Ends the sending half (the peer reads the end of the stream), or both halves.
void shutdownSending(Socket socket);
void shutdownBoth(Socket socket);
void closeSocket(Socket socket);

// The socket's own address (peer false) or its peer's, as dotted IPv4 text and a port; false
// when it has none.
bool socketAddress(Socket socket, bool peer, std::string& ip, int& port);

// A socket that becomes readable when signalled from any thread, until drained, for waking a
// thread that waits in pollSockets.
class Wakeup {
 public:
  // Throws std::runtime_error when it cannot be made.
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  Socket socket() const { return socket_; }
  void signal();
  void drain();

 private:
  Socket socket_ = kNoSocket;
};

}  // namespace tarquel::studio
