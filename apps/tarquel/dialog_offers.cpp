#include "apps/tarquel/dialog_offers.h"

#include <algorithm>
#include <functional>
#include <set>

#include "apps/tarquel/catalog.h"
#include "apps/tarquel/cli_front_end.h"
#include "apps/tarquel/host_scopes.h"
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

size_t usableItems(const DialogState& state) {
  return static_cast<size_t>(
      std::count_if(state.items.begin(), state.items.end(), [](const ItemState& i) { return i.visible && i.enabled; }));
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
// revealed item may reveal others.
void reveal(UserSession& session) {
  std::set<int32_t> tried;
  for (int pass = 0; pass < 2; ++pass) {
    const DialogState opened = session.state();
    for (const ItemState& item : opened.items) {
      const bool button = item.kind == ItemKind::TextPushButton || item.kind == ItemKind::PictureStatic;
      if (!button && item.kind != ItemKind::CheckBox) continue;
      if (item.id == opened.defaultItem || item.id == opened.cancelItem) continue;
      const DialogState before = session.state();
      if (before.ended) return;
      if (!usable(before, item.id)) continue;
      if (button && !tried.insert(item.id).second) continue;
      if (!button && before.item(item.id).value != 0) continue;
      try {
        session.click(item.id);
        const DialogState after = session.state();
        if (after.ended) return;
        if (usableItems(after) <= usableItems(before)) session.click(item.id);
      } catch (const dialogs::DialogError&) {
        // An item that refuses the click reveals nothing.
      }
    }
  }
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
      reveal(session);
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
  bool acted() const { return acted_; }

 private:
  std::vector<int32_t> toggles_;
  std::function<void(UserSession&)> act_;
  std::set<int32_t> answered_;
  std::optional<DialogState> revealed_;
  bool acted_ = true;
};

struct ProbeRun {
  std::optional<DialogState> revealed;
  std::optional<actions::RecordedEvent> event;  // the run's one recorded event
};

ProbeRun runOnce(host::Host& host, dialogs::DialogManager& dialogs, HostFilter filter, std::vector<int32_t> toggles,
                 std::function<void(UserSession&)> act) {
  forgetParameters(host, filter);
  host.setDocument(scratchDocument());
  ProbingDriver driver(std::move(toggles), std::move(act));
  actions::ActionSet recorded;
  {
    DriverScope scope(dialogs, driver);
    Recording recording(host.actions(), "probe");
    host.runFilter(filter);
    recorded = recording.stop();
  }
  ProbeRun run{driver.revealed(), std::nullopt};
  if (driver.acted() && driver.revealed() && recorded.events.size() == 1) run.event = std::move(recorded.events.front());
  return run;
}

const actions::Value* valueOf(const actions::RecordedEvent& event, uint32_t key) {
  for (const auto& [k, value] : event.values) {
    if (k == key) return &value;
  }
  return nullptr;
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

std::optional<double> asNumber(const actions::Value& value) {
  if (const auto* n = std::get_if<int32_t>(&value.number)) return *n;
  if (const auto* x = std::get_if<float>(&value.number)) return *x;
  return std::nullopt;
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

void addChoice(DialogOffer& offer, std::string text, const actions::Value& value) {
  const bool known = std::any_of(offer.choices.begin(), offer.choices.end(), [&](const Choice& c) { return c.value == value; });
  if (!known) offer.choices.push_back({std::move(text), value});
}

class Prober {
 public:
  Prober(host::Host& host, dialogs::DialogManager& dialogs, HostFilter filter)
      : host_(host), dialogs_(dialogs), filter_(filter) {}

  std::map<uint32_t, DialogOffer> run() {
    const ProbeRun first = runOnce(host_, dialogs_, filter_, {}, [](UserSession&) {});
    if (!first.revealed || !first.event) return {};
    probeItems({}, *first.revealed, *first.event);
    // Items that a check box disables (X and Y of a point that is not on the roulette) are
    // probed with that box switched over.
    for (const ItemState& box : first.revealed->items) {
      if (box.kind != ItemKind::CheckBox || !box.visible || !box.enabled) continue;
      const ProbeRun toggled = runOnce(host_, dialogs_, filter_, {box.id}, [](UserSession&) {});
      if (toggled.revealed && toggled.event) probeItems({box.id}, *toggled.revealed, *toggled.event);
    }
    placePendingRadios();
    for (auto& [key, offer] : offers_) {
      // An edit field takes what is typed; a slider may reach a little beyond by its formula.
      const auto edited = editRanges_.find(key);
      const auto slid = sliderRanges_.find(key);
      if (edited != editRanges_.end()) offer.range = edited->second;
      else if (slid != sliderRanges_.end()) offer.range = slid->second;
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
  std::optional<std::pair<uint32_t, actions::RecordedEvent>> keyChangedBy(std::function<void(UserSession&)> act) {
    ProbeRun run = runOnce(host_, dialogs_, filter_, setup_, std::move(act));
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
    if (low == nullptr || high == nullptr || !asNumber(*low) || !asNumber(*high)) return;
    DialogOffer& offer = offers_[key];
    std::optional<ValueRange> range;
    if (const auto it = ranges.find(key); it != ranges.end()) range = it->second;
    widen(range, *asNumber(*low), *asNumber(*high));
    ranges[key] = *range;
    if (offer.label.empty()) offer.label = labelOf(state, item);
  }

  void probePopup(const ItemState& item) {
    std::optional<uint32_t> key;
    std::vector<std::pair<std::string, actions::Value>> found;
    for (size_t i = 0; i < item.entries.size(); ++i) {
      const dialogs::EntryState& entry = item.entries[i];
      if (entry.separator || !entry.enabled || static_cast<int32_t>(i + 1) == item.activeEntry) continue;
      const int32_t id = item.id;
      const auto number = static_cast<int32_t>(i + 1);
      const auto changed = keyChangedBy([&](UserSession& s) { s.pick(id, number); });
      if (!changed || (key && *key != changed->first)) continue;
      key = changed->first;
      found.emplace_back(entry.text, *valueOf(changed->second, *key));
    }
    if (!key) return;
    // The active entry records what the baseline did.
    if (item.activeEntry > 0 && static_cast<size_t>(item.activeEntry) <= item.entries.size()) {
      const size_t active = static_cast<size_t>(item.activeEntry - 1);
      found.insert(found.begin() + static_cast<std::ptrdiff_t>(std::min(active, found.size())),
                   {item.entries[active].text, *valueOf(baseline_, *key)});
    }
    for (auto& [text, value] : found) addChoice(offers_[*key], std::move(text), value);
  }

  void probeRadio(const ItemState& item) {
    const int32_t id = item.id;
    const auto changed = keyChangedBy([&](UserSession& s) { s.click(id); });
    if (!changed) {
      if (item.value != 0) pendingRadios_.emplace_back(item.text, baseline_);
      return;
    }
    radioKeys_.insert(changed->first);
    addChoice(offers_[changed->first], item.text, *valueOf(changed->second, changed->first));
  }

  // A radio button that was on already records the baseline's value, for the one key that
  // radio buttons set.
  void placePendingRadios() {
    if (pendingRadios_.size() != 1 || radioKeys_.size() != 1) return;
    const uint32_t key = *radioKeys_.begin();
    DialogOffer& offer = offers_[key];
    const actions::Value* value = valueOf(pendingRadios_.front().second, key);
    if (value == nullptr) return;
    addChoice(offer, pendingRadios_.front().first, *value);
    std::sort(offer.choices.begin(), offer.choices.end(), [](const Choice& a, const Choice& b) {
      return asNumber(a.value).value_or(0) < asNumber(b.value).value_or(0);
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
  std::vector<std::pair<std::string, actions::RecordedEvent>> pendingRadios_;  // with their setup's baseline
  std::set<uint32_t> radioKeys_;
};
}  // namespace

void forgetParameters(host::Host& host, HostFilter filter) {
  host::Filter& kept = host.filters().filter(filter);
  if (kept.parameters == 0) return;
  host.handles().dispose(kept.parameters);
  kept.parameters = 0;
}

std::map<uint32_t, DialogOffer> probeDialogOffers(host::Host& host, CliFrontEnd& frontEnd,
                                                  dialogs::DialogManager& dialogs, HostFilter filter) {
  QuietScope quiet(frontEnd);
  std::map<uint32_t, DialogOffer> offers = Prober(host, dialogs, filter).run();
  frontEnd.clearAlerts();
  return offers;
}

}  // namespace tarquel::cli
