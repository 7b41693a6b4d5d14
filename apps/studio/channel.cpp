#include "apps/studio/channel.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/studio/access.h"
#include "apps/studio/gate_sockets.h"
#include "apps/studio/submit.h"

namespace tarquel::studio {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Openings that have not shown the token yet: one more ends the one that has waited longest,
// so that openers who never finish cannot keep a page out.
constexpr size_t kMaxStrangers = 16;
// Pages, openings that have shown the token and strangers, together; further connections wait
// in the backlog.
constexpr size_t kMaxConnections = 2 * kMaxPages + kMaxStrangers;
constexpr size_t kMaxOpening = 8192;
// The whole opening must have come within this time of the connection.
constexpr auto kOpeningWait = 5s;
// How long a message may take to reach a page that does not read before the page is let go.
constexpr auto kSendWait = 10s;
// How long a close waits for the page's own.
constexpr auto kCloseWait = 2s;
// How long stop waits for the pages to have been sent the last snapshot and the close.
constexpr auto kLastPushWait = 2s;
// How often the watching thread looks whether the channel is stopping.
constexpr auto kWatchWait = 100ms;
// How long accepting pauses after a failure (no file descriptor left, say).
constexpr auto kAcceptPause = 100ms;

constexpr std::string_view kForbidden = "Forbidden: open the address that 'tarquel studio' printed.\n";

std::string_view viewOf(beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

// One start's sockets and threads.
class Channel::Serving {
 public:
  Serving(RequestQueue& requests, const Publisher& publisher, const std::string& token, uint16_t pagePort);
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;

  uint16_t port() const { return port_; }
  void stop();

 private:
  class Connection;

  // These run on the serving thread.
  void accept();
  void connected(tcp::socket socket);
  void forget(const std::shared_ptr<Connection>& connection);
  // The studio has closed, or the channel stops: every page is sent what it has not had yet
  // and a close.
  void finishAll();
  void noteDrained();

  // The watching thread's: every new snapshot passed to the pages, then the studio's end.
  void watch();

  RequestQueue& requests_;
  const Publisher& publisher_;
  const std::string& token_;
  const std::string origin_;  // the page's
  uint16_t port_ = 0;

  asio::io_context io_;
  // Keeps the serving thread running while nothing is pending (every page waiting for an
  // answer, say), until stop.
  asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
  tcp::acceptor acceptor_{io_};
  asio::steady_timer acceptPause_{io_};
  // Where commands wait for the host's answers: one thread for each page that may be open.
  asio::thread_pool answering_{kMaxPages};

  // The serving thread's.
  std::set<std::shared_ptr<Connection>> connections_;
  size_t pages_ = 0;        // connections admitted as pages
  uint64_t arrivals_ = 0;
  bool accepting_ = false;  // an accept is pending or paused
  bool closing_ = false;    // the studio has closed: pages are sent the last snapshot and a close
  bool draining_ = false;   // stop waits for the connections to end
  std::promise<void> drained_;

  std::atomic<bool> stopping_ = false;
  std::thread serving_;
  std::thread watching_;
};

// A page's connection: its opening read and checked, then its commands read one at a time,
// and what is sent to it (answers, pushes, the close) written one message at a time in turn.
// Lives on the serving thread; its asynchronous steps hold it.
class Channel::Serving::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Serving& serving, tcp::socket socket) : serving_(serving), ws_(std::move(socket)), sendWait_(serving.io_) {}

  bool isPage() const { return admitted_; }
  // Not yet shown the token.
  bool isStranger() const { return !proven_ && !dropped_; }
  uint64_t arrival() const { return arrival_; }

  // Reads the opening request: its first line, which alone decides whether the opening names
  // the token, and then the rest of its head.
  void open(uint64_t arrival) {
    arrival_ = arrival;
    ws_.next_layer().expires_after(kOpeningWait);
    readFirstLine();
  }

