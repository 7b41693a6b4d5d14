// VSimplify: "Simplify..." replaces short runs of selected curves by fewer curves that follow
// the same course: each run of at most five consecutive selected curves is sampled every
// error / 5 units of estimated length and fitted with cubic Beziers, and the fit is kept only
// when it has fewer curves than the run.
#pragma once

#include <cstdint>

#include "plugin/filters/simplify/simplify_params.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

class VSimplify {
 public:
  // The most samples one path takes: about a second of work, even when one run of five curves
  // holds them all. The dialog's smallest error (a step of 0.2 units) reaches it only on some
  // 400,000 units of selected curves. With an error below the dialog's (a tiny one from an
  // edited action would sample without end) a path may take only kWorkBeyondDialog times the
  // samples of the dialog's smallest error, and kWorkAlwaysAllowed more (work_budget.h).
  static constexpr int64_t kMaxSamples = int64_t{1} << 21;
  // The smallest error the dialog offers.
  static constexpr float kDialogErrorMinimum = 1;
  // A run holds at most this many curves.
  static constexpr int32_t kMaxRunCurves = 5;

  // Keeps the record. Throws kBadParameterCode unless error is finite and positive.
  explicit VSimplify(const SimplifyParams& params);

  const SimplifyParams& params() const { return params_; }

  // At most the number of samples applyToList takes for this path: each selected curve one
  // per error / 5 of its estimated length, plus one; and one more per run. Infinite or NaN
  // when a length is.
  double sampleCount(const KPathList& in, const KPathSelectedList& sel) const;

  // The simplified path: unselected curves copied, each run of selected curves (at most five,
  // never wrapping past the end of a closed path) replaced by its fit when the fit has fewer
  // curves. The closed flag is kept. Throws kTooMuchWorkCode, before sampling, when sampleCount
  // is more than the path may take (or not a number); 1010 when the list has more curves than
  // the selection has Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel) const;

 private:
  // sampleCount with this error.
  double sampleCount(const KPathList& in, const KPathSelectedList& sel, float error) const;
  // The samples of curve b at this error: one per sampling step (error / 5) of its estimated
  // length, rounded half away from zero, plus one. Not a number when the length is not.
  static float samplesOfCurve(const KBezier& b, float error);

  SimplifyParams params_;
};
