// What the message handlers need to know of each filter: where its record lives in the
// parameter block, its defaults, how its recorded values map onto the record, its dialog and
// how to run it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sdk/types.h"
#include "plugin/host/action_table.h"
#include "plugin/host/globals.h"
#include "plugin/paths/karray.h"

// The block the host keeps per filter: every filter's record at a fixed offset, whichever
// filter the block belongs to.
inline constexpr uint32_t kParameterBlockSize = 204;

struct FilterDescriptor {
  FilterNumber number;
  HostFilter PluginGlobals::*handle;
  size_t blockOffset;  // the record's place in the parameter block
  size_t recordSize;   // 0 for a filter without parameters
  const void* defaults;
  // Where each key of the action's dictionary lives in the record, in the keys' order.
  std::span<const size_t> keyOffsets;
  // Shows the filter's dialog modally on a copy of the record; returns 0 (OK, the copy holds
  // the user's values), kCancelErr or kDialogExceptionErr. Null: the filter has no dialog.
  HostErr (*runDialog)(HostPlugin plugin, void* record);
  // The filter's host step (plugin/filters/NAME/NAME_apply.h) on the record: builds the
  // filter and applies it to the selected path objects.
  void (*apply)(const void* record, const KArray<HostArt>& selection);
  // The dialog status recorded with a run: 3 when its values came from a dialog, else 0.
  int32_t dialogStatus;
  // Replaces a shape taken from the selection (which only a dialog can choose) by a built-in
  // one; null for filters without such a shape.
  void (*dropSelectionShape)(void* record);
};

// The filter whose handle in gGlobals is filter, searched in the given order; null when none.
const FilterDescriptor* findFilter(HostFilter filter, std::span<const FilterNumber> order);
const FilterDescriptor* filterByNumber(int32_t number);

// Fills a new parameter block with every filter's defaults.
void fillDefaults(void* block);
