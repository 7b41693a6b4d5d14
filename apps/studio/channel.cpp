#include "apps/studio/channel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "apps/studio/access.h"
#include "apps/studio/submit.h"
#include "apps/studio/websocket.h"

namespace tarquel::studio {
namespace {

using namespace std::chrono_literals;
using websocket::Opcode;

// Each page holds a connection and two threads; a few pages fit.
constexpr size_t kMaxPages = 8;
constexpr size_t kMaxOpening = 8192;
constexpr int kOpeningWaitMs = 10000;
// How long a push may wait for a page that does not read before the page is let go.
constexpr timeval kSendWait{10, 0};
// How often a connection's pushing thread looks whether its page has gone.
constexpr auto kPushWait = 500ms;
// How long stop waits for the pages to have been sent the last snapshot.
constexpr auto kLastPushWait = 2s;

constexpr uint16_t kGoingAway = 1001;
constexpr uint16_t kProtocolError = 1002;
constexpr uint16_t kUnsupported = 1003;

bool sendAll(int fd, std::string_view data, int flags = 0) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), flags | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Appends what the socket has to buffer; false at its end, on an error, or when nothing came
// within waitMs (-1: no limit).
bool receive(int fd, std::string& buffer, int waitMs) {
  pollfd ready{fd, POLLIN, 0};
  int polled = 0;
  while ((polled = ::poll(&ready, 1, waitMs)) < 0 && errno == EINTR) {
  }
  if (polled <= 0) return false;
  char chunk[65536];
  ssize_t got = 0;
  while ((got = ::recv(fd, chunk, sizeof chunk, 0)) < 0 && errno == EINTR) {
  }
  if (got <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(got));
  return true;
}

std::string refusal(int status, std::string_view reason, std::string_view text) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(text);
}

}  // namespace

struct Channel::Connection {
  int fd = -1;
  std::mutex writing;  // one message at a time
  std::mutex closing;  // fd stays open while held
  std::atomic<bool> open = true;
  std::atomic<bool> finished = false;
  std::atomic<bool> answering = false;  // a command has been read and not yet answered
  bool closeSent = false;  // with writing held; nothing is sent after the close
  std::thread thread;

  bool send(Opcode opcode, std::string_view payload) {
    std::lock_guard lock(writing);
    if (closeSent) return false;
    closeSent = opcode == Opcode::close;
    return sendAll(fd, websocket::frameHeader(opcode, payload.size()), MSG_MORE) && sendAll(fd, payload);
  }
  void sendClose(uint16_t status) {
    const char code[2] = {static_cast<char>(status >> 8), static_cast<char>(status & 0xFF)};
    send(Opcode::close, std::string_view(code, 2));
  }
  // Ends both ways of the connection; what was sent still reaches the page.
  void hangUp() {
    open = false;
    std::lock_guard lock(closing);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }
};

Channel::Channel(RequestQueue& requests, const Publisher& publisher, std::string token)
    : requests_(requests), publisher_(publisher), token_(std::move(token)) {}

Channel::~Channel() { stop(); }

uint16_t Channel::start(uint16_t pagePort) {
  pagePort_ = pagePort;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    stop();
    throw std::runtime_error("cannot listen on any port of 127.0.0.1 for the page's channel");
  }
  port_ = ntohs(address.sin_port);
  accepting_ = std::thread([this] { acceptPages(); });
  return port_;
}

void Channel::stop() {
  if (accepting_.joinable()) {
    const char wake = 1;
    while (::write(wake_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    accepting_.join();
  }
  for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  std::lock_guard lock(mutex_);
  // Each page is sent the last snapshot and let go by its own threads; one that is slow to
  // take it is let go all the same.
  const auto until = std::chrono::steady_clock::now() + kLastPushWait;
  const auto allFinished = [&] {
    for (const auto& c : connections_) {
      if (!c->finished) return false;
    }
    return true;
  };
  while (!allFinished() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  for (const auto& c : connections_) c->hangUp();
  for (const auto& c : connections_) c->thread.join();
  connections_.clear();
}

void Channel::acceptPages() {
  while (true) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendWait, sizeof kSendWait);
    std::lock_guard lock(mutex_);
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) {
      if (!c->finished) return false;
      c->thread.join();
      return true;
    });
    if (connections_.size() >= kMaxPages) {
      sendAll(fd, refusal(503, "Service Unavailable", "Too many pages are open on the studio.\n"));
      ::close(fd);
      continue;
    }
    Connection& connection = *connections_.emplace_back(std::make_unique<Connection>());
    connection.fd = fd;
    connection.thread = std::thread([this, &connection] {
      serve(connection);
      connection.finished = true;
    });
  }
}

