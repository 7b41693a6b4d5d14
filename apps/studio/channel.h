// The page's channel: a WebSocket on a port of 127.0.0.1 of its own, beside the HTTP server.
// The page sends its commands as text messages, each answered in turn by a text message
// (answerJson); the studio pushes every new snapshot as a binary message (pushMessage) with
// only the paths changed since the last one it pushed over that connection, so a page that
// connects again is sent the whole document. Opening it takes what every request to the
// server takes (the run's token in the query as token=, a Host header naming 127.0.0.1 and the
// channel's port) and, from a browser, the page's own origin; any other opening gets 403.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "apps/studio/publisher.h"
#include "apps/studio/requests.h"

namespace tarquel::studio {

class Channel {
 public:
  Channel(RequestQueue& requests, const Publisher& publisher, std::string token);
  // Stops serving (stop()).
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Binds a free port of 127.0.0.1 and serves the page that the HTTP server serves on
  // pagePort; returns the channel's port. Throws std::runtime_error when no port can be bound.
  uint16_t start(uint16_t pagePort);
  // Stops listening and waits for the channel's threads. Pages still connected are sent what
  // the publisher still has for them and let go: the publisher must be closed first.
  void stop();

 private:
  struct Connection;

  void acceptPages();
  void serve(Connection& connection);
  // Whether the opening request in head may open the channel; else answers it with the reason.
  bool admit(Connection& connection, std::string_view head);
  void readCommands(Connection& connection, std::string buffer);
  void pushSnapshots(Connection& connection);

  RequestQueue& requests_;
  const Publisher& publisher_;
  std::string token_;
  uint16_t pagePort_ = 0;
  uint16_t port_ = 0;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written to end the accepting thread
  std::thread accepting_;
  std::mutex mutex_;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace tarquel::studio
