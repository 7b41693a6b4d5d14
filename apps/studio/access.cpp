/*
 * Makes a run's token and checks what a request presents: queryToken cuts the token out of the
 * target, sameToken compares it with the run's, and isOwnHost judges the Host header separately.
 */
#include "apps/studio/access.h"

#include <algorithm>

#include "apps/studio/random_source.h"

namespace tarquel::studio {

std::string newToken() {
  unsigned char bytes[32];
  fillRandom(bytes, sizeof bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    // The high half comes first: 0x3f gives "3f".
    token += kDigits[b >> 4];
    token += kDigits[b & 15];
  }
  return token;
}

bool sameToken(std::string_view given, std::string_view token) {
  // The length is no secret (every token has 64 digits); the digits are compared in full.
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  // A differing bit stays set in difference, and the loop runs on to the end.
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

std::string_view queryToken(std::string_view target) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::string_view pair = query.substr(0, query.find('&'));
    // The first token parameter wins, even when its value is empty.
    if (pair.starts_with("token=")) return pair.substr(6);
    // The extra 1 skips the '&'; the last pair has none, hence the min.
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
  }
  return {};
}

bool isOwnHost(std::string_view hostHeader, uint16_t port) {
  return hostHeader == "127.0.0.1:" + std::to_string(port);
}

}  // namespace tarquel::studio
