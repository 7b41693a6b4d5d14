// The filters the plug-ins offer, as the tool finds them: through what the plug-ins
// registered (the filter menu, the action events with their keys) and probe runs of each
// filter on scratch documents, or what such runs found before (catalog_cache.h). The tool
// knows nothing else of a plug-in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/tarquel/catalog/dialog_offers.h"
#include "platform/actions/action_set.h"
#include "platform/actions/value.h"
#include "platform/sdk/types.h"

namespace tarquel::dialogs {
class DialogManager;
}
namespace tarquel::host {
class Host;
struct Filter;
}

namespace tarquel::cli {

class CliFrontEnd;

// A key of a filter's action that is shown to the user, with what the filter's dialog offers
// for it: every fact the tool holds of a parameter, all learnt from the plug-in.
struct Parameter {
  uint32_t key;
  std::string keyText;      // the key's four characters, "crln"
  std::string displayName;  // as registered, "Distance "
  std::string name;         // as typed, "distance" (see typedName); see Catalog::describe
  actions::ValueType type;
  std::optional<actions::Value> defaultValue;  // as the probe recorded it
  // What the filter's dialog offers, once the catalog described the filter: the range of the
  // recorded values, or the choices with their texts; neither for a bool or a parameter that no
  // item of the dialog sets.
  std::optional<ValueRange> range;
  std::vector<Choice> choices;
  std::vector<Choice> selectionChoices;  // offered only with a second path selected (DialogOffer)
  int32_t item = 0;                      // the dialog's item that sets it (DialogOffer)
  double scale = 1;                      // the recorded value per unit of the item's value
  std::optional<Condition> usableWhen;   // the check box its item waits for
  int32_t shownBy = 0;                   // the item that shows its item (DialogOffer)
};

struct FilterEntry {
  std::string menuTitle;    // "Straighten..."
  std::string name;         // the command's NAME, "straighten" (see filterName)
  std::string event;        // "ai_plugin_tarquel_straighten"
  std::string displayName;  // the event's, "Straighten filter"
  // The run the probe recorded: the filter's event with every value at its default, the
  // plug-in's own hidden values included. Played with changed values, it runs the filter.
  actions::RecordedEvent defaults;
  std::vector<Parameter> parameters;  // in the order of the event's keys
  HostFilter handle = 0;              // the host's, for runs from the menu
  bool hasDialog = false;             // the probe's run from the menu showed a dialog
  bool described = false;             // Catalog::describe has learnt its dialog's offers
};

// Whether another parameter of the filter has the same name: --set then takes the key only.
bool sharesName(const FilterEntry& filter, const Parameter& parameter);

// What the tool learns of one filter of the menu by running it on scratch documents; all it
// keeps of a plug-in between runs.
struct LearntFilter {
  std::string filter;  // the host's name for it, unique: "Tarquel straighten"
  std::string title;   // its menu title, "Straighten..."
  // The one event of a registered event that its run from the menu recorded, every value at
  // its default; nullopt when the run recorded none or several (the filter is left out).
  std::optional<actions::RecordedEvent> run;
  bool hasDialog = false;  // the run from the menu showed a dialog
  // What its dialog offers (probeDialogOffers), once learnt; empty without a dialog.
  std::optional<DialogOffers> offers;

  friend bool operator==(const LearntFilter&, const LearntFilter&) = default;
};

// Runs each filter of the menu, in order: on a scratch document holding one selected open
// straight path, with the front end quiet and every dialog accepted with its values as they
// open (OK), from the menu while recording. With offers, learns what each dialog offers
// too. Leaves the host with an empty document, the dialogs with no event source and each
// filter's parameter block as before its first message, so that what follows runs as it
// would in a host that never probed. Throws what the host throws for a filter it cannot run.
std::vector<LearntFilter> learnFilters(host::Host& host, CliFrontEnd& frontEnd, dialogs::DialogManager& dialogs,
                                       const std::vector<host::Filter>& menu, bool offers);

class Catalog {
 public:
  // The filters learnt, in that order: one for each run of an event that the host has
  // registered, by a filter that the host has under that name; its parameters are the
  // event's shown keys. Offers learnt already are kept for describe.
  Catalog(host::Host& host, std::vector<LearntFilter> learnt);

  const std::vector<FilterEntry>& filters() const { return filters_; }
  // The filter whose name is typedName(name). Throws UsageError listing the names.
  const FilterEntry& find(std::string_view name) const;

  // Learns what the filter's dialog offers (probeDialogOffers) into its parameters, once: their
  // ranges, choices and items, and for parameters that share a name, names that tell them apart,
  // made of the shared name and the dialog's text beside the parameter's item ("skew-x" and
  // "skew-x-end"), where that text is not in the name already. Offers kept from the
  // learning are taken as they are; otherwise they are probed, which leaves the host as
  // learnFilters does and throws what it throws.
  void describe(const FilterEntry& filter, host::Host& host, CliFrontEnd& frontEnd, dialogs::DialogManager& dialogs);

 private:
  std::vector<FilterEntry> filters_;
  std::vector<std::optional<DialogOffers>> offers_;  // learnt, by filter
};

}  // namespace tarquel::cli
