// The dialog manager's own records of dialogs, items and popup entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/display_list.h"
#include "platform/dialogs/geometry.h"
#include "platform/sdk/adm_types.h"

namespace tarquel::dialogs::detail {

struct Dialog;

struct Entry {
  ADMEntryRef ref = nullptr;
  std::string text;
  int32_t id = 0;
  bool enabled = true;
  bool separator = false;
};

struct Item {
  ADMItemRef ref = nullptr;
  ADMListRef list = nullptr;  // popup lists only
  Dialog* dialog = nullptr;
  int32_t id = 0;
  ItemKind kind = ItemKind::Label;
  bool automatic = false;    // a check box or radio button that changes itself when clicked
  bool defaultButton = false;
  int32_t radioGroup = -1;   // radio buttons of one group share the number

  std::string text;
  float value = 0;
  float minimum = 0;
  float maximum = 0;
  int32_t decimals = 0;
  bool enabled = true;
  bool visible = true;
  Rect bounds;  // in the dialog's coordinates

  std::vector<Entry> entries;
  int32_t active = -1;  // index of the active entry, -1 for none

  void* userData = nullptr;
  ADMItemDrawProc drawProc = nullptr;
  ADMItemTrackProc trackProc = nullptr;
  ADMItemNotifyProc notifyProc = nullptr;
  ADMItemDestroyProc destroyProc = nullptr;
  ADMItemTextToFloatProc textToFloatProc = nullptr;
  ADMItemFloatToTextProc floatToTextProc = nullptr;

  DisplayList drawing;
  bool dirty = true;  // to be drawn once the current action is handled

  bool hasRange() const { return kind == ItemKind::Slider || kind == ItemKind::EditField; }
  bool hasBoolean() const { return kind == ItemKind::CheckBox || kind == ItemKind::RadioButton; }
};

struct Dialog {
  ADMDialogRef ref = nullptr;
  HostPlugin plugin = 0;
  std::string name;
  int32_t templateId = 0;
  std::string caption;
  DialogMode mode = DialogMode::Modal;
  Rect bounds;  // on the screen
  std::vector<std::unique_ptr<Item>> items;  // template order, then items made later
  int32_t defaultItem = 0;
  int32_t cancelItem = 0;

  void* userData = nullptr;
  ADMDialogDrawProc drawProc = nullptr;
  ADMDialogTrackProc trackProc = nullptr;
  ADMDialogNotifyProc notifyProc = nullptr;
  ADMDialogDestroyProc destroyProc = nullptr;

  bool ended = false;  // a modal run ends once the current action is handled
  int32_t result = 0;
  bool failed = false;  // result is a failure's code, which no later end replaces
  int64_t actions = 0;  // user actions handled, so that a run notices a source that gives none

  DisplayList drawing;
  bool dirty = true;

  int32_t busy = 0;             // procedures of the dialog now running
  bool destroyPending = false;  // destroy asked while busy
  bool destroying = false;

  bool isModal() const { return mode != DialogMode::Modeless; }
  // The first item with this number, or null.
  Item* item(int32_t id) const {
    for (const auto& item : items) {
      if (item->id == id) return item.get();
    }
    return nullptr;
  }
};

}  // namespace tarquel::dialogs::detail
