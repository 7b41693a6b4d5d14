// DialogManager: the host's dialog manager. It builds dialogs from the dialog templates of a
// plug-in's resources, runs them, and offers the ADM suites through which plug-ins use them.
// It has no front end of its own: the user's actions come from an EventSource, and a front end
// paints what DialogState describes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/event_source.h"
#include "platform/dialogs/placement.h"
#include "platform/dialogs/screen.h"
#include "platform/dialogs/user_session.h"
#include "platform/resources/resource_set.h"
#include "platform/sdk/adm_types.h"

namespace tarquel::dialogs {

namespace detail {
class Core;
}

class DialogManager {
 public:
  // Finds the resources of a plug-in by its reference (templates and menus by number); null
  // for a plug-in the host does not know. Called whenever a dialog or a popup list is built.
  using ResourceResolver = std::function<const res::ResourceSet*(HostPlugin)>;

  // The ADM suites are C functions without a context: they work on the newest DialogManager
  // alive. Constructing a manager makes it theirs until it is destroyed, when the one before
  // it (if alive) takes over again.
  explicit DialogManager(ResourceResolver resolver, Screen screen = {});
  // Dialogs still open are dropped without calling their procedures, whose code may be gone;
  // take a plug-in's dialogs down with destroyDialogs while its code is loaded.
  ~DialogManager();
  DialogManager(const DialogManager&) = delete;
  DialogManager& operator=(const DialogManager&) = delete;

  // Offers the nine ADM suites (all but the basic suite) by name and version:
  // "ADM Dialog Suite" 10, "ADM Dialog Group Suite" 1, "ADM Drawer Suite" 6,
  // "ADM Entry Suite" 2, "ADM Icon Suite" 1, "ADM Item Suite" 7, "ADM List Suite" 1,
  // "ADM Notifier Suite" 2, "ADM Tracker Suite" 2. The suites live as long as the program.
  void registerSuites(const std::function<void(std::string name, int32_t version, const void* suite)>& add);

  // Where modal runs take the user's actions from; not owned; null (the start) closes every
  // dialog as soon as it opens.
  void setEventSource(EventSource* source);
  // Where the dialogs opened from now on open (openingCorner): beside what the person works on
  // when an opening is given, else centred on the screen (the start). A dialog that moves
  // itself as it starts (to where the user left it last time) goes there instead.
  void setOpening(std::optional<Opening> opening);

  // The text of the last failure a suite returned or a run met ("dialog 16010, item 21: menu
  // 16010 has a submenu, ..."): for the host to show next to the code. Empty at the start.
  const std::string& lastError() const;

  // Modeless dialogs and modal runs now open, in the order they were opened.
  std::vector<ADMDialogRef> openDialogs() const;
  // The user's side of an open dialog. Throws DialogError (kBadParameterErr) for a dialog
  // that is not open.
  UserSession session(ADMDialogRef dialog);
  // Destroys every modeless dialog of the plug-in (their destroy procedures run); modal runs
  // end on their own.
  void destroyDialogs(HostPlugin plugin);

 private:
  std::unique_ptr<detail::Core> core_;
};

}  // namespace tarquel::dialogs
