// What one playback or run from the menu did, as every host of the plug-ins tells it.
#pragma once

#include <string>
#include <vector>

#include "platform/actions/action_set.h"
#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

namespace tarquel::cli {

struct PlayOutcome {
  HostErr result = kNoErr;
  std::vector<std::string> alerts;  // the texts of the alerts it showed, in order
  actions::ActionSet recorded;      // a run from the menu: the events it recorded

  // The filter ran: result 0 and no alert.
  bool succeeded() const { return result == kNoErr && alerts.empty(); }
};

}  // namespace tarquel::cli
