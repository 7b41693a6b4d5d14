/*
 * Wraps the host's calls on a dialog item and carries the user's changes to the owning dialog. A
 * notifier goes through the kit's default handling, is tested for its type, and then reaches the
 * owner's itemChanged as an item number; the dialog reads the new value back through the widget.
 * Host codes go through checkHost, so a refused call surfaces as an exception.
 */
#include "plugin/dialogs/adm_widget.h"

#include "plugin/dialogs/adm_base_dialog.h"
#include "plugin/failure/failure.h"
#include "plugin/host/suites.h"

KADMWidget::KADMWidget(ADMItemRef item, KADMBaseDialog* ownerDialog)
    : BaseADMItem(item, 0), ownerDialog_(ownerDialog) {}

bool KADMWidget::isNotifier(ADMNotifierRef notifier, const char* type) {
  HostBool32 is = 0;
  checkHost(sADMNotifier()->isNotifierType(notifier, type, &is));
  return is != 0;
}

void KADMWidget::notify(ADMNotifierRef notifier) {
  BaseADMItem::notify(notifier);
  // A change in progress counts only with reportIntermediate set; a notifier of another type ends
  // with the default handling.
  if (isNotifier(notifier, kADMUserChangedNotifier) ||
      (reportIntermediate && isNotifier(notifier, kADMIntermediateChangedNotifier))) {
    // The result is dropped. KFilterDialog returns 0 in every case and deals with a failure itself
    // by ending the run, so nothing of the widget is used after this call.
    ownerDialog_->itemChanged(itemNumber());
  }
}

int32_t KADMWidget::itemNumber() const {
  int32_t id = 0;
  checkHost(sADMItem()->getID(itemRef(), &id));
  return id;
}

float KADMWidget::floatValue() const {
  float value = 0;
  checkHost(sADMItem()->getFloatValue(itemRef(), &value));
  return value;
}

void KADMWidget::setFloatValue(float value) { checkHost(sADMItem()->setFloatValue(itemRef(), value)); }

bool KADMWidget::booleanValue() const {
  HostBool32 value = 0;
  checkHost(sADMItem()->getBooleanValue(itemRef(), &value));
  return value != 0;
}

void KADMWidget::setBooleanValue(bool value) { checkHost(sADMItem()->setBooleanValue(itemRef(), value ? 1 : 0)); }

void KADMWidget::setRange(float minimum, float maximum) {
  checkHost(sADMItem()->setMinFloatValue(itemRef(), minimum));
  checkHost(sADMItem()->setMaxFloatValue(itemRef(), maximum));
}

void KADMWidget::setDecimals(int32_t decimals) {
  checkHost(sADMItem()->setUnits(itemRef(), kADMNoUnits));
  checkHost(sADMItem()->setPrecision(itemRef(), decimals));
}

void KADMWidget::enable(bool enabled) { checkHost(sADMItem()->enable(itemRef(), enabled ? 1 : 0)); }

bool KADMWidget::isVisible() const {
  HostBool32 visible = 0;
  checkHost(sADMItem()->isVisible(itemRef(), &visible));
  return visible != 0;
}

void KADMWidget::setText(const std::string& text) { checkHost(sADMItem()->setText(itemRef(), text.c_str())); }

ADMRect KADMWidget::bounds() const {
  ADMRect rect{};
  checkHost(sADMItem()->getBoundsRect(itemRef(), &rect));
  return rect;
}

void KADMWidget::setBounds(const ADMRect& bounds) { checkHost(sADMItem()->setBoundsRect(itemRef(), &bounds)); }

void KADMWidget::invalidate() { checkHost(sADMItem()->invalidate(itemRef())); }

// Unlike KADMWidget::notify, this does not look at reportIntermediate, so setting it on a picture
// button or triangle changes nothing.
void KADMWidget::notifyCommitted(ADMNotifierRef notifier) {
  BaseADMItem::notify(notifier);
  if (isNotifier(notifier, kADMUserChangedNotifier)) ownerDialog_->itemChanged(itemNumber());
}

void KADMPictureButton::notify(ADMNotifierRef notifier) { notifyCommitted(notifier); }

void KADMDisclosureTriangle::notify(ADMNotifierRef notifier) { notifyCommitted(notifier); }

// Order matters: the background fill covers whatever the kit drew, and the triangle must come
// after it.
void KADMDisclosureTriangle::draw(ADMDrawerRef drawer) {
  BaseADMItem::draw(drawer);
  if (!isVisible()) return;
  const ADMDrawerSuite& d = *sADMDrawer();
  ADMRect r{};
  checkHost(d.getBoundsRect(drawer, &r));
  checkHost(d.setADMColor(drawer, kADMBackgroundColor));
  checkHost(d.fillRect(drawer, &r));
  const int32_t l = r.left, t = r.top;
  // Offsets are fixed from the item's top-left corner and do not scale with its size. At corner
  // (0, 0) the right-pointing shape runs (2, 2), (12, 8), (2, 14) and the other (2, 2), (14, 2),
  // (8, 13); the fourth point repeats the first to close the outline.
  const ADMPoint right[4] = {{l + 2, t + 2}, {l + 12, t + 8}, {l + 2, t + 14}, {l + 2, t + 2}};
  const ADMPoint down[4] = {{l + 2, t + 2}, {l + 14, t + 2}, {l + 8, t + 13}, {l + 2, t + 2}};
  checkHost(d.setADMColor(drawer, kADMBlackColor));
  checkHost(d.fillPolygon(drawer, collapsed ? right : down, 4));
}