  // Queues snapshot for the page, unless it has been sent that one or a newer one. A push that
  // has not started yet takes the newer snapshot in place of the older.
  void push(std::shared_ptr<const Snapshot> snapshot) {
    if (!open_ || closing_ || dropped_ || !snapshot) return;
    const std::shared_ptr<const Snapshot>& newest = pending_ ? pending_ : sent_;
    if (newest && snapshot->version <= newest->version) return;
    if (!pending_) queue_.push_back({true, {}});
    pending_ = std::move(snapshot);
    flush();
  }

  // Closes the channel ("going away") once what is queued, and the answer to a command in
  // progress, have been sent. An opening still being read when the channel stops is let go.
  void finish() {
    finishing_ = true;
    if (open_) {
      flush();
    } else if (!admitted_ && serving_.draining_) {
      drop();
    }
  }

  // Ends the connection at once.
  void drop() {
    if (dropped_) return;
    dropped_ = true;
    sendWait_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    serving_.forget(shared_from_this());
  }

 private:
  struct Outgoing {
    bool push = false;  // the pending snapshot, else text
    std::string text;
  };

  void readFirstLine() {
    ws_.next_layer().async_read_some(buffer_.prepare(kMaxOpening), [self = shared_from_this()](beast::error_code error, size_t got) {
      self->readSome(error, got);
    });
  }

