/*
 * Turns each alert, about box and startup notice into one tagged string, kept in call order, and
 * answers dialogs with Enter, so nobody need be at the screen.
 */
#include "tests/support/host_with_dialogs.h"

#include <utility>

#include "platform/dialogs/user_session.h"

namespace tarquel::support {

void CollectingFrontEnd::messageAlert(std::string_view text) { shown.push_back("message: " + std::string(text)); }

void CollectingFrontEnd::errorAlert(std::string_view text) { shown.push_back("error: " + std::string(text)); }

// The plug-in's name is dropped; only the two texts are kept.
void CollectingFrontEnd::aboutBox(std::string_view, std::string_view text1, std::string_view text2) {
  shown.push_back("about: " + std::string(text1) + " | " + std::string(text2));
}

void CollectingFrontEnd::startupNotice(int32_t kind, std::string_view text) {
  shown.push_back("startup " + std::to_string(kind) + ": " + std::string(text));
}

// Once the session has ended, returns false without pressing anything.
bool AcceptEveryDialog::next(dialogs::UserSession& session) {
  if (session.state().ended) return false;
  session.pressEnter();
  return true;
}

HostWithDialogs::HostWithDialogs() {
  // Members are built before this body runs, so acceptAll, though declared last, already exists.
  dialogs.setEventSource(&acceptAll);
  dialogs.registerSuites([this](std::string name, int32_t version, const void* suite) {
    host.suites().add(std::move(name), version, suite);
  });
}

}  // namespace tarquel::support
