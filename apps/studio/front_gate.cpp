#include "apps/studio/front_gate.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

#include "apps/studio/access.h"

namespace tarquel::studio {
namespace {

using Clock = std::chrono::steady_clock;

// How long accepting pauses after a failure (no file descriptor left, say).
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

enum class Verdict { wait, pass, forbidden, tooLong };

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
  });
}

// Whether a head's header lines (each ended by CRLF) hold X-Tarquel-Token with the token.
bool headerHasToken(std::string_view lines, std::string_view token) {
  while (!lines.empty()) {
    const size_t end = lines.find("\r\n");
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !sameNameIgnoringCase(line.substr(0, colon), "X-Tarquel-Token")) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (sameToken(value, token)) return true;
  }
  return false;
}

// What to do with a connection that has sent bytes so far. The request line decides as soon as
// it has come when it names a token; proven records that the token was right.
Verdict judgeHead(std::string_view bytes, std::string_view token, bool& proven) {
  const size_t lineEnd = bytes.find("\r\n");
  if (lineEnd == std::string_view::npos) return bytes.size() > kMaxHead ? Verdict::tooLong : Verdict::wait;
  if (!proven) {
    // METHOD SP target SP version
    const std::string_view line = bytes.substr(0, lineEnd);
    const size_t from = line.find(' ');
    const std::string_view target =
        from == std::string_view::npos ? std::string_view() : line.substr(from + 1, line.find(' ', from + 1) - from - 1);
    const std::string_view given = queryToken(target);
    if (!given.empty()) {
      if (!sameToken(given, token)) return Verdict::forbidden;
      proven = true;
    }
  }
  // The request line's own CRLF may be the first half of the head's end.
  const size_t headEnd = bytes.find("\r\n\r\n", lineEnd);
  if (headEnd == std::string_view::npos) return bytes.size() > kMaxHead ? Verdict::tooLong : Verdict::wait;
  if (headEnd + 4 > kMaxHead) return Verdict::tooLong;
  if (!proven) proven = headerHasToken(bytes.substr(lineEnd + 2, headEnd - lineEnd), token);
  return proven ? Verdict::pass : Verdict::forbidden;
}

// Sends a last answer if the socket takes it at once, and closes the connection.
void closeWith(int socket, std::string_view answer) {
  if (!answer.empty()) {
    (void)send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(socket, SHUT_WR);
    // What the client has sent besides, read, so that closing does not reset the connection
    // before it has read the answer.
    char ignored[4096];
    while (recv(socket, ignored, sizeof ignored, MSG_DONTWAIT) > 0) {
    }
  }
  close(socket);
}

std::string plainAnswer(std::string_view status, std::string_view text) {
  return "HTTP/1.1 " + std::string(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
         "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + std::string(text);
}

}  // namespace

FrontGate::FrontGate(std::string token, size_t workers, Serve serve)
    : token_(std::move(token)), workerCount_(workers), serve_(std::move(serve)) {}

FrontGate::~FrontGate() { stop(); }

uint16_t FrontGate::bind(uint16_t port) {
  const std::string where = port == 0 ? "any port of 127.0.0.1" : "127.0.0.1:" + std::to_string(port) + " (is it in use?)";
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) throw std::runtime_error("cannot listen on " + where);
  // Not SO_REUSEPORT, which would let a second server (another run, or another program of the
  // same user) share the port and take some of the page's connections.
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener_);
    listener_ = -1;
    throw std::runtime_error("cannot listen on " + where);
  }
  wakeup_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeup_ < 0) {
    close(listener_);
    listener_ = -1;
    throw std::runtime_error("cannot listen on " + where + ": no event descriptor left");
  }
  return ntohs(address.sin_port);
}

