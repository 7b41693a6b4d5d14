// A connection from the front gate (front_gate.h) as the HTTP library reads and answers a
// request on it: the bytes the gate has read first, then the socket, each read waiting at most
// 10 s for the client, as each write does for the client to take the answer. What the library
// does not take stays in the connection's bytes, for its next request.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

#include "apps/studio/front_gate.h"

namespace tarquel::studio {

class GateStream final : public httplib::Stream {
 public:
  explicit GateStream(GateConnection& connection) : connection_(connection) {}
  ~GateStream() override;
  GateStream(const GateStream&) = delete;
  GateStream& operator=(const GateStream&) = delete;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return connection_.socket; }

 private:
  GateConnection& connection_;
  size_t taken_ = 0;  // of connection_.bytes
};

}  // namespace tarquel::studio
