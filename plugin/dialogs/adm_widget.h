// KADMWidget and its kinds: items of a filter dialog that tell their dialog when the user
// changes them. Each is made with new on an existing item and belongs to that item from then
// on (the kit deletes it with the item).
//
// The operations on the item's value, range, text, state and bounds throw the host's error
// code (KError) when the dialog manager refuses them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdk/kit/base_adm_item.h"

class KADMBaseDialog;

class KADMWidget : public BaseADMItem {
 public:
  // On item, reporting to ownerDialog; the user value is 0.
  KADMWidget(ADMItemRef item, KADMBaseDialog* ownerDialog);

  // Default handling first; then a committed change ("ADM User Changed Notifier"), or with
  // reportIntermediate one still in progress, goes to the owner's itemChanged.
  void notify(ADMNotifierRef notifier) override;

  KADMBaseDialog* ownerDialog() const { return ownerDialog_; }
  // Also forward changes still in progress (a slider being dragged). False at construction;
  // no dialog of the plug-in sets it, so its sliders report only when let go.
  bool reportIntermediate = false;

  // The item's template number.
  int32_t itemNumber() const;
  float floatValue() const;
  void setFloatValue(float value);
  bool booleanValue() const;
  void setBooleanValue(bool value);
  // The range of a slider or an edit field.
  void setRange(float minimum, float maximum);
  // An edit field without units, showing this many decimals.
  void setDecimals(int32_t decimals);
  void enable(bool enabled);
  bool isVisible() const;
  void setText(const std::string& text);
  ADMRect bounds() const;
  void setBounds(const ADMRect& bounds);
  // Has the item drawn again once the current action is handled.
  void invalidate();

 protected:
  // Whether the notifier is of this type.
  static bool isNotifier(ADMNotifierRef notifier, const char* type);
  // Default handling, then committed changes only go to the owner.
  void notifyCommitted(ADMNotifierRef notifier);

 private:
  KADMBaseDialog* ownerDialog_;
};

// A picture button: reports committed changes only. No dialog of the plug-in uses it.
class KADMPictureButton : public KADMWidget {
 public:
  using KADMWidget::KADMWidget;
  void notify(ADMNotifierRef notifier) override;
};

// A disclosure triangle drawn by itself: pointing right while collapsed, down otherwise. The
// owning dialog flips collapsed when it is clicked and has it drawn again.
class KADMDisclosureTriangle : public KADMWidget {
 public:
  using KADMWidget::KADMWidget;
  void notify(ADMNotifierRef notifier) override;
  // The standard look, then (while visible) the dialog's background over the whole item and
  // the black triangle on it.
  void draw(ADMDrawerRef drawer) override;

  bool collapsed = true;
};
