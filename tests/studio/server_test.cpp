#include "apps/studio/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "apps/studio/websocket.h"

namespace tarquel::studio {
namespace {

// A server with a stand-in host thread that answers every command with its name.
class StudioServer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->version = 1;
    snapshot->ui = "{}";
    snapshot->drawing = std::make_shared<const std::string>(R"({"svg":""})");
    publisher_.publish(snapshot);
    // Port 0 lets the system choose a free port, which start() returns. The snapshot is published
    // before, so the first request or page already finds one.
    port_ = server_.start(0);
    host_ = std::thread([this] {
      while (true) {
        const std::shared_ptr<Request> request = requests_.pop();
        // Leaves before counting or answering, so served_ holds only the commands that a test
        // sent.
        if (request->name() == "stop") break;
        // Counted before the answer is given: a test that has its answer reads a count that
        // includes that command.
        ++served_;
        request->answer({200, request->name(), {}});
      }
    });
  }
  // The stop command is pushed straight into the queue, past the server. Without it join() would
  // wait forever, and destroying a thread that was not joined would end the whole test program.
  void TearDown() override {
    requests_.push(std::make_shared<Request>(nlohmann::json{{"do", "stop"}}));
    host_.join();
    publisher_.close();
    server_.stop();
  }

  httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path.c_str(), headers);
  }
  // A connection to the page's channel, opened with the request head less its last blank line.
  class Page {
   public:
    Page(uint16_t port, const std::string& head) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      const std::string request = head + "\r\n";
      EXPECT_EQ(::send(fd_, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
      // Reads until the blank line that ends the answer's head, or until the connection ends.
      while (buffer_.find("\r\n\r\n") == std::string::npos && more()) {
      }
      const size_t end = buffer_.find("\r\n\r\n");
      answer_ = buffer_.substr(0, end);
      // One read may bring the first push along with the head. What follows the blank line stays
      // in buffer_ for next(); without a blank line nothing is kept.
      buffer_.erase(0, end == std::string::npos ? buffer_.size() : end + 4);
    }
    ~Page() { ::close(fd_); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The status line and headers that answered the opening.
    const std::string& answer() const { return answer_; }
    void sendText(std::string_view text) {
      // 0x81 is a whole text message in one frame.
      std::string frame = "\x81";
      // The high bit says that the payload is masked, as a client's must be. The other seven bits
      // hold the length, so text may have at most 125 bytes: the 16 of the select command give
      // 0x90.
      frame += static_cast<char>(0x80 | text.size());
      frame += std::string("\x01\x02\x03\x04", 4);
      // Byte i is XORed with mask byte i % 4, whose value is i % 4 + 1: the first, '{' (0x7B), is
      // sent as 0x7A.
      for (size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ (i % 4 + 1));
      EXPECT_EQ(::send(fd_, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    }
    // The studio's next message, its opcode and payload.
    std::pair<int, std::string> next() {
      while (true) {
        if (buffer_.size() >= 2) {
          const auto byte = [&](size_t i) { return static_cast<uint8_t>(buffer_[i]); };
          size_t size = byte(1) & 0x7F, at = 2;
          // A length of 126 means that the real one is in the next 2 bytes, and 127 in the next 8,
          // highest byte first: 126, 0x01, 0x2C is 300, with the payload at offset 4. Digits that
          // have not come yet are left out; at then lies beyond the buffer, so the check below
          // fails and the frame is parsed afresh after more().
          if (size >= 126) {
            const size_t digits = size == 126 ? 2 : 8;
            size = 0;
            for (size_t k = 0; k < digits && at + k < buffer_.size(); ++k) size = (size << 8) | byte(at + k);
            at += digits;
          }
          if (buffer_.size() >= at + size) {
            std::pair<int, std::string> message{byte(0) & 0x0F, buffer_.substr(at, size)};
            // Takes only this frame away; the start of a following one may already be in the
            // buffer.
            buffer_.erase(0, at + size);
            return message;
          }
        }
        // The connection ended before a whole frame came. No opcode is negative, so a test cannot
        // take this for a message.
        if (!more()) return {-1, ""};
      }
    }
    // The JSON of the studio's next message, a push.
    nlohmann::json nextPush() {
      const auto [opcode, payload] = next();
      EXPECT_EQ(opcode, 2);
      uint32_t size = 0;
      // A push starts with the size of its JSON in 4 bytes, lowest first, hence the loop from the
      // last byte down: 0x2C, 0x01, 0, 0 is 300. What follows the JSON is not looked at.
      for (int k = 3; k >= 0; --k) size = (size << 8) | static_cast<uint8_t>(payload[k]);
      return nlohmann::json::parse(payload.substr(4, size));
    }

   private:
    bool more() {
      char chunk[4096];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      // 0 is the server's orderly close and a negative value an error; both end the reading.
      if (got <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(got));
      return true;
    }
    int fd_;
    std::string buffer_;
    std::string answer_;
  };

  // Gives the head without its final blank line, which Page adds. The key is fixed, so the accept
  // value that a test expects is fixed too.
  std::string opening(const std::string& token, const std::string& host, const std::string& origin = "") {
    return "GET /?token=" + token + " HTTP/1.1\r\nHost: " + host +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" + (origin.empty() ? "" : "Origin: " + origin + "\r\n");
  }
  std::string channelHost() const { return "127.0.0.1:" + std::to_string(server_.channelPort()); }

  httplib::Result post(const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    return client.Post(("/api/command?token=" + token_).c_str(), body, "application/json");
  }

  const std::string token_ = std::string(64, 'a');
  RequestQueue requests_;
  Publisher publisher_;
  // Declared after the queue, the publisher and the token, since members are initialised in the
  // order of their declaration and the server is built from all three.
  Server server_{requests_, publisher_, token_};
  uint16_t port_ = 0;
  std::thread host_;
  std::atomic<int> served_ = 0;
};

TEST_F(StudioServer, EveryRequestNeedsTheTokenAndTheServersOwnHost) {
  EXPECT_EQ(get("/")->status, 403);
  EXPECT_EQ(get("/api/drawing?token=" + std::string(64, 'b'))->status, 403);
  EXPECT_EQ(get("/api/drawing?token=" + token_, {{"Host", "localhost:" + std::to_string(port_)}})->status, 403);
  EXPECT_EQ(get("/nothing-here")->status, 403) << "even a missing page is refused before it is looked up";
  EXPECT_EQ(get("/api/drawing?token=" + token_)->status, 200);
  EXPECT_EQ(get("/api/drawing", {{"X-Tarquel-Token", token_}})->status, 200);
  const httplib::Result page = get("/?token=" + token_);
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("studio.js?token=" + token_), std::string::npos) << "the page's scripts carry the token";
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
}

TEST_F(StudioServer, MalformedOrOversizedCommandsAreRefusedWithoutReachingTheHost) {
  for (const char* body : {"", "{", "[1]", R"({"do": 1})", R"({"undo": true})", "\"do\""}) {
    EXPECT_EQ(post(body)->status, 400) << body;
  }
  // Well-formed JSON with a string for "do", so its size alone is the reason for the refusal: the
  // padding has kMaxBody bytes and the rest goes over.
  EXPECT_EQ(post(R"({"do": "x", "pad": ")" + std::string(kMaxBody, 'x') + "\"}")->status, 413);
  EXPECT_EQ(served_, 0);
  const httplib::Result answer = post(R"({"do": "select"})");
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["message"], "select");
  EXPECT_EQ(served_, 1);
}

