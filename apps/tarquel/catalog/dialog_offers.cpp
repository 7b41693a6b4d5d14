#include "apps/tarquel/catalog/dialog_offers.h"

#include <algorithm>
#include <functional>
#include <set>

#include "apps/tarquel/catalog/scratch_documents.h"
#include "apps/tarquel/host/cli_front_end.h"
#include "apps/tarquel/host/host_scopes.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/event_source.h"
#include "platform/dialogs/user_session.h"
#include "platform/host/host.h"

namespace tarquel::cli {

namespace {
using dialogs::DialogState;
using dialogs::ItemKind;
using dialogs::ItemState;
using dialogs::UserSession;

// Whether one sees the item: shown, and within the dialog as large as it is now (a dialog
// shows its options by growing over them).
bool seen(const DialogState& state, const ItemState& item) {
  return item.visible && item.bounds.right <= state.bounds.width() && item.bounds.bottom <= state.bounds.height();
}

size_t usableItems(const DialogState& state) {
  return static_cast<size_t>(std::count_if(state.items.begin(), state.items.end(),
                                           [&](const ItemState& i) { return seen(state, i) && i.enabled; }));
}

bool seenAtOpening(const DialogState& opening, int32_t id) {
  return std::any_of(opening.items.begin(), opening.items.end(),
                     [&](const ItemState& i) { return i.id == id && seen(opening, i); });
}

bool usable(const DialogState& state, int32_t id) {
  for (const ItemState& item : state.items) {
    if (item.id == id) return item.visible && item.enabled;
  }
  return false;
}

// Opens what the dialog keeps out of sight: each text button and picture (a disclosure
// triangle) is clicked once and each check box switched on, and kept so only when it made
// more items usable; otherwise it is clicked again, back as it was. Twice over, since a
// revealed item may reveal others. Gives the buttons and pictures kept clicked.
std::vector<int32_t> reveal(UserSession& session) {
  std::set<int32_t> tried;
  std::vector<int32_t> kept;
  for (int pass = 0; pass < 2; ++pass) {
    const DialogState opened = session.state();
    for (const ItemState& item : opened.items) {
      const bool button = item.kind == ItemKind::TextPushButton || item.kind == ItemKind::PictureStatic;
      if (!button && item.kind != ItemKind::CheckBox) continue;
      if (item.id == opened.defaultItem || item.id == opened.cancelItem) continue;
      const DialogState before = session.state();
      if (before.ended) return kept;
      if (!usable(before, item.id)) continue;
      if (button && !tried.insert(item.id).second) continue;
      if (!button && before.item(item.id).value != 0) continue;
      try {
        session.click(item.id);
        const DialogState after = session.state();
        if (after.ended) return kept;
        if (usableItems(after) <= usableItems(before)) {
          session.click(item.id);
        } else if (button) {
          kept.push_back(item.id);
        }
      } catch (const dialogs::DialogError&) {
        // An item that refuses the click reveals nothing.
      }
    }
  }
  return kept;
}

// Answers the filter's dialog, the first to open: reveals its options, keeps its state, does
// one thing to it and presses Enter. Other dialogs are accepted as they open, once each.
class ProbingDriver : public dialogs::EventSource {
 public:
  ProbingDriver(std::vector<int32_t> toggles, std::function<void(UserSession&)> act)
      : toggles_(std::move(toggles)), act_(std::move(act)) {}

  bool next(UserSession& session) override {
    const DialogState state = session.state();
    if (state.ended || !answered_.insert(state.templateId).second) return false;
    if (answered_.size() == 1) {
      opening_ = state;
      revealedBy_ = reveal(session);
      try {
        for (const int32_t id : toggles_) session.click(id);
        revealed_ = session.state();
        act_(session);
      } catch (const dialogs::DialogError&) {
        acted_ = false;
      }
    }
    if (!session.state().ended) session.pressEnter();
    return true;
  }

  const std::optional<DialogState>& revealed() const { return revealed_; }
  const std::optional<DialogState>& opening() const { return opening_; }
  const std::vector<int32_t>& revealedBy() const { return revealedBy_; }
  bool acted() const { return acted_; }

