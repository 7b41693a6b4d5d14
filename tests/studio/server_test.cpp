#include "apps/studio/server.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <thread>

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
    port_ = server_.start(0);
    host_ = std::thread([this] {
      while (true) {
        const std::shared_ptr<Request> request = requests_.pop();
        if (request->name() == "stop") break;
        ++served_;
        request->answer({200, request->name(), {}});
      }
    });
  }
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
  httplib::Result post(const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    return client.Post(("/api/command?token=" + token_).c_str(), body, "application/json");
  }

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

TEST_F(StudioServer, MalformedOrOversizedCommandsAreRefusedWithoutReachingTheHost) {
  for (const char* body : {"", "{", "[1]", R"({"do": 1})", R"({"undo": true})", "\"do\""}) {
    EXPECT_EQ(post(body)->status, 400) << body;
  }
  EXPECT_EQ(post(R"({"do": "x", "pad": ")" + std::string(kMaxBody, 'x') + "\"}")->status, 413);
  EXPECT_EQ(served_, 0);
  const httplib::Result answer = post(R"({"do": "select"})");
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["message"], "select");
  EXPECT_EQ(served_, 1);
}

TEST_F(StudioServer, APortInUseIsRefusedNotShared) {
  RequestQueue requests;
  Publisher publisher;
  Server second(requests, publisher, token_);
  EXPECT_THROW(second.start(port_), std::runtime_error);
}

}  // namespace
}  // namespace tarquel::studio
