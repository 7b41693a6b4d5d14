#include "apps/studio/front_gate.h"

#include <algorithm>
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
void closeWith(Socket socket, std::string_view answer) {
  if (!answer.empty()) {
    (void)sendNow(socket, answer.data(), answer.size());
    shutdownSending(socket);
    // What the client has sent besides, read, so that closing does not reset the connection
    // before it has read the answer.
    char ignored[4096];
    bool nothingYet = false;
    while (receiveNow(socket, ignored, sizeof ignored, nothingYet) > 0) {
    }
  }
  closeSocket(socket);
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
  listener_ = listenOnLoopback(port);
  if (listener_ == kNoSocket) throw std::runtime_error("cannot listen on " + where);
  try {
    wakeup_.emplace();
  } catch (const std::runtime_error& e) {
    closeSocket(listener_);
    listener_ = kNoSocket;
    throw std::runtime_error("cannot listen on " + where + ": " + e.what());
  }
  return port;
}

void FrontGate::start() {
  stopping_ = false;
  gate_ = std::thread([this] { watch(); });
  for (size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
}

void FrontGate::stop() {
  if (!gate_.joinable()) {
    // Bound but never started.
    if (listener_ != kNoSocket) closeSocket(listener_);
    listener_ = kNoSocket;
    wakeup_.reset();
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
  for (GateConnection& connection : passed_) closeSocket(connection.socket);
  for (GateConnection& connection : givenBack_) closeSocket(connection.socket);
  passed_.clear();
  givenBack_.clear();
  wakeup_.reset();
}

void FrontGate::wake() { wakeup_->signal(); }

void FrontGate::watch() {
  std::vector<PollEntry> polled;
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
    polled.assign({{listener_, !paused, false, false}, {wakeup_->socket(), true, false, false}});
    for (const Waiting& waiting : waiting_) polled.push_back({waiting.connection.socket, true, false, false});
    if (!pollSockets(polled, timeout)) continue;  // look again

    // The entries polled are the first ones; those admitted below come after them.
    const size_t polledWaiting = polled.size() - 2;
    for (size_t i = 0; i < polledWaiting; ++i) {
      if (polled[i + 2].ready) readFrom(waiting_[i]);
    }
    if (polled[1].ready) {
      wakeup_->drain();
      std::vector<GateConnection> back;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        back.swap(givenBack_);
      }
      for (GateConnection& connection : back) admit(std::move(connection), true);
    }
    if (polled[0].ready) acceptAll();
  }
  for (Waiting& waiting : waiting_) {
    if (!waiting.done) closeSocket(waiting.connection.socket);
  }
  waiting_.clear();
  closeSocket(listener_);
  listener_ = kNoSocket;
}

void FrontGate::acceptAll() {
  while (true) {
    bool none = false;
    const Socket socket = acceptConnection(listener_, none);
    if (socket == kNoSocket) {
      // None left to take, or no descriptor free: then the connections wait in the backlog a
      // moment, while the ones held end.
      if (!none) acceptPause_ = Clock::now() + kAcceptPause;
      return;
    }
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
  bool nothingYet = false;
  const long got = receiveNow(waiting.connection.socket, buffer, sizeof buffer, nothingYet);
  if (nothingYet) return;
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
      shutdownBoth(connection.socket);
      closeSocket(connection.socket);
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
    closeSocket(connection.socket);
  }
}

}  // namespace tarquel::studio
