#include "apps/studio/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace tarquel::studio {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

// A page's connection to the channel through the library's client, each step given 10 s.
class Page {
 public:
  // Opens the channel with the request's target, Host and, unless empty, Origin.
  Page(uint16_t port, const std::string& target, const std::string& host, const std::string& origin = "") {
    const asio::ip::tcp::endpoint channel(asio::ip::address_v4::loopback(), port);
    EXPECT_FALSE(run([&](auto done) { beast::get_lowest_layer(ws_).async_connect(channel, done); }));
    ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
      if (!origin.empty()) request.set(beast::http::field::origin, origin);
    }));
    run([&](auto done) { ws_.async_handshake(answer_, host, target, done); });
  }

  // The status that answered the opening: 101 when it opened.
  int status() const { return answer_.result_int(); }

  void send(std::string_view message, bool text = true) {
    ws_.text(text);
    EXPECT_FALSE(run([&](auto done) { ws_.async_write(asio::buffer(message), done); }));
  }

  struct Message {
    bool text = false;
    std::string data;
  };
  // The studio's next message; nullopt once the channel has closed (closeCode() says why).
  std::optional<Message> next() {
    beast::flat_buffer buffer;
    if (run([&](auto done) { ws_.async_read(buffer, done); })) return std::nullopt;
    return Message{ws_.got_text(), beast::buffers_to_string(buffer.data())};
  }
  // The JSON of the studio's next message, a push.
  nlohmann::json nextPush() {
    const std::optional<Message> message = next();
    if (!message || message->text || message->data.size() < 4) {
      ADD_FAILURE() << "no push came";
      return {};
    }
    uint32_t size = 0;
    for (int k = 3; k >= 0; --k) size = (size << 8) | static_cast<uint8_t>(message->data[k]);
    return nlohmann::json::parse(message->data.substr(4, size));
  }
  // The status of the answer to the next message, a command's.
  int nextAnswer() {
    const std::optional<Message> message = next();
    if (!message || !message->text) {
      ADD_FAILURE() << "no answer came";
      return 0;
    }
    return nlohmann::json::parse(message->data)["status"];
  }
  uint16_t closeCode() const { return ws_.reason().code; }

 private:
  // Runs the operation that start starts with its completion handler until it completes.
  template <typename Start>
  beast::error_code run(Start start) {
    std::optional<beast::error_code> result;
    start([&result](beast::error_code error, auto&&...) { result = error; });
    io_.restart();
    io_.run_for(10s);
    if (!result) {
      ADD_FAILURE() << "the channel did not answer within 10 s";
      beast::get_lowest_layer(ws_).close();
      io_.restart();
      io_.run();
    }
    return *result;
  }

  asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_{io_};
  websocket::response_type answer_;
};

