// The values each filter's dialog offers for its parameters: the range of its slider and
// edit field, or the entries of its popup or radio buttons. A front end that stands in for
// the dialogs (the Inkscape extensions) offers the same and refuses what no dialog would give.
#pragma once

#include <span>
#include <string_view>

namespace tarquel::cli {

struct DialogRange {
  std::string_view filter;  // the filter's name, "crenellate"
  std::string_view key;     // the parameter's key, "crln"
  double min;
  double max;
};

// Every range, by filter and key; booleans have none. Straighten's degree is in per cent, as
// the action records it.
std::span<const DialogRange> dialogRanges();

// The range of a filter's parameter; nullptr when it has none.
const DialogRange* dialogRange(std::string_view filter, std::string_view key);

}  // namespace tarquel::cli