  void readSome(beast::error_code error, size_t got) {
    if (dropped_) return;
    if (error) {
      drop();
      return;
    }
    buffer_.commit(got);
    const std::string_view bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    const size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      if (bytes.size() < kMaxOpening) {
        readFirstLine();
      } else {
        refuse(http::status::bad_request, "The channel takes an HTTP/1.1 request to open.\n");
      }
      return;
    }
    // METHOD SP target SP version
    const std::string_view line = bytes.substr(0, end);
    const size_t from = line.find(' ');
    const std::string_view target =
        from == std::string_view::npos ? std::string_view() : line.substr(from + 1, line.find(' ', from + 1) - from - 1);
    if (!sameToken(queryToken(target), serving_.token_)) {
      refuse(http::status::forbidden, kForbidden);
      return;
    }
    proven_ = true;
    opening_.header_limit(kMaxOpening);
    http::async_read(ws_.next_layer(), buffer_, opening_,
                     [self = shared_from_this()](beast::error_code error, size_t) { self->opened(error); });
  }

  void opened(beast::error_code error) {
    if (dropped_) return;
    if (error == http::error::end_of_stream || error == http::error::partial_message || error == beast::error::timeout) {
      drop();
      return;
    }
    if (error) {
      refuse(http::status::bad_request, "The channel takes an HTTP/1.1 request to open.\n");
      return;
    }
    const http::request<http::empty_body>& request = opening_.get();
    const auto origin = request.find(http::field::origin);
    if (request.count(http::field::host) != 1 || !isOwnHost(viewOf(request[http::field::host]), serving_.port_) ||
        request.count(http::field::origin) > 1 || (origin != request.end() && viewOf(origin->value()) != serving_.origin_)) {
      refuse(http::status::forbidden, kForbidden);
    } else if (!websocket::is_upgrade(request)) {
      refuse(http::status::bad_request, "The channel is a WebSocket: the request asks for no upgrade to one.\n");
    } else if (buffer_.size() != 0) {
      // A page waits for the channel to open before it sends a message.
      refuse(http::status::bad_request, "The page sent data before the channel opened.\n");
    } else if (serving_.pages_ >= kMaxPages) {
      refuse(http::status::service_unavailable, "Too many pages are open on the studio.\n");
    } else {
      // Counted from now, so that no other opening passes the limit while this one is answered.
      admitted_ = true;
      ++serving_.pages_;
      ws_.next_layer().expires_never();
      ws_.set_option(websocket::stream_base::timeout{kCloseWait, websocket::stream_base::none(), false});
      ws_.read_message_max(kMaxBody);
      ws_.auto_fragment(false);
      // The library answers an opening it cannot take (another version, no key) with 400 itself.
      ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->accepted(error); });
    }
  }

  void refuse(http::status status, std::string_view reason) {
    refusal_.result(status);
    refusal_.version(11);
    refusal_.set(http::field::content_type, "text/plain; charset=utf-8");
    refusal_.keep_alive(false);
    refusal_.body() = reason;
    refusal_.prepare_payload();
    ws_.next_layer().expires_after(kSendWait);
    http::async_write(ws_.next_layer(), refusal_, [self = shared_from_this()](beast::error_code, size_t) {
      beast::error_code ignored;
      self->ws_.next_layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->drop();
    });
  }

  void accepted(beast::error_code error) {
    if (dropped_) return;
    if (error) {
      drop();
      return;
    }
    open_ = true;
    finishing_ = finishing_ || serving_.closing_;
    push(serving_.publisher_.latest());
    flush();
    if (!finishing_) read();
  }

  void read() {
    ws_.async_read(message_, [self = shared_from_this()](beast::error_code error, size_t) { self->received(error); });
  }

  void received(beast::error_code error) {
    if (dropped_) return;
    // The page has closed the channel, or sent what no page sends (the library has closed it
    // then with the reason: a message too long, say).
    if (error) {
      drop();
      return;
    }
    if (!ws_.got_text()) {
      closeCode_ = websocket::close_code::unknown_data;
      finish();
      return;
    }
    answering_ = true;
    asio::post(serving_.answering_, [self = shared_from_this(), command = beast::buffers_to_string(message_.data())] {
      std::string answer = answerJson(submitCommand(self->serving_.requests_, self->serving_.publisher_, command));
      asio::post(self->serving_.io_, [self, answer = std::move(answer)]() mutable { self->answered(std::move(answer)); });
    });
    message_.consume(message_.size());
  }

  void answered(std::string answer) {
    answering_ = false;
    if (dropped_ || closing_) return;
    queue_.push_back({false, std::move(answer)});
    flush();
    if (!finishing_) read();
  }

  // Starts writing the next message when none is being written, or the close once all have.
  void flush() {
    if (dropped_ || writing_ || closing_) return;
    if (queue_.empty()) {
      if (finishing_ && !answering_) {
        closing_ = true;
        ws_.async_close(closeCode_, [self = shared_from_this()](beast::error_code) { self->drop(); });
      }
      return;
    }
    const bool push = queue_.front().push;
    if (push) {
      out_ = pushMessage(*pending_, sent_.get());
      sent_ = std::move(pending_);
    } else {
      out_ = std::move(queue_.front().text);
    }
    queue_.pop_front();
    writing_ = true;
    ws_.binary(push);
    sendWait_.expires_after(kSendWait);
    sendWait_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->drop();
    });
    ws_.async_write(asio::buffer(out_), [self = shared_from_this()](beast::error_code error, size_t) {
      self->writing_ = false;
      self->sendWait_.cancel();
      if (error) {
        self->drop();
        return;
      }
      self->flush();
    });
  }

  Serving& serving_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;  // the bytes of the opening, and any that came after it
  http::request_parser<http::empty_body> opening_;
  http::response<http::string_body> refusal_;
  beast::flat_buffer message_;
  asio::steady_timer sendWait_;  // ends the connection when a message takes too long

  std::deque<Outgoing> queue_;
  std::string out_;  // the message being written
  std::shared_ptr<const Snapshot> sent_;     // the last snapshot pushed
  std::shared_ptr<const Snapshot> pending_;  // the one to push next
  websocket::close_code closeCode_ = websocket::close_code::going_away;

  uint64_t arrival_ = 0;    // the order in which the connections came
  bool proven_ = false;     // the opening's first line named the token
  bool admitted_ = false;   // the opening passed the checks
  bool open_ = false;       // the channel is open
  bool answering_ = false;  // a command waits for its answer
  bool writing_ = false;
  bool finishing_ = false;  // a close is to follow what is queued
  bool closing_ = false;    // the close has been started: nothing more is sent
  bool dropped_ = false;
};

