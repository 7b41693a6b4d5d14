// What a filter's dialog offers for each of its parameters, learnt by running the filter from
// the menu on the scratch document with the dialog answered item by item: the range of the
// values its sliders and edit fields give, the entries of its popup lists and radio buttons
// with the value each records, and the text the dialog shows beside an item.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/actions/value.h"
#include "platform/sdk/types.h"

namespace tarquel::dialogs {
class DialogManager;
}
namespace tarquel::host {
class Host;
}

namespace tarquel::cli {

class CliFrontEnd;

// An entry of a popup list or a radio button, and the value it records.
struct Choice {
  std::string text;  // as the dialog shows it, "Spike"
  actions::Value value;
  friend bool operator==(const Choice&, const Choice&) = default;
};

// The values recorded at the ends of a slider's or edit field's range.
struct ValueRange {
  double minimum;
  double maximum;
  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

struct DialogOffer {
  std::optional<ValueRange> range;  // the widest of the items that set the parameter
  std::vector<Choice> choices;      // in the dialog's order; empty for a number
  std::string label;                // the dialog's text left of the item, "End"; may be empty
  friend bool operator==(const DialogOffer&, const DialogOffer&) = default;
};

// By action key. Runs the filter from the menu once for its dialog as it opens (with the
// options that buttons and check boxes reveal shown), then once for each end of each slider
// and edit field and once for each popup entry and radio button, each on a new scratch
// document with the filter's parameter block new (the defaults), the front end quiet and every
// other dialog accepted; a parameter is the key whose recorded value the item changes. The
// host is left with an empty document and the filter's block new. Empty for a filter without
// a dialog. Throws what the host throws for a filter it cannot run.
std::map<uint32_t, DialogOffer> probeDialogOffers(host::Host& host, CliFrontEnd& frontEnd,
                                                  dialogs::DialogManager& dialogs, HostFilter filter);

// Disposes of the parameter block the host keeps for the filter, so that its next message
// makes a new one with the plug-in's defaults, as before its first.
void forgetParameters(host::Host& host, HostFilter filter);

}  // namespace tarquel::cli
