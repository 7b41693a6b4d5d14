/*
 * Builds the tool's list of filters in two stages. learnFilters runs each menu filter on a scratch
 * document and keeps the event it recorded, with or without what its dialog offers; the Catalog
 * constructor matches those findings against what the host has registered and makes the entries.
 * The dialog's offers reach an entry's parameters only through describe, which probes for them if
 * they were not learnt before. Until then an entry has its defaults but no ranges, choices or
 * told-apart names.
 */
#include "apps/tarquel/catalog/catalog.h"

#include <algorithm>
#include <utility>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/catalog/scratch_documents.h"
#include "apps/tarquel/host/accepting_driver.h"
#include "apps/tarquel/host/cli_front_end.h"
#include "apps/tarquel/host/host_scopes.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "platform/actions/four_char_code.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/host/host.h"

namespace tarquel::cli {

// The parameter itself is counted when it belongs to the filter, hence more than one rather than
// at least one.
bool sharesName(const FilterEntry& filter, const Parameter& parameter) {
  return std::count_if(filter.parameters.begin(), filter.parameters.end(),
                       [&](const Parameter& q) { return q.name == parameter.name; }) > 1;
}

namespace {
std::optional<actions::Value> recordedValue(const actions::RecordedEvent& event, uint32_t key) {
  const actions::Value* value = valueOf(event, key);
  return value == nullptr ? std::nullopt : std::optional<actions::Value>(*value);
}

FilterEntry entryFor(const host::Filter& filter, bool hasDialog, const actions::EventInfo& info,
                     actions::RecordedEvent run) {
  // run is moved into the entry first, so the defaults below are read from entry.defaults and not
  // from run.
  FilterEntry entry{filter.title, filterName(info.displayName), info.name, info.displayName, std::move(run), {},
                    filter.handle, hasDialog};
  if (entry.name.empty()) entry.name = info.name;
  for (const actions::KeyDeclaration& key : info.keys) {
    // A key that is not shown gets no parameter, but its recorded value stays in entry.defaults
    // and is played along with the rest.
    if (!key.shown) continue;
    entry.parameters.push_back({key.key, actions::fourCharText(key.key).value_or(actions::describeCode(key.key)),
                                key.name, typedName(key.name), key.type, recordedValue(entry.defaults, key.key), {}, {}, {}, 0, 1,
                                std::nullopt});
  }
  return entry;
}

// Whether word is one of the hyphen-separated words of name.
bool hasWord(const std::string& name, const std::string& word) {
  // The added hyphens let the first and last words match like inner ones: "-skew-x-" holds "-x-"
  // but not "-ske-".
  return ("-" + name + "-").find("-" + word + "-") != std::string::npos;
}

// What the dialog offers, into the entry's parameters (see Catalog::describe).
void takeOffers(FilterEntry& entry, const DialogOffers& offers) {
  entry.described = true;
  const auto offerOf = [&](const Parameter& p) -> const DialogOffer* {
    const auto it = offers.find(p.key);
    return it == offers.end() ? nullptr : &it->second;
  };
  for (Parameter& p : entry.parameters) {
    if (const DialogOffer* offer = offerOf(p)) {
      // Choices take the place of a range, so a parameter never has both.
      p.range = offer->choices.empty() ? offer->range : std::nullopt;
      p.choices = offer->choices;
      p.selectionChoices = offer->selectionChoices;
      p.item = offer->item;
      p.scale = offer->scale;
      p.usableWhen = offer->usableWhen;
      p.shownBy = offer->shownBy;
    }
  }
  // All new names are worked out before one is assigned, because sharesName compares the current
  // names. Of two parameters "skew-x" labelled "x" and "end", the first keeps its name, as it has
  // that word already, and the second becomes "skew-x-end". Renaming in place could end the
  // sharing halfway and leave a later parameter without its label.
  std::vector<std::string> renamed;
  for (const Parameter& p : entry.parameters) {
    const bool shared = sharesName(entry, p);
    const DialogOffer* offer = offerOf(p);
    const std::string label = offer == nullptr ? std::string() : typedName(offer->label);
    renamed.push_back(shared && !label.empty() && !hasWord(p.name, label) ? p.name + "-" + label : p.name);
  }
  for (size_t i = 0; i < renamed.size(); ++i) {
    // A new name that another parameter has already would only move the clash.
    const bool taken = std::count(renamed.begin(), renamed.end(), renamed[i]) > 1;
    if (!taken) entry.parameters[i].name = renamed[i];
  }
}
}  // namespace

std::vector<LearntFilter> learnFilters(host::Host& host, CliFrontEnd& frontEnd, dialogs::DialogManager& dialogs,
                                       const std::vector<host::Filter>& menu, bool offers) {
  std::vector<LearntFilter> learnt;
  {
    // These scopes end with the block, before the offers are probed below.
    QuietScope quiet(frontEnd);
    AcceptingDriver accept;
    DriverScope driver(dialogs, accept);
    for (const host::Filter& filter : menu) {
      // A new document for each filter, so that none works on what the one before it left.
      host.setDocument(scratchDocument());
      actions::ActionSet recorded;
      const size_t dialogsBefore = accept.answered();
      {
        Recording recording(host.actions(), "probe");
        host.runFilter(filter.handle);
        recorded = recording.stop();
      }
      forgetParameters(host, filter.handle);
      LearntFilter found{filter.name, filter.title, std::nullopt, accept.answered() > dialogsBefore, std::nullopt};
      // A run is kept only when it is a single registered event, since the catalog later looks up
      // the keys by that event's name.
      if (recorded.events.size() == 1 && host.actions().findEvent(recorded.events.front().event) != nullptr)
        found.run = std::move(recorded.events.front());
      learnt.push_back(std::move(found));
    }
    host.setDocument(host::Document());
    frontEnd.clearAlerts();
  }
  if (offers) {
    for (LearntFilter& filter : learnt) {
      if (!filter.run) continue;
      // An empty set of offers means learnt with nothing to offer, which differs from nullopt, not
      // learnt yet. A filter without a dialog is therefore not taken up again by describe.
      filter.offers.emplace();
      if (filter.hasDialog) {
        *filter.offers = probeDialogOffers(host, frontEnd, dialogs, host.filters().find(filter.filter)->handle);
      }
    }
  }
  return learnt;
}

Catalog::Catalog(host::Host& host, std::vector<LearntFilter> learnt) {
  for (LearntFilter& l : learnt) {
    const host::Filter* filter = host.filters().find(l.filter);
    if (filter == nullptr || !l.run) continue;
    const actions::EventInfo* info = host.actions().findEvent(l.run->event);
    if (info == nullptr) continue;
    // filters_ and offers_ grow together, one element each, because describe uses one index for
    // both.
    filters_.push_back(entryFor(*filter, l.hasDialog, *info, std::move(*l.run)));
    offers_.push_back(std::move(l.offers));
  }
}

void Catalog::describe(const FilterEntry& filter, host::Host& host, CliFrontEnd& frontEnd,
                       dialogs::DialogManager& dialogs) {
  if (filter.described) return;
  // filter must be an element of this catalog's filters_, as filters() and find return it; its
  // position comes from its address, and a copy would give a meaningless index. The entry is
  // changed in place, so references the caller holds see the new names and ranges.
  const auto i = static_cast<size_t>(&filter - filters_.data());
  FilterEntry& entry = filters_[i];
  if (!offers_[i]) {
    // If the probe throws, nothing is stored and the entry stays undescribed, so a later call
    // probes again.
    offers_[i] = entry.hasDialog ? probeDialogOffers(host, frontEnd, dialogs, entry.handle) : DialogOffers();
  }
  takeOffers(entry, *offers_[i]);
}

const FilterEntry& Catalog::find(std::string_view name) const {
  const std::string wanted = typedName(name);
  const auto it = std::find_if(filters_.begin(), filters_.end(), [&](const FilterEntry& f) { return f.name == wanted; });
  if (it != filters_.end()) return *it;
  if (filters_.empty()) throw UsageError("unknown filter '" + std::string(name) + "': the plug-ins offer no filters");
  std::string names;
  for (const FilterEntry& f : filters_) names += (names.empty() ? "" : ", ") + f.name;
  throw UsageError("unknown filter '" + std::string(name) + "'; the filters are: " + names);
}

}  // namespace tarquel::cli