Channel::Serving::Serving(RequestQueue& requests, const Publisher& publisher, const std::string& token,
                          uint16_t pagePort)
    : requests_(requests), publisher_(publisher), token_(token), origin_("http://127.0.0.1:" + std::to_string(pagePort)) {
  const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  beast::error_code error;
  acceptor_.open(loopback.protocol(), error);
  if (!error) ownPortAlone(acceptor_.native_handle());
  if (!error) acceptor_.bind(loopback, error);
  if (!error) acceptor_.listen(16, error);
  if (!error) port_ = acceptor_.local_endpoint(error).port();
  if (error) throw std::runtime_error("cannot listen on any port of 127.0.0.1 for the page's channel");
  accept();
  serving_ = std::thread([this] { io_.run(); });
  watching_ = std::thread([this] { watch(); });
}

void Channel::Serving::stop() {
  stopping_ = true;
  watching_.join();
  std::future<void> drained = drained_.get_future();
  asio::post(io_, [this] {
    draining_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
    finishAll();
    noteDrained();
  });
  drained.wait_for(kLastPushWait);
  // Pages slow to take their last messages are let go.
  asio::post(io_, [this] {
    for (const std::shared_ptr<Connection>& connection : std::vector(connections_.begin(), connections_.end()))
      connection->drop();
    io_.stop();
  });
  serving_.join();
  // The commands still waiting are answered 503 once the publisher has closed.
  answering_.join();
}

void Channel::Serving::accept() {
  accepting_ = true;
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (error) {
      acceptPause_.expires_after(kAcceptPause);
      acceptPause_.async_wait([this](beast::error_code paused) {
        if (!paused && acceptor_.is_open()) accept();
      });
      return;
    }
    connected(std::move(socket));
    accepting_ = connections_.size() < kMaxConnections;
    if (accepting_) accept();
  });
}

void Channel::Serving::connected(tcp::socket socket) {
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::shared_ptr<Connection> oldest;
  size_t strangers = 0;
  for (const std::shared_ptr<Connection>& connection : connections_) {
    if (!connection->isStranger()) continue;
    ++strangers;
    if (!oldest || connection->arrival() < oldest->arrival()) oldest = connection;
  }
  if (strangers >= kMaxStrangers) oldest->drop();
  const std::shared_ptr<Connection>& connection = *connections_.insert(std::make_shared<Connection>(*this, std::move(socket))).first;
  connection->open(++arrivals_);
}

void Channel::Serving::forget(const std::shared_ptr<Connection>& connection) {
  if (connection->isPage()) --pages_;
  connections_.erase(connection);
  if (!accepting_ && acceptor_.is_open()) accept();
  noteDrained();
}

void Channel::Serving::finishAll() {
  closing_ = true;
  for (const std::shared_ptr<Connection>& connection : std::vector(connections_.begin(), connections_.end()))
    connection->finish();
}

void Channel::Serving::noteDrained() {
  if (!draining_ || !connections_.empty()) return;
  draining_ = false;
  drained_.set_value();
}

void Channel::Serving::watch() {
  uint64_t seen = 0;
  while (!stopping_) {
    std::shared_ptr<const Snapshot> now = publisher_.waitNewer(seen, kWatchWait);
    if (now) {
      seen = now->version;
      asio::post(io_, [this, now = std::move(now)] {
        for (const std::shared_ptr<Connection>& connection : connections_) connection->push(now);
      });
    } else if (publisher_.closed()) {
      asio::post(io_, [this] { finishAll(); });
      return;
    }
  }
}

Channel::Channel(RequestQueue& requests, const Publisher& publisher, std::string token)
    : requests_(requests), publisher_(publisher), token_(std::move(token)) {}

Channel::~Channel() { stop(); }

uint16_t Channel::start(uint16_t pagePort) {
  serving_ = std::make_unique<Serving>(requests_, publisher_, token_, pagePort);
  return serving_->port();
}

void Channel::stop() {
  if (!serving_) return;
  serving_->stop();
  serving_.reset();
}

}  // namespace tarquel::studio
