// The documents that the tool runs filters on to learn what they offer.
#pragma once

#include "platform/host/document.h"

namespace tarquel::cli {

// A document holding one selected open path, straight from (0, 0) to (200, 0): long enough
// for every filter to do its work on it, and enough to enable every filter's menu item.
host::Document scratchDocument();

// The scratch document with a second selected path, a closed square: a shape for the entries
// of a popup list that take theirs from the selection.
host::Document twoPathDocument();

}  // namespace tarquel::cli
