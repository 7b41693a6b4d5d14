// The WebSocket protocol as the studio's page channel speaks it: the opening request read and
// checked, the key answered, and frames taken from the page's bytes and headed for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarquel::studio::websocket {

enum class Opcode : uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

// A frame that no browser sends; the connection is closed with the status "protocol error".
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OpeningRequest {
  std::string method;
  std::string target;  // "/?token=..."
  std::map<std::string, std::string> headers;  // by lower-case name; repeated ones joined by ", "

  // The header's value, or null when the request has none.
  const std::string* header(const std::string& lowerCaseName) const;
};

// The request line and headers of head, the bytes before the blank line that ends them;
// nullopt when head is no HTTP/1.1 request.
std::optional<OpeningRequest> parseOpeningRequest(std::string_view head);

// What keeps request from opening a WebSocket (a GET with Upgrade: websocket, Connection:
// upgrade, Sec-WebSocket-Version: 13 and a key of 16 bytes in base64); empty when nothing does.
std::string upgradeProblem(const OpeningRequest& request);

// The Sec-WebSocket-Accept that answers the page's Sec-WebSocket-Key.
std::string acceptKey(std::string_view key);

// The value of the parameter name in target's query, as it is written; empty when absent.
std::string queryValue(std::string_view target, std::string_view name);

struct Frame {
  bool final = true;
  Opcode opcode = Opcode::text;
  std::string payload;  // unmasked
};

// The first whole frame of buffer, taken off its front; nullopt while buffer holds only part
// of one. Throws ProtocolError for a frame the page cannot have sent: unmasked, with reserved
// bits or an unknown opcode, a control frame split or over 125 bytes, or a payload over
// maxPayload bytes.
std::optional<Frame> takeFrame(std::string& buffer, size_t maxPayload);

// The header of the studio's frame of size bytes: final and unmasked.
std::string frameHeader(Opcode opcode, size_t size);

}  // namespace tarquel::studio::websocket
