// "ADM Item Suite".
#include <cmath>

#include "platform/dialogs/number_text.h"
#include "platform/dialogs/suites_p.h"
#include "platform/dialogs/template_build_p.h"

namespace tarquel::dialogs::detail {

namespace {

// Type, options and bounds are checked before Core::createItem runs, so a bad argument creates no
// item. The caller receives the new item's reference, which is null after a failure.
HostErr create(ADMDialogRef dialog, int32_t itemId, const char* type, const ADMRect* bounds,
               ADMItemInitProc init, void* userData, int32_t options, ADMItemRef* item) {
  return suiteCall([&](Core& core) {
    ADMItemRef& out = required(item);
    out = nullptr;
    Dialog& owner = core.dialog(dialog);
    // The type arrives as text and is turned into an ItemKind; a name without a kind gives
    // kBadParameterErr.
    const std::optional<ItemKind> kind = itemKindOfType(requiredText(type));
    if (!kind) throw DialogError(kBadParameterErr, where(owner) + ": no item type \"" + std::string(type) + "\"");
    if (options != 0) throw DialogError(kBadParameterErr, where(owner) + ": item options must be 0");
    out = core.createItem(owner, itemId, *kind, rectFrom(required(bounds)), init, userData).ref;
  });
}

HostErr getID(ADMItemRef item, int32_t* itemId) {
  return suiteCall([&](Core& core) { required(itemId) = core.item(item).id; });
}

HostErr setUserData(ADMItemRef item, void* userData) {
  return suiteCall([&](Core& core) { core.item(item).userData = userData; });
}

HostErr getUserData(ADMItemRef item, void** userData) {
  return suiteCall([&](Core& core) { required(userData) = core.item(item).userData; });
}

HostErr setDrawProc(ADMItemRef item, ADMItemDrawProc proc) {
  return suiteCall([&](Core& core) {
    Item& found = core.item(item);
    found.drawProc = proc;
    // The recorded drawing came from the previous procedure, so the item has to be drawn again.
    found.dirty = true;
  });
}

HostErr setTrackProc(ADMItemRef item, ADMItemTrackProc proc) {
  return suiteCall([&](Core& core) { core.item(item).trackProc = proc; });
}

HostErr setNotifyProc(ADMItemRef item, ADMItemNotifyProc proc) {
  return suiteCall([&](Core& core) { core.item(item).notifyProc = proc; });
}

HostErr setDestroyProc(ADMItemRef item, ADMItemDestroyProc proc) {
  return suiteCall([&](Core& core) { core.item(item).destroyProc = proc; });
}

// Replaces parseNumber when Core::textToFloat reads text for this item; a null procedure brings
// parseNumber back.
HostErr setTextToFloatProc(ADMItemRef item, ADMItemTextToFloatProc proc) {
  return suiteCall([&](Core& core) { core.item(item).textToFloatProc = proc; });
}

// Takes effect at the next Core::refreshText. Text already held by the item is not rewritten here,
// so a caller who wants it in the new form sets the value again afterwards.
HostErr setFloatToTextProc(ADMItemRef item, ADMItemFloatToTextProc proc) {
  return suiteCall([&](Core& core) { core.item(item).floatToTextProc = proc; });
}

HostErr defaultDraw(ADMItemRef item, ADMDrawerRef drawer) {
  return suiteCall([&](Core& core) {
    Item& found = core.item(item);
    Drawer& target = core.drawer(drawer);
    // The drawer must write to this very item's display list. Comparing the lists tells apart two
    // items of one dialog, which comparing dialogs would not.
    if (target.out != &found.drawing) throw DialogError(kBadParameterErr, where(found) + ": a drawer of another item");
    target.out->push_back(DrawCommand{});
  });
}

HostErr defaultTrack(ADMItemRef item, ADMTrackerRef tracker, HostBool32* notify) {
  return suiteCall([&](Core& core) {
    // The output is settled before the tracking runs, so the outcome has a place to go once the
    // tracking has had its effects.
    HostBool32& out = required(notify);
    out = toBool(core.defaultItemTrack(core.item(item), core.tracker(tracker)));
  });
}

HostErr defaultNotify(ADMItemRef item, ADMNotifierRef notifier) {
  return suiteCall([&](Core& core) { core.defaultItemNotify(core.item(item), core.notifier(notifier)); });
}

// Calls parseNumber directly and not Core::textToFloat, so an item's own text-to-float procedure
// can fall back on it without calling itself.
HostErr defaultTextToFloat(ADMItemRef item, const char* text, float* value, HostBool32* converted) {
  return suiteCall([&](Core& core) {
    // The result is not used; the lookup is there to check the handle, since the parsing does not
    // depend on the item.
    core.item(item);
    HostBool32& ok = required(converted);
    float& out = required(value);
    // Text that is no number is an ordinary outcome and not an error: converted stays 0 and value
    // is left unwritten.
    ok = 0;
    if (std::optional<float> number = parseNumber(requiredText(text))) {
      out = *number;
      ok = 1;
    }
  });
}

// Ignores the item's float-to-text procedure, so that procedure may call this for the standard
// form, written with the item's own number of decimals.
HostErr defaultFloatToText(ADMItemRef item, float value, char* text, int32_t maxLength) {
  return suiteCall([&](Core& core) {
    const Item& found = core.item(item);
    if (!std::isfinite(value)) throw DialogError(kBadParameterErr, where(found) + ": a value that is not a finite number");
    copyText(formatNumber(value, found.decimals), text, maxLength);
  });
}

HostErr getFloatValue(ADMItemRef item, float* value) {
  return suiteCall([&](Core& core) { required(value) = core.floatValue(core.item(item)); });
}

// Core::setFloatValue decides by kind: items with a boolean become on or off, edit fields round
// and clamp, and sliders just clamp.
HostErr setFloatValue(ADMItemRef item, float value) {
  return suiteCall([&](Core& core) { core.setFloatValue(core.item(item), value); });
}

HostErr getBooleanValue(ADMItemRef item, HostBool32* value) {
  return suiteCall([&](Core& core) { required(value) = toBool(core.booleanValue(core.item(item))); });
}

// A nonzero value of whatever size means on, so 2 and -1 act like 1.
HostErr setBooleanValue(ADMItemRef item, HostBool32 value) {
  return suiteCall([&](Core& core) { core.setBooleanValue(core.item(item), value != 0); });
}

// Shares Core::setBound with setMaxFloatValue; the last argument is false for the minimum and true
// for the maximum.
HostErr setMinFloatValue(ADMItemRef item, float minimum) {
  return suiteCall([&](Core& core) { core.setBound(core.item(item), minimum, false); });
}

HostErr setMaxFloatValue(ADMItemRef item, float maximum) {
  return suiteCall([&](Core& core) { core.setBound(core.item(item), maximum, true); });
}

// Changes nothing in the item; it just accepts or refuses. The kind is checked first, so a slider
// gets kWrongTypeErr even for kADMNoUnits, while an edit field gets kBadParameterErr for other
// units.
HostErr setUnits(ADMItemRef item, int32_t units) {
  return suiteCall([&](Core& core) {
    const Item& found = core.item(item);
    if (found.kind != ItemKind::EditField) {
      throw DialogError(kWrongTypeErr, where(found) + ": " + aKind(found) + " has no units");
    }
    if (units != kADMNoUnits) {
      throw DialogError(kBadParameterErr, where(found) + ": the units " + std::to_string(units) + " are not offered");
    }
  });
}

HostErr setPrecision(ADMItemRef item, int32_t decimals) {
  return suiteCall([&](Core& core) { core.setPrecision(core.item(item), decimals); });
}

// Marks the item for redrawing even when the state stays the same, whereas Core::show returns
// early in that case.
HostErr enable(ADMItemRef item, HostBool32 enabled) {
  return suiteCall([&](Core& core) {
    Item& found = core.item(item);
    found.enabled = enabled != 0;
    found.dirty = true;
  });
}

// Goes through Core because a change of visibility also discards the item's recorded drawing.
HostErr show(ADMItemRef item, HostBool32 visible) {
  return suiteCall([&](Core& core) { core.show(core.item(item), visible != 0); });
}

// Reports the item's own flag; the state of its dialog plays no part.
HostErr isVisible(ADMItemRef item, HostBool32* visible) {
  return suiteCall([&](Core& core) { required(visible) = toBool(core.item(item).visible); });
}

HostErr setText(ADMItemRef item, const char* text) {
  return suiteCall([&](Core& core) { core.setText(core.item(item), requiredText(text)); });
}

HostErr getBoundsRect(ADMItemRef item, ADMRect* bounds) {
  return suiteCall([&](Core& core) { required(bounds) = toADM(core.item(item).bounds); });
}

HostErr setBoundsRect(ADMItemRef item, const ADMRect* bounds) {
  return suiteCall([&](Core& core) { core.setItemBounds(core.item(item), rectFrom(required(bounds))); });
}

// Sets the mark and draws nothing itself.
HostErr invalidate(ADMItemRef item) {
  return suiteCall([&](Core& core) { core.item(item).dirty = true; });
}

// Popup lists alone have a list; other kinds give kWrongTypeErr, and the output is then left
// unwritten.
HostErr getList(ADMItemRef item, ADMListRef* list) {
  return suiteCall([&](Core& core) {
    ADMListRef& out = required(list);
    const Item& found = core.item(item);
    if (found.kind != ItemKind::PopupList) {
      throw DialogError(kWrongTypeErr, where(found) + ": " + aKind(found) + " has no list");
    }
    out = found.list;
  });
}

}  // namespace

// The initialisers must keep the order in which ADMItemSuite declares its members, and a member
// without one would be a null function pointer.
const ADMItemSuite kItemSuite = {
    .create = create,
    .getID = getID,
    .setUserData = setUserData,
    .getUserData = getUserData,
    .setDrawProc = setDrawProc,
    .setTrackProc = setTrackProc,
    .setNotifyProc = setNotifyProc,
    .setDestroyProc = setDestroyProc,
    .setTextToFloatProc = setTextToFloatProc,
    .setFloatToTextProc = setFloatToTextProc,
    .defaultDraw = defaultDraw,
    .defaultTrack = defaultTrack,
    .defaultNotify = defaultNotify,
    .defaultTextToFloat = defaultTextToFloat,
    .defaultFloatToText = defaultFloatToText,
    .getFloatValue = getFloatValue,
    .setFloatValue = setFloatValue,
    .getBooleanValue = getBooleanValue,
    .setBooleanValue = setBooleanValue,
    .setMinFloatValue = setMinFloatValue,
    .setMaxFloatValue = setMaxFloatValue,
    .setUnits = setUnits,
    .setPrecision = setPrecision,
    .enable = enable,
    .show = show,
    .isVisible = isVisible,
    .setText = setText,
    .getBoundsRect = getBoundsRect,
    .setBoundsRect = setBoundsRect,
    .invalidate = invalidate,
    .getList = getList,
};

}  // namespace tarquel::dialogs::detail
