/*
 * Checks the WebSocket protocol code without a socket: strings go in, and requests, frames,
 * headers or exceptions come out. The tests follow the course of a connection, from the hash
 * behind the accept key through the opening request to the frames in both directions. takeFrame
 * removes the frame it returns from the buffer it is given, so that buffer carries the state from
 * one call to the next.
 */
#include "apps/studio/websocket.h"

#include <gtest/gtest.h>

#include "apps/studio/sha1.h"

namespace tarquel::studio::websocket {
namespace {

std::string hex(const std::array<uint8_t, 20>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// A frame as a browser sends it: masked with key.
std::string pageFrame(uint8_t first, std::string_view payload, uint32_t key = 0x37fa213d) {
  // The top bit of first marks the final frame of a message and the low four bits are the opcode:
  // 0x82 is a whole binary message, 0x02 the first part of one.
  std::string frame(1, static_cast<char>(first));
  const uint8_t mask[4] = {static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                           static_cast<uint8_t>(key)};
  // Up to 125 the length fits beside the mask bit 0x80. Above that, 126 announces two length
  // bytes, highest first: 300 becomes 1 and 44. This form ends at 65535, so payloads must stay
  // below that.
  if (payload.size() < 126) {
    frame += static_cast<char>(0x80 | payload.size());
  } else {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
  }
  frame.append(reinterpret_cast<const char*>(mask), 4);
  for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return frame;
}

TEST(StudioWebSocket, TheHandshakeKeyIsAnsweredAsBrowsersCheckIt) {
  EXPECT_EQ(hex(sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(hex(sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // 56 bytes: the length no longer fits the block, and padding takes a second one.
  EXPECT_EQ(hex(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(acceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(StudioWebSocket, OpeningRequestsAreReadAndChecked) {
  const std::string head =
      "GET /?token=abc&x=1 HTTP/1.1\r\nHost: 127.0.0.1:4000\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nX-Twice: a\r\nx-twice: b";
  const std::optional<OpeningRequest> request = parseOpeningRequest(head);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->target, "/?token=abc&x=1");
  EXPECT_EQ(*request->header("host"), "127.0.0.1:4000");
  // Header names are compared without regard to case, and repeated ones are joined in the order
  // they came.
  EXPECT_EQ(*request->header("x-twice"), "a, b");
  EXPECT_EQ(request->header("origin"), nullptr);
  EXPECT_EQ(upgradeProblem(*request), "");
  EXPECT_EQ(queryValue(request->target, "token"), "abc");
  // The start of a name must not match: "tok" is not "token".
  EXPECT_EQ(queryValue(request->target, "tok"), "");
  EXPECT_EQ(queryValue("/", "token"), "");

  for (const char* broken : {"GET / HTTP/1.0\r\nHost: x", "nonsense", "GET / HTTP/1.1\r\n: no name"}) {
    EXPECT_FALSE(parseOpeningRequest(broken)) << broken;
  }
  struct Case {
    std::string from, to;
  };
  // Each change breaks one requirement of the upgrade but leaves a well-formed request, so parsing
  // succeeds and only upgradeProblem objects.
  for (const Case& c : {Case{"GET", "POST"}, Case{"Upgrade: websocket", "Upgrade: h2c"},
                        Case{"keep-alive, Upgrade", "keep-alive"}, Case{"Version: 13", "Version: 8"},
                        Case{"dGhlIHNhbXBsZSBub25jZQ==", "short"}}) {
    std::string changed = head;
    changed.replace(changed.find(c.from), c.from.size(), c.to);
    const std::optional<OpeningRequest> refused = parseOpeningRequest(changed);
    ASSERT_TRUE(refused) << c.to;
    EXPECT_NE(upgradeProblem(*refused), "") << c.to;
  }
}

TEST(StudioWebSocket, FramesOfThePageAreTakenWholeAndUnmasked) {
  // The masked "Hello" of the protocol's own example, then a part of a second frame.
  std::string buffer = "\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58" + pageFrame(0x82, std::string(300, 'x')).substr(0, 10);
  std::optional<Frame> frame = takeFrame(buffer, 1000);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->final);
  EXPECT_EQ(frame->opcode, Opcode::text);
  EXPECT_EQ(frame->payload, "Hello");
  // The first frame is gone and the part of the second stays. Its header takes 2 + 2 + 4 bytes, so
  // just two of its 300 payload bytes have arrived.
  EXPECT_EQ(buffer.size(), 10u);
  EXPECT_FALSE(takeFrame(buffer, 1000)) << "a frame is taken only once it is whole";
  buffer = pageFrame(0x02, std::string(300, 'x'));
  frame = takeFrame(buffer, 1000);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->final);
  EXPECT_EQ(frame->opcode, Opcode::binary);
  EXPECT_EQ(frame->payload, std::string(300, 'x'));
  EXPECT_TRUE(buffer.empty());

  // In turn: no mask, a reserved bit set, the unassigned opcode 3, a ping above the 125 bytes
  // allowed to control frames, a close frame not marked final, and a payload one byte over the
  // limit of 1000.
  std::string unmasked = "\x81\x05Hello";
  std::string reserved = pageFrame(0xC1, "x");
  std::string unknown = pageFrame(0x83, "x");
  std::string longPing = pageFrame(0x89, std::string(126, 'p'));
  std::string splitClose = pageFrame(0x08, "");
  std::string tooLong = pageFrame(0x81, std::string(1001, 'x'));
  for (std::string* wrong : {&unmasked, &reserved, &unknown, &longPing, &splitClose, &tooLong}) {
    EXPECT_THROW(takeFrame(*wrong, 1000), ProtocolError);
  }
}

TEST(StudioWebSocket, TheStudiosFramesGiveTheirSizeInTheShortestForm) {
  EXPECT_EQ(frameHeader(Opcode::text, 5), std::string("\x81\x05", 2));
  EXPECT_EQ(frameHeader(Opcode::binary, 300), std::string("\x82\x7e\x01\x2c", 4));
  // Above 65535 the length takes eight bytes, highest first: 70000 is 0x11170. The explicit size
  // 10 keeps the zero bytes in the expected string.
  EXPECT_EQ(frameHeader(Opcode::binary, 70000), std::string("\x82\x7f\0\0\0\0\0\x01\x11\x70", 10));
}

}  // namespace
}  // namespace tarquel::studio::websocket
