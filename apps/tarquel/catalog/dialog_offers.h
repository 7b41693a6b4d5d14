// What a filter's dialog offers for each of its parameters, learnt by running the filter from
// the menu on the scratch document with the dialog answered item by item: the range of the
// values its sliders and edit fields give, the entries of its popup lists and radio buttons
// with the value each records, the text the dialog shows beside an item, and which item sets
// each parameter: all the tool knows of a dialog, so that nothing restates the dialogs' sources.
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
  int32_t entry = 0;  // the popup list's entry, counted from 1; for a radio button, its item
  friend bool operator==(const Choice&, const Choice&) = default;
};

// The values recorded at the ends of a slider's or edit field's range.
struct ValueRange {
  double minimum;
  double maximum;
  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// A check box's parameter and the value it must have for another item to be usable.
struct Condition {
  uint32_t key;
  bool on;
  friend bool operator==(const Condition&, const Condition&) = default;
};

struct DialogOffer {
  std::optional<ValueRange> range;  // the widest of the items that set the parameter
  std::vector<Choice> choices;      // in the dialog's order; empty for a number
  // Entries of the popup list that it offers only with a second path selected: the shape
  // they take from the selection ("Selected path"), which only the dialog finds.
  std::vector<Choice> selectionChoices;
  std::string label;  // the dialog's text left of the item, "End"; may be empty
  // The item that sets the parameter: its edit field, else its slider, popup list or check
  // box; 0 for radio buttons (each its choice's entry) and a parameter no item sets alone.
  int32_t item = 0;
  double scale = 1;                  // the recorded value per unit of the item's value
  std::optional<Condition> usableWhen;  // the item is usable only while the check box is so
  // The button or disclosure triangle that shows the item (the dialog's options); 0 for an
  // item shown as the dialog opens.
  int32_t shownBy = 0;
  friend bool operator==(const DialogOffer&, const DialogOffer&) = default;
};

// What a filter's dialog offers, by action key.
using DialogOffers = std::map<uint32_t, DialogOffer>;

// Runs the filter from the menu once for its dialog as it opens (with the options that buttons
// and check boxes reveal shown), then once for each check box switched over (the key it sets,
// the items it makes usable or not), once for each end of each slider and edit field and once
// for each popup entry and radio button, each on a new scratch document with the filter's
// parameter block new (the defaults), the front end quiet and every other dialog accepted; a
// parameter is the key whose recorded value the item changes (a popup entry disabled there is
// tried on a document of two selected paths). The host is left with an empty document and the
// filter's block new. Empty for a filter without a dialog. Throws what the host throws for a
// filter it cannot run.
DialogOffers probeDialogOffers(host::Host& host, CliFrontEnd& frontEnd,
                                                  dialogs::DialogManager& dialogs, HostFilter filter);

// Disposes of the parameter block the host keeps for the filter, so that its next message
// makes a new one with the plug-in's defaults, as before its first.
void forgetParameters(host::Host& host, HostFilter filter);

}  // namespace tarquel::cli
