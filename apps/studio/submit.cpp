#include "apps/studio/submit.h"

#include <chrono>
#include <future>

#include <nlohmann/json.hpp>

#include "apps/studio/state_json.h"

namespace tarquel::studio {
namespace {

using namespace std::chrono_literals;

// A page whose host thread does not answer within this time is told the studio is busy.
constexpr auto kAnswerWait = 30s;
// How often a command waiting for its answer looks whether the studio has closed, after
// which no answer comes.
constexpr auto kCloseCheck = 100ms;

// Whether text nests arrays and objects deeper than kMaxDepth: one pass over its brackets
// outside strings, which for JSON text is exactly its nesting (text that is not JSON is
// refused by the parser whatever this says).
bool nestsTooDeep(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

Answer submitCommand(RequestQueue& requests, const Publisher& publisher, std::string_view body) {
  if (nestsTooDeep(body))
    return {400, "the command nests its lists and objects more than " + std::to_string(kMaxDepth) + " deep", {}};
  nlohmann::json command = nlohmann::json::parse(body, nullptr, false);
  if (command.is_discarded() || !command.is_object() || !command.contains("do") || !command["do"].is_string())
    return {400, "the body is not a JSON object naming its command in \"do\"", {}};
  if (publisher.closed()) return {503, "the studio has closed", {}};
  auto queued = std::make_shared<Request>(std::move(command));
  std::future<Answer> answer = queued->future();
  requests.push(std::move(queued));
  const auto until = std::chrono::steady_clock::now() + kAnswerWait;
  while (answer.wait_for(kCloseCheck) != std::future_status::ready) {
    // The host answers a last command (quit) before it closes.
    if (publisher.closed() && answer.wait_for(0s) != std::future_status::ready)
      return {503, "the studio closed before it could answer", {}};
    if (std::chrono::steady_clock::now() >= until) return {503, "the studio is busy; the command waits its turn", {}};
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return {503, "the studio closed before it could answer", {}};
  }
}

std::string answerJson(const Answer& answer) {
  nlohmann::json body = {{"ok", answer.status == 200}, {"status", answer.status}};
  if (!answer.message.empty()) body["message"] = answer.message;
  if (!answer.reason.empty()) body["reason"] = answer.reason;
  // A message may quote a file's name, which need not be UTF-8.
  return pageText(body);
}

}  // namespace tarquel::studio
