// BaseADMItem: ties an object of the plug-in to an item of a dialog. The item's procedures
// forward to the object's virtual operations, which a widget overrides.
//
// Ownership: once the object is on an item it belongs to the item and is deleted when the
// item is destroyed (with its dialog), so it must be made with new and never deleted by the
// plug-in while its item exists. An object whose create failed is still its maker's.
//
// Failures of the suites are thrown as their HostErr codes; no exception leaves a procedure
// (one thrown by an override ends a modal run with kDialogExceptionErr).
#pragma once

#include <cstdint>

#include "platform/sdk/adm_types.h"

class BaseADMItem {
 public:
  // On an existing item: makes the object the item's user data and installs its draw, track,
  // notify, destroy, text-to-float and float-to-text procedures. userValue is kept for the
  // plug-in (0 for every widget of this system). Throws the code of a failing suite call.
  BaseADMItem(ADMItemRef item, int32_t userValue);
  // Without an item yet: create makes one.
  explicit BaseADMItem(int32_t userValue);
  BaseADMItem(const BaseADMItem&) = delete;
  BaseADMItem& operator=(const BaseADMItem&) = delete;

  // The virtual operations, in the order of their slots.

  // 1. Called when create has made the item; returns kNoErr.
  virtual HostErr init();
  // 2-6. The dialog manager's default behaviour. track returns whether the item's notify
  //      procedure is to hear of the action; textToFloat whether the text was a number.
  virtual void draw(ADMDrawerRef drawer);
  virtual bool track(ADMTrackerRef tracker);
  virtual void notify(ADMNotifierRef notifier);
  virtual bool textToFloat(const char* text, float* value);
  // text holds maxLength + 1 bytes.
  virtual void floatToText(float value, char* text, int32_t maxLength);
  // 7. What the draw procedure calls: draw.
  virtual void forwardDraw(ADMDrawerRef drawer);
  // 8. Removes the procedures and the user data from the item. Never throws.
  virtual ~BaseADMItem();
  // 9. Adds an item of type (one of the item suite's types) with this number and bounds to
  //    the dialog, with this object on it, and calls init. Returns the item. Throws the code
  //    of a failure, init's included.
  virtual ADMItemRef create(ADMDialogRef dialog, int32_t itemId, const char* type, const ADMRect& bounds,
                            int32_t options);

  ADMItemRef itemRef() const { return item_; }
  int32_t userValue() const { return userValue_; }

 private:
  struct Procedures;
  friend struct Procedures;
  void attach(ADMItemRef item);

  ADMItemRef item_ = nullptr;
  int32_t userValue_ = 0;
};
