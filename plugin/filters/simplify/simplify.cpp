/*
 * Walks a path's curves once, copying unselected ones and gathering selected neighbours into short
 * runs. Each run becomes one list of points for KCurveFitter, and either the fit or the run's own
 * curves go to the output. The work is estimated from curve lengths first, so an excessive request
 * throws before any point is computed.
 */
#include "plugin/filters/simplify/simplify.h"

#include <cmath>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/geometry/curve_fitter.h"
#include "plugin/paths/work_budget.h"

VSimplify::VSimplify(const SimplifyParams& params) : params_(params) {
  if (!(std::isfinite(params.error) && params.error > 0)) throwCode(kBadParameterCode);
}

// With error 5 the step is 1, so an estimated length of 12.4 gives 12 + 1 = 13 samples.
float VSimplify::samplesOfCurve(const KBezier& b, float error) {
  const float step = error / 5;
  return std::round(b.estimateLength() / step) + 1;
}

double VSimplify::sampleCount(const KPathList& in, const KPathSelectedList& sel, float error) const {
  double total = 0;
  for (int32_t i = 0; i < in.count(); ++i) {
    // The extra 1 stands for a run's end sample; counted per curve, it keeps the total an upper
    // bound however the runs fall.
    if (sel.isBezierSelected(i)) total += double(samplesOfCurve(in.beziers().at(i), error)) + 1;
  }
  return total;
}

double VSimplify::sampleCount(const KPathList& in, const KPathSelectedList& sel) const {
  return sampleCount(in, sel, params_.error);
}

KPathList VSimplify::applyToList(const KPathList& in, const KPathSelectedList& sel) const {
  const bool beyondDialog = params_.error < kDialogErrorMinimum;
  const int64_t allowed =
      beyondDialog ? allowanceBeyondDialog(sampleCount(in, sel, kDialogErrorMinimum), kMaxSamples) : kMaxSamples;
  // Negated so that a NaN count also throws, before the casts to int32_t below.
  if (!(sampleCount(in, sel) <= double(allowed))) throwCode(kTooMuchWorkCode);
  const int32_t n = in.count();
  KPathList out;
  std::vector<KPoint> samples;
  int32_t j = 0;
  while (j < n) {
    if (!sel.isBezierSelected(j)) {
      out.append(in.beziers().at(j));
      ++j;
      continue;
    }
    const int32_t first = j;
    int32_t last = first;
    while (last + 1 < n && last + 1 - first < kMaxRunCurves && sel.isBezierSelected(last + 1)) ++last;

    // Each curve sampled from t = 0 in equal parameter steps, then the run's end.
    int64_t expected = 1;
    samples.clear();
    for (int32_t c = first; c <= last; ++c) {
      const int32_t m = static_cast<int32_t>(samplesOfCurve(in.beziers().at(c), params_.error));
      expected += m;
      // t stops short of 1, since the next curve's first sample supplies the joint.
      for (int32_t s = 0; s < m; ++s) samples.push_back(in.pointAt(c, static_cast<float>(s) / static_cast<float>(m)));
    }
    samples.push_back(in.pointAt(last, 1));
    check(static_cast<int64_t>(samples.size()) == expected);

    KCurveFitter fitter(static_cast<int32_t>(samples.size()), samples.data(), params_.error);
    fitter.fit();
    // On a tie the original curves stay.
    if (fitter.beziers().count() < last - first + 1) {
      out.appendArray(fitter.beziers());
    } else {
      for (int32_t c = first; c <= last; ++c) out.append(in.beziers().at(c));
    }
    j = last + 1;
  }
  out.setClosed(in.isClosed());
  return out;
}
