#include "apps/common/play_outcome.h"

#include <algorithm>

#include "platform/actions/four_char_code.h"

namespace tarquel::cli {

namespace {
// The plug-in's alerts end by saying what it left: the tool says that itself.
constexpr const char* kConsequences[] = {", so that path and those after it were left as they were.",
                                         ", so the path it stopped at and those after it were left as they were."};
constexpr const char* kBareError = "Error in Tarquel";

std::string reasonOf(std::string alert) {
  if (alert == kBareError) return "one of the plug-in's internal checks failed (\"Error in Tarquel\")";
  for (const std::string consequence : kConsequences) {
    if (alert.ends_with(consequence)) alert.erase(alert.size() - consequence.size());
  }
  while (!alert.empty() && alert.back() == '.') alert.pop_back();
  // A sentence of its own begins with a capital, a reason after a colon does not; an alert
  // that begins with an abbreviation ("ExTr") keeps it.
  const size_t word = std::min(alert.find(' '), alert.size());
  const bool capitalised = word > 0 && alert[0] >= 'A' && alert[0] <= 'Z' &&
                           std::all_of(alert.begin() + 1, alert.begin() + word, [](char c) { return c >= 'a' && c <= 'z'; });
  if (capitalised) alert[0] = static_cast<char>(alert[0] - 'A' + 'a');
  return alert;
}
}  // namespace

std::string resultText(HostErr result) {
  switch (result) {
    case kNoErr:
      return {};
    case kCancelErr:
      return "the plug-in answered STOP, a cancelled run";
    case kDialogExceptionErr:
      return "the plug-in answered ExTr, an exception inside it";
    case kOutOfMemoryErr:
      return "the plug-in ran out of memory (!MEM)";
    default:
      return "the plug-in answered " + actions::describeCode(static_cast<uint32_t>(result));
  }
}

std::string failureText(const PlayOutcome& outcome) {
  std::string text;
  for (const std::string& alert : outcome.alerts) {
    const std::string reason = reasonOf(alert);
    if (text.find(reason) == std::string::npos) text += (text.empty() ? "" : "; ") + reason;
  }
  return text.empty() ? resultText(outcome.result) : text;
}

}  // namespace tarquel::cli
