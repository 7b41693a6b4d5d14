// SHA-1, which the WebSocket handshake uses to show that the server read the page's key. Not
// for secrets: SHA-1 no longer resists collisions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarquel::studio {

std::array<uint8_t, 20> sha1(std::string_view data);

}  // namespace tarquel::studio
