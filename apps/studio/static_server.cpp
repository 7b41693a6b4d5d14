/*
 * Answers HTTP GET requests on the loopback address with the files under one folder. Each request
 * first has its Host header checked against the bound port; its path is then mapped to a real file
 * inside the folder, which is read whole into memory and sent with a type chosen by its extension.
 * The port is bound before the address is reported, and the call then stays in the listening loop.
 */
#include "apps/studio/static_server.h"

#include <httplib.h>

#include <fstream>
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "apps/studio/access.h"

namespace tarquel::studio {

std::optional<std::filesystem::path> staticFile(const std::filesystem::path& folder, std::string_view requestPath) {
  // The length 3 is given because the set ends in a NUL, at which a string_view made from the bare
  // literal would stop.
  if (!requestPath.starts_with('/') || requestPath.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
    return std::nullopt;
  std::filesystem::path file = folder;
  size_t at = 1;
  // Empty and "." segments add nothing: "/a//b/" gives "a", "", "b" and "". Without a further
  // slash, end is the size, so at passes it and the loop ends.
  while (at <= requestPath.size()) {
    const size_t end = std::min(requestPath.find('/', at), requestPath.size());
    const std::string_view segment = requestPath.substr(at, end - at);
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") file /= std::filesystem::path(std::u8string(segment.begin(), segment.end()));
    at = end + 1;
  }
  if (requestPath.ends_with('/')) file /= "index.html";
  std::error_code ec;
  // Resolves every link, and fails for a file that does not exist.
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec || !std::filesystem::is_regular_file(real, ec)) return std::nullopt;
  // A link that leads out of the folder is not the folder's file.
  const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
  // Whole path components are compared, so the folder /srv/a does not take in /srv/ab/x.
  if (end != folder.end()) return std::nullopt;
  return real;
}

std::string_view staticType(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".js" || extension == ".mjs") return "text/javascript; charset=utf-8";
  if (extension == ".css") return "text/css; charset=utf-8";
  if (extension == ".json") return "application/json";
  if (extension == ".wasm") return "application/wasm";
  if (extension == ".svg") return "image/svg+xml";
  if (extension == ".png") return "image/png";
  if (extension == ".txt" || extension == ".md") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

void serveStatic(const std::filesystem::path& folder, uint16_t port, const std::function<void(const std::string&)>& started) {
  httplib::Server http;
  // The handler below refers to this variable because it is installed before the port is known;
  // the port is filled in before listening starts.
  int bound = 0;
  http.set_pre_routing_handler([&bound](const httplib::Request& request, httplib::Response& response) {
    // A page of another site that a name of its own has led here (DNS rebinding) is refused.
    if (isOwnHost(request.get_header_value("Host"), static_cast<uint16_t>(bound))) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content("Forbidden: open the address that 'tarquel studio --static' printed.\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}, {"Cache-Control", "no-cache"}});
  http.Get(".*", [&folder](const httplib::Request& request, httplib::Response& response) {
    const std::optional<std::filesystem::path> file = staticFile(folder, request.path);
    std::ifstream in;
    if (file) in.open(*file, std::ios::binary);
    if (!in.is_open()) {
      response.status = 404;
      response.set_content("Not found\n", "text/plain; charset=utf-8");
      return;
    }
    response.set_content(std::string(std::istreambuf_iterator<char>(in), {}), std::string(staticType(*file)).c_str());
  });
  bound = port == 0 ? http.bind_to_any_port("127.0.0.1") : (http.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot serve on 127.0.0.1:" + std::to_string(port) + ": the port is taken or not allowed");
  started("http://127.0.0.1:" + std::to_string(bound) + "/");
  http.listen_after_bind();
}

}  // namespace tarquel::studio
