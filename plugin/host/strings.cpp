/*
 * Loads texts through the host's basic ADM suite and shows them in alerts. Both alerts run through
 * one helper, which passes the loaded text to the given call and absorbs failures that loadString
 * would throw.
 */
#include "plugin/host/strings.h"

#include <vector>

#include "plugin/failure/failure.h"
#include "plugin/host/suites.h"

std::string loadString(HostPlugin plugin, int32_t list, int32_t index, int32_t maxLength) {
  // The extra zero byte keeps a text that fills all maxLength bytes terminated: 64 bytes for 63.
  std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
  checkHost(sADMBasic()->getIndexString(plugin, list, index, buffer.data(), maxLength));
  return std::string(buffer.data());
}

namespace {
template <typename Show>
void showAlert(HostPlugin plugin, int32_t list, int32_t index, Show show) {
  try {
    const std::string text = loadString(plugin, list, index, kAlertTextMax);
    show(text.c_str());
  } catch (...) {
    // An alert that cannot be shown must not turn into another failure.
  }
}
}  // namespace

void showMessageAlert(HostPlugin plugin, int32_t list, int32_t index) {
  showAlert(plugin, list, index, [](const char* text) { sADMBasic()->messageAlert(text); });
}

void showErrorAlert(HostPlugin plugin, int32_t list, int32_t index) {
  showAlert(plugin, list, index, [](const char* text) { sADMBasic()->errorAlert(text); });
}
