// VPolarNoise: "Roughen..." samples each selected stretch of a path where it crosses a square
// grid, moves every sample by a signed distance from a smooth value noise of its position,
// and rebuilds the stretch from the moved points, as straight lines or, with `smooth`, as
// curves. The move goes across the path (Tangent), away from the centre of the selection
// (Centre) or along one angle (Fixed). It draws no random numbers: the same path in the same
// place with the same parameters always gives the same result.
#pragma once

#include <cstdint>

#include "plugin/filters/roughen/roughen_params.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

class VPolarNoise {
 public:
  // The most grid lines one path crosses (each gives at most three samples). A path object
  // holds 8191 anchors, which some 16,000 lines already exceed. With a detail finer than the
  // dialog's (a tiny one from an edited action would sample without end) a path may cross only
  // kWorkBeyondDialog times the lines of the dialog's finest grid, and kWorkAlwaysAllowed more
  // (work_budget.h).
  static constexpr int64_t kMaxGridLines = int64_t{1} << 20;
  // The finest grid the dialog offers.
  static constexpr float kDialogDetailMinimum = 0.5f;
  // The largest |size|: a move of a million points is far beyond any page and keeps every
  // moved coordinate clear of float overflow.
  static constexpr float kMaxSize = 1e6f;
  // The farthest a selected curve may lie from the origin, counted in grid cells, so that the
  // noise lattice can index every sample with room to spare.
  static constexpr double kMaxGridCells = 536870912.0;  // 2^29

  // Keeps the record. Throws kBadParameterCode unless size, detail and angleOffset are
  // finite, |size| <= kMaxSize and detail > 0.
  explicit VPolarNoise(const RoughenParams& params);

  const RoughenParams& params() const { return params_; }

  // The grid lines the selected curves of this path cross, counted from their control bounds.
  // Infinite when a selected curve lies more than kMaxGridCells from the origin; NaN when one
  // of its coordinates is not finite.
  double gridLineCount(const KPathList& in, const KPathSelectedList& sel) const;
  // The same on a grid of this spacing.
  double gridLineCount(const KPathList& in, const KPathSelectedList& sel, float detail) const;

  // The roughened path. Unselected curves are copied unchanged; each run of selected curves
  // joined smoothly is resampled at its grid crossings and rebuilt from the moved samples. A
  // closed path whose closing joint is smooth is rewritten from its first corner. centre and
  // radius are used by Centre mode only: the centre of the selection's bounds and the
  // distance from their corner to it. The closed flag is kept; an empty list gives an empty
  // list. Throws kTooMuchWorkCode, before sampling, when gridLineCount is more than the path
  // may cross (or not a number); 1010 when the list has more curves than the selection has
  // Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel, KPoint centre, float radius) const;

 private:
  RoughenParams params_;
};
