// Moving a filter's record into and out of the action manager's value sets.
#pragma once

#include "platform/sdk/messages.h"
#include "plugin/host/filter_table.h"

// When the host is recording, records the run of the filter with the values of its record.
// Throws host errors.
void recordAction(const FilterDescriptor& filter, const void* record);

// Reads each key of the filter's dictionary from the values into the record, which holds the
// defaults beforehand. Throws host errors (a missing key among them).
void readRecordedValues(const FilterDescriptor& filter, HostActionParams values, void* record);
