// The page's channel: a WebSocket on a port of 127.0.0.1 of its own, beside the HTTP server,
// served by Boost.Beast. The page sends its commands as text messages, each answered in turn
// by a text message (answerJson); the studio pushes every new snapshot as a binary message
// (pushMessage) with only the paths changed since the last one it pushed over that
// connection, so a page that connects again is sent the whole document. Opening it takes what
// every request to the server takes (the run's token in the query as token=, a Host header
// naming 127.0.0.1 and the channel's port) and, from a browser, the page's own origin; any
// other opening gets 403, a request that asks for no WebSocket 400. An opening whose first
// line does not name the token is refused as soon as that line has come; the whole opening
// must come within a few seconds; and openings that have not named the token yet are few at
// a time (a new one ends the oldest), so that openers who trickle their requests or never
// finish them cannot keep the page out.
//
// The sockets are served on one thread of the channel's own; a command waits for the host's
// answer on another of a few, and the snapshots are watched for on a third, so a page that is
// slow to read holds up neither the host nor the other pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/studio/publisher.h"
#include "apps/studio/requests.h"

namespace tarquel::studio {

// The most pages open on the channel at once; one more is answered 503.
inline constexpr size_t kMaxPages = 8;

class Channel {
 public:
  Channel(RequestQueue& requests, const Publisher& publisher, std::string token);
  // Stops serving (stop()).
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Binds port of 127.0.0.1 (a free port when 0) and serves the page that the HTTP server
  // serves on pagePort; returns the channel's port. Throws std::runtime_error when the port
  // cannot be bound.
  uint16_t start(uint16_t pagePort, uint16_t port = 0);
  // Stops listening and waits for the channel's threads. Pages still connected are sent what
  // the publisher still has for them, the answer to a command in progress, and a close
  // ("going away"); a page slow to take them is let go after 2 s. The publisher must be
  // closed first, or a command in progress holds stop until the host answers it.
  void stop();

 private:
  class Serving;

  RequestQueue& requests_;
  const Publisher& publisher_;
  std::string token_;
  std::unique_ptr<Serving> serving_;  // while started
};

}  // namespace tarquel::studio