void FrontGate::start() {
  stopping_ = false;
  gate_ = std::thread([this] { watch(); });
  for (size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
}

void FrontGate::stop() {
  if (!gate_.joinable()) {
    // Bound but never started.
    if (listener_ >= 0) close(listener_);
    if (wakeup_ >= 0) close(wakeup_);
    listener_ = wakeup_ = -1;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  ready_.notify_all();
  gate_.join();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  for (GateConnection& connection : passed_) close(connection.socket);
  for (GateConnection& connection : givenBack_) close(connection.socket);
  passed_.clear();
  givenBack_.clear();
  close(wakeup_);
  wakeup_ = -1;
}

void FrontGate::wake() {
  const uint64_t one = 1;
  (void)write(wakeup_, &one, sizeof one);
}

void FrontGate::watch() {
  std::vector<pollfd> polled;
  while (true) {
    const Clock::time_point now = Clock::now();
    for (Waiting& waiting : waiting_) {
      if (!waiting.done && waiting.deadline <= now) {
        // An idle connection kept alive just ends; a head begun and not finished is told why.
        closeWith(waiting.connection.socket,
                  waiting.connection.bytes.empty() ? "" : plainAnswer("408 Request Timeout", "The request took too long to arrive.\n"));
        waiting.done = true;
      }
    }
    std::erase_if(waiting_, [](const Waiting& w) { return w.done; });

    const bool paused = now < acceptPause_;
    std::optional<Clock::time_point> next;
    if (paused) next = acceptPause_;
    for (const Waiting& waiting : waiting_) next = std::min(next.value_or(waiting.deadline), waiting.deadline);
    const int timeout =
        next ? static_cast<int>(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*next - now).count())) : -1;
    polled.assign({{listener_, static_cast<short>(paused ? 0 : POLLIN), 0}, {wakeup_, POLLIN, 0}});
    for (const Waiting& waiting : waiting_) polled.push_back({waiting.connection.socket, POLLIN, 0});
    if (poll(polled.data(), polled.size(), timeout) < 0) continue;  // interrupted: look again

    // The entries polled are the first ones; those admitted below come after them.
    const size_t polledWaiting = polled.size() - 2;
    for (size_t i = 0; i < polledWaiting; ++i) {
      if (polled[i + 2].revents != 0) readFrom(waiting_[i]);
    }
    if (polled[1].revents != 0) {
      uint64_t count = 0;
      (void)read(wakeup_, &count, sizeof count);
      std::vector<GateConnection> back;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        back.swap(givenBack_);
      }
      for (GateConnection& connection : back) admit(std::move(connection), true);
    }
    if (polled[0].revents != 0) acceptAll();
  }
  for (Waiting& waiting : waiting_) {
    if (!waiting.done) close(waiting.connection.socket);
  }
  waiting_.clear();
  close(listener_);
  listener_ = -1;
}

void FrontGate::acceptAll() {
  while (true) {
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      // None left to take, or no descriptor free: then the connections wait in the backlog a
      // moment, while the ones held end.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
        acceptPause_ = Clock::now() + kAcceptPause;
      return;
    }
    // An answer is written in pieces (head, body); waiting for the client's acknowledgement of
    // the first would hold the rest back for tens of milliseconds.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const auto isStranger = [](const Waiting& w) { return !w.done && !w.proven; };
    if (static_cast<size_t>(std::count_if(waiting_.begin(), waiting_.end(), isStranger)) >= kMaxStrangers) {
      Waiting* oldest = nullptr;
      for (Waiting& waiting : waiting_) {
        if (isStranger(waiting) && (oldest == nullptr || waiting.arrival < oldest->arrival)) oldest = &waiting;
      }
      closeWith(oldest->connection.socket, "");
      oldest->done = true;
    }
    admit(GateConnection{socket, {}, 0}, false);
  }
}

void FrontGate::admit(GateConnection connection, bool proven) {
  waiting_.push_back({std::move(connection), Clock::now() + kHeadWait, ++arrivals_, proven, false});
  // A connection given back may hold the next request's head already.
  if (!waiting_.back().connection.bytes.empty()) judge(waiting_.back());
}

void FrontGate::readFrom(Waiting& waiting) {
  if (waiting.done) return;
  char buffer[4096];
  const ssize_t got = recv(waiting.connection.socket, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (got <= 0) {
    closeWith(waiting.connection.socket, "");
    waiting.done = true;
    return;
  }
  waiting.connection.bytes.append(buffer, static_cast<size_t>(got));
  judge(waiting);
}

void FrontGate::judge(Waiting& waiting) {
  switch (judgeHead(waiting.connection.bytes, token_, waiting.proven)) {
    case Verdict::wait:
      return;
    case Verdict::pass: {
      {
        std::lock_guard lock(mutex_);
        passed_.push_back(std::move(waiting.connection));
      }
      ready_.notify_one();
      break;
    }
    case Verdict::forbidden:
      closeWith(waiting.connection.socket,
                plainAnswer("403 Forbidden", "Forbidden: open the address that 'tarquel studio' printed.\n"));
      break;
    case Verdict::tooLong:
      closeWith(waiting.connection.socket, plainAnswer("431 Request Header Fields Too Large", "The request's head is too long.\n"));
      break;
  }
  waiting.done = true;
}

void FrontGate::work() {
  while (true) {
    GateConnection connection;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !passed_.empty(); });
      if (stopping_) return;
      connection = std::move(passed_.front());
      passed_.pop_front();
    }
    bool keep = false;
    try {
      keep = serve_(connection);
    } catch (const std::exception&) {
      keep = false;  // the connection ends; the next is served as ever
    }
    if (keep) {
      giveBack(std::move(connection));
    } else {
      shutdown(connection.socket, SHUT_RDWR);
      close(connection.socket);
    }
  }
}

void FrontGate::giveBack(GateConnection connection) {
  bool kept = false;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      givenBack_.push_back(std::move(connection));
      kept = true;
    }
  }
  if (kept) {
    wake();
  } else {
    close(connection.socket);
  }
}

}  // namespace tarquel::studio
