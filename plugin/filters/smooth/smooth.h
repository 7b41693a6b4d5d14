// VSmooth: "Smooth..." irons out the wiggles of the selected curves. It walks along each
// selected stretch by arc length, replaces every sample by the binomial average of five path
// points within ± radius of it along the path, and fits new curves through the averages.
// Unselected curves are copied unchanged and the window never reaches into them, so a
// stretch's ends stay where they are.
#pragma once

#include <cstdint>

#include "plugin/filters/smooth/smooth_params.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

class VSmooth {
 public:
  // The most path samples one path takes, counted as the arc-length table counts them (one
  // per 5 units of estimated length, at least two per curve); the averaged samples are within
  // a small factor of it. Some 2.6 million units of path, far beyond any drawing; a path at
  // the limit takes well under a second, and beyond it the table's lookups, which leave the
  // cache, would make it many. No setting changes the count.
  static constexpr int64_t kMaxSamples = int64_t{1} << 19;
  // A chunk of samples is fitted at the first curve start at which this many are waiting.
  static constexpr int32_t kChunkSamples = 10;
  // The fitting tolerance, in squared units: the fit stays within 1 point of the averages.
  static constexpr float kFitTolerance = 1.0f;

  // Keeps the record. Throws kBadParameterCode unless radius is finite and not negative.
  explicit VSmooth(const SmoothParams& params);

  const SmoothParams& params() const { return params_; }

  // The path samples this list costs: per curve the larger of 2 and a fifth of its estimated
  // length, truncated. Infinite or NaN when a length is.
  double sampleCount(const KPathList& in) const;

  // The smoothed path. The per-path flags come from the list (closed) and the selection
  // (allSelected: every anchor selected, so the window may run round a closed path and is
  // never limited by unselected curves). Curve i counts as selected when
  // sel.isBezierSelected(i). The closed flag is kept; an empty list gives an empty list.
  // Throws kTooMuchWorkCode when sampleCount exceeds kMaxSamples (or is not a number),
  // before any work; 1010 when the list has more curves than the selection has Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel) const;

 private:
  SmoothParams params_;
};
