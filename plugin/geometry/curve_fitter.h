// KCurveFitter: fits a chain of cubic Beziers through sample points (Schneider's method:
// chord-length parameters, least-squares inner control points along fixed end tangents,
// Newton reparameterisation, recursive splitting at the worst point).
//
// This variant: up to three reparameterisation passes whenever the first fit fails, stopping
// early when a pass leaves the [0, 1] range, gets worse, or removes less than a tenth of the
// excess error; a fit is accepted when every interior point's squared distance is below
// `error` (squared units).
//
// Use: construct, optionally setSplitAtMiddle, optionally estimateEndTangents,
// joinEndTangents or setEndTangents, then fit once and read beziers().
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/geometry/bezier.h"
#include "plugin/paths/karray.h"

class KCurveFitter {
 public:
  // Copies the n points, dropping each that equals its predecessor within 0.00001 per axis,
  // and takes the end tangents from the end chords. Throws 1010 for n <= 0.
  KCurveFitter(int32_t n, const KPoint* points, float error);
  // The work arrays point into the fitter's own storage.
  KCurveFitter(const KCurveFitter&) = delete;
  KCurveFitter& operator=(const KCurveFitter&) = delete;
  virtual ~KCurveFitter() = default;

  void setSplitAtMiddle(bool middle) { splitAtMiddle_ = middle; }
  // Turns each end tangent as the tangent of a circular arc through the first (last) three
  // points would be. Does nothing for fewer than three points.
  void estimateEndTangents();
  // Makes the end tangents opposite, along the average of the end chords, for points that
  // close on themselves. Does nothing for fewer than two points.
  void joinEndTangents();
  // Takes the end tangents as given, start at the first point pointing forward and end at the
  // last pointing back, both of unit length: for points whose fit continues another one.
  void setEndTangents(KPoint start, KPoint end) {
    tHat1_ = start;
    tHat2_ = end;
  }
  // Appends the fitted Beziers, in order from the first point to the last. One point gives none.
  void fit();

  const KArray<KBezier>& beziers() const { return beziers_; }
  int32_t pointCount() const { return static_cast<int32_t>(points_.size()); }
  KPoint tHat1() const { return tHat1_; }
  KPoint tHat2() const { return tHat2_; }

 private:
  struct Range {
    int32_t first, last;
    KPoint t1, t2;  // t1 at first pointing forward, t2 at last pointing back
    bool sumsKept;  // sums_ from first to last are this range's, left by the range it halves
  };
  // Fits one range; pushes the two halves onto the pending stack when it must split.
  void fitRange(const Range& r, std::vector<Range>& pending);

  KArray<KBezier> beziers_;
  std::vector<KPoint> points_;
  // The arrays below, all in work_, taken once by fit: each is indexed like points_ and runs a
  // block (kFitBlock) further, so that every loop over a range works in whole blocks: the values
  // past a range's last point are worked out and never used (each range writes its own
  // values before it reads them).
  std::vector<float> work_;
  // The points' coordinates, one array each.
  float* xs_ = nullptr;
  float* ys_ = nullptr;
  // Parameters of the range being fitted: the current and the reparameterised values.
  float* u_ = nullptr;
  float* uNext_ = nullptr;
  // gaps_[i]: distance from point i − 1 to point i, measured once for every range that uses it.
  float* gaps_ = nullptr;
  // sums_[i]: the gaps of the range being fitted summed from its first point to point i.
  float* sums_ = nullptr;
  // b(u[i]) − point i for every point of the range, left by the last errorSweep.
  float* offsetX_ = nullptr;
  float* offsetY_ = nullptr;
  float error_;
  KPoint tHat1_{}, tHat2_{};
  bool splitAtMiddle_ = false;
};
