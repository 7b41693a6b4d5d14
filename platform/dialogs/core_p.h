// Core: the state and behaviour of one dialog manager, shared by its C suites, the public
// DialogManager and UserSession. Every operation that refuses throws DialogError; the suites
// turn that into their return code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/event_source.h"
#include "platform/dialogs/model_p.h"
#include "platform/dialogs/placement.h"
#include "platform/dialogs/screen.h"
#include "platform/resources/resource_set.h"
#include "platform/sdk/adm_types.h"

namespace tarquel::dialogs::detail {

using ResourceResolver = std::function<const res::ResourceSet*(HostPlugin)>;

// What a draw procedure draws into: valid while the procedure runs.
struct Drawer {
  Dialog* dialog = nullptr;
  DisplayList* out = nullptr;
  Rect bounds;  // (0, 0, width, height)
  int32_t colour = 0;
};

struct Notifier {
  Dialog* dialog = nullptr;
  Item* item = nullptr;  // null for the dialog's own notification
  std::string type;
  ADMNotifierRef ref = nullptr;  // the reference it is lent under
};

// One action of the user: on item, or a key pressed in dialog when item is null.
struct Tracker {
  Dialog* dialog = nullptr;
  Item* item = nullptr;
  int32_t action = 0;  // kADM...Action
  Point point;
  int32_t key = 0;
  float value = 0;    // drag and release: the slider's new value
  std::string text;   // text: what was typed
  int32_t entry = 0;  // pick: the entry's index
};

struct EntryPlace {
  Item* item = nullptr;
  size_t index = 0;
};

struct Icon {
  int32_t width = 0;
  int32_t height = 0;
};

class Core {
 public:
  // The newest Core alive becomes the one the C suites call, until it dies.
  Core(ResourceResolver resolver, Screen screen);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The Core the C suites call. Throws DialogError (kBadParameterErr) when none is alive.
  static Core& current();

  // References. Each throws DialogError (kBadParameterErr) for a reference not known.
  Dialog& dialog(ADMDialogRef ref) const;
  Item& item(ADMItemRef ref) const;
  Item& list(ADMListRef ref) const;
  EntryPlace entry(ADMEntryRef ref) const;
  Drawer& drawer(ADMDrawerRef ref) const;
  Notifier& notifier(ADMNotifierRef ref) const;
  Tracker& tracker(ADMTrackerRef ref) const;
  Icon& icon(ADMIconRef ref);

  // Dialogs. runModal returns the result of the run: endModal's value, the code of a failing
  // procedure, or init's failure. It and create throw DialogError when the dialog cannot be
  // built; create also when init fails.
  int32_t runModal(HostPlugin plugin, const std::string& name, int32_t templateId, DialogMode mode,
                   ADMDialogInitProc init, void* userData);
  ADMDialogRef create(HostPlugin plugin, const std::string& name, int32_t templateId,
                      ADMDialogInitProc init, void* userData);
  void destroy(Dialog& dialog);
  void destroyDialogs(HostPlugin plugin);
  void endModal(Dialog& dialog, int32_t result);
  std::vector<ADMDialogRef> openDialogs() const;
  void setDialogBounds(Dialog& dialog, Rect bounds);
  void setDefaultItem(Dialog& dialog, int32_t itemId, bool cancel);

  // Items.
  Item& createItem(Dialog& dialog, int32_t itemId, ItemKind kind, Rect bounds, ADMItemInitProc init,
                   void* userData);
  float floatValue(const Item& item) const;
  void setFloatValue(Item& item, float value);
  bool booleanValue(const Item& item) const;
  void setBooleanValue(Item& item, bool value);
  void setBound(Item& item, float bound, bool maximum);
  void setPrecision(Item& item, int32_t decimals);
  void setText(Item& item, std::string text);
  void show(Item& item, bool visible);
  void setItemBounds(Item& item, Rect bounds);
  void fillFromMenu(Item& item, int32_t menuId);
  void selectEntry(EntryPlace entry, bool selected);
  void enableEntry(EntryPlace entry, bool enabled);
  // The number an edit field's text stands for, through its text-to-float procedure.
  std::optional<float> textToFloat(Item& item, const std::string& text);

  // Default behaviour.
  void defaultDialogTrack(Dialog& dialog, Tracker& tracker);
  void defaultDialogNotify(Dialog& dialog, Notifier& notifier);
  bool defaultItemTrack(Item& item, Tracker& tracker);
  void defaultItemNotify(Item& item, Notifier& notifier);

