// Who may talk to the studio's server: a page that holds this run's token and reached the
// server by its loopback address and port. Every other request is refused (403).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarquel::studio {

// A new token of 32 random bytes from the system's random source (random_source.h), as 64
// lower-case hexadecimal digits. Throws std::system_error when the source fails.
std::string newToken();

// Whether given equals token, taking the same time wherever they differ, so that the time of
// a refusal tells nothing of the token.
bool sameToken(std::string_view given, std::string_view token);

// The value of the parameter token in the query of a request's target ("/x?a=1&token=..."),
// as it is written; empty when absent.
std::string_view queryToken(std::string_view target);

// Whether a Host header names the server itself: exactly "127.0.0.1:<port>". A page that was
// reached through any other name (a rebound DNS name, say) is not ours.
bool isOwnHost(std::string_view hostHeader, uint16_t port);

}  // namespace tarquel::studio
