// A command of the page as either way in (an HTTP request, the page's channel) receives it:
// checked, queued for the host thread and its answer awaited.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "apps/studio/publisher.h"
#include "apps/studio/requests.h"

namespace tarquel::studio {

// The longest command taken, in bytes.
inline constexpr size_t kMaxBody = 1 << 20;
// The deepest a command nests its arrays and objects; the page's nest three deep.
inline constexpr size_t kMaxDepth = 32;

// 400 for a body that is not a JSON object naming its command in "do", or that nests deeper
// than kMaxDepth (refused before it is parsed, so that nothing in the studio walks a deeper
// value: copying, printing or comparing one recurses once per level); 503 when the studio has
// closed (or closes before answering), or when it has not answered within 30 s (the command
// still runs when its turn comes); else the host's answer.
Answer submitCommand(RequestQueue& requests, const Publisher& publisher, std::string_view body);

// The answer as the page reads it: {"ok", "status", "message", "reason"}, the last two only
// when not empty; bytes of the message that are not UTF-8 become U+FFFD.
std::string answerJson(const Answer& answer);

}  // namespace tarquel::studio
