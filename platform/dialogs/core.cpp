// References, the life of dialogs and modal runs.
#include <algorithm>
#include <exception>

#include "platform/dialogs/core_p.h"
#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/template_build_p.h"
#include "platform/dialogs/user_session.h"
#include "platform/sdk/adm_tracker_suite.h"

namespace tarquel::dialogs::detail {

namespace {

// The Core the C suites call; a stack of the Cores alive, newest on top, through previous_.
Core* gCurrent = nullptr;

// A reference serves only as a number to look up and is not dereferenced here, so a stale or
// foreign one cannot touch freed memory.
uintptr_t key(const void* ref) { return reinterpret_cast<uintptr_t>(ref); }

// Finds what ref stands for in one of the maps, or throws kBadParameterErr with what as the noun
// of the message. The result refers into the map itself.
template <typename Map>
auto& lookup(const Map& map, const void* ref, const char* what) {
  auto found = map.find(key(ref));
  if (found == map.end()) {
    throw DialogError(kBadParameterErr, std::string("not a ") + what + " of the dialog manager");
  }
  return found->second;
}

}  // namespace

std::string where(const Dialog& dialog) { return "dialog " + std::to_string(dialog.templateId); }

std::string where(const Item& item) {
  return where(*item.dialog) + ", item " + std::to_string(item.id);
}

// Only a lower-case vowel in first place gives "an"; an empty name gives "a", since find_first_of
// then returns npos.
std::string aKind(const Item& item) {
  const std::string name = kindName(item.kind);
  return (name.find_first_of("aeiou") == 0 ? "an " : "a ") + name;
}

// previous_ takes the old top of the stack before the body makes this Core the new one.
Core::Core(ResourceResolver resolver, Screen screen)
    : resolver_(std::move(resolver)), screen_(screen), previous_(gCurrent) {
  gCurrent = this;
}

Core::~Core() {
  // Procedures are not called here: the plug-ins whose code they are may be gone already.
  // A host takes its plug-ins' dialogs down with destroyDialogs before it unloads them.
  if (gCurrent == this) {
    gCurrent = previous_;
  } else {
    // A Core below the top is unlinked by finding the one directly above it, so Cores may die in
    // any order. With A, B and C created in turn, destroying B makes C's previous_ point to A.
    for (Core* core = gCurrent; core != nullptr; core = core->previous_) {
      if (core->previous_ == this) {
        core->previous_ = previous_;
        break;
      }
    }
  }
}

Core& Core::current() {
  if (gCurrent == nullptr) throw DialogError(kBadParameterErr, "no dialog manager is running");
  return *gCurrent;
}

Dialog& Core::dialog(ADMDialogRef ref) const { return *lookup(dialogRefs_, ref, "dialog"); }
Item& Core::item(ADMItemRef ref) const { return *lookup(itemRefs_, ref, "item"); }
Item& Core::list(ADMListRef ref) const { return *lookup(listRefs_, ref, "list"); }
// Unlike its neighbours, which return the object itself, this returns a copy of the stored place.
EntryPlace Core::entry(ADMEntryRef ref) const { return lookup(entryRefs_, ref, "list entry"); }
Drawer& Core::drawer(ADMDrawerRef ref) const { return *lookup(drawerRefs_, ref, "drawer"); }
Notifier& Core::notifier(ADMNotifierRef ref) const { return *lookup(notifierRefs_, ref, "notifier"); }
Tracker& Core::tracker(ADMTrackerRef ref) const { return *lookup(trackerRefs_, ref, "tracker"); }

Icon& Core::icon(ADMIconRef ref) {
  auto found = icons_.find(key(ref));
  if (found == icons_.end()) throw DialogError(kBadParameterErr, "not an icon of the dialog manager");
  return found->second;
}

ADMIconRef Core::newIcon(Icon icon) {
  const auto ref = newRef<ADMIconRef>();
  icons_.emplace(key(ref), icon);
  return ref;
}

void Core::destroyIcon(ADMIconRef ref) {
  // Called only for its throw: erase alone would silently accept an unknown reference.
  icon(ref);
  icons_.erase(key(ref));
}

// The maps keep the item's plain address, so the item must stay where it is until forgetRefs has
// run. Only a popup list gets a list reference as well.
void Core::giveRefs(Item& item) {
  item.ref = newRef<ADMItemRef>();
  itemRefs_.emplace(key(item.ref), &item);
  if (item.kind == ItemKind::PopupList) {
    item.list = newRef<ADMListRef>();
    listRefs_.emplace(key(item.list), &item);
  }
}

void Core::forgetEntries(Item& item) {
  for (const Entry& entry : item.entries) entryRefs_.erase(key(entry.ref));
}

// Must run before the item is freed, or the maps would keep pointers to a dead item.
void Core::forgetRefs(Item& item) {
  forgetEntries(item);
  listRefs_.erase(key(item.list));
  itemRefs_.erase(key(item.ref));
}

// Does not return. A failing init of item 7 in dialog 3 reads "dialog 3, item 7: the init
// procedure failed", or "threw" when the error is kDialogExceptionErr.
void Core::procFailed(const Dialog& dialog, const char* what, const Item* item, HostErr error) {
  throw DialogError(error, (item ? where(*item) : where(dialog)) + ": the " + what +
                               (error == kDialogExceptionErr ? " procedure threw" : " procedure failed"));
}

// The first failure ends a modal run and fixes its result; later ones change only lastError_. A
// modeless dialog stays open and just has the error recorded.
void Core::fail(Dialog& dialog, const DialogError& error) {
  lastError_ = error.what();
  if (dialog.isModal() && !dialog.failed) {
    dialog.ended = true;
    dialog.result = error.code();
    dialog.failed = true;
  }
}

// Both lookups throw before anything is registered, so a missing resource leaves no trace in the
// Core.
Dialog& Core::open(HostPlugin plugin, const std::string& name, int32_t templateId, DialogMode mode,
                   void* userData) {
  const res::ResourceSet* resources = resolver_(plugin);
  if (resources == nullptr) {
    throw DialogError(kNotFoundErr, "plug-in " + std::to_string(plugin) + " has no resources");
  }
  const res::DialogTemplate* dialogTemplate = resources->dialog(static_cast<uint16_t>(templateId));
  if (dialogTemplate == nullptr) {
    throw DialogError(kNotFoundErr, "the resources of plug-in " + std::to_string(plugin) +
                                        " hold no dialog " + std::to_string(templateId));
  }
  std::unique_ptr<Dialog> built = buildDialog(*dialogTemplate, templateId);
  Dialog& dialog = *built;
  dialog.plugin = plugin;
  dialog.name = name;
  dialog.mode = mode;
  dialog.userData = userData;
  const int32_t width = dialog.bounds.width();
  const int32_t height = dialog.bounds.height();
  // Only the template's size is kept; the position is chosen anew.
  const Point corner = openingCorner(width, height, screen_, opening_);
  dialog.bounds = {corner.x, corner.y, corner.x + width, corner.y + height};

  dialog.ref = newRef<ADMDialogRef>();
  for (auto& item : dialog.items) giveRefs(*item);
  dialogRefs_.emplace(key(dialog.ref), &dialog);
  // The move hands over ownership but leaves the Dialog at its address, so dialog and the pointers
  // in the maps stay valid.
  dialogs_.push_back(std::move(built));
  return dialog;
}

void Core::takeDown(Dialog& dialog, bool withOwnDestroyProc) {
  // Set before any procedure runs, so that a destroy call made from one returns at once instead of
  // starting a second teardown.
  dialog.destroying = true;
  // A failing procedure is recorded in lastError_ and the teardown goes on, so the remaining items
  // still get their calls.
  const auto keepGoing = [&](auto&& call, const char* what, const Item* item) {
    try {
      callProc(dialog, what, item, call);
    } catch (const DialogError& error) {
      lastError_ = error.what();
    }
  };
  if (withOwnDestroyProc && dialog.destroyProc != nullptr) {
    keepGoing([&] { return dialog.destroyProc(dialog.ref); }, "destroy", nullptr);
  }
  // Indexed, with the size read anew each time, because a procedure may add items and so
  // reallocate the vector.
  for (size_t i = 0; i < dialog.items.size(); ++i) {
    Item& item = *dialog.items[i];
    if (item.destroyProc != nullptr) {
      keepGoing([&] { return item.destroyProc(item.ref); }, "destroy", &item);
    }
  }
  // References are dropped only after the last procedure, which may still use them. The final
  // erase frees the dialog, so callers must not touch it afterwards.
  for (auto& item : dialog.items) forgetRefs(*item);
  dialogRefs_.erase(key(dialog.ref));
  std::erase_if(dialogs_, [&](const auto& open) { return open.get() == &dialog; });
}

void Core::finishPendingDestroys() {
  for (size_t i = 0; i < dialogs_.size();) {
    Dialog& dialog = *dialogs_[i];
    if (dialog.destroyPending && dialog.busy == 0 && !dialog.destroying) {
      takeDown(dialog, true);
      // Procedures run by takeDown may open or remove other dialogs, so the index means nothing
      // any more and the search starts over.
      i = 0;
    } else {
      ++i;
    }
  }
}

int32_t Core::runModal(HostPlugin plugin, const std::string& name, int32_t templateId,
                       DialogMode mode, ADMDialogInitProc init, void* userData) {
  Dialog& dialog = open(plugin, name, templateId, mode, userData);
  if (init != nullptr) {
    try {
      callProc(dialog, "init", nullptr, [&] { return init(dialog.ref); });
    } catch (const DialogError& error) {
      lastError_ = error.what();
      // A dialog whose init failed does not get its own destroy procedure, but its items do get
      // theirs. The error becomes the return value here, while create rethrows it.
      takeDown(dialog, false);
      return error.code();
    }
  }
  paint(dialog);
  while (!dialog.ended) {
    const int64_t actionsBefore = dialog.actions;
    bool more = false;
    if (source_ != nullptr) {
      UserSession session(*this, dialog.ref);
      try {
        more = source_->next(session);
      } catch (const std::exception& error) {
        lastError_ = error.what();
      } catch (...) {
        lastError_ = where(dialog) + ": the event source failed";
      }
    }
    // A round that reports no more events or performs no action asks the dialog to close, so an
    // idle source is not polled forever. With no source, or one that throws, more stays false and
    // the same happens.
    if (!dialog.ended && (!more || dialog.actions == actionsBefore)) close(dialog);
  }
  // Copied out first, since takeDown frees the dialog.
  const int32_t result = dialog.result;
  takeDown(dialog, true);
  return result;
}

ADMDialogRef Core::create(HostPlugin plugin, const std::string& name, int32_t templateId,
                          ADMDialogInitProc init, void* userData) {
  Dialog& dialog = open(plugin, name, templateId, DialogMode::Modeless, userData);
  if (init != nullptr) {
    try {
      callProc(dialog, "init", nullptr, [&] { return init(dialog.ref); });
    } catch (const DialogError&) {
      takeDown(dialog, false);
      throw;
    }
  }
  // Kept apart from the dialog, which finishPendingDestroys may free if its destruction was
  // requested while it was busy. The caller then gets nullptr.
  const ADMDialogRef ref = dialog.ref;
  paint(dialog);
  finishPendingDestroys();
  return dialogRefs_.contains(key(ref)) ? ref : nullptr;
}

void Core::destroy(Dialog& dialog) {
  if (dialog.destroying) return;
  // runModal still holds a modal dialog and takes it down itself once its loop ends.
  if (dialog.isModal()) {
    throw DialogError(kBadParameterErr, where(dialog) + ": a modal dialog is ended, not destroyed");
  }
  if (dialog.busy > 0) {
    // Taking it down now would free it under the call in progress; finishPendingDestroys does it
    // once busy is back to 0.
    dialog.destroyPending = true;
  } else {
    takeDown(dialog, true);
  }
}

void Core::destroyDialogs(HostPlugin plugin) {
  for (size_t i = 0; i < dialogs_.size();) {
    Dialog& dialog = *dialogs_[i];
    if (dialog.plugin == plugin && !dialog.isModal() && !dialog.destroying) {
      takeDown(dialog, true);
      i = 0;
    } else {
      ++i;
    }
  }
}

// Only marks the dialog; the loop in runModal sees ended and does the teardown. After a failure
// the error code stays the result.
void Core::endModal(Dialog& dialog, int32_t result) {
  if (!dialog.isModal()) {
    throw DialogError(kBadParameterErr, where(dialog) + ": only a modal dialog is ended");
  }
  dialog.ended = true;
  if (!dialog.failed) dialog.result = result;
}

std::vector<ADMDialogRef> Core::openDialogs() const {
  std::vector<ADMDialogRef> refs;
  for (const auto& dialog : dialogs_) {
    // A dialog whose destruction is merely pending is still listed.
    if (!dialog->destroying) refs.push_back(dialog->ref);
  }
  return refs;
}

void Core::setDialogBounds(Dialog& dialog, Rect bounds) {
  const int32_t width = std::max(0, bounds.width());
  const int32_t height = std::max(0, bounds.height());
  // Moves the dialog back onto the screen without shrinking it: on a screen 1000 wide, a dialog
  // 300 wide asked for at 900 lands at 700. One wider than the screen starts at 0 and runs off the
  // right edge; the inner max keeps clamp's upper bound from falling below 0.
  const int32_t left = std::clamp(bounds.left, 0, std::max(0, screen_.width - width));
  const int32_t top = std::clamp(bounds.top, 0, std::max(0, screen_.height - height));
  dialog.bounds = {left, top, left + width, top + height};
  dialog.dirty = true;
}

void Core::setDefaultItem(Dialog& dialog, int32_t itemId, bool cancel) {
  // Item 0 means none and clears the setting, so it is not looked up.
  if (itemId != 0 && dialog.item(itemId) == nullptr) {
    throw DialogError(kNotFoundErr, where(dialog) + " has no item " + std::to_string(itemId));
  }
  (cancel ? dialog.cancelItem : dialog.defaultItem) = itemId;
}

Item& Core::createItem(Dialog& dialog, int32_t itemId, ItemKind kind, Rect bounds,
                       ADMItemInitProc init, void* userData) {
  if (dialog.item(itemId) != nullptr) {
    throw DialogError(kBadParameterErr, where(dialog) + " has an item " + std::to_string(itemId) + " already");
  }
  auto made = std::make_unique<Item>();
  Item& item = *made;
  item.dialog = &dialog;
  item.id = itemId;
  item.kind = kind;
  // Reversed edges collapse to an empty extent: left 50 and right 20 give right 50.
  item.bounds = {bounds.left, bounds.top, std::max(bounds.left, bounds.right),
                 std::max(bounds.top, bounds.bottom)};
  item.userData = userData;
  setStartingValue(item);
  giveRefs(item);
  // The item joins the dialog before init runs, so that the procedure can already find it by its
  // number and reference.
  dialog.items.push_back(std::move(made));
  if (init != nullptr) {
    try {
      callProc(dialog, "init", &item, [&] { return init(item.ref); });
    } catch (const DialogError&) {
      // Undoes the registration in full, references before the item they point to; the item's
      // destroy procedure is not called.
      forgetRefs(item);
      std::erase_if(dialog.items, [&](const auto& each) { return each.get() == &item; });
      throw;
    }
  }
  return item;
}

}  // namespace tarquel::dialogs::detail