 private:
  std::vector<int32_t> toggles_;
  std::function<void(UserSession&)> act_;
  std::set<int32_t> answered_;
  std::optional<DialogState> revealed_;
  std::optional<DialogState> opening_;  // as it opened, before reveal
  std::vector<int32_t> revealedBy_;
  bool acted_ = true;
};

struct ProbeRun {
  std::optional<DialogState> revealed;
  std::optional<actions::RecordedEvent> event;  // the run's one recorded event
  std::optional<DialogState> opening;           // the dialog as it opened
  std::vector<int32_t> revealedBy;              // what reveal kept clicked
};

ProbeRun runOnce(host::Host& host, dialogs::DialogManager& dialogs, HostFilter filter, std::vector<int32_t> toggles,
                 std::function<void(UserSession&)> act, host::Document document = scratchDocument()) {
  forgetParameters(host, filter);
  host.setDocument(std::move(document));
  ProbingDriver driver(std::move(toggles), std::move(act));
  actions::ActionSet recorded;
  {
    DriverScope scope(dialogs, driver);
    Recording recording(host.actions(), "probe");
    host.runFilter(filter);
    recorded = recording.stop();
  }
  ProbeRun run{driver.revealed(), std::nullopt, driver.opening(), driver.revealedBy()};
  if (driver.acted() && driver.revealed() && recorded.events.size() == 1) run.event = std::move(recorded.events.front());
  return run;
}

// The keys whose values differ from the baseline's.
std::vector<uint32_t> changedKeys(const actions::RecordedEvent& baseline, const actions::RecordedEvent& event) {
  std::vector<uint32_t> keys;
  for (const auto& [key, value] : event.values) {
    const actions::Value* before = valueOf(baseline, key);
    if (before == nullptr || !(*before == value)) keys.push_back(key);
  }
  return keys;
}

// The text of the label nearest to the item's left whose middle lies within the item's rows.
std::string labelOf(const DialogState& state, const ItemState& item) {
  const ItemState* best = nullptr;
  for (const ItemState& label : state.items) {
    if (label.kind != ItemKind::Label || label.text.empty() || label.bounds.right > item.bounds.left + 2) continue;
    const int32_t middle = (label.bounds.top + label.bounds.bottom) / 2;
    if (middle < item.bounds.top - 4 || middle > item.bounds.bottom + 4) continue;
    if (best == nullptr || label.bounds.right > best->bounds.right) best = &label;
  }
  return best == nullptr ? std::string() : best->text;
}

void widen(std::optional<ValueRange>& range, double a, double b) {
  if (!range) {
    range = ValueRange{std::min(a, b), std::max(a, b)};
  } else {
    range = ValueRange{std::min({range->minimum, a, b}), std::max({range->maximum, a, b})};
  }
}

void addChoice(std::vector<Choice>& choices, Choice choice) {
  const bool known = std::any_of(choices.begin(), choices.end(), [&](const Choice& c) { return c.value == choice.value; });
  if (!known) choices.push_back(std::move(choice));
}

// Which item a parameter is set through, where several set it: the first of these kinds.
int itemRank(ItemKind kind) {
  switch (kind) {
    case ItemKind::EditField: return 0;
    case ItemKind::Slider: return 1;
    case ItemKind::PopupList: return 2;
    default: return 3;
  }
}

class Prober {
 public:
  Prober(host::Host& host, dialogs::DialogManager& dialogs, HostFilter filter)
      : host_(host), dialogs_(dialogs), filter_(filter) {}

  DialogOffers run() {
    const ProbeRun first = runOnce(host_, dialogs_, filter_, {}, [](UserSession&) {});
    if (!first.revealed || !first.event) return {};
    probeItems({}, *first.revealed, *first.event);
    // Items that a check box disables (X and Y of a point that is not on the roulette) are
    // probed with that box switched over.
    for (const ItemState& box : first.revealed->items) {
      if (box.kind != ItemKind::CheckBox || !box.visible || !box.enabled) continue;
      const ProbeRun toggled = runOnce(host_, dialogs_, filter_, {box.id}, [](UserSession&) {});
      if (!toggled.revealed || !toggled.event) continue;
      probeItems({box.id}, *toggled.revealed, *toggled.event);
      takeCheckBox(box, *first.revealed, *first.event, *toggled.revealed, *toggled.event);
    }
    placePendingRadios();
    for (auto& [key, offer] : offers_) {
      // An edit field takes what is typed; a slider may reach a little beyond by its formula.
      const auto edited = editRanges_.find(key);
      const auto slid = sliderRanges_.find(key);
      if (edited != editRanges_.end()) offer.range = edited->second;
      else if (slid != sliderRanges_.end()) offer.range = slid->second;
      if (const auto item = items_.find(key); item != items_.end()) {
        offer.item = item->second.id;
        offer.scale = item->second.scale;
        if (const auto when = conditions_.find(offer.item); when != conditions_.end()) offer.usableWhen = when->second;
        if (!first.revealedBy.empty() && first.opening && !seenAtOpening(*first.opening, offer.item))
          offer.shownBy = first.revealedBy.front();
      }
    }
    forgetParameters(host_, filter_);
    host_.setDocument(host::Document());
    return std::move(offers_);
  }

