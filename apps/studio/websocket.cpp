/*
 * Turns the bytes of a page's connection into a checked opening request and then into frames, and
 * builds the bytes that answer them. parseOpeningRequest files the headers under lower-case names,
 * the form in which upgradeProblem looks them up; acceptKey then derives the reply from the key
 * that passed. After the opening, takeFrame eats frames from the front of a buffer and frameHeader
 * starts those going out. Nothing is kept here between calls: an unfinished frame stays in the
 * caller's buffer.
 */
#include "apps/studio/websocket.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "apps/studio/sha1.h"

namespace tarquel::studio::websocket {
namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, so each character passes through unsigned char
  // first.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether the comma-separated list holds word, in any case.
bool listHolds(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // Only the list's item is folded, so word must be given in lower case.
    if (lowerCase(trimmed(list.substr(0, comma))) == word) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Each three bytes become four digits, and a short last group is filled up with "=". A 20-byte
// digest makes six full groups and one of two bytes: 28 characters, the last one "=".
std::string base64(const uint8_t* bytes, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; i += 3) {
    const size_t left = size - i;
    const uint32_t group = (uint32_t{bytes[i]} << 16) | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

}  // namespace

const std::string* OpeningRequest::header(const std::string& lowerCaseName) const {
  const auto found = headers.find(lowerCaseName);
  return found == headers.end() ? nullptr : &found->second;
}

std::optional<OpeningRequest> parseOpeningRequest(std::string_view head) {
  OpeningRequest request;
  size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const size_t space = line.find(' ');
  const size_t lastSpace = line.rfind(' ');
  // The first and last spaces bound the target, so they must differ. In "GET /a HTTP/1.1" they are
  // at 3 and 6, which leaves the two characters "/a".
  if (space == std::string_view::npos || lastSpace == space || line.substr(lastSpace + 1) != "HTTP/1.1") return std::nullopt;
  request.method = line.substr(0, space);
  request.target = line.substr(space + 1, lastSpace - space - 1);
  while (lineEnd != std::string_view::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view field = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    if (field.empty()) continue;
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string& value = request.headers[lowerCase(field.substr(0, colon))];
    // A repeated header extends the earlier value into one comma-separated list, which listHolds
    // can search; a single-valued one such as the version then no longer equals "13".
    if (!value.empty()) value += ", ";
    value += trimmed(field.substr(colon + 1));
  }
  return request;
}

std::string upgradeProblem(const OpeningRequest& request) {
  if (request.method != "GET") return "the channel is opened with GET";
  const std::string* upgrade = request.header("upgrade");
  const std::string* connection = request.header("connection");
  if (upgrade == nullptr || !listHolds(*upgrade, "websocket") || connection == nullptr || !listHolds(*connection, "upgrade"))
    return "the channel is a WebSocket: the request asks for no upgrade to one";
  const std::string* version = request.header("sec-websocket-version");
  if (version == nullptr || *version != "13") return "the channel speaks WebSocket version 13";
  const std::string* key = request.header("sec-websocket-key");
  // Sixteen bytes are five groups of three and one byte over: 24 characters ending in "==".
  if (key == nullptr || key->size() != 24 || !key->ends_with("==")) return "the request has no Sec-WebSocket-Key of 16 bytes";
  return {};
}

std::string acceptKey(std::string_view key) {
  // The key is hashed as the text received, not decoded; the suffix is the constant fixed by the
  // WebSocket standard.
  const std::array<uint8_t, 20> digest = sha1(std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
  return base64(digest.data(), digest.size());
}

std::string queryValue(std::string_view target, std::string_view name) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t equals = pair.find('=');
    // The first match wins. A pair without "=" is all name and yields an empty value, the same as
    // an absent one.
    if (pair.substr(0, equals) == name) return equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

// The buffer is changed only once a whole frame is there, so a call that returns nullopt can be
// repeated after more bytes are appended.
std::optional<Frame> takeFrame(std::string& buffer, size_t maxPayload) {
  if (buffer.size() < 2) return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(buffer[i]); };
  Frame frame;
  frame.final = (byte(0) & 0x80) != 0;
  if ((byte(0) & 0x70) != 0) throw ProtocolError("a frame has reserved bits set");
  const uint8_t opcode = byte(0) & 0x0F;
  if (opcode > 2 && (opcode < 8 || opcode > 10)) throw ProtocolError("a frame has the unknown opcode " + std::to_string(opcode));
  frame.opcode = static_cast<Opcode>(opcode);
  if ((byte(1) & 0x80) == 0) throw ProtocolError("a frame of the page is not masked");
  uint64_t size = byte(1) & 0x7F;
  size_t at = 2;
  // 126 and 127 announce a length in the next two or eight bytes, highest first: 126 followed by 1
  // and 44 means 300.
  if (size >= 126) {
    const size_t digits = size == 126 ? 2 : 8;
    if (buffer.size() < at + digits) return std::nullopt;
    size = 0;
    for (size_t k = 0; k < digits; ++k) size = (size << 8) | byte(at + k);
    at += digits;
  }
  if (opcode >= 8 && (size > 125 || !frame.final)) throw ProtocolError("a control frame is split or over 125 bytes");
  // Checked before waiting for the payload, so an oversized frame is refused on its header alone
  // instead of filling the buffer.
  if (size > maxPayload) throw ProtocolError("a message is over " + std::to_string(maxPayload) + " bytes");
  if (buffer.size() < at + 4 + size) return std::nullopt;
  const size_t maskAt = at;
  at += 4;
  frame.payload.resize(size);
  // The four mask bytes repeat along the payload.
  for (size_t i = 0; i < size; ++i) frame.payload[i] = static_cast<char>(byte(at + i) ^ byte(maskAt + i % 4));
  buffer.erase(0, at + size);
  return frame;
}

std::string frameHeader(Opcode opcode, size_t size) {
  std::string header(1, static_cast<char>(0x80 | static_cast<uint8_t>(opcode)));
  if (size < 126) {
    header += static_cast<char>(size);
  } else if (size <= 0xFFFF) {
    header += static_cast<char>(126);
    header += static_cast<char>(size >> 8);
    header += static_cast<char>(size & 0xFF);
  } else {
    header += static_cast<char>(127);
    // Widened first, because a shift by 56 would be undefined on a 32-bit size_t.
    for (int k = 7; k >= 0; --k) header += static_cast<char>(static_cast<uint64_t>(size) >> (8 * k));
  }
  return header;
}

}  // namespace tarquel::studio::websocket
