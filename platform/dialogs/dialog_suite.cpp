// "ADM Dialog Suite" and "ADM Dialog Group Suite".
#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

namespace {

// Offers one combination, kADMModalDialogStyle with kADMNoDialogOptions. Anything else throws a
// DialogError, so the call belongs inside a suiteCall body, ahead of the step that builds the
// dialog.
void checkStyle(int32_t style, int32_t options) {
  if (style != kADMModalDialogStyle || options != kADMNoDialogOptions) {
    throw DialogError(kBadParameterErr, "the dialog style " + std::to_string(style) + " and options " +
                                            std::to_string(options) + " are not offered (both must be 0)");
  }
}

// Common body of modal and popupModal, which differ in the DialogMode they pass.
HostErr runModal(DialogMode mode, HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                 ADMDialogInitProc init, void* userData, int32_t options, int32_t* result) {
  return suiteCall([&](Core& core) {
    int32_t& out = required(result);
    // Cleared before the checks and the run, so a caller that ignores the returned error reads 0
    // instead of a leftover value when either throws.
    out = 0;
    checkStyle(style, options);
    // C++ leaves the order of these argument checks open, so with both a bad name and a bad
    // template number either one may be reported.
    out = core.runModal(plugin, requiredText(name), resourceNumber(templateId), mode, init, userData);
  });
}

HostErr modal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
              ADMDialogInitProc init, void* userData, int32_t options, int32_t* result) {
  return runModal(DialogMode::Modal, plugin, name, templateId, style, init, userData, options, result);
}

HostErr popupModal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                   ADMDialogInitProc init, void* userData, int32_t options, int32_t* result) {
  return runModal(DialogMode::PopupModal, plugin, name, templateId, style, init, userData, options, result);
}

// Takes the same name, template, style and options as runModal but hands back a dialog reference,
// and there is no mode to choose.
HostErr create(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
               ADMDialogInitProc init, void* userData, int32_t options, ADMDialogRef* dialog) {
  return suiteCall([&](Core& core) {
    ADMDialogRef& out = required(dialog);
    // The reference stays null if the style check or the creation throws.
    out = nullptr;
    checkStyle(style, options);
    out = core.create(plugin, requiredText(name), resourceNumber(templateId), init, userData);
  });
}

// The handle is first resolved to its Dialog by core.dialog, and Core then works on that object.
// The other calls on an existing dialog follow the same pattern.
HostErr destroy(ADMDialogRef dialog) {
  return suiteCall([&](Core& core) { core.destroy(core.dialog(dialog)); });
}

HostErr endModal(ADMDialogRef dialog, int32_t result) {
  return suiteCall([&](Core& core) { core.endModal(core.dialog(dialog), result); });
}

// The right side of an assignment is evaluated first, so the dialog is looked up before the output
// pointer is used, and a failed lookup writes nothing.
HostErr getPluginRef(ADMDialogRef dialog, HostPlugin* plugin) {
  return suiteCall([&](Core& core) { required(plugin) = core.dialog(dialog).plugin; });
}

// An unknown item number is an error, kNotFoundErr, and not a success with a null reference; the
// output is null in that case too.
HostErr getItem(ADMDialogRef dialog, int32_t itemId, ADMItemRef* item) {
  return suiteCall([&](Core& core) {
    ADMItemRef& out = required(item);
    out = nullptr;
    const Dialog& found = core.dialog(dialog);
    const Item* each = found.item(itemId);
    if (each == nullptr) {
      throw DialogError(kNotFoundErr, where(found) + " has no item " + std::to_string(itemId));
    }
    out = each->ref;
  });
}

// Shares Core::setDefaultItem with setCancelItem; the last argument is false for the default item
// and true for the cancel item.
HostErr setDefaultItem(ADMDialogRef dialog, int32_t itemId) {
  return suiteCall([&](Core& core) { core.setDefaultItem(core.dialog(dialog), itemId, false); });
}

HostErr setCancelItem(ADMDialogRef dialog, int32_t itemId) {
  return suiteCall([&](Core& core) { core.setDefaultItem(core.dialog(dialog), itemId, true); });
}

// Stores the bare pointer, which getUserData returns unchanged. What it points to is neither
// copied nor freed here, so it must outlive its use by the dialog's procedures.
HostErr setUserData(ADMDialogRef dialog, void* userData) {
  return suiteCall([&](Core& core) { core.dialog(dialog).userData = userData; });
}

HostErr getUserData(ADMDialogRef dialog, void** userData) {
  return suiteCall([&](Core& core) { required(userData) = core.dialog(dialog).userData; });
}

