/*
 * Turns parameter values, taken from a recorded event or from PARAM=VALUE settings, into the text
 * commands of a dialog script. Both script builders look the values up in an event and hand them
 * to one helper, which picks click, pick or set from how the parameter's item is described. A full
 * answer script is sorted into stages and closed with ok, while the lines made from settings keep
 * the caller's order and carry no closing command.
 */
#include "apps/tarquel/dialogs/dialog_answers.h"

#include <algorithm>
#include <vector>

#include "apps/common/errors.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/settings.h"

namespace tarquel::cli {

namespace {
// The result points into choices, so it is good only while that vector lives unchanged; null means
// no choice has the value.
const Choice* choiceOf(const std::vector<Choice>& choices, const actions::Value& value) {
  const auto it = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return sameNumber(c.value, value); });
  return it == choices.end() ? nullptr : &*it;
}

// The order the script sets the parameters' items in.
int stage(const Parameter& p) {
  // Radio buttons have choices too but item 0, so they fall through to the later stages.
  if (!p.choices.empty() && p.item != 0) return 0;  // a popup list
  if (p.type == actions::ValueType::Bool) return 1;
  return 2;
}

// The command that gives the item the value; a popup list's entry by its text where asked,
// else by its number.
std::string command(const FilterEntry& filter, const Parameter& p, const actions::Value& value, bool entryText = false) {
  const std::string named = filter.name + ": " + p.name + " (" + p.keyText + ")";
  if (!p.choices.empty()) {
    const Choice* choice = choiceOf(p.choices, value);
    if (choice == nullptr) choice = choiceOf(p.selectionChoices, value);
    if (choice == nullptr) throw UsageError(named + ": the dialog offers no " + formatValue(value));
    // A popup list's entry by its number; a radio button is its choice's item.
    if (p.item == 0) return "click " + std::to_string(choice->entry);
    return "pick " + std::to_string(p.item) + " " + (entryText ? choice->text : std::to_string(choice->entry));
  }
  if (p.item == 0) throw UsageError(named + " is set by no item of the dialog");
  const std::string item = std::to_string(p.item);
  if (const auto* on = std::get_if<bool>(&value.number)) return "set " + item + (*on ? " 1" : " 0");
  if (p.scale == 1) return "set " + item + " " + formatValue(value);
  // The event's value is divided by the scale: with a scale of 100, a value of 200 is set as 2.
  return "set " + item + " " + formatValue(actions::Value::real(static_cast<float>(*numberOf(value) / p.scale)));
}
}  // namespace

bool needsDialog(const FilterEntry& filter, const actions::RecordedEvent& event) {
  return std::any_of(filter.parameters.begin(), filter.parameters.end(), [&](const Parameter& p) {
    const actions::Value* value = valueOf(event, p.key);
    return value != nullptr && choiceOf(p.choices, *value) == nullptr && choiceOf(p.selectionChoices, *value) != nullptr;
  });
}

std::string dialogAnswers(const FilterEntry& filter, const actions::RecordedEvent& event) {
  std::string script;
  std::vector<const Parameter*> order;
  for (const Parameter& p : filter.parameters) order.push_back(&p);
  // Pairs compare by stage first, then by item: a popup list at item 21 comes before a check box
  // at item 5, and that before a number at item 3. Equal pairs keep the filter's order.
  std::stable_sort(order.begin(), order.end(), [](const Parameter* a, const Parameter* b) {
    return std::make_pair(stage(*a), a->item) < std::make_pair(stage(*b), b->item);
  });
  for (const Parameter* p : order) {
    const actions::Value* value = valueOf(event, p->key);
    if (value == nullptr) continue;
    if (p->usableWhen) {
      const actions::Value* box = valueOf(event, p->usableWhen->key);
      // A controlling box that the event leaves out counts as not matching, so the item is
      // skipped.
      if (box == nullptr || !sameNumber(*box, actions::Value::boolean(p->usableWhen->on))) continue;
    }
    script += command(filter, *p, *value) + "\n";
  }
  return script + "ok\n";
}

std::string dialogLines(const FilterEntry& filter, const std::vector<std::string>& settings) {
  const actions::RecordedEvent event = applySettings(filter, settings, Road::Dialog);
  std::string shows, lines;
  std::vector<int32_t> shown;
  for (const std::string& setting : settings) {
    const Parameter& p = findParameter(filter, setting.substr(0, setting.find('=')));
    // One toggle for each shownBy item, however many settings share it: a second toggle would
    // close the option again.
    if (p.shownBy != 0 && std::find(shown.begin(), shown.end(), p.shownBy) == shown.end()) {
      shown.push_back(p.shownBy);
      shows += "toggle " + std::to_string(p.shownBy) + "\n";
    }
    lines += command(filter, p, *valueOf(event, p.key), true) + "\n";
  }
  return shows + lines;
}

}  // namespace tarquel::cli
