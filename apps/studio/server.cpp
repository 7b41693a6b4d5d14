#include "apps/studio/server.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "apps/studio/access.h"
#include "apps/studio/gate_stream.h"
#include "apps/studio/page_files.h"

namespace tarquel::studio {

// The library's server as the gate's workers use it: its handlers, and the library's reading
// and answering of one request on a stream of ours.
class HttpHandlers : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

namespace {

// The requests answered on one connection kept alive before it is closed.
constexpr size_t kKeepAliveMax = 100;

// The page runs only its own scripts (so a drawing's script or event attribute cannot) and
// connects only to the server and its channel; the drawing's own style attributes and elements
// are allowed. The page's import map, which gives each of its modules the token, is the one
// script in the page: it carries the token as its nonce.
std::string contentPolicy(uint16_t channelPort, const std::string& token) {
  return "default-src 'none'; script-src 'self' 'nonce-" + token + "'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
         "connect-src 'self' ws://127.0.0.1:" + std::to_string(channelPort) +
         "; font-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

void reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  response.set_content(answerJson(answer), "application/json");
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
      http_(std::make_unique<HttpHandlers>()),
      channel_(requests, publisher, token_),
      gate_(token_, 16, [this](GateConnection& connection) { return answer(connection); }) {
  route();
}

Server::~Server() { stop(); }

void Server::route() {
  httplib::Server& http = *http_;
  http.set_payload_max_length(kMaxBody);
  // What the answers tell the client of keeping the connection: the gate's rules.
  http.set_keep_alive_max_count(kKeepAliveMax);
  http.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kHeadWait).count());

  http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const std::string given = request.has_param("token") ? request.get_param_value("token")
                                                         : request.get_header_value("X-Tarquel-Token");
    if (isOwnHost(request.get_header_value("Host"), port_) && sameToken(given, token_))
      return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content("Forbidden: open the address that 'tarquel studio' printed.\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });

  for (const PageFile& page : pageFiles()) {
    const PageFile* file = &page;
    const std::string type(file->contentType);
    // The library routes by regular expressions: a name's dots match only dots.
    std::string pattern;
    for (const char c : file->path) pattern += c == '.' ? std::string("\\.") : std::string(1, c);
    http.Get(pattern, [this, file, type](const httplib::Request&, httplib::Response& response) {
      const std::string text = file->path == "/" ? filledIn(filledIn(file->text, "{{TOKEN}}", token_), "{{CHANNEL}}",
                                                            std::to_string(channelPort_))
                                                 : std::string(file->text);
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

  http.Post("/api/command", [this](const httplib::Request& request, httplib::Response& response) {
    reply(response, submitCommand(requests_, publisher_, request.body));
  });
}

bool Server::answer(GateConnection& connection) {
  GateStream stream(connection);
  const bool last = ++connection.answered >= kKeepAliveMax;
  bool closedByClient = false;
  // The page is on the same machine, where sending the megabytes of a large drawing takes
  // milliseconds and compressing them (the library's Brotli is at its highest quality) takes
  // seconds: every answer goes uncompressed, whatever the client accepts.
  const auto uncompressed = [](httplib::Request& request) { request.headers.erase("Accept-Encoding"); };
  return http_->process_request(stream, last, closedByClient, uncompressed) && !closedByClient && !last;
}

uint16_t Server::start(uint16_t port, uint16_t channelPort) {
  port_ = gate_.bind(port);
  channelPort_ = channel_.start(port_, channelPort);
  http_->set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"Content-Security-Policy", contentPolicy(channelPort_, token_)}});
  gate_.start();
  return port_;
}

void Server::stop() {
  channel_.stop();
  gate_.stop();
}

std::string Server::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }

}  // namespace tarquel::studio
