/*
 * Lets a request be read and answered over a gate's connection: reading uses up the bytes the gate
 * had already received before turning to the socket, and each wait on the socket has a limit.
 */
#include "apps/studio/gate_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tarquel::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto kReadWait = 10s;
constexpr auto kWriteWait = 10s;

bool ready(Socket socket, bool write, std::chrono::milliseconds wait) {
  PollEntry polled{socket, !write, write, false};
  return pollSockets(std::span(&polled, 1), static_cast<int>(wait.count())) && polled.ready;
}

void addressOf(Socket socket, bool peer, std::string& ip, int& port) {
  if (!socketAddress(socket, peer, ip, port)) {
    ip.clear();
    port = 0;
  }
}

}  // namespace

// Bytes taken stay in the buffer until here: of 500 with 300 taken, the last 200 remain, where the
// next request's head may begin.
GateStream::~GateStream() { connection_.bytes.erase(0, taken_); }

bool GateStream::is_readable() const {
  return taken_ < connection_.bytes.size() || ready(connection_.socket, false, kReadWait);
}

bool GateStream::is_writable() const { return ready(connection_.socket, true, kWriteWait); }

ssize_t GateStream::read(char* ptr, size_t size) {
  // Never mixes both sources: with 100 bytes left and room for 4096, it returns 100, and the next
  // call goes to the socket.
  if (taken_ < connection_.bytes.size()) {
    const size_t n = std::min(size, connection_.bytes.size() - taken_);
    std::memcpy(ptr, connection_.bytes.data() + taken_, n);
    taken_ += n;
    return static_cast<ssize_t>(n);
  }
  // A timeout and a failed poll both end as -1.
  if (!ready(connection_.socket, false, kReadWait)) return -1;
  return receive(connection_.socket, ptr, size);
}

ssize_t GateStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  return studio::send(connection_.socket, ptr, size);
}

void GateStream::get_remote_ip_and_port(std::string& ip, int& port) const { addressOf(connection_.socket, true, ip, port); }

void GateStream::get_local_ip_and_port(std::string& ip, int& port) const { addressOf(connection_.socket, false, ip, port); }

}  // namespace tarquel::studio
