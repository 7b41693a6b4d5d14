/*
 * Writes each notice to a text stream and ends it with a newline, with a prefix that tells
 * messages, errors and about boxes apart and none for startup notices.
 */
#include <ostream>

#include "platform/host/front_end.h"

namespace tarquel::host {

void StreamFrontEnd::messageAlert(std::string_view text) { out_ << "message: " << text << '\n'; }

void StreamFrontEnd::errorAlert(std::string_view text) { out_ << "error: " << text << '\n'; }

void StreamFrontEnd::aboutBox(std::string_view plugin, std::string_view text1,
                              std::string_view text2) {
  out_ << "about " << plugin << ": " << text1;
  // An empty second text drops its separator as well.
  if (!text2.empty()) out_ << " / " << text2;
  out_ << '\n';
}

void StreamFrontEnd::startupNotice(int32_t, std::string_view text) { out_ << text << '\n'; }

}  // namespace tarquel::host