  // The user's side of a dialog, for UserSession: each action is refused with DialogError
  // when it cannot be done (no such item, a disabled, hidden or ended one, a kind that does
  // not take it); a procedure that fails while the action is handled ends a modal run.
  void click(Dialog& dialog, int32_t itemId);
  void type(Dialog& dialog, int32_t itemId, std::string_view text);
  void setValue(Dialog& dialog, int32_t itemId, float value);
  void pick(Dialog& dialog, int32_t itemId, int32_t entryNumber);
  void drag(Dialog& dialog, int32_t itemId, std::span<const float> values);
  void dragTo(Dialog& dialog, int32_t itemId, float value);
  void moveTo(Dialog& dialog, Point topLeft);
  void pressKey(Dialog& dialog, int32_t key);
  void close(Dialog& dialog);
  DialogState state(const Dialog& dialog) const;

  // Icons.
  ADMIconRef newIcon(Icon icon);
  void destroyIcon(ADMIconRef ref);

  void setEventSource(EventSource* source) { source_ = source; }
  void setOpening(std::optional<Opening> opening) { opening_ = opening; }
  const std::string& lastError() const { return lastError_; }
  void setLastError(std::string text) { lastError_ = std::move(text); }

 private:
  // A reference that no Core gave before; references are numbers, never pointers to follow.
  template <typename Ref>
  static Ref newRef() {
    return reinterpret_cast<Ref>(++lastRef_);
  }
  Dialog& open(HostPlugin plugin, const std::string& name, int32_t templateId, DialogMode mode,
               void* userData);
  void giveRefs(Item& item);
  void forgetRefs(Item& item);
  void forgetEntries(Item& item);
  void takeDown(Dialog& dialog, bool withOwnDestroyProc);
  void finishPendingDestroys();

  // Calls a procedure of the plug-in while dialog counts as busy. A non-zero code, or an
  // exception out of the procedure (kDialogExceptionErr), is thrown as DialogError naming
  // what failed.
  template <typename Call>
  void callProc(Dialog& dialog, const char* what, const Item* item, Call&& call) {
    HostErr error = kNoErr;
    ++dialog.busy;
    try {
      error = call();
    } catch (...) {
      error = kDialogExceptionErr;
    }
    --dialog.busy;
    if (error != kNoErr) procFailed(dialog, what, item, error);
  }
  [[noreturn]] static void procFailed(const Dialog& dialog, const char* what, const Item* item,
                                      HostErr error);
  // A failure while the user's action was handled: kept as the last error, and the end of a
  // modal run with its code.
  void fail(Dialog& dialog, const DialogError& error);

  Item& usableItem(Dialog& dialog, int32_t itemId);
  void act(Dialog& dialog, Item& item, Tracker tracker);
  void actionDone(Dialog& dialog);
  void runTrack(Item& item, Tracker& tracker, bool& notify);
  void runNotify(Item& item, const char* type);
  void paint(Dialog& dialog);
  void drawInto(Dialog& dialog, Item* item);

  void refreshText(Item& item);
  void setEditValue(Item& item, float value);
  void commitText(Item& item, const std::string& text, bool& notify);

  ResourceResolver resolver_;
  Screen screen_;
  std::optional<Opening> opening_;
  EventSource* source_ = nullptr;
  std::string lastError_;
  Core* previous_ = nullptr;

  static inline uintptr_t lastRef_ = 0;
  std::vector<std::unique_ptr<Dialog>> dialogs_;  // open, in the order opened
  std::unordered_map<uintptr_t, Dialog*> dialogRefs_;
  std::unordered_map<uintptr_t, Item*> itemRefs_;
  std::unordered_map<uintptr_t, Item*> listRefs_;
  std::unordered_map<uintptr_t, EntryPlace> entryRefs_;
  std::unordered_map<uintptr_t, Drawer*> drawerRefs_;
  std::unordered_map<uintptr_t, Notifier*> notifierRefs_;
  std::unordered_map<uintptr_t, Tracker*> trackerRefs_;
  std::unordered_map<uintptr_t, Icon> icons_;
};

// Lends object a reference in map for as long as the guard lives: drawers, notifiers and
// trackers are valid only while the procedure they are given to runs.
template <typename Object, typename Ref>
class Lent {
 public:
  Lent(std::unordered_map<uintptr_t, Object*>& map, Ref ref, Object& object)
      : map_(map), ref_(ref) {
    map_.emplace(reinterpret_cast<uintptr_t>(ref), &object);
  }
  ~Lent() { map_.erase(reinterpret_cast<uintptr_t>(ref_)); }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  Ref ref() const { return ref_; }

 private:
  std::unordered_map<uintptr_t, Object*>& map_;
  Ref ref_;
};

// "dialog 16010" or "dialog 16010, item 21": where a fault lies, for messages.
std::string where(const Dialog& dialog);
std::string where(const Item& item);
// "a slider", "an edit field": the item's kind for messages.
std::string aKind(const Item& item);

}  // namespace tarquel::dialogs::detail
