#include "apps/studio/server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "apps/studio/access.h"
#include "apps/studio/page_files.h"

namespace tarquel::studio {
namespace {

using namespace std::chrono_literals;

// A page whose host thread does not answer within this time is told the studio is busy; the
// command still runs when its turn comes.
constexpr auto kAnswerWait = 30s;
// How long a page's event stream waits before a comment shows that the studio is alive.
constexpr auto kKeepAlive = 10s;

// The page runs only its own scripts (so a drawing's script or event attribute cannot); the
// drawing's own style attributes and elements are allowed.
constexpr const char* kContentPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; font-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  nlohmann::json body = {{"ok", answer.status == 200}};
  if (!answer.message.empty()) body["message"] = answer.message;
  if (!answer.reason.empty()) body["reason"] = answer.reason;
  response.set_content(body.dump(), "application/json");
}

std::string withToken(std::string_view text, const std::string& token) {
  static constexpr std::string_view kMark = "{{TOKEN}}";
  std::string out;
  size_t at = 0;
  for (size_t found = text.find(kMark); found != std::string_view::npos; found = text.find(kMark, at)) {
    out.append(text.substr(at, found - at));
    out += token;
    at = found + kMark.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

Server::Server(RequestQueue& requests, const Publisher& publisher, std::string token)
    : requests_(requests), publisher_(publisher), token_(std::move(token)), http_(std::make_unique<httplib::Server>()) {
  route();
}

Server::~Server() { stop(); }

void Server::route() {
  httplib::Server& http = *http_;
  // Each page holds one thread with its event stream; a few pages and their commands fit.
  http.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // The library's default also sets SO_REUSEPORT, which would let a second server (another
  // run, or another program of the same user) share the port and take some of the page's
  // connections; a port in use is refused instead. TCP_NODELAY, which the accepted sockets
  // inherit: an event is written in pieces (chunk size, data, end), and waiting for the
  // page's acknowledgement of the first would hold the rest back for tens of milliseconds.
  http.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMaxBody);
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(10);
  http.set_default_headers({{"Cache-Control", "no-store"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"},
                            {"Content-Security-Policy", kContentPolicy}});

  http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const std::string given = request.has_param("token") ? request.get_param_value("token")
                                                         : request.get_header_value("X-Tarquel-Token");
    if (isOwnHost(request.get_header_value("Host"), port_) && sameToken(given, token_))
      return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content("Forbidden: open the address that 'tarquel studio' printed.\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });

  for (const char* path : {"/", "/studio.css", "/studio.js"}) {
    const PageFile* file = findPageFile(path);
    const std::string text = file->path == "/" ? withToken(file->text, token_) : std::string(file->text);
    const std::string type(file->contentType);
    http.Get(path, [text, type](const httplib::Request&, httplib::Response& response) {
      response.set_content(text, type.c_str());
    });
  }

  http.Get("/api/drawing", [this](const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const Snapshot> now = publisher_.latest();
    if (!now || !now->drawing) {
      reply(response, {503, "the studio is starting", {}});
      return;
    }
    response.set_content(*now->drawing, "application/json");
  });

  http.Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
    auto sent = std::make_shared<std::shared_ptr<const Snapshot>>();
    response.set_chunked_content_provider("text/event-stream", [this, sent](size_t, httplib::DataSink& sink) {
      std::shared_ptr<const Snapshot> now = publisher_.waitNewer(*sent ? (*sent)->version : 0, kKeepAlive);
      if (!now) {
        if (publisher_.closed()) {
          sink.done();
          return true;
        }
        static constexpr std::string_view kComment = ": the studio is here\n\n";
        return sink.write(kComment.data(), kComment.size());
      }
      const std::string text = eventText(*now, sent->get());
      if (!sink.write(text.data(), text.size())) return false;
      *sent = std::move(now);
      return true;
    });
  });

  http.Post("/api/command", [this](const httplib::Request& request, httplib::Response& response) {
    nlohmann::json command = nlohmann::json::parse(request.body, nullptr, false);
    if (command.is_discarded() || !command.is_object() || !command.contains("do") || !command["do"].is_string()) {
      reply(response, {400, "the body is not a JSON object naming its command in \"do\"", {}});
      return;
    }
    if (publisher_.closed()) {
      reply(response, {503, "the studio has closed", {}});
      return;
    }
    auto queued = std::make_shared<Request>(std::move(command));
    std::future<Answer> answer = queued->future();
    requests_.push(std::move(queued));
    if (answer.wait_for(kAnswerWait) != std::future_status::ready) {
      reply(response, {503, "the studio is busy; the command waits its turn", {}});
      return;
    }
    try {
      reply(response, answer.get());
    } catch (const std::future_error&) {
      reply(response, {503, "the studio closed before it could answer", {}});
    }
  });
}

uint16_t Server::start(uint16_t port) {
  if (port == 0) {
    const int bound = http_->bind_to_any_port("127.0.0.1");
    if (bound <= 0) throw std::runtime_error("cannot listen on any port of 127.0.0.1");
    port_ = static_cast<uint16_t>(bound);
  } else {
    if (!http_->bind_to_port("127.0.0.1", port))
      throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + " (is it in use?)");
    port_ = port;
  }
  listenEnded_ = false;
  thread_ = std::thread([this] {
    http_->listen_after_bind();
    listenEnded_ = true;
  });
  // The library's stop does nothing until its loop runs; a stop that came before would leave
  // the loop running for ever, and the join in stop with it.
  while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void Server::stop() {
  if (!thread_.joinable()) return;
  http_->stop();
  thread_.join();
}

std::string Server::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }

}  // namespace tarquel::studio