HostErr setDrawProc(ADMDialogRef dialog, ADMDialogDrawProc proc) {
  return suiteCall([&](Core& core) {
    Dialog& found = core.dialog(dialog);
    found.drawProc = proc;
    // A new draw procedure changes the dialog's look, so the dialog is marked for redrawing. The
    // track, notify and destroy procedures do not affect the look and leave the mark alone.
    found.dirty = true;
  });
}

HostErr setTrackProc(ADMDialogRef dialog, ADMDialogTrackProc proc) {
  return suiteCall([&](Core& core) { core.dialog(dialog).trackProc = proc; });
}

HostErr setNotifyProc(ADMDialogRef dialog, ADMDialogNotifyProc proc) {
  return suiteCall([&](Core& core) { core.dialog(dialog).notifyProc = proc; });
}

HostErr setDestroyProc(ADMDialogRef dialog, ADMDialogDestroyProc proc) {
  return suiteCall([&](Core& core) { core.dialog(dialog).destroyProc = proc; });
}

// Records one default DrawCommand, whose step is Standard, instead of painting. Commands keep
// their order, so what a procedure records before this call lies beneath the standard look and
// what it records afterwards lies on top.
HostErr defaultDraw(ADMDialogRef dialog, ADMDrawerRef drawer) {
  return suiteCall([&](Core& core) {
    Dialog& found = core.dialog(dialog);
    Drawer& target = core.drawer(drawer);
    if (target.dialog != &found) throw DialogError(kBadParameterErr, where(found) + ": a drawer of another dialog");
    target.out->push_back(DrawCommand{});
  });
}

HostErr defaultTrack(ADMDialogRef dialog, ADMTrackerRef tracker) {
  return suiteCall([&](Core& core) { core.defaultDialogTrack(core.dialog(dialog), core.tracker(tracker)); });
}

HostErr defaultNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  return suiteCall([&](Core& core) { core.defaultDialogNotify(core.dialog(dialog), core.notifier(notifier)); });
}

HostErr getBoundsRect(ADMDialogRef dialog, ADMRect* bounds) {
  return suiteCall([&](Core& core) { required(bounds) = toADM(core.dialog(dialog).bounds); });
}

// Goes through Core::setDialogBounds, as move does, so both ways of changing the bounds share one
// path.
HostErr setBoundsRect(ADMDialogRef dialog, const ADMRect* bounds) {
  return suiteCall([&](Core& core) { core.setDialogBounds(core.dialog(dialog), rectFrom(required(bounds))); });
}

// Keeps the size and replaces the top-left corner: bounds of {10, 20, 110, 70} moved to (30, 40)
// become {30, 40, 130, 90}.
HostErr move(ADMDialogRef dialog, int32_t x, int32_t y) {
  return suiteCall([&](Core& core) {
    Dialog& found = core.dialog(dialog);
    const Point to = pointFrom({x, y});
    core.setDialogBounds(found, {to.x, to.y, to.x + found.bounds.width(), to.y + found.bounds.height()});
  });
}

// Converts in place. With the dialog's top-left corner at (100, 50), the local point (5, 7)
// becomes (105, 57). The write comes last, so a failed lookup leaves the point as it was.
HostErr localToScreenPoint(ADMDialogRef dialog, ADMPoint* point) {
  return suiteCall([&](Core& core) {
    ADMPoint& inOut = required(point);
    const Dialog& found = core.dialog(dialog);
    const Point local = pointFrom(inOut);
    inOut = {local.x + found.bounds.left, local.y + found.bounds.top};
  });
}

HostErr getDialogName(ADMDialogRef dialog, char* name, int32_t maxLength) {
  return suiteCall([&](Core& core) { copyText(core.dialog(dialog).name, name, maxLength); });
}

}  // namespace

// Designated initialisers must follow the order in which ADMDialogSuite declares its members. A
// member left out here would become a null function pointer, so a new suite call needs its line in
// this table.
const ADMDialogSuite kDialogSuite = {
    .modal = modal,
    .popupModal = popupModal,
    .create = create,
    .destroy = destroy,
    .endModal = endModal,
    .getPluginRef = getPluginRef,
    .getItem = getItem,
    .setDefaultItem = setDefaultItem,
    .setCancelItem = setCancelItem,
    .setUserData = setUserData,
    .getUserData = getUserData,
    .setDrawProc = setDrawProc,
    .setTrackProc = setTrackProc,
    .setNotifyProc = setNotifyProc,
    .setDestroyProc = setDestroyProc,
    .defaultDraw = defaultDraw,
    .defaultTrack = defaultTrack,
    .defaultNotify = defaultNotify,
    .getBoundsRect = getBoundsRect,
    .setBoundsRect = setBoundsRect,
    .move = move,
    .localToScreenPoint = localToScreenPoint,
};

const ADMDialogGroupSuite kDialogGroupSuite = {.getDialogName = getDialogName};

}  // namespace tarquel::dialogs::detail
