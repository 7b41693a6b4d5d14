/*
 * Runs a filter either from its menu messages or from a played action. For the menu, the values
 * live in the host's parameter block: the dialog edits a copy of one record, and the run applies
 * that record and then records it. A played action leaves that block alone and builds a temporary
 * record from defaults and recorded values. Both routes find the filter in the descriptor table
 * and end in its apply function on the selected paths. Failures thrown below the handlers become
 * an alert here.
 */
#include "plugin/host/filter_message.h"

#include <cstring>
#include <vector>

#include "plugin/failure/failure.h"
#include "plugin/geometry/check.h"
#include "plugin/host/filter_table.h"
#include "plugin/host/recorded_values.h"
#include "plugin/host/strings.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"

namespace {
// The order in which each message compares the filter handle.
constexpr FilterNumber kGetParametersOrder[] = {kCrenellateNumber, kRoughenNumber, kSimplifyNumber,
                                                kRouletteNumber, kSmoothNumber, kStraightenNumber};
// Reverse path is listed here but not for the parameters message: it has no dialog, so that
// message finds no filter and passes without one.
constexpr FilterNumber kGoOrder[] = {kSimplifyNumber, kCrenellateNumber, kRouletteNumber, kSmoothNumber,
                                     kStraightenNumber, kRoughenNumber, kReversePathNumber};

// The alert for a failure: a result too long to write, a parameter out of range, paths too
// large for the settings and a loop too small to roll on have their own texts; everything
// else is "Error in Tarquel".
void reportFailure(HostPlugin plugin, const KError* error) {
  // The general text stands unless a known code replaces it; a null error, from an exception that
  // is not a KError, keeps it.
  int32_t index = kErrorString;
  if (error != nullptr && error->code() == kPathTooLongCode) index = kPathTooLongString;
  if (error != nullptr && error->code() == kBadParameterCode) index = kBadParameterString;
  if (error != nullptr && error->code() == kTooMuchWorkCode) index = kTooMuchWorkString;
  if (error != nullptr && error->code() == kLoopTooSmallCode) index = kLoopTooSmallString;
  showErrorAlert(plugin, kMenuStrings, index);
}

// Throws when the host refuses the pointer, so it must be called inside a handler's try block.
char* blockBytes(HostMemory block) {
  void* data = nullptr;
  checkHost(sMdMemory()->getHandlePointer(block, &data));
  return static_cast<char*>(data);
}

HostErr getParameters(const FilterDescriptor& filter, HostPlugin plugin, char* block) {
  if (filter.runDialog == nullptr) return kNoErr;
  // The dialog works on a copy, so Cancel or a failure in the dialog leaves the stored record as
  // it was; only kNoErr copies the bytes back.
  std::vector<char> copy(block + filter.blockOffset, block + filter.blockOffset + filter.recordSize);
  const HostErr result = filter.runDialog(plugin, copy.data());
  if (result == kNoErr) std::memcpy(block + filter.blockOffset, copy.data(), copy.size());
  if (result == kDialogExceptionErr) showErrorAlert(plugin, kMenuStrings, kErrorString);
  return result;
}

void go(const FilterDescriptor& filter, HostPlugin plugin, char* block) {
  char* record = block + filter.blockOffset;
  KArray<HostArt> selection;
  collectSelectedPaths(selection);
  if (selection.count() == 0) {
    showMessageAlert(plugin, kMenuStrings, kNoSelectionString);
  } else {
    // Applying comes before recording: a run that throws is never recorded, while a failure in
    // recording comes after the filter has been applied.
    filter.apply(record, selection);
    recordAction(filter, record);
  }
  // Done after recording, so the action keeps the shape the user chose while the block goes on to
  // the next run with a built-in one.
  if (filter.dropSelectionShape != nullptr) filter.dropSelectionShape(record);
}
}  // namespace

HostErr filterMessage(const SPBasicSuite* basic, const char* selector, HostFilterMessage* message) {
  const HostPlugin plugin = message->d.self;
  HostErr result = kNoErr;
  try {
    // The first message without a block creates it, whichever selector it brings, and fills the
    // records of all filters, not just the one addressed.
    if (message->parameters == 0) {
      result = sMdMemory()->newHandle(kParameterBlockSize, &message->parameters);
      if (message->parameters == 0) return kOutOfMemoryErr;
      fillDefaults(blockBytes(message->parameters));
    }
    // Without the globals there are no filter handles to compare, and findFilter would read
    // through a null pointer.
    if (gGlobals == nullptr) return result;
    if (basic->isEqual(selector, kFilterGetParametersSelector)) {
      const FilterDescriptor* filter = findFilter(message->filter, kGetParametersOrder);
      if (filter != nullptr) result = getParameters(*filter, plugin, blockBytes(message->parameters));
    } else if (basic->isEqual(selector, kFilterGoSelector)) {
      const FilterDescriptor* filter = findFilter(message->filter, kGoOrder);
      if (filter != nullptr) go(*filter, plugin, blockBytes(message->parameters));
    }
  } catch (const KError& e) {
    // The alert is the whole report here: result keeps the value it had before the throw. doAction
    // differs and returns kDialogExceptionErr.
    reportFailure(plugin, &e);
  } catch (...) {
    reportFailure(plugin, nullptr);
  }
  return result;
}

HostErr doAction(HostDoActionMessage* message) {
  const HostPlugin plugin = message->d.self;
  try {
    const AIActionManagerSuite* actions = sActionManager();
    check(actions != nullptr);
    int32_t number = 0;
    checkHost(actions->getInteger(message->values, kFilterKey, &number));
    const FilterDescriptor* filter = filterByNumber(number);
    if (filter == nullptr) return kNoErr;

    // Reverse path has null defaults and size 0, which gives an empty record; its key list is
    // empty too, so nothing is read into it.
    std::vector<char> record(static_cast<const char*>(filter->defaults),
                             static_cast<const char*>(filter->defaults) + filter->recordSize);
    readRecordedValues(*filter, message->values, record.data());
    // A shape taken from the selection is replaced before the dialog opens, so without a new
    // choice there the run uses the built-in one.
    if (filter->dropSelectionShape != nullptr) filter->dropSelectionShape(record.data());

    HostErr result = kNoErr;
    if (message->showDialog && filter->runDialog != nullptr) {
      std::vector<char> copy = record;
      result = filter->runDialog(plugin, copy.data());
      if (result == kNoErr) record = copy;
    }
    // A played action runs whatever its dialog gave: after Cancel (STOP), or a dialog that
    // ended itself on a failure (ExTr, no alert from here), with the recorded values; the
    // result tells the player how the dialog ended.
    KArray<HostArt> selection;
    // Collected after the dialog has closed, so the run works on the selection as it stands then.
    collectSelectedPaths(selection);
    if (selection.count() > 0) filter->apply(record.data(), selection);
    return result;
  } catch (const KError& e) {
    reportFailure(plugin, &e);
  } catch (...) {
    reportFailure(plugin, nullptr);
  }
  return kDialogExceptionErr;
}