 private:
  // Each item of the dialog as setup leaves it that is usable and not probed yet.
  void probeItems(const std::vector<int32_t>& setup, const DialogState& state, const actions::RecordedEvent& baseline) {
    setup_ = setup;
    baseline_ = baseline;
    for (const ItemState& item : state.items) {
      if (!item.visible || !item.enabled || !probed_.insert(item.id).second) continue;
      switch (item.kind) {
        case ItemKind::Slider: probeNumber(state, item, sliderRanges_); break;
        case ItemKind::EditField: probeNumber(state, item, editRanges_); break;
        case ItemKind::PopupList: probePopup(item); break;
        case ItemKind::RadioButton: probeRadio(item); break;
        default: break;
      }
    }
  }

  // The one key the action changes, with the event it recorded; nullopt when it changed none
  // or more than one.
  std::optional<std::pair<uint32_t, actions::RecordedEvent>> keyChangedBy(std::function<void(UserSession&)> act,
                                                                         host::Document document = scratchDocument()) {
    ProbeRun run = runOnce(host_, dialogs_, filter_, setup_, std::move(act), std::move(document));
    if (!run.event) return std::nullopt;
    const std::vector<uint32_t> keys = changedKeys(baseline_, *run.event);
    if (keys.size() != 1) return std::nullopt;
    return std::make_pair(keys.front(), std::move(*run.event));
  }

  void probeNumber(const DialogState& state, const ItemState& item, std::map<uint32_t, ValueRange>& ranges) {
    const int32_t id = item.id;
    std::set<uint32_t> keys;
    std::vector<actions::RecordedEvent> ends;
    for (const float end : {item.minimum, item.maximum}) {
      ProbeRun run = runOnce(host_, dialogs_, filter_, setup_, [&](UserSession& s) { s.setValue(id, end); });
      if (!run.event) return;
      for (const uint32_t key : changedKeys(baseline_, *run.event)) keys.insert(key);
      ends.push_back(std::move(*run.event));
    }
    if (keys.size() != 1) return;
    const uint32_t key = *keys.begin();
    const actions::Value* low = valueOf(ends[0], key);
    const actions::Value* high = valueOf(ends[1], key);
    if (low == nullptr || high == nullptr || !numberOf(*low) || !numberOf(*high)) return;
    const double scale =
        item.maximum == item.minimum ? 1 : (*numberOf(*high) - *numberOf(*low)) / (item.maximum - item.minimum);
    takeItem(key, item, scale);
    DialogOffer& offer = offers_[key];
    std::optional<ValueRange> range;
    if (const auto it = ranges.find(key); it != ranges.end()) range = it->second;
    widen(range, *numberOf(*low), *numberOf(*high));
    ranges[key] = *range;
    if (offer.label.empty()) offer.label = labelOf(state, item);
  }

  void probePopup(const ItemState& item) {
    std::optional<uint32_t> key;
    std::vector<Choice> found;
    std::vector<int32_t> disabled;
    for (size_t i = 0; i < item.entries.size(); ++i) {
      const dialogs::EntryState& entry = item.entries[i];
      const auto number = static_cast<int32_t>(i + 1);
      if (entry.separator || number == item.activeEntry) continue;
      if (!entry.enabled) {
        disabled.push_back(number);
        continue;
      }
      const int32_t id = item.id;
      const auto changed = keyChangedBy([&](UserSession& s) { s.pick(id, number); });
      if (!changed || (key && *key != changed->first)) continue;
      key = changed->first;
      found.push_back({entry.text, *valueOf(changed->second, *key), number});
    }
    if (!key) return;
    // The active entry records what the baseline did.
    if (item.activeEntry > 0 && static_cast<size_t>(item.activeEntry) <= item.entries.size()) {
      const size_t active = static_cast<size_t>(item.activeEntry - 1);
      found.insert(found.begin() + static_cast<std::ptrdiff_t>(std::min(active, found.size())),
                   {item.entries[active].text, *valueOf(baseline_, *key), item.activeEntry});
    }
    takeItem(*key, item, 1);
    DialogOffer& offer = offers_[*key];
    for (Choice& choice : found) addChoice(offer.choices, std::move(choice));
    for (const int32_t number : disabled) {
      const int32_t id = item.id;
      const auto changed = keyChangedBy([&](UserSession& s) { s.pick(id, number); }, twoPathDocument());
      if (!changed || changed->first != *key) continue;
      addChoice(offer.selectionChoices,
                {item.entries[static_cast<size_t>(number - 1)].text, *valueOf(changed->second, *key), number});
    }
  }