TEST_F(StudioServer, ThePagesChannelOpensOnlyForItsOwnPage) {
  const std::string page = "http://127.0.0.1:" + std::to_string(port_);
  struct Case {
    std::string head;
    const char* status;
  };
  // Each refused opening has one thing wrong: the token, the Host's name, the Host's port (the
  // HTTP one, not the channel's), the Origin, or no request for a WebSocket. The last names the
  // HTTP server as its Origin, since the page comes from there.
  for (const Case& c : {Case{opening(std::string(64, 'b'), channelHost()), "403"},
                        Case{opening(token_, "localhost:" + std::to_string(server_.channelPort())), "403"},
                        Case{opening(token_, "127.0.0.1:" + std::to_string(port_)), "403"},
                        Case{opening(token_, channelHost(), "http://elsewhere.example"), "403"},
                        Case{"GET /?token=" + token_ + " HTTP/1.1\r\nHost: " + channelHost() + "\r\n", "400"},
                        Case{opening(token_, channelHost(), page), "101"}}) {
    Page connection(server_.channelPort(), c.head);
    EXPECT_TRUE(connection.answer().starts_with(std::string("HTTP/1.1 ") + c.status)) << c.head << connection.answer();
  }
  Page connection(server_.channelPort(), opening(token_, channelHost()));
  // The protocol derives this value from the key in opening(), so the two must change together.
  EXPECT_NE(connection.answer().find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos);

  const httplib::Result html = get("/?token=" + token_);
  EXPECT_NE(html->body.find("content=\"" + std::to_string(server_.channelPort()) + "\""), std::string::npos)
      << "the page is told where its channel is";
  EXPECT_NE(html->get_header_value("Content-Security-Policy").find("ws://" + channelHost()), std::string::npos);
}

TEST_F(StudioServer, ThePagesChannelAnswersCommandsInTurnAndPushesWhatChanged) {
  Page page(server_.channelPort(), opening(token_, channelHost()));
  nlohmann::json push = page.nextPush();
  EXPECT_EQ(push["version"], 1);
  EXPECT_TRUE(push["doc"]["full"]);

  // All three are sent before any answer is read, so the order of the statuses below shows that
  // answers keep the order of the commands.
  page.sendText(R"({"do": "select"})");
  page.sendText("[1]");
  page.sendText(R"({"do": "undo"})");
  for (const int status : {200, 400, 200}) {
    const auto [opcode, payload] = page.next();
    EXPECT_EQ(opcode, 1);
    EXPECT_EQ(nlohmann::json::parse(payload)["status"], status);
  }
  EXPECT_EQ(served_, 2) << "a malformed command does not reach the host";

  auto second = std::make_shared<Snapshot>();
  second->version = 2;
  second->ui = "{}";
  publisher_.publish(second);
  push = page.nextPush();
  EXPECT_EQ(push["version"], 2);
  EXPECT_FALSE(push["doc"]["full"]) << "the page has had the document of this generation";
  // What a page has been sent counts for its own connection only, so this one gets the document
  // though the first page had it.
  Page another(server_.channelPort(), opening(token_, channelHost()));
  EXPECT_TRUE(another.nextPush()["doc"]["full"]) << "a page that connects later is sent it whole";

  publisher_.close();
  // Opcode 8 is the WebSocket close frame. TearDown closes the publisher again, so close() must
  // bear a second call.
  EXPECT_EQ(page.next().first, 8) << "a closed studio closes the channel";
}

TEST_F(StudioServer, APortInUseIsRefusedNotShared) {
  RequestQueue requests;
  Publisher publisher;
  // It has its own queue and publisher, so the port is all that the two servers contend for.
  // start() must throw rather than listen beside the first, where connections could reach either.
  Server second(requests, publisher, token_);
  EXPECT_THROW(second.start(port_), std::runtime_error);
}

}  // namespace
}  // namespace tarquel::studio
