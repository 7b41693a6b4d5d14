// The studio's HTTP server: the page's files, the drawing and commands (POST /api/command), on
// 127.0.0.1 only, with the page's channel (channel.h) beside it, which carries the page's own
// commands and every new snapshot. Every request must carry the run's token (in the query as
// token=, or in the header X-Tarquel-Token) and a Host header naming 127.0.0.1 and the port
// served; any other gets 403. Connections wait for their requests at the front gate
// (front_gate.h), which passes only requests with the token on to the workers that answer.
// Bodies are limited to kMaxBody bytes (413 beyond); a body that is not a JSON object naming a
// command gets 400. The server's threads never touch the host: commands go into the queue,
// state comes from the publisher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/studio/channel.h"
#include "apps/studio/front_gate.h"
#include "apps/studio/publisher.h"
#include "apps/studio/requests.h"
#include "apps/studio/submit.h"

namespace tarquel::studio {

class HttpHandlers;

class Server {
 public:
  Server(RequestQueue& requests, const Publisher& publisher, std::string token);
  // Stops serving (stop()).
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 on port, or on a free port when port is 0, and the page's channel on
  // channelPort, or on a free port when it is 0, and starts serving on threads of their own;
  // returns the port. Throws std::runtime_error when a port cannot be bound.
  uint16_t start(uint16_t port, uint16_t channelPort = 0);
  // Stops listening and waits for the server's threads (pages still connected are let go:
  // the publisher must be closed first, or a command in progress holds stop until the host
  // answers it).
  void stop();

  // The port of the page's channel, once started.
  uint16_t channelPort() const { return channelPort_; }

  // The page's address with the token: http://127.0.0.1:<port>/?token=<token>.
  std::string url() const;
  uint16_t port() const { return port_; }
  const std::string& token() const { return token_; }

 private:
  void route();
  // The gate's Serve: one request answered on the connection.
  bool answer(GateConnection& connection);

  RequestQueue& requests_;
  const Publisher& publisher_;
  std::string token_;
  uint16_t port_ = 0;
  uint16_t channelPort_ = 0;
  std::unique_ptr<HttpHandlers> http_;
  Channel channel_;
  FrontGate gate_;
};

}  // namespace tarquel::studio
