/*
 * Takes a snapshot of a live dialog and writes such a snapshot out as text. Core::state copies the
 * fields of a Dialog and its items into a DialogState; describe and DialogState::item then work on
 * that copy alone and need no Core. kindName is shared with the SVG picture, so its words appear
 * in both outputs.
 */
#include "platform/dialogs/dialog_state.h"

#include <charconv>

#include "platform/charconv/float_chars.h"
#include "platform/dialogs/core_p.h"
#include "platform/dialogs/dialog_error.h"

namespace tarquel::dialogs {

namespace {

std::string number(float value) {
  char text[64];
  auto [end, error] = chars::toChars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string rect(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

std::string point(const Point& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The "?" is reached only by a value that has no case above.
const char* modeName(DialogMode mode) {
  switch (mode) {
    case DialogMode::Modal:
      return "modal";
    case DialogMode::PopupModal:
      return "pop-up modal";
    case DialogMode::Modeless:
      return "modeless";
  }
  return "?";
}

// Appends one line for each step to out, in drawing order and each behind indent; an empty list
// adds nothing.
void describeDrawing(const DisplayList& drawing, const std::string& indent, std::string& out) {
  for (const DrawCommand& command : drawing) {
    out += indent;
    const std::string colour = " colour " + std::to_string(command.colour);
    switch (command.step) {
      case DrawStep::Standard:
        out += "draw standard";
        break;
      case DrawStep::FillRect:
        out += "fill rect " + rect(command.rect) + colour;
        break;
      case DrawStep::FrameRect:
        out += "frame rect " + rect(command.rect) + colour;
        break;
      case DrawStep::Line:
        // A Line step must carry two points here: at() throws std::out_of_range for a shorter
        // list.
        out += "line " + point(command.points.at(0)) + " " + point(command.points.at(1)) + colour;
        break;
      case DrawStep::FillPolygon:
        out += "fill polygon";
        for (const Point& p : command.points) out += " " + point(p);
        out += colour;
        break;
    }
    out += "\n";
  }
}

// Tells which kinds get a "value" in the description. A popup list is not among them, as describe
// prints its active entry instead.
bool hasValue(ItemKind kind) {
  return kind == ItemKind::Slider || kind == ItemKind::EditField || kind == ItemKind::CheckBox ||
         kind == ItemKind::RadioButton;
}

}  // namespace

const char* kindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::PushButton:
      return "push button";
    case ItemKind::TextPushButton:
      return "text push button";
    case ItemKind::CheckBox:
      return "check box";
    case ItemKind::RadioButton:
      return "radio button";
    case ItemKind::GroupBox:
      return "group box";
    case ItemKind::Label:
      return "label";
    case ItemKind::EditField:
      return "edit field";
    case ItemKind::Slider:
      return "slider";
    case ItemKind::PopupList:
      return "popup list";
    case ItemKind::PictureStatic:
      return "picture";
  }
  return "?";
}

// Searches in item order, so the first of several items with the same id is returned. The
// reference points into items and is good only as long as this state lives and its list is not
// changed.
const ItemState& DialogState::item(int32_t id) const {
  for (const ItemState& each : items) {
    if (each.id == id) return each;
  }
  throw DialogError(kNotFoundErr, "dialog " + std::to_string(templateId) + " has no item " + std::to_string(id));
}

// Writes a head line, the dialog's own drawing, then each item with its entries and drawing. A
// head line looks like: dialog 16010 "Blur" modal at (0,0)-(200,100) default 1 cancel 2. Unlike
// the picture, it lists hidden items too, marked as such.
std::string describe(const DialogState& state) {
  std::string out = "dialog " + std::to_string(state.templateId) + " " + quoted(state.caption) + " " +
                    modeName(state.mode) + " at " + rect(state.bounds) + " default " +
                    std::to_string(state.defaultItem) + " cancel " + std::to_string(state.cancelItem);
  // The result is shown only once the dialog has ended.
  if (state.ended) out += " ended with " + std::to_string(state.result);
  out += "\n";
  describeDrawing(state.drawing, "  ", out);
  for (const ItemState& item : state.items) {
    out += "  item " + std::to_string(item.id) + " " + kindName(item.kind);
    if (!item.text.empty()) out += " " + quoted(item.text);
    if (hasValue(item.kind)) out += " value " + number(item.value);
    if (item.kind == ItemKind::Slider || item.kind == ItemKind::EditField) {
      out += " range " + number(item.minimum) + " to " + number(item.maximum);
    }
    if (item.kind == ItemKind::EditField) out += " decimals " + std::to_string(item.decimals);
    if (item.kind == ItemKind::PopupList) out += " active " + std::to_string(item.activeEntry);
    out += " at " + rect(item.bounds);
    if (!item.enabled) out += " disabled";
    if (!item.visible) out += " hidden";
    out += "\n";
    // Entries are numbered from 1 to match the "active" number above, while the id is the entry's
    // own: the second one may read: entry 2 "Round" id 7 disabled. A separator shows that word in
    // place of its text.
    for (size_t i = 0; i < item.entries.size(); ++i) {
      const EntryState& entry = item.entries[i];
      out += "    entry " + std::to_string(i + 1) +
             (entry.separator ? std::string(" separator") : " " + quoted(entry.text)) + " id " +
             std::to_string(entry.id) + (entry.enabled ? "" : " disabled") + "\n";
    }
    // Indented by four, level with the entries, so that an item's steps stand apart from the
    // dialog's, which are indented by two.
    describeDrawing(item.drawing, "    ", out);
  }
  return out;
}

namespace detail {

// Only reads the dialog and calls none of the plug-in's procedures. The items keep the dialog's
// order, on which both the description and the painting order of the picture rest.
DialogState Core::state(const Dialog& dialog) const {
  DialogState state;
  state.name = dialog.name;
  state.templateId = dialog.templateId;
  state.caption = dialog.caption;
  state.mode = dialog.mode;
  state.bounds = dialog.bounds;
  state.defaultItem = dialog.defaultItem;
  state.cancelItem = dialog.cancelItem;
  state.ended = dialog.ended;
  state.result = dialog.result;
  state.drawing = dialog.drawing;
  for (const auto& item : dialog.items) {
    ItemState each;
    each.id = item->id;
    each.kind = item->kind;
    each.text = item->text;
    each.value = item->value;
    each.minimum = item->minimum;
    each.maximum = item->maximum;
    each.decimals = item->decimals;
    each.enabled = item->enabled;
    each.visible = item->visible;
    each.bounds = item->bounds;
    for (const Entry& entry : item->entries) {
      each.entries.push_back({entry.text, entry.id, entry.enabled, entry.separator});
    }
    // Turns the index counted from 0 into a number counted from 1: index 2 becomes 3, and -1
    // becomes 0, which the picture treats as no active entry.
    each.activeEntry = item->active + 1;
    each.drawing = item->drawing;
    // Moved in last, once all fields are filled; the next round starts with a fresh ItemState.
    state.items.push_back(std::move(each));
  }
  return state;
}

}  // namespace detail

}  // namespace tarquel::dialogs
