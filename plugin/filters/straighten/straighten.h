// VStraighten: "Straighten..." turns both handles of every selected curve towards the curve's
// chord by a fraction of the angle between them, and shortens them by the same fraction.
// At 0 nothing changes; at 1 every selected curve becomes a straight line. Anchors never move.
#pragma once

#include <cstdint>

#include "plugin/filters/straighten/straighten_params.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

class VStraighten {
 public:
  // Keeps the record. Throws kBadParameterCode unless degree lies in [0, 1]: a fraction
  // outside it would turn handles past the chord and flip them to the other side.
  explicit VStraighten(const StraightenParams& params);

  const StraightenParams& params() const { return params_; }

  // A copy of the path in which every selected curve is straightened and every other curve
  // copied exactly; curve i counts as selected when sel.isBezierSelected(i). The closed flag
  // is kept; a curve that collapses to a point is dropped. Throws 1010 when the list has more
  // curves than the selection has Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel) const;

 private:
  StraightenParams params_;
};
