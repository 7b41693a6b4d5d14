// Values, ranges, texts, states and bounds of items, and the entries of popup lists.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/dialogs/core_p.h"
#include "platform/dialogs/number_text.h"
#include "platform/sdk/adm_list_suite.h"

namespace tarquel::dialogs::detail {

namespace {

// Marked noreturn so that callers can use it as a guard, or as the last branch, without a return
// after it.
[[noreturn]] void wrongKind(const Item& item, const char* what) {
  throw DialogError(kWrongTypeErr, where(item) + ": " + aKind(item) + " has no " + what);
}

// A NaN would slip through clampToRange, since its comparisons with both bounds are false and
// std::clamp then returns it unchanged.
void requireFinite(const Item& item, float value) {
  if (!std::isfinite(value)) {
    throw DialogError(kBadParameterErr, where(item) + ": a value that is not a finite number");
  }
}

// std::clamp requires minimum <= maximum; setBound keeps that true when either one changes.
float clampToRange(const Item& item, float value) {
  return std::clamp(value, item.minimum, item.maximum);
}

}  // namespace

// Rewrites the item's text from its value, through the item's own procedure if it has one. It must
// follow a change of an edit field's value, or the text would show the old number.
void Core::refreshText(Item& item) {
  if (item.floatToTextProc != nullptr) {
    // The procedure is told of 255 bytes, one fewer than there are. With the last byte then set to
    // zero, the text ends inside the buffer even if the procedure writes no terminator.
    std::array<char, 256> text{};
    callProc(*item.dialog, "float-to-text", &item, [&] {
      return item.floatToTextProc(item.ref, item.value, text.data(), static_cast<int32_t>(text.size() - 1));
    });
    text.back() = '\0';
    item.text = text.data();
  } else {
    item.text = formatNumber(item.value, item.decimals);
  }
  item.dirty = true;
}

// With one decimal and a maximum of 2.25, the value 9 is stored as 2.25. Adding 0.0f turns a
// negative zero into plain zero, so -0.04 rounded to one decimal is not shown with a minus sign.
void Core::setEditValue(Item& item, float value) {
  // Clamping after rounding keeps the value in range; a bound with more places than the field
  // shows is kept exactly.
  item.value = clampToRange(item, roundToDecimals(value, item.decimals)) + 0.0f;
  refreshText(item);
}

std::optional<float> Core::textToFloat(Item& item, const std::string& text) {
  if (item.textToFloatProc == nullptr) return parseNumber(text);
  float value = 0;
  HostBool32 converted = 0;
  callProc(*item.dialog, "text-to-float", &item,
           [&] { return item.textToFloatProc(item.ref, text.c_str(), &value, &converted); });
  // Both variables start at 0, so a procedure that writes nothing counts as having refused the
  // text. A result that is not finite is refused too, even if reported as converted.
  if (converted == 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Unlike setText, this does not throw on text that is no number. notify is set on success and
// otherwise left alone, so a true from earlier survives.
void Core::commitText(Item& item, const std::string& text, bool& notify) {
  if (std::optional<float> value = textToFloat(item, text)) {
    setEditValue(item, *value);
    notify = true;
  } else {
    refreshText(item);  // text that is no number gives way to the value's own
  }
}

float Core::floatValue(const Item& item) const {
  if (!item.hasRange() && !item.hasBoolean()) wrongKind(item, "value");
  return item.value;
}

// Finiteness is checked before the kind, so a NaN gives kBadParameterErr even for an item without
// a value.
void Core::setFloatValue(Item& item, float value) {
  requireFinite(item, value);
  if (item.hasBoolean()) {
    setBooleanValue(item, value != 0);
  } else if (item.kind == ItemKind::EditField) {
    setEditValue(item, value);
  } else if (item.kind == ItemKind::Slider) {
    // Not rounded, since decimals apply to edit fields.
    item.value = clampToRange(item, value);
    item.dirty = true;
  } else {
    wrongKind(item, "value");
  }
}

bool Core::booleanValue(const Item& item) const {
  if (!item.hasBoolean()) wrongKind(item, "boolean value");
  return item.value != 0;
}

void Core::setBooleanValue(Item& item, bool value) {
  if (!item.hasBoolean()) wrongKind(item, "boolean value");
  item.value = value ? 1.0f : 0.0f;
  item.dirty = true;
  // Turning a button on turns off the others of its group in the same dialog; turning one off
  // selects no replacement, so a group may have none on. The test on value spares items already
  // off a needless redraw.
  if (value && item.kind == ItemKind::RadioButton) {
    for (const auto& other : item.dialog->items) {
      if (other.get() != &item && other->radioGroup == item.radioGroup && other->value != 0) {
        other->value = 0;
        other->dirty = true;
      }
    }
  }
}

// A bound moved past the other takes it along: with 0 to 10, a maximum of -5 makes the range -5 to
// -5, and the value follows to -5.
void Core::setBound(Item& item, float bound, bool maximum) {
  if (!item.hasRange()) wrongKind(item, "range");
  requireFinite(item, bound);
  if (maximum) {
    item.maximum = bound;
    item.minimum = std::min(item.minimum, bound);
  } else {
    item.minimum = bound;
    item.maximum = std::max(item.maximum, bound);
  }
  item.value = clampToRange(item, item.value);
  // The text is refreshed without going through setEditValue, so the value is clamped to the new
  // range but not rounded again.
  if (item.kind == ItemKind::EditField) refreshText(item);
  item.dirty = true;
}

void Core::setPrecision(Item& item, int32_t decimals) {
  if (item.kind != ItemKind::EditField) wrongKind(item, "decimal places");
  if (decimals < 0 || decimals > kMaxDecimals) {
    throw DialogError(kBadParameterErr, where(item) + ": " + std::to_string(decimals) +
                                            " decimal places, outside 0 to " + std::to_string(kMaxDecimals));
  }
  item.decimals = decimals;
  // Rounds the stored value and not just its text: within a wide enough range, 1.26 at one decimal
  // becomes 1.3, and going back to two decimals does not restore the 6.
  setEditValue(item, item.value);
}

// For an edit field the text is read as a number and written anew from the value, so the field may
// show something other than what was passed. Text that is no number throws before the value
// changes.
void Core::setText(Item& item, std::string text) {
  if (item.kind == ItemKind::Slider || item.kind == ItemKind::PopupList) wrongKind(item, "text");
  if (item.kind == ItemKind::EditField) {
    std::optional<float> value = textToFloat(item, text);
    if (!value) {
      throw DialogError(kBadParameterErr, where(item) + ": \"" + text + "\" is not a number");
    }
    setEditValue(item, *value);
    return;
  }
  item.text = std::move(text);
  item.dirty = true;
}

void Core::show(Item& item, bool visible) {
  // An unchanged state must not reach the clear below, which would throw away a drawing that is
  // still valid.
  if (item.visible == visible) return;
  item.visible = visible;
  item.drawing.clear();
  item.dirty = true;
}

// A right or bottom edge before its opposite is moved onto it, which keeps left <= right and top
// <= bottom as Rect requires.
void Core::setItemBounds(Item& item, Rect bounds) {
  item.bounds = {bounds.left, bounds.top, std::max(bounds.left, bounds.right),
                 std::max(bounds.top, bounds.bottom)};
  item.dirty = true;
}

// Every check that throws on the menu comes before forgetEntries, so a missing, oversized or
// nested menu leaves the present entries and selection in place.
void Core::fillFromMenu(Item& item, int32_t menuId) {
  const Dialog& dialog = *item.dialog;
  const res::ResourceSet* resources = resolver_(dialog.plugin);
  const res::MenuResource* menu =
      resources != nullptr ? resources->menu(static_cast<uint16_t>(menuId)) : nullptr;
  if (menu == nullptr) {
    throw DialogError(kNotFoundErr, where(item) + ": the resources of plug-in " + std::to_string(dialog.plugin) +
                                        " hold no menu " + std::to_string(menuId));
  }
  const std::vector<res::MenuEntry>* entries = &menu->entries;
  // A menu whose single top entry holds children is unwrapped: one heading with three children
  // gives a list of three entries.
  if (entries->size() == 1 && !entries->front().children.empty()) entries = &entries->front().children;
  if (entries->size() > kADMMaxListEntries) {
    throw DialogError(kBadParameterErr, where(item) + ": menu " + std::to_string(menuId) + " has more than " +
                                            std::to_string(kADMMaxListEntries) + " entries");
  }
  std::vector<Entry> filled;
  for (const res::MenuEntry& source : *entries) {
    if (!source.children.empty()) {
      throw DialogError(kBadParameterErr, where(item) + ": menu " + std::to_string(menuId) +
                                              " has a submenu, which a popup list cannot show");
    }
    Entry entry;
    entry.text = source.text;
    entry.id = source.id;
    entry.separator = (source.flags & res::kMenuSeparator) != 0;
    // A separator counts as disabled whatever its other flags, so it cannot become the first
    // active entry below.
    entry.enabled = !entry.separator && (source.flags & (res::kMenuGrayed | res::kMenuDisabled)) == 0;
    filled.push_back(std::move(entry));
  }
  // Called while item.entries still holds the old references; the next line replaces them.
  forgetEntries(item);
  item.entries = std::move(filled);
  // Each reference maps to the item and an index, so the map holds good just as long as the
  // entries keep their positions.
  for (size_t i = 0; i < item.entries.size(); ++i) {
    item.entries[i].ref = newRef<ADMEntryRef>();
    entryRefs_.emplace(reinterpret_cast<uintptr_t>(item.entries[i].ref), EntryPlace{&item, i});
  }
  auto firstEnabled = std::find_if(item.entries.begin(), item.entries.end(),
                                   [](const Entry& entry) { return entry.enabled; });
  // With a separator, a greyed entry and then an enabled one, active is 2; with none enabled it is
  // -1, meaning no selection.
  item.active = firstEnabled == item.entries.end() ? -1 : static_cast<int32_t>(firstEnabled - item.entries.begin());
  item.dirty = true;
}

// Deselecting matters just for the active entry: with entry 3 active, deselecting 1 leaves 3
// selected, while deselecting 3 gives -1.
void Core::selectEntry(EntryPlace entry, bool selected) {
  Item& item = *entry.item;
  const auto index = static_cast<int32_t>(entry.index);
  if (selected) {
    item.active = index;
  } else if (item.active == index) {
    item.active = -1;
  }
  item.dirty = true;
}

// Leaves item.active alone, so enabling or disabling an entry does not move the selection.
void Core::enableEntry(EntryPlace entry, bool enabled) {
  entry.item->entries[entry.index].enabled = enabled;
  entry.item->dirty = true;
}

}  // namespace tarquel::dialogs::detail
