// DialogState: everything a front end or a test reads of an open dialog, copied out at one
// moment: its items with kind, value, range, text, states, bounds, entries and drawings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/display_list.h"
#include "platform/dialogs/geometry.h"

namespace tarquel::dialogs {

enum class ItemKind {
  PushButton,      // "BUTTON", plain or default push button
  TextPushButton,  // "ADM Text Push Button Type"
  CheckBox,        // "BUTTON", check box
  RadioButton,     // "BUTTON", radio button
  GroupBox,        // "BUTTON", group box
  Label,           // "STATIC"
  EditField,       // "EDIT"
  Slider,          // "msctls_trackbar32"
  PopupList,       // "ADM Popup List Type"
  PictureStatic,   // "ADM Picture Static Type"
};

// "push button", "edit field", ...: the kind as the state's text names it.
const char* kindName(ItemKind kind);

enum class DialogMode { Modal, PopupModal, Modeless };

struct EntryState {
  std::string text;
  int32_t id = 0;  // the menu's command number
  bool enabled = true;
  bool separator = false;
  bool operator==(const EntryState&) const = default;
};

struct ItemState {
  int32_t id = 0;
  ItemKind kind = ItemKind::Label;
  std::string text;
  // Sliders and edit fields: the value and its range; check boxes and radio buttons: 0 or 1;
  // other kinds: 0.
  float value = 0;
  float minimum = 0;
  float maximum = 0;
  int32_t decimals = 0;  // edit fields
  bool enabled = true;
  bool visible = true;
  Rect bounds;  // in the dialog's coordinates
  std::vector<EntryState> entries;  // popup lists
  int32_t activeEntry = 0;          // the active entry's number counted from 1; 0 for none
  DisplayList drawing;              // of the last time the item was drawn; empty while hidden
};

struct DialogState {
  std::string name;
  int32_t templateId = 0;
  std::string caption;
  DialogMode mode = DialogMode::Modal;
  Rect bounds;  // on the screen
  int32_t defaultItem = 0;  // 0 for none
  int32_t cancelItem = 0;
  bool ended = false;  // a modal run that will return result once the current action is done
  int32_t result = 0;
  DisplayList drawing;
  std::vector<ItemState> items;  // in template order, then items made later

  // The first item with this number. Throws DialogError (kNotFoundErr) when there is none.
  const ItemState& item(int32_t id) const;
};

// The state as lines of text, one for the dialog and one per item, then one per drawing step
// and popup entry, indented: what the command-line tool prints.
std::string describe(const DialogState& state);

}  // namespace tarquel::dialogs
