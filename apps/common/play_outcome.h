// What one playback or run from the menu did, and the words that tell why it failed.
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

// Why a run, or the run on one shape, failed, as words that follow "as it was: " or "failed on
// "x": ": the plug-in's alerts, each without what it says of the paths after the one it stopped
// at (the tool says itself what became of them) and with its first letter small; its bare
// "Error in Tarquel" as what that means; without an alert, what the plug-in's answer means.
std::string failureText(const PlayOutcome& outcome);

// What a result code of the plug-in means: "the plug-in answered ExTr, an exception inside
// it". Empty for 0.
std::string resultText(HostErr result);

}  // namespace tarquel::cli
