#include "apps/tarquel/host/cli_front_end.h"

#include <ostream>

namespace tarquel::cli {

void CliFrontEnd::messageAlert(std::string_view text) {
  alerts_.emplace_back(text);
  if (!quiet_) shown().messageAlert(text);
}

void CliFrontEnd::errorAlert(std::string_view text) {
  alerts_.emplace_back(text);
  if (!quiet_) shown().errorAlert(text);
}

void CliFrontEnd::aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) {
  if (!quiet_) shown().aboutBox(plugin, text1, text2);
}

void CliFrontEnd::setHolding(bool holding) {
  holding_ = holding;
  held_.str({});
}

std::string CliFrontEnd::take() {
  std::string text = held_.str();
  held_.str({});
  return text;
}

// A plug-in's status line while it starts would precede the output of every command; the tool
// keeps it to itself.
void CliFrontEnd::startupNotice(int32_t, std::string_view) {}

}  // namespace tarquel::cli
