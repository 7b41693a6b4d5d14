// A host with its dialog manager, as the tests and benchmarks that load the built plug-in use
// it: a front end that keeps what it is shown as text, and a user who accepts every dialog as
// it opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/event_source.h"
#include "platform/host/host.h"

namespace tarquel::support {

// Keeps what the host shows, a line each: "message: <text>", "error: <text>",
// "about: <text1> | <text2>", "startup <kind>: <text>".
class CollectingFrontEnd : public host::FrontEnd {
 public:
  void messageAlert(std::string_view text) override;
  void errorAlert(std::string_view text) override;
  void aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) override;
  void startupNotice(int32_t kind, std::string_view text) override;
  void redraw(const host::Document&) override {}

  std::vector<std::string> shown;
};

// A user who accepts every dialog as it opens: Enter (OK) once per dialog.
class AcceptEveryDialog : public dialogs::EventSource {
 public:
  bool next(dialogs::UserSession& session) override;
};

// A host whose front end collects what it shows, offering its dialog manager's suites. Every
// dialog is accepted as it opens, unless the dialog manager is given an event source of its
// own. Load a plug-in with host.loadPlugin.
class HostWithDialogs {
 public:
  HostWithDialogs();
  HostWithDialogs(const HostWithDialogs&) = delete;  // the dialog manager's suites refer to it
  HostWithDialogs& operator=(const HostWithDialogs&) = delete;

  CollectingFrontEnd front;
  host::Host host{front};
  dialogs::DialogManager dialogs{host.resourceResolver()};
  AcceptEveryDialog acceptAll;
};

}  // namespace tarquel::support