void Channel::serve(Connection& connection) {
  std::string buffer;
  size_t headEnd = std::string::npos;
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos && buffer.size() <= kMaxOpening &&
         receive(connection.fd, buffer, kOpeningWaitMs)) {
  }
  if (headEnd != std::string::npos && admit(connection, std::string_view(buffer).substr(0, headEnd))) {
    std::thread pushing([this, &connection] { pushSnapshots(connection); });
    readCommands(connection, buffer.substr(headEnd + 4));
    connection.hangUp();
    pushing.join();
  }
  std::lock_guard lock(connection.closing);
  ::close(connection.fd);
  connection.fd = -1;
}

bool Channel::admit(Connection& connection, std::string_view head) {
  const std::optional<websocket::OpeningRequest> request = websocket::parseOpeningRequest(head);
  const std::string* host = request ? request->header("host") : nullptr;
  const std::string* origin = request ? request->header("origin") : nullptr;
  std::string answer;
  if (!request) {
    answer = refusal(400, "Bad Request", "The channel takes an HTTP/1.1 request to open.\n");
  } else if (!sameToken(websocket::queryValue(request->target, "token"), token_) || host == nullptr ||
             !isOwnHost(*host, port_) || (origin != nullptr && *origin != "http://127.0.0.1:" + std::to_string(pagePort_))) {
    answer = refusal(403, "Forbidden", "Forbidden: open the address that 'tarquel studio' printed.\n");
  } else if (const std::string problem = websocket::upgradeProblem(*request); !problem.empty()) {
    answer = refusal(400, "Bad Request", problem + "\n");
  } else {
    return sendAll(connection.fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Accept: " + websocket::acceptKey(*request->header("sec-websocket-key")) + "\r\n\r\n");
  }
  sendAll(connection.fd, answer);
  return false;
}

void Channel::readCommands(Connection& connection, std::string buffer) {
  std::string message;
  Opcode kind = Opcode::continuation;  // of the message whose frames are coming; none between messages
  while (connection.open) {
    std::optional<websocket::Frame> frame;
    try {
      frame = websocket::takeFrame(buffer, kMaxBody);
    } catch (const websocket::ProtocolError&) {
      connection.sendClose(kProtocolError);
      return;
    }
    if (!frame) {
      if (!receive(connection.fd, buffer, -1)) return;
      continue;
    }
    switch (frame->opcode) {
      case Opcode::ping:
        connection.send(Opcode::pong, frame->payload);
        continue;
      case Opcode::pong:
        continue;
      case Opcode::close:
        connection.send(Opcode::close, frame->payload.substr(0, 2));
        return;
      case Opcode::continuation:
        if (kind == Opcode::continuation || message.size() + frame->payload.size() > kMaxBody) {
          connection.sendClose(kProtocolError);
          return;
        }
        message += frame->payload;
        break;
      default:
        if (kind != Opcode::continuation) {
          connection.sendClose(kProtocolError);
          return;
        }
        kind = frame->opcode;
        message = std::move(frame->payload);
    }
    if (!frame->final) continue;
    if (kind != Opcode::text) {
      connection.sendClose(kUnsupported);
      return;
    }
    kind = Opcode::continuation;
    connection.answering = true;
    const bool answered = connection.send(Opcode::text, answerJson(submitCommand(requests_, publisher_, message)));
    connection.answering = false;
    if (!answered) return;
  }
}

void Channel::pushSnapshots(Connection& connection) {
  std::shared_ptr<const Snapshot> sent;
  while (connection.open) {
    std::shared_ptr<const Snapshot> now = publisher_.waitNewer(sent ? sent->version : 0, kPushWait);
    if (!now) {
      if (!publisher_.closed()) continue;
      // The studio has closed, and the page has its last state; the answer to its last
      // command (quit, say) goes before the close, after which nothing may be sent.
      const auto until = std::chrono::steady_clock::now() + kLastPushWait / 2;
      while (connection.answering && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
      connection.sendClose(kGoingAway);
      break;
    }
    if (!connection.send(Opcode::binary, pushMessage(*now, sent.get()))) break;
    sent = std::move(now);
  }
  connection.hangUp();
}

}  // namespace tarquel::studio
