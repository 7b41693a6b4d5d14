// VRoulette: "Roulette..." replaces every selected path by a roulette, the curve traced by a
// point fixed to a closed shape while the shape rolls along the path without slipping. The
// shape's perimeter is `size`, or on a closed path the nearest length of which a whole number
// of turns fits; at a corner the shape pivots about the corner point. The traced points are
// collected in runs, a new run starting wherever the traced point touches the path, and each
// run is fitted with Beziers.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "plugin/filters/roulette/roulette_params.h"
#include "plugin/filters/roulette/roulette_shapes.h"
#include "plugin/geometry/arc_length.h"
#include "plugin/paths/path_list.h"

// A rotation given by its sine and cosine.
struct KSinCos {
  float sine;
  float cosine;
};

// The rotation that turns the direction b onto the direction a; none (sine 0, cosine 1) when
// either is shorter than 0.00001.
KSinCos rotationBetween(KPoint a, KPoint b);

// The position at distance d along the table's path, d first wrapped into [0, totalLength].
// Throws 1010 for an empty table, and for a d that is not finite or a path of no length when
// d is not 0.
KPathPosition locateWrapped(const KBezLengthInfoList& table, float d);
// The same, found from the hint of a lookup before (KBezLengthInfoList::locate).
KPathPosition locateWrapped(const KBezLengthInfoList& table, float d, int32_t& hint);

// The shape as it lies on a path's start before it rolls, and the point it traces there.
struct KRouletteStart {
  KPathList outline;  // closed
  KPoint tracedPoint;
};

class VRoulette {
 public:
  // The most placements of the shape one path may take, retries of halved steps included; it
  // also bounds the arc-length table of the path. Steps are at most 5 units, so a path reaches
  // it at some 2.5 million units (or less where the traced point moves fast and steps are
  // halved), under a second of work; a roulette that long would hold far more curves than a
  // path object takes. A length alone tells no more: a long trace can be a single curve. A
  // path repeated more than kWorkBeyondDialog times as often as the dialog offers may take
  // kWorkAlwaysAllowed placements (work_budget.h).
  static constexpr int64_t kMaxPlacements = int64_t{1} << 19;

  // Keeps the record, with a startPtOnCurve of exactly 1 (and, on the outline, an offset of
  // exactly 1) read as 0. Throws 1010 unless 10 <= size <= 500, 0 <= startPtOnCurve < 1, and
  // on the outline 0 <= offset < 1, off it -1000 < x, y < 1000.
  explicit VRoulette(const RouletteParams& params);

  const RouletteParams& params() const { return params_; }

  // The shape of curveType 3 (the host step, roulette_apply.h, reads it from
  // params().itemArt). Without it curveType 3 fails its internal check.
  void setSelectedItem(std::unique_ptr<KRouletteDefs> item) { selectedItem_ = std::move(item); }

  // The roulette of one path: the path is traversed `repetitions` times (an open one back and
  // forth, closing on an even count), and the result has the repeated path's closed flag. An
  // empty path gives an empty list. Throws kTooMuchWorkCode, before the shape starts rolling,
  // when the path is too long to sample or would need more placements than it may take (or
  // a length is not finite), and when rolling takes more than that after all. Throws
  // kLoopTooSmallCode when the shape's perimeter is below 5 (a closed path shorter than 5),
  // and 1010 as makeRouletteShape does and for the internal checks of the roll.
  KPathList applyToList(const KPathList& path) const;

  // The shape scaled for the path (by the path's own closed flag and length, without
  // repetitions) and laid with its outline point at startPtOnCurve on the path's start and
  // its tangent along the path's (with flip, half a turn further); and the traced point as
  // the roll places it there. Throws 1010 for a path without curves and as makeRouletteShape
  // does, kTooMuchWorkCode for a path too long to measure and kBadParameterCode for a shape
  // without length.
  KRouletteStart layAtStart(const KPathList& path) const;

 private:
  RouletteParams params_;
  std::unique_ptr<KRouletteDefs> selectedItem_;
};
