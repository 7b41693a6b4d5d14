// The dialog tests' pieces: the loaded plug-in with a scripted user in place of the accepting
// one, and the dialog's state kept at the points of the script that ask for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/scripted_driver.h"
#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {

class DialogRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    t.load();
    t.front.shown.clear();
    t.dialogs.setEventSource(&user);
  }

  // Keeps the dialog's state at this point of the script; states[i] is the i-th kept.
  dialogs::ScriptedDriver& keep() {
    return user.inspect([this](const dialogs::DialogState& state) { states.push_back(state); });
  }
  // The document as it stands at this point of the script (a preview shown or not).
  dialogs::ScriptedDriver& keepDocument() {
    return user.inspect([this](const dialogs::DialogState&) { documents.push_back(t.document().content()); });
  }

  // The filter from the menu: "AI Get Parameters" with the dialog, then "AI Go" on OK.
  HostErr runFromMenu(const char* filterName) { return t.host.runFilter(t.filter(filterName)); }

  Tarquel t;
  dialogs::ScriptedDriver user;
  std::vector<dialogs::DialogState> states;
  std::vector<host::DocumentContent> documents;
};

}  // namespace tarquel::e2e
