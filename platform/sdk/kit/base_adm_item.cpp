/*
 * Ties a C++ object to one dialog item through the item's user data, so that the item's callbacks
 * reach the object's operations. The constructor that takes an item attaches to it at once; the
 * other leaves the object without an item until create has the host call the init procedure. Both
 * ways go through attach, which installs the remaining procedures. The base operations fall back
 * on the suite's defaults, and when the host destroys the item, the object is deleted with it.
 */
#include "platform/sdk/kit/base_adm_item.h"

#include "platform/sdk/kit/adm_kit_suites.h"
#include "platform/sdk/kit/procedure_guard_p.h"

// The item's procedures: each finds the object through the item's user data.
struct BaseADMItem::Procedures {
  static BaseADMItem& object(ADMItemRef item) {
    void* data = nullptr;
    admCheck(admKitSuites().item->getUserData(item, &data));
    if (data == nullptr) throw HostErr{kBadParameterErr};
    return *static_cast<BaseADMItem*>(data);
  }

  static HostErr init(ADMItemRef item) {
    return guardProcedure([&] {
      BaseADMItem& self = object(item);
      // Attaching comes first, so that item_ and the procedures are in place when init() runs.
      self.attach(item);
      return self.init();
    });
  }

  static HostErr draw(ADMItemRef item, ADMDrawerRef drawer) {
    return guardProcedure([&] {
      object(item).forwardDraw(drawer);
      return HostErr{kNoErr};
    });
  }

  static HostErr track(ADMItemRef item, ADMTrackerRef tracker, HostBool32* notify) {
    return guardProcedure([&] {
      const bool wanted = object(item).track(tracker);
      // The host's flag is written only after track() returned; if it throws, the flag keeps the
      // value it had on entry.
      if (notify != nullptr) *notify = wanted ? 1 : 0;
      return HostErr{kNoErr};
    });
  }

  static HostErr notify(ADMItemRef item, ADMNotifierRef notifier) {
    return guardProcedure([&] {
      object(item).notify(notifier);
      return HostErr{kNoErr};
    });
  }

  static HostErr destroy(ADMItemRef item) {
    return guardProcedure([&] {
      // The object must therefore have been made with new. Its destructor still has item_ set and
      // clears the item's procedures, but it does not destroy the item, so this procedure is not
      // entered twice.
      delete &object(item);
      return HostErr{kNoErr};
    });
  }

  static HostErr textToFloat(ADMItemRef item, const char* text, float* value, HostBool32* converted) {
    return guardProcedure([&] {
      const bool number = object(item).textToFloat(text, value);
      if (converted != nullptr) *converted = number ? 1 : 0;
      return HostErr{kNoErr};
    });
  }

  static HostErr floatToText(ADMItemRef item, float value, char* text, int32_t maxLength) {
    return guardProcedure([&] {
      object(item).floatToText(value, text, maxLength);
      return HostErr{kNoErr};
    });
  }
};

// Takes over an item that already exists; init() is not called on this path.
BaseADMItem::BaseADMItem(ADMItemRef item, int32_t userValue) : userValue_(userValue) { attach(item); }

BaseADMItem::BaseADMItem(int32_t userValue) : userValue_(userValue) {}

void BaseADMItem::attach(ADMItemRef item) {
  const ADMItemSuite& suite = *admKitSuites().item;
  // The user data goes in before any procedure, because each procedure finds its object through
  // it. On the create path this stores the same pointer again.
  admCheck(suite.setUserData(item, this));
  item_ = item;
  admCheck(suite.setDrawProc(item, Procedures::draw));
  admCheck(suite.setTrackProc(item, Procedures::track));
  admCheck(suite.setNotifyProc(item, Procedures::notify));
  admCheck(suite.setDestroyProc(item, Procedures::destroy));
  admCheck(suite.setTextToFloatProc(item, Procedures::textToFloat));
  admCheck(suite.setFloatToTextProc(item, Procedures::floatToText));
}

HostErr BaseADMItem::init() { return kNoErr; }

void BaseADMItem::draw(ADMDrawerRef drawer) { admCheck(admKitSuites().item->defaultDraw(item_, drawer)); }

bool BaseADMItem::track(ADMTrackerRef tracker) {
  // Starts at 0, so the answer is false unless the default tracking asks for a notification.
  HostBool32 notify = 0;
  admCheck(admKitSuites().item->defaultTrack(item_, tracker, &notify));
  return notify != 0;
}

void BaseADMItem::notify(ADMNotifierRef notifier) {
  admCheck(admKitSuites().item->defaultNotify(item_, notifier));
}

bool BaseADMItem::textToFloat(const char* text, float* value) {
  HostBool32 converted = 0;
  admCheck(admKitSuites().item->defaultTextToFloat(item_, text, value, &converted));
  return converted != 0;
}

void BaseADMItem::floatToText(float value, char* text, int32_t maxLength) {
  admCheck(admKitSuites().item->defaultFloatToText(item_, value, text, maxLength));
}

// The draw procedure enters here instead of calling draw() directly.
void BaseADMItem::forwardDraw(ADMDrawerRef drawer) { draw(drawer); }

BaseADMItem::~BaseADMItem() {
  // Null when create was not called or failed, so there is no item to detach from.
  if (item_ == nullptr) return;
  try {
    const ADMItemSuite& suite = *admKitSuites().item;
    // Failures are of no use here: the object goes either way.
    suite.setDrawProc(item_, nullptr);
    suite.setTrackProc(item_, nullptr);
    suite.setNotifyProc(item_, nullptr);
    // Without this, destroying the item later would call back for an object that no longer exists.
    // The item itself stays, with the dialog manager's default behaviour.
    suite.setDestroyProc(item_, nullptr);
    suite.setTextToFloatProc(item_, nullptr);
    suite.setFloatToTextProc(item_, nullptr);
    suite.setUserData(item_, nullptr);
  } catch (...) {
    // Without suites there is no dialog manager left to tell.
  }
}

ADMItemRef BaseADMItem::create(ADMDialogRef dialog, int32_t itemId, const char* type, const ADMRect& bounds,
                               int32_t options) {
  ADMItemRef item = nullptr;
  const HostErr error =
      admKitSuites().item->create(dialog, itemId, type, &bounds, Procedures::init, this, options, &item);
  if (error != kNoErr) {
    item_ = nullptr;  // an item whose init failed is gone again
    throw error;
  }
  // item_ is not assigned here, because attach already set it when the host ran the init procedure
  // during the call above.
  return item;
}
