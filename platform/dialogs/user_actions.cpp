// The user's actions on a dialog, the default behaviour of dialogs and items, and drawing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/charconv/float_chars.h"
#include "platform/dialogs/core_p.h"
#include "platform/dialogs/user_session.h"
#include "platform/sdk/adm_notifier_suite.h"
#include "platform/sdk/adm_tracker_suite.h"

namespace tarquel::dialogs::detail {

namespace {

// In the item's own coordinates, with its top-left corner at (0, 0), as drawInto gives a drawer
// its bounds. Halves are cut: an item 15 pixels wide has its centre at x = 7.
Point centre(const Item& item) { return {item.bounds.width() / 2, item.bounds.height() / 2}; }

// Where along a slider's width its value lies.
Point sliderPoint(const Item& item, float value) {
  // Taken in double because the difference of two floats of large size and opposite sign can
  // overflow to infinity.
  const double span = static_cast<double>(item.maximum) - item.minimum;
  // A slider whose maximum equals its minimum has no span to divide by, so its point stays at the
  // left edge. With a range of 0 to 100 and a width of 200, the value 25 gives a share of 0.25 and
  // x = 50.
  const double share = span > 0 ? (value - static_cast<double>(item.minimum)) / span : 0;
  return {static_cast<int32_t>(std::lround(share * item.bounds.width())), item.bounds.height() / 2};
}

// One rule for direct clicks, for Enter, Escape and close, which click an item on the user's
// behalf, and for whether defaultItemTrack asks for a notification.
bool takesClicks(ItemKind kind) {
  switch (kind) {
    case ItemKind::PushButton:
    case ItemKind::TextPushButton:
    case ItemKind::CheckBox:
    case ItemKind::RadioButton:
    case ItemKind::PictureStatic:
      return true;
    default:
      return false;
  }
}

// Sets what all trackers of this file share. The caller adds the field that its action reads:
// value, text, entry or key. A null item makes it a tracker of the dialog itself.
Tracker userTracker(Dialog& dialog, Item* item, int32_t action, Point point) {
  Tracker tracker;
  tracker.dialog = &dialog;
  tracker.item = item;
  tracker.action = action;
  tracker.point = point;
  return tracker;
}

// Called before a tracker is run, so a refused action changes nothing, draws nothing and is not
// counted.
[[noreturn]] void refuse(const Item& item, const char* action) {
  throw DialogError(kWrongTypeErr, where(item) + ": " + aKind(item) + " cannot be " + action);
}

}  // namespace

// ---- the default behaviour

void Core::defaultDialogTrack(Dialog& dialog, Tracker& tracker) {
  if (tracker.dialog != &dialog || tracker.item != nullptr) {
    throw DialogError(kBadParameterErr, where(dialog) + ": a tracker of another dialog or of an item");
  }
  if (tracker.action != kADMKeyAction) return;
  // 0 means that the dialog has no such item, or that the key is neither Enter nor Escape.
  const int32_t itemId = tracker.key == kADMEnterKey    ? dialog.defaultItem
                         : tracker.key == kADMEscapeKey ? dialog.cancelItem
                                                        : 0;
  Item* item = itemId != 0 ? dialog.item(itemId) : nullptr;
  // A default or cancel item that cannot be clicked now makes the key do nothing, whereas click
  // throws for such an item.
  if (item != nullptr && item->enabled && item->visible && takesClicks(item->kind)) {
    // The key becomes a click on the item, so the item's own track and notify procedures run as
    // for the mouse. A modal dialog is not ended here but by the notification that follows.
    act(dialog, *item, userTracker(dialog, item, kADMClickAction, centre(*item)));
  }
}

void Core::defaultDialogNotify(Dialog& dialog, Notifier& notifier) {
  if (notifier.dialog != &dialog) {
    throw DialogError(kBadParameterErr, where(dialog) + ": a notifier of another dialog");
  }
  // An intermediate change, as during a drag, never ends the dialog here; the change has to be
  // complete.
  if (!dialog.isModal() || notifier.item == nullptr || notifier.type != kADMUserChangedNotifier) return;
  const int32_t itemId = notifier.item->id;
  // The id 0 is ruled out first, since it would match a dialog without a default or cancel item.
  // The item's number is handed to endModal as the result, where close hands over kCancelErr.
  if (itemId != 0 && (itemId == dialog.defaultItem || itemId == dialog.cancelItem)) endModal(dialog, itemId);
}

// The result tells act whether the item's notification is to run.
bool Core::defaultItemTrack(Item& item, Tracker& tracker) {
  if (tracker.item != &item) throw DialogError(kBadParameterErr, where(item) + ": a tracker of another item");
  switch (tracker.action) {
    case kADMClickAction:
      // A radio button is turned on even if it is on already; another automatic item flips, so
      // value 0 becomes true and 1 becomes false.
      if (item.automatic) setBooleanValue(item, item.kind == ItemKind::RadioButton || item.value == 0);
      // Depends on the kind alone: a click is notified even when no value changed, as for a radio
      // button that was already on.
      return takesClicks(item.kind);
    case kADMDragAction:
    case kADMReleaseAction:
      // Both actions store the value alike; they differ in the notifier type that act chooses
      // afterwards.
      setFloatValue(item, tracker.value);
      return true;
    case kADMTextAction: {
      bool notify = false;
      commitText(item, tracker.text, notify);
      return notify;
    }
    case kADMPickAction:
      // The list may have been filled again since the entry was picked.
      if (tracker.entry >= static_cast<int32_t>(item.entries.size())) return false;
      // The tracker counts entries from 0. The item is marked dirty here, so that the paint at the
      // end of the action shows the new choice.
      item.active = tracker.entry;
      item.dirty = true;
      return true;
    default:
      return false;
  }
}

// A dialog's own notify procedure takes the place of defaultDialogNotify, so the default and
// cancel items then do not end a modal run from here.
void Core::defaultItemNotify(Item& item, Notifier& notifier) {
  if (notifier.item != &item) throw DialogError(kBadParameterErr, where(item) + ": a notifier of another item");
  Dialog& dialog = *item.dialog;
  // The dialog hears of its items' changes through the same notifier.
  if (dialog.notifyProc != nullptr) {
    callProc(dialog, "notify", nullptr, [&] { return dialog.notifyProc(dialog.ref, notifier.ref); });
  } else {
    defaultDialogNotify(dialog, notifier);
  }
}

// ---- one action: track, then notify

void Core::runTrack(Item& item, Tracker& tracker, bool& notify) {
  if (item.trackProc == nullptr) {
    notify = defaultItemTrack(item, tracker);
    return;
  }
  Lent<Tracker, ADMTrackerRef> lent(trackerRefs_, newRef<ADMTrackerRef>(), tracker);
  // Starts at 0, so a track procedure that leaves it alone causes no notification.
  HostBool32 wanted = 0;
  callProc(*item.dialog, "track", &item, [&] { return item.trackProc(item.ref, lent.ref(), &wanted); });
  notify = wanted != 0;
}

void Core::runNotify(Item& item, const char* type) {
  Notifier notifier{item.dialog, &item, type};
  Lent<Notifier, ADMNotifierRef> lent(notifierRefs_, newRef<ADMNotifierRef>(), notifier);
  // Set even when the item has no notify procedure, because defaultItemNotify passes this ref on
  // to the dialog's.
  notifier.ref = lent.ref();
  if (item.notifyProc != nullptr) {
    callProc(*item.dialog, "notify", &item, [&] { return item.notifyProc(item.ref, lent.ref()); });
  } else {
    defaultItemNotify(item, notifier);
  }
}

// A DialogError raised while tracking or notifying goes to fail and not to the caller, which still
// finishes with actionDone. An error while tracking also skips the notification.
void Core::act(Dialog& dialog, Item& item, Tracker tracker) {
  try {
    bool notify = false;
    runTrack(item, tracker, notify);
    if (notify) {
      runNotify(item, tracker.action == kADMDragAction ? kADMIntermediateChangedNotifier : kADMUserChangedNotifier);
    }
  } catch (const DialogError& error) {
    fail(dialog, error);
  }
}

// ---- drawing

void Core::drawInto(Dialog& dialog, Item* item) {
  DisplayList& out = item ? item->drawing : dialog.drawing;
  const Rect bounds = item ? item->bounds : dialog.bounds;
  out.clear();
  Drawer drawer{&dialog, &out, {0, 0, bounds.width(), bounds.height()}, 0};
  if (item != nullptr ? item->drawProc == nullptr : dialog.drawProc == nullptr) {
    // Without a draw procedure the list holds one default command; a procedure that draws nothing
    // leaves it empty.
    out.push_back(DrawCommand{});
    return;
  }
  Lent<Drawer, ADMDrawerRef> lent(drawerRefs_, newRef<ADMDrawerRef>(), drawer);
  if (item != nullptr) {
    callProc(dialog, "draw", item, [&] { return item->drawProc(item->ref, lent.ref()); });
  } else {
    callProc(dialog, "draw", nullptr, [&] { return dialog.drawProc(dialog.ref, lent.ref()); });
  }
}

void Core::paint(Dialog& dialog) {
  // An item that asks to be drawn again while it is drawn waits for the next action.
  try {
    if (dialog.destroyPending) return;
    if (dialog.dirty && !dialog.ended) {
      // Cleared before drawing, so that a request made by the draw procedure itself is kept;
      // clearing it afterwards would lose that request.
      dialog.dirty = false;
      drawInto(dialog, nullptr);
    }
    // The end of the dialog is checked on each round, since a draw procedure can bring it about.
    // An item marked dirty behind the current position waits for the next paint; one ahead of it
    // is still drawn in this one.
    for (size_t i = 0; i < dialog.items.size() && !dialog.ended; ++i) {
      Item& item = *dialog.items[i];
      if (!item.dirty) continue;
      item.dirty = false;
      // A hidden item loses its mark without being drawn and keeps its old drawing, so whatever
      // shows it again has to mark it dirty.
      if (item.visible) drawInto(dialog, &item);
    }
  } catch (const DialogError& error) {
    fail(dialog, error);
  }
}

// ---- the user's side

Item& Core::usableItem(Dialog& dialog, int32_t itemId) {
  // The dialog is checked before the item, and an item both disabled and hidden is reported as
  // disabled.
  if (dialog.ended || dialog.destroying || dialog.destroyPending) {
    throw DialogError(kBadParameterErr, where(dialog) + " has ended");
  }
  Item* item = dialog.item(itemId);
  if (item == nullptr) throw DialogError(kNotFoundErr, where(dialog) + " has no item " + std::to_string(itemId));
  if (!item->enabled) throw DialogError(kBadParameterErr, where(*item) + ": the item is disabled");
  if (!item->visible) throw DialogError(kBadParameterErr, where(*item) + ": the item is hidden");
  return *item;
}

// Has to be the last step of an action: destroys put off while procedures ran are carried out
// here, so neither the dialog nor its items may be used afterwards. Painting comes first because
// it still needs the dialog.
void Core::actionDone(Dialog& dialog) {
  ++dialog.actions;
  paint(dialog);
  finishPendingDestroys();
}

void Core::click(Dialog& dialog, int32_t itemId) {
  Item& item = usableItem(dialog, itemId);
  if (!takesClicks(item.kind)) refuse(item, "clicked");
  act(dialog, item, userTracker(dialog, &item, kADMClickAction, centre(item)));
  actionDone(dialog);
}

void Core::type(Dialog& dialog, int32_t itemId, std::string_view text) {
  Item& item = usableItem(dialog, itemId);
  if (item.kind != ItemKind::EditField) refuse(item, "typed into");
  Tracker tracker = userTracker(dialog, &item, kADMTextAction, centre(item));
  tracker.text = text;
  act(dialog, item, std::move(tracker));
  actionDone(dialog);
}

void Core::setValue(Dialog& dialog, int32_t itemId, float value) {
  Item& item = usableItem(dialog, itemId);
  if (!std::isfinite(value)) throw DialogError(kBadParameterErr, where(item) + ": a value that is not a finite number");
  if (item.kind == ItemKind::Slider) {
    // Out of range is not refused: 150 on a slider of 0 to 100 becomes 100. The clamp relies on
    // minimum not exceeding maximum.
    const float clamped = std::clamp(value, item.minimum, item.maximum);
    Tracker tracker = userTracker(dialog, &item, kADMReleaseAction, sliderPoint(item, clamped));
    tracker.value = clamped;
    act(dialog, item, tracker);
  } else if (item.kind == ItemKind::EditField) {
    char text[64];
    // The number is entered as text, by the same action as typing. If the conversion fails, the
    // text is empty.
    auto [end, error] = chars::toChars(text, text + sizeof text, value);
    Tracker tracker = userTracker(dialog, &item, kADMTextAction, centre(item));
    tracker.text.assign(text, error == std::errc() ? end : text);
    act(dialog, item, std::move(tracker));
  } else if (item.hasBoolean()) {
    // A state that already agrees sends no tracker and no notification, but the call still counts
    // as an action.
    if ((item.value != 0) != (value != 0)) act(dialog, item, userTracker(dialog, &item, kADMClickAction, centre(item)));
  } else {
    refuse(item, "given a value");
  }
  actionDone(dialog);
}

void Core::pick(Dialog& dialog, int32_t itemId, int32_t entryNumber) {
  Item& item = usableItem(dialog, itemId);
  if (item.kind != ItemKind::PopupList) refuse(item, "picked from");
  // Has to come before the entry is looked at, since entryNumber - 1 is used as an index below.
  if (entryNumber < 1 || entryNumber > static_cast<int32_t>(item.entries.size())) {
    throw DialogError(kBadParameterErr, where(item) + ": no entry " + std::to_string(entryNumber) + " among " +
                                            std::to_string(item.entries.size()));
  }
  if (!item.entries[entryNumber - 1].enabled) {
    throw DialogError(kBadParameterErr, where(item) + ": entry " + std::to_string(entryNumber) + " is disabled");
  }
  Tracker tracker = userTracker(dialog, &item, kADMPickAction, centre(item));
  // Users count entries from 1, trackers from 0: entry 3 is sent as 2.
  tracker.entry = entryNumber - 1;
  act(dialog, item, tracker);
  actionDone(dialog);
}

void Core::drag(Dialog& dialog, int32_t itemId, std::span<const float> values) {
  Item& item = usableItem(dialog, itemId);
  if (item.kind != ItemKind::Slider) refuse(item, "dragged");
  if (values.empty()) throw DialogError(kBadParameterErr, where(item) + ": a drag needs at least one value");
  // All values are checked before the first is sent, so a bad one in the middle cannot leave the
  // slider half dragged.
  for (float value : values) {
    if (!std::isfinite(value)) throw DialogError(kBadParameterErr, where(item) + ": a value that is not a finite number");
  }
  // A slider that its dialog disables or hides while it is dragged is let go of there.
  for (size_t i = 0; i <= values.size() && !dialog.ended && item.enabled && item.visible; ++i) {
    // The extra last round repeats the final value as the release: 10 and 20 give a drag to 10, a
    // drag to 20 and a release at 20. A loop stopped early sends no release.
    const bool release = i == values.size();
    const float value = std::clamp(values[release ? i - 1 : i], item.minimum, item.maximum);
    Tracker tracker = userTracker(dialog, &item, release ? kADMReleaseAction : kADMDragAction, sliderPoint(item, value));
    tracker.value = value;
    act(dialog, item, tracker);
    // Shows each step of the drag, while the whole drag counts as one action in actionDone.
    paint(dialog);
  }
  actionDone(dialog);
}

void Core::dragTo(Dialog& dialog, int32_t itemId, float value) {
  Item& item = usableItem(dialog, itemId);
  if (item.kind != ItemKind::Slider) refuse(item, "dragged");
  if (!std::isfinite(value)) throw DialogError(kBadParameterErr, where(item) + ": a value that is not a finite number");
  const float clamped = std::clamp(value, item.minimum, item.maximum);
  // No release follows, so the notification, if there is one, is of an intermediate change. Unlike
  // the steps of drag, each call counts as an action.
  Tracker tracker = userTracker(dialog, &item, kADMDragAction, sliderPoint(item, clamped));
  tracker.value = clamped;
  act(dialog, item, tracker);
  actionDone(dialog);
}

void Core::moveTo(Dialog& dialog, Point topLeft) {
  if (dialog.ended || dialog.destroying || dialog.destroyPending) {
    throw DialogError(kBadParameterErr, where(dialog) + " has ended");
  }
  // The size is kept: a dialog of 200 by 100 moved to (30, 40) gets the right edge 230 and the
  // bottom edge 140.
  setDialogBounds(dialog, {topLeft.x, topLeft.y, topLeft.x + dialog.bounds.width(),
                           topLeft.y + dialog.bounds.height()});
  actionDone(dialog);
}

void Core::pressKey(Dialog& dialog, int32_t key) {
  if (dialog.ended || dialog.destroying || dialog.destroyPending) {
    throw DialogError(kBadParameterErr, where(dialog) + " has ended");
  }
  Tracker tracker = userTracker(dialog, nullptr, kADMKeyAction, Point{});
  tracker.key = key;
  try {
    // The dialog's own track procedure replaces the default handling, so Enter and Escape then
    // click nothing from here.
    if (dialog.trackProc != nullptr) {
      Lent<Tracker, ADMTrackerRef> lent(trackerRefs_, newRef<ADMTrackerRef>(), tracker);
      callProc(dialog, "track", nullptr, [&] { return dialog.trackProc(dialog.ref, lent.ref()); });
    } else {
      defaultDialogTrack(dialog, tracker);
    }
  } catch (const DialogError& error) {
    fail(dialog, error);
  }
  actionDone(dialog);
}

void Core::close(Dialog& dialog) {
  // Unlike the other actions, close accepts a dialog that has ended but not gone; then nothing is
  // clicked or ended again.
  if (dialog.destroying || dialog.destroyPending) throw DialogError(kBadParameterErr, where(dialog) + " has gone");
  Item* cancel = dialog.cancelItem != 0 ? dialog.item(dialog.cancelItem) : nullptr;
  if (!dialog.ended && cancel != nullptr && cancel->enabled && cancel->visible && takesClicks(cancel->kind)) {
    act(dialog, *cancel, userTracker(dialog, cancel, kADMClickAction, centre(*cancel)));
  }
  // The click may have ended the run already, and its result must stand. This covers a cancel item
  // that is absent or not clickable, or whose procedures left the dialog open. A dialog that is
  // not modal is not ended here.
  if (dialog.isModal() && !dialog.ended) endModal(dialog, kCancelErr);
  actionDone(dialog);
}

}  // namespace tarquel::dialogs::detail