// Connections to a port of 127.0.0.1 that each send start and then line again and again, one
// line every 100 ms on each, until the server closes them or they are let go.
class Tricklers {
 public:
  Tricklers(uint16_t port, size_t count, const std::string& start, std::string line) : line_(std::move(line)) {
    for (size_t i = 0; i < count; ++i) {
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port);
      EXPECT_EQ(connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      EXPECT_EQ(send(socket, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
      sockets_.push_back(socket);
    }
    thread_ = std::thread([this] {
      while (!stop_ && open_ > 0) {
        // Counted aside and then told whole: a reader never sees a round half counted.
        size_t open = 0;
        for (const int socket : sockets_) {
          if (!closedByServer(socket) && send(socket, line_.data(), line_.size(), MSG_NOSIGNAL) > 0) ++open;
        }
        open_ = open;
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  ~Tricklers() {
    stop_ = true;
    thread_.join();
    for (const int socket : sockets_) close(socket);
  }
  Tricklers(const Tricklers&) = delete;
  Tricklers& operator=(const Tricklers&) = delete;

  // The connections the server has not closed yet.
  size_t open() const { return open_; }

 private:
  // The server's answer, if any, is read and passed over.
  static bool closedByServer(int socket) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

  const std::string line_;
  std::vector<int> sockets_;
  std::atomic<size_t> open_ = 1;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// A server with a stand-in host thread that answers every command with its name, and that
// closes like the studio when it is told to quit.
class StudioServer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->version = 1;
    snapshot->ui = "{}";
    snapshot->drawing = std::make_shared<const std::string>(R"({"svg":""})");
    publisher_.publish(snapshot);
    port_ = server_.start(0);
    host_ = std::thread([this] {
      while (true) {
        const std::shared_ptr<Request> request = requests_.pop();
        if (request->name() == "stop") break;
        ++served_;
        request->answer({200, request->name() == "latin1" ? "caf\xe9" : request->name(), {}});
        if (request->name() == "quit") {
          publisher_.close();
          break;
        }
      }
    });
  }
  void TearDown() override {
    requests_.push(std::make_shared<Request>(nlohmann::json{{"do", "stop"}}));
    host_.join();
    publisher_.close();
    server_.stop();
  }

  httplib::Result get(const std::string& path, const httplib::Headers& headers = {}, uint16_t port = 0) {
    httplib::Client client("127.0.0.1", port == 0 ? port_ : port);
    return client.Get(path.c_str(), headers);
  }
  httplib::Result post(const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    return client.Post(("/api/command?token=" + token_).c_str(), body, "application/json");
  }
  // A page opening the channel with the run's token, the channel's own Host and no Origin.
  std::unique_ptr<Page> openPage() {
    return std::make_unique<Page>(server_.channelPort(), "/?token=" + token_, channelHost());
  }
  std::string channelHost() const { return "127.0.0.1:" + std::to_string(server_.channelPort()); }

  const std::string token_ = std::string(64, 'a');
  RequestQueue requests_;
  Publisher publisher_;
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

// A select command whose one path is nested depth lists deep.
std::string deepCommand(size_t depth) {
  return R"({"do": "select", "paths": )" + std::string(depth, '[') + "1" + std::string(depth, ']') + "}";
}

// The page is on the same machine: compressing its answers (the drawing's megabytes above all)
// would cost far more than sending them, whatever the browser accepts.
TEST_F(StudioServer, AnswersAreSentUncompressed) {
  for (const std::string path : {"/api/drawing", "/studio.js", "/"}) {
    const httplib::Result answer = get(path + "?token=" + token_, {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(answer) << path;
    ASSERT_EQ(answer->status, 200) << path;
    EXPECT_FALSE(answer->has_header("Content-Encoding")) << path;
    EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(answer->body.size())) << path;
  }
  EXPECT_EQ(get("/api/drawing?token=" + token_, {{"Accept-Encoding", "br"}})->body, R"({"svg":""})");
}

TEST_F(StudioServer, MalformedOrOversizedCommandsAreRefusedWithoutReachingTheHost) {
  for (const std::string& body : {std::string(), std::string("{"), std::string("[1]"), std::string(R"({"do": 1})"),
                                  std::string(R"({"undo": true})"), std::string("\"do\""), deepCommand(kMaxDepth),
                                  deepCommand(60'000)}) {
    EXPECT_EQ(post(body)->status, 400) << body.substr(0, 40);
  }
  EXPECT_NE(post(deepCommand(60'000))->body.find("more than 32 deep"), std::string::npos);
  EXPECT_EQ(post(R"({"do": "x", "pad": ")" + std::string(kMaxBody, 'x') + "\"}")->status, 413);
  EXPECT_EQ(served_, 0);
  const httplib::Result answer = post(R"({"do": "select"})");
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["message"], "select");
  EXPECT_EQ(served_, 1);
  EXPECT_EQ(post(deepCommand(kMaxDepth - 1))->status, 200) << "a command as deep as allowed";
}

TEST_F(StudioServer, ThePagesChannelOpensOnlyForItsOwnPage) {
  const std::string page = "http://127.0.0.1:" + std::to_string(port_);
  const std::string withToken = "/?token=" + token_;
  struct Case {
    std::string target, host, origin;
    int status;
  };
  for (const Case& c : {Case{"/?token=" + std::string(64, 'b'), channelHost(), "", 403},
                        Case{"/", channelHost(), "", 403},
                        Case{withToken, "localhost:" + std::to_string(server_.channelPort()), "", 403},
                        Case{withToken, "127.0.0.1:" + std::to_string(port_), "", 403},
                        Case{withToken, channelHost(), "http://elsewhere.example", 403},
                        Case{withToken, channelHost(), page + "0", 403},
                        Case{withToken, channelHost(), page, 101},
                        Case{"/?mode=x&token=" + token_, channelHost(), "", 101}}) {
    EXPECT_EQ(Page(server_.channelPort(), c.target, c.host, c.origin).status(), c.status)
        << c.target << " " << c.host << " " << c.origin;
  }
  const httplib::Result plain = get(withToken, {}, server_.channelPort());
  EXPECT_EQ(plain->status, 400) << "a request that asks for no WebSocket";
  EXPECT_EQ(get("/", {}, server_.channelPort())->status, 403) << "is refused first when it has no token";

  const httplib::Result html = get(withToken);
  EXPECT_NE(html->body.find("content=\"" + std::to_string(server_.channelPort()) + "\""), std::string::npos)
      << "the page is told where its channel is";
  EXPECT_NE(html->get_header_value("Content-Security-Policy").find("ws://" + channelHost()), std::string::npos);
}

TEST_F(StudioServer, ThePagesChannelAnswersCommandsInTurnAndPushesWhatChanged) {
  const std::unique_ptr<Page> page = openPage();
  ASSERT_EQ(page->status(), 101);
  nlohmann::json push = page->nextPush();
  EXPECT_EQ(push["version"], 1);
  EXPECT_TRUE(push["doc"]["full"]);

  page->send(R"({"do": "select"})");
  page->send("[1]");
  page->send(deepCommand(60'000));
  page->send(R"({"do": "latin1"})");
  page->send(R"({"do": "undo"})");
  for (const int status : {200, 400, 400, 200, 200}) EXPECT_EQ(page->nextAnswer(), status);
  EXPECT_EQ(served_, 3) << "a malformed command does not reach the host";

  auto second = std::make_shared<Snapshot>();
  second->version = 2;
  second->ui = "{}";
  publisher_.publish(second);
  push = page->nextPush();
  EXPECT_EQ(push["version"], 2);
  EXPECT_FALSE(push["doc"]["full"]) << "the page has had the document of this generation";
  const std::unique_ptr<Page> another = openPage();
  EXPECT_TRUE(another->nextPush()["doc"]["full"]) << "a page that connects later is sent it whole";

  publisher_.close();
  EXPECT_FALSE(page->next()) << "a closed studio closes the channel";
  EXPECT_EQ(page->closeCode(), websocket::close_code::going_away);
}

TEST_F(StudioServer, TheAnswerToTheLastCommandComesBeforeTheClose) {
  const std::unique_ptr<Page> page = openPage();
  page->nextPush();
  page->send(R"({"do": "quit"})");
  EXPECT_EQ(page->nextAnswer(), 200);
  EXPECT_FALSE(page->next());
  EXPECT_EQ(page->closeCode(), websocket::close_code::going_away);
}

TEST_F(StudioServer, TheChannelClosesOnMessagesNoPageSends) {
  struct Case {
    std::string message;
    bool text;
    uint16_t code;
  };
  for (const Case& c : {Case{std::string(kMaxBody + 1, ' '), true, websocket::close_code::too_big},
                        Case{R"({"do": "select"})", false, websocket::close_code::unknown_data}}) {
    const std::unique_ptr<Page> page = openPage();
    page->nextPush();
    page->send(c.message, c.text);
    EXPECT_FALSE(page->next());
    EXPECT_EQ(page->closeCode(), c.code);
  }
  EXPECT_EQ(served_, 0);
}

TEST_F(StudioServer, OnlySoManyPagesAreOpenAtOnce) {
  std::vector<std::unique_ptr<Page>> pages;
  for (size_t i = 0; i < kMaxPages; ++i) {
    pages.push_back(openPage());
    EXPECT_EQ(pages.back()->status(), 101);
  }
  EXPECT_EQ(openPage()->status(), 503);
  pages.front()->nextPush();
  pages.front()->send(R"({"do": "select"})");
  EXPECT_EQ(pages.front()->nextAnswer(), 200) << "the open pages are served as before";
}

TEST_F(StudioServer, ClientsThatTrickleTheirRequestsKeepNoPageOut) {
  // Heads without the token, one header line at a time; openings of the channel that never end
  // their first line.
  Tricklers heads(port_, 20, "GET /api/drawing HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X-Slow: 1\r\n");
  Tricklers openings(server_.channelPort(), 20, "GET /?token=", "a");
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(heads.open(), 20u);

  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30s);
  const httplib::Result answer = client.Get(("/api/drawing?token=" + token_).c_str());
  ASSERT_TRUE(answer) << "a request with the token is answered";
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(openPage()->status(), 101) << "and the page's channel opens";

  // The heads that never end are ended by the server, which has waited for each for a few
  // seconds in all (not for each line).
  for (int i = 0; i < 600 && heads.open() + openings.open() > 0; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(heads.open(), 0u);
  EXPECT_EQ(openings.open(), 0u);
}

// What answers a connection that sends text and never more: the first bytes of the answer, or
// empty when the connection is closed without one (or nothing comes within 30 s).
std::string answerTo(uint16_t port, const std::string& text) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  EXPECT_EQ(connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(send(socket, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  const timeval wait{30, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[64];
  const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
  close(socket);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

TEST_F(StudioServer, ARequestLineWithTheWrongTokenIsRefusedBeforeTheHeadEnds) {
  const std::string wrong = "/?token=" + std::string(64, 'b');
  for (const uint16_t port : {port_, server_.channelPort()}) {
    EXPECT_TRUE(answerTo(port, "GET " + wrong + " HTTP/1.1\r\n").starts_with("HTTP/1.1 403")) << port;
  }
  EXPECT_TRUE(answerTo(server_.channelPort(), "GET / HTTP/1.1\r\n").starts_with("HTTP/1.1 403"))
      << "the channel takes the token only in the request line";
}

TEST_F(StudioServer, APortInUseIsRefusedNotShared) {
  RequestQueue requests;
  Publisher publisher;
  Server second(requests, publisher, token_);
  EXPECT_THROW(second.start(port_), std::runtime_error);
}

}  // namespace
}  // namespace tarquel::studio
