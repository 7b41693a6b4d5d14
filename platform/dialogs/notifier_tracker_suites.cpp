// "ADM Notifier Suite" and "ADM Tracker Suite".
#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

namespace {

HostErr isNotifierType(ADMNotifierRef notifier, const char* type, HostBool32* isType) {
  return suiteCall([&](Core& core) {
    const Notifier& found = core.notifier(notifier);
    // The right side is evaluated first, so a bad notifier or a null type is reported before a
    // null isType.
    required(isType) = toBool(found.type == requiredText(type));
  });
}

HostErr getNotifierType(ADMNotifierRef notifier, char* type, int32_t maxLength) {
  // maxLength leaves out the terminating zero: a caller passing 4 must provide five bytes.
  return suiteCall([&](Core& core) { copyText(core.notifier(notifier).type, type, maxLength); });
}

HostErr getItem(ADMNotifierRef notifier, ADMItemRef* item) {
  return suiteCall([&](Core& core) {
    const Notifier& found = core.notifier(notifier);
    // A notifier may have no item; that is a success with a null result, which callers have to
    // test for.
    required(item) = found.item ? found.item->ref : nullptr;
  });
}

HostErr getDialog(ADMNotifierRef notifier, ADMDialogRef* dialog) {
  // Unlike the item, the dialog is followed without a null test, so each Notifier must carry one.
  return suiteCall([&](Core& core) { required(dialog) = core.notifier(notifier).dialog->ref; });
}

HostErr getAction(ADMTrackerRef tracker, int32_t* action) {
  return suiteCall([&](Core& core) { required(action) = core.tracker(tracker).action; });
}

HostErr getPoint(ADMTrackerRef tracker, ADMPoint* point) {
  return suiteCall([&](Core& core) {
    const Point p = core.tracker(tracker).point;
    required(point) = {p.x, p.y};
  });
}

HostErr getVirtualKey(ADMTrackerRef tracker, int32_t* key) {
  return suiteCall([&](Core& core) { required(key) = core.tracker(tracker).key; });
}

}  // namespace

// Designated initialisers must follow the order in which ADMNotifierSuite declares its fields, so
// a new function goes at the matching place here.
const ADMNotifierSuite kNotifierSuite = {
    .isNotifierType = isNotifierType,
    .getNotifierType = getNotifierType,
    .getItem = getItem,
    .getDialog = getDialog,
};

const ADMTrackerSuite kTrackerSuite = {
    .getAction = getAction,
    .getPoint = getPoint,
    .getVirtualKey = getVirtualKey,
};

}  // namespace tarquel::dialogs::detail