namespace tarquel::dialogs {

// Each call looks the dialog up by its ref instead of keeping a pointer, since an action can end
// with the dialog destroyed.
DialogState UserSession::state() const { return core_.state(core_.dialog(dialog_)); }
void UserSession::click(int32_t itemId) { core_.click(core_.dialog(dialog_), itemId); }
void UserSession::type(int32_t itemId, std::string_view text) { core_.type(core_.dialog(dialog_), itemId, text); }
void UserSession::setValue(int32_t itemId, float value) { core_.setValue(core_.dialog(dialog_), itemId, value); }
void UserSession::pick(int32_t itemId, int32_t entryNumber) {
  core_.pick(core_.dialog(dialog_), itemId, entryNumber);
}
void UserSession::drag(int32_t itemId, std::span<const float> values) {
  core_.drag(core_.dialog(dialog_), itemId, values);
}
void UserSession::dragTo(int32_t itemId, float value) { core_.dragTo(core_.dialog(dialog_), itemId, value); }
void UserSession::moveTo(Point topLeft) { core_.moveTo(core_.dialog(dialog_), topLeft); }
void UserSession::pressEnter() { core_.pressKey(core_.dialog(dialog_), kADMEnterKey); }
void UserSession::pressEscape() { core_.pressKey(core_.dialog(dialog_), kADMEscapeKey); }
void UserSession::close() { core_.close(core_.dialog(dialog_)); }

}  // namespace tarquel::dialogs
