/*
 * Forwards the public manager's calls to the one Core it owns, where the dialogs, their references
 * and the last error live. Only session and registerSuites do more than pass a call on: the first
 * checks its reference, the second hands out addresses of suite tables that are not tied to this
 * manager's Core.
 */
#include "platform/dialogs/dialog_manager.h"

#include "platform/dialogs/core_p.h"
#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs {

DialogManager::DialogManager(ResourceResolver resolver, Screen screen)
    : core_(std::make_unique<detail::Core>(std::move(resolver), screen)) {}

// Defaulted here and not in the header, where Core is only declared: unique_ptr needs the complete
// type to delete it.
DialogManager::~DialogManager() = default;

void DialogManager::registerSuites(
    const std::function<void(std::string name, int32_t version, const void* suite)>& add) {
  add(kADMDialogSuite, kADMDialogSuiteVersion, &detail::kDialogSuite);
  add(kADMDialogGroupSuite, kADMDialogGroupSuiteVersion, &detail::kDialogGroupSuite);
  add(kADMDrawerSuite, kADMDrawerSuiteVersion, &detail::kDrawerSuite);
  add(kADMEntrySuite, kADMEntrySuiteVersion, &detail::kEntrySuite);
  add(kADMIconSuite, kADMIconSuiteVersion, &detail::kIconSuite);
  add(kADMItemSuite, kADMItemSuiteVersion, &detail::kItemSuite);
  add(kADMListSuite, kADMListSuiteVersion, &detail::kListSuite);
  add(kADMNotifierSuite, kADMNotifierSuiteVersion, &detail::kNotifierSuite);
  add(kADMTrackerSuite, kADMTrackerSuiteVersion, &detail::kTrackerSuite);
}

void DialogManager::setEventSource(EventSource* source) { core_->setEventSource(source); }

void DialogManager::setOpening(std::optional<Opening> opening) { core_->setOpening(opening); }

const std::string& DialogManager::lastError() const { return core_->lastError(); }

std::vector<ADMDialogRef> DialogManager::openDialogs() const { return core_->openDialogs(); }

UserSession DialogManager::session(ADMDialogRef dialog) {
  // Looked up only for its throw: an unknown reference ends here, before a session exists.
  core_->dialog(dialog);
  return UserSession(*core_, dialog);
}

void DialogManager::destroyDialogs(HostPlugin plugin) { core_->destroyDialogs(plugin); }

}  // namespace tarquel::dialogs
