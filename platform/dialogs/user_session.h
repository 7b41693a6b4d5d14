// UserSession: what a user does with one open dialog, by item number, as a driver sends it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/sdk/adm_types.h"

namespace tarquel::dialogs {

namespace detail {
class Core;
}

// Every action is handled as the dialog manager handles a person's: the item's track
// procedure applies it, its notify procedure hears of it, and what changed is drawn again.
// An action that a person could not do throws DialogError naming the dialog, the item and
// the fault: kNotFoundErr for an item number the dialog does not hold; kBadParameterErr for a
// disabled or hidden item, a dialog that has ended or gone, an entry number outside the list
// or of a disabled entry, a value that is not a finite number, a drag without values;
// kWrongTypeErr for an item whose kind does not take the action. A procedure that fails
// while the action is handled ends a modal run with its code instead (see lastError of the
// manager).
class UserSession {
 public:
  // The dialog as it is now; ended tells that a modal run is about to return.
  DialogState state() const;

  // A push button, check box, radio button or picture: pressed and released.
  void click(int32_t itemId);
  // An edit field: its text replaced by text and committed, as by Tab.
  void type(int32_t itemId, std::string_view text);
  // A slider moved to value and let go; an edit field given the text of value; a check box
  // or radio button clicked when its state differs from value != 0.
  void setValue(int32_t itemId, float value);
  // A popup list: the entry with this number, counted from 1, chosen.
  void pick(int32_t itemId, int32_t entryNumber);
  // A slider dragged through values, each a change in progress, and let go at the last.
  void drag(int32_t itemId, std::span<const float> values);
  // A slider dragged to value with the mouse still down: a change in progress, for a front end
  // that hears of the moves one at a time; setValue lets go.
  void dragTo(int32_t itemId, float value);
  // The dialog moved by its title bar so that its top-left corner lies at topLeft on the
  // screen; kept on the screen as every move is.
  void moveTo(Point topLeft);
  // Enter (the default item) and Escape (the cancel item), through the dialog's tracker.
  void pressEnter();
  void pressEscape();
  // The close box, or a click outside a pop-up dialog: the cancel item is clicked, and a
  // modal dialog that is still open ends with kCancelErr.
  void close();

 private:
  friend class detail::Core;
  friend class DialogManager;
  UserSession(detail::Core& core, ADMDialogRef dialog) : core_(core), dialog_(dialog) {}

  detail::Core& core_;
  ADMDialogRef dialog_;
};

}  // namespace tarquel::dialogs
