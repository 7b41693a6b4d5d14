// The HTTP server's front gate. Every connection to the server's port waits here, all of them
// on one thread, until the head of its next request has come whole; only a request that
// carries the run's token (in its target's query as token=, or in the header
// X-Tarquel-Token) then goes on to one of the few workers that answer requests. So a client
// without the token holds no worker, however slowly it writes:
// - a request line whose token is wrong is answered 403 at once, before the rest of its head;
//   a head without the token, as soon as it ends;
// - a head must have come whole within kHeadWait of the connection's opening, or of the answer
//   to the request before it on the same connection; else the connection is closed (408);
// - at most kMaxStrangers connections wait that have not shown the token yet; one more
//   closes the one of them that has waited longest.
// A page's request comes whole in one write, so it passes however many strangers wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/studio/gate_sockets.h"

namespace tarquel::studio {

inline constexpr auto kHeadWait = std::chrono::seconds(5);
inline constexpr size_t kMaxStrangers = 32;
// The longest head taken (431 beyond).
inline constexpr size_t kMaxHead = 16 * 1024;

// A connection as the gate passes it on.
struct GateConnection {
  Socket socket = kNoSocket;
  std::string bytes;    // read and not yet taken: a whole head first, then whatever followed it
  size_t answered = 0;  // requests answered on the connection so far
};

class FrontGate {
 public:
  // Answers the request whose head begins connection.bytes, taking what it reads from the
  // front of bytes and then from the socket; returns whether the connection stays open for
  // another request. Runs on a worker.
  using Serve = std::function<bool(GateConnection& connection)>;

  FrontGate(std::string token, size_t workers, Serve serve);
  // Stops (stop()).
  ~FrontGate();
  FrontGate(const FrontGate&) = delete;
  FrontGate& operator=(const FrontGate&) = delete;

  // Listens on 127.0.0.1:port, or on a free port when port is 0; returns the port. Throws
  // std::runtime_error when the port cannot be bound.
  uint16_t bind(uint16_t port);
  // Starts the gate's thread and its workers, once bound: connections that came since bind
  // are taken from then on.
  void start();
  // Stops listening, closes the connections waiting and waits for the workers to end the
  // requests they are answering.
  void stop();

 private:
  struct Waiting {
    GateConnection connection;
    std::chrono::steady_clock::time_point deadline;
    uint64_t arrival = 0;
    bool proven = false;  // it has shown the token
    bool done = false;    // passed on or closed: to be taken out of the list
  };

  // The gate's thread.
  void watch();
  void acceptAll();
  void admit(GateConnection connection, bool proven);
  // Reads what has come on waiting and passes it on, refuses it or lets it wait.
  void readFrom(Waiting& waiting);
  void judge(Waiting& waiting);
  // A worker's thread.
  void work();
  // From a worker: the connection waits for its next request.
  void giveBack(GateConnection connection);
  void wake();

  const std::string token_;
  const size_t workerCount_;
  const Serve serve_;
  Socket listener_ = kNoSocket;
  std::optional<Wakeup> wakeup_;  // given back connections, or stop

  // The gate thread's.
  std::vector<Waiting> waiting_;
  uint64_t arrivals_ = 0;
  std::chrono::steady_clock::time_point acceptPause_;

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<GateConnection> passed_;      // for the workers
  std::vector<GateConnection> givenBack_;  // for the gate
  bool stopping_ = false;

  std::thread gate_;
  std::vector<std::thread> workers_;
};

}  // namespace tarquel::studio
