#include "apps/studio/server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "apps/studio/access.h"
#include "apps/studio/page_files.h"

namespace tarquel::studio {
namespace {

// The page runs only its own scripts (so a drawing's script or event attribute cannot) and
// connects only to the server and its channel; the drawing's own style attributes and elements
// are allowed.
std::string contentPolicy(uint16_t channelPort) {
  return "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
         "connect-src 'self' ws://127.0.0.1:" + std::to_string(channelPort) +
         "; font-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// The body sent as it is, uncompressed: the page is on the same machine, where sending the
// 16 MB of a drawing of 100,000 paths takes milliseconds and the library's Brotli (at its
// highest quality) takes seconds. The library compresses a body set whole, never one that a
// provider of known length writes.
void sendAsIs(httplib::Response& response, std::shared_ptr<const std::string> body, const std::string& type) {
  if (body->empty()) {
    response.set_content("", type);
    return;
  }
  const size_t size = body->size();
  response.set_content_provider(size, type, [body = std::move(body)](size_t offset, size_t length, httplib::DataSink& sink) {
    return sink.write(body->data() + offset, length);
  });
}

void reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  sendAsIs(response, std::make_shared<const std::string>(answerJson(answer)), "application/json");
}

// text with every mark replaced by its value.
std::string filledIn(std::string_view text, std::string_view mark, const std::string& value) {
  std::string out;
  size_t at = 0;
  for (size_t found = text.find(mark); found != std::string_view::npos; found = text.find(mark, at)) {
    out.append(text.substr(at, found - at));
    out += value;
    at = found + mark.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

Server::Server(RequestQueue& requests, const Publisher& publisher, std::string token)
    : requests_(requests),
      publisher_(publisher),
      token_(std::move(token)),
      http_(std::make_unique<httplib::Server>()),
      channel_(requests, publisher, token_) {
  route();
}

Server::~Server() { stop(); }

void Server::route() {
  httplib::Server& http = *http_;
  // A connection kept alive holds a thread; a few pages and scripts fit.
  http.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // The library's default also sets SO_REUSEPORT, which would let a second server (another
  // run, or another program of the same user) share the port and take some of the page's
  // connections; a port in use is refused instead. TCP_NODELAY, which the accepted sockets
  // inherit: an answer is written in pieces (head, body), and waiting for the page's
  // acknowledgement of the first would hold the rest back for tens of milliseconds.
  http.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMaxBody);
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(10);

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
    const std::string type(file->contentType);
    http.Get(path, [this, file, type](const httplib::Request&, httplib::Response& response) {
      auto text = std::make_shared<const std::string>(
          file->path == "/" ? filledIn(filledIn(file->text, "{{TOKEN}}", token_), "{{CHANNEL}}", std::to_string(channelPort_))
                            : std::string(file->text));
      sendAsIs(response, std::move(text), type);
    });
  }

  http.Get("/api/drawing", [this](const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const Snapshot> now = publisher_.latest();
    if (!now || !now->drawing) {
      reply(response, {503, "the studio is starting", {}});
      return;
    }
    sendAsIs(response, now->drawing, "application/json");
  });

  http.Post("/api/command", [this](const httplib::Request& request, httplib::Response& response) {
    reply(response, submitCommand(requests_, publisher_, request.body));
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
  channelPort_ = channel_.start(port_);
  http_->set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"Content-Security-Policy", contentPolicy(channelPort_)}});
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
  channel_.stop();
  if (!thread_.joinable()) return;
  http_->stop();
  thread_.join();
}

std::string Server::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }

}  // namespace tarquel::studio