  // The key a check box sets (the one whose value switching it over changes) and the items it
  // makes usable or unusable: usable only while the key has the value of the state they are
  // usable in.
  void takeCheckBox(const ItemState& box, const DialogState& before, const actions::RecordedEvent& beforeEvent,
                    const DialogState& after, const actions::RecordedEvent& afterEvent) {
    const std::vector<uint32_t> keys = changedKeys(beforeEvent, afterEvent);
    if (keys.size() != 1) return;
    const uint32_t key = keys.front();
    const actions::Value* was = valueOf(beforeEvent, key);
    const actions::Value* is = valueOf(afterEvent, key);
    if (was == nullptr || is == nullptr || was->type() != actions::ValueType::Bool) return;
    takeItem(key, box, 1);
    offers_.try_emplace(key);  // the parameter is offered, by its box
    for (const ItemState& item : after.items) {
      const bool usableBefore = usable(before, item.id);
      const bool usableAfter = item.visible && item.enabled;
      if (usableBefore == usableAfter || item.id == box.id) continue;
      const bool on = std::get<bool>((usableBefore ? was : is)->number);
      conditions_.emplace(item.id, Condition{key, on});
    }
  }

  // The item as the one that sets key, where none of an earlier rank does.
  void takeItem(uint32_t key, const ItemState& item, double scale) {
    const auto it = items_.find(key);
    if (it != items_.end() && it->second.rank <= itemRank(item.kind)) return;
    items_[key] = {item.id, itemRank(item.kind), scale};
  }

  void probeRadio(const ItemState& item) {
    const int32_t id = item.id;
    const auto changed = keyChangedBy([&](UserSession& s) { s.click(id); });
    if (!changed) {
      if (item.value != 0) pendingRadios_.push_back({item.text, item.id, baseline_});
      return;
    }
    radioKeys_.insert(changed->first);
    addChoice(offers_[changed->first].choices, {item.text, *valueOf(changed->second, changed->first), item.id});
  }

  // A radio button that was on already records the baseline's value, for the one key that
  // radio buttons set.
  void placePendingRadios() {
    if (pendingRadios_.size() != 1 || radioKeys_.size() != 1) return;
    const uint32_t key = *radioKeys_.begin();
    DialogOffer& offer = offers_[key];
    const PendingRadio& pending = pendingRadios_.front();
    const actions::Value* value = valueOf(pending.baseline, key);
    if (value == nullptr) return;
    addChoice(offer.choices, {pending.text, *value, pending.item});
    std::sort(offer.choices.begin(), offer.choices.end(), [](const Choice& a, const Choice& b) {
      return numberOf(a.value).value_or(0) < numberOf(b.value).value_or(0);
    });
  }

  host::Host& host_;
  dialogs::DialogManager& dialogs_;
  HostFilter filter_;
  std::vector<int32_t> setup_;  // the check boxes switched over before each action
  actions::RecordedEvent baseline_;  // what the setup alone records
  std::set<int32_t> probed_;
  std::map<uint32_t, ValueRange> editRanges_;
  std::map<uint32_t, ValueRange> sliderRanges_;
  std::map<uint32_t, DialogOffer> offers_;
  struct PendingRadio {
    std::string text;
    int32_t item;
    actions::RecordedEvent baseline;  // its setup's
  };
  std::vector<PendingRadio> pendingRadios_;
  std::set<uint32_t> radioKeys_;
  struct ItemOf {
    int32_t id;
    int rank;  // itemRank
    double scale;
  };
  std::map<uint32_t, ItemOf> items_;  // by key
  std::map<int32_t, Condition> conditions_;  // by item
};
}  // namespace

void forgetParameters(host::Host& host, HostFilter filter) {
  host::Filter& kept = host.filters().filter(filter);
  if (kept.parameters == 0) return;
  host.handles().dispose(kept.parameters);
  kept.parameters = 0;
}

DialogOffers probeDialogOffers(host::Host& host, CliFrontEnd& frontEnd, dialogs::DialogManager& dialogs,
                               HostFilter filter) {
  QuietScope quiet(frontEnd);
  DialogOffers offers = Prober(host, dialogs, filter).run();
  frontEnd.clearAlerts();
  return offers;
}

}  // namespace tarquel::cli
