// The crenellation shapes: eight kinds of small open chains of Beziers drawn in a unit cell,
// then stretched, skewed and shifted by the parameters.
//
// The unit cell: x runs from 0, where the cell starts along the path, to 1, where the next one
// starts; y is the height above the path in unit heights, which scaleY turns into points.
// Every shape starts at (0, 0) and ends at (1, 0), so consecutive cells join. The built-in
// shapes run flat from x = 0 to 0.25 (Half cissoid: to 0.5), make their feature, and run flat
// again from 0.75 to 1.
#pragma once

#include <cstdint>

#include "platform/sdk/types.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/geometry/bezier.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"

class KCrenellationDefs {
 public:
  virtual ~KCrenellationDefs() = default;

  // The transformed cell, in order.
  const KArray<KBezier>& curves() const { return curves_; }

 protected:
  KCrenellationDefs() = default;

  // Transforms the n cell curves by scaleX, scaleY, skewX and offsetX and appends them:
  // heights times scaleY; every point but the cell's own end points (0, 0) and (1, 0) stretched
  // by scaleX about x = 0.5 and shifted by offsetX; every point shifted by skewX times its
  // unscaled height (no skew when |scaleY| <= 0.00001). Throws 1010 unless curve 0 starts
  // exactly at (0, 0) and curve n − 1 ends exactly at (1, 0).
  void addPattern(const KBezier* cell, int32_t n, const CrenellateParams& params);

 private:
  KArray<KBezier> curves_;
};

class KCrenellationSquare : public KCrenellationDefs {
 public:
  explicit KCrenellationSquare(const CrenellateParams& params);
};

class KCrenellationSpike : public KCrenellationDefs {
 public:
  explicit KCrenellationSpike(const CrenellateParams& params);
};

class KCrenellationTriangle : public KCrenellationDefs {
 public:
  explicit KCrenellationTriangle(const CrenellateParams& params);
};

class KCrenellationSemicircle : public KCrenellationDefs {
 public:
  explicit KCrenellationSemicircle(const CrenellateParams& params);
};

class KCrenellationCissoid : public KCrenellationDefs {
 public:
  explicit KCrenellationCissoid(const CrenellateParams& params);
};

class KCrenellationBump : public KCrenellationDefs {
 public:
  explicit KCrenellationBump(const CrenellateParams& params);
};

class KCrenellationHalfCissoid : public KCrenellationDefs {
 public:
  explicit KCrenellationHalfCissoid(const CrenellateParams& params);
};

// A path the user drew, as the shape: its open chain from the first anchor to the last (a
// closing segment and the corner flags are ignored), turned and scaled so that its chord runs
// from (0.25, 0) to (0.75, 0), first anchor first; heights keep the path's proportions to its
// chord, positive where the cross product of (last − first) and (point − first) is.
class KCrenellationSelectedPath : public KCrenellationDefs {
 public:
  // From the path's anchors. Throws 1010 for fewer than two anchors or when the first and
  // last anchors are less than kShortestUserChord apart.
  KCrenellationSelectedPath(const KArray<HostPathSegment>& anchors, const CrenellateParams& params);
};

// Appends the shape's curves to the target, which becomes open; point-sized curves are
// dropped. Throws 1010 when the target is not empty.
void copyCrenellationShape(const KCrenellationDefs& shape, KPathList& target);

// Builds the shape of kind params.crenellateType and appends its curves to the target, which
// becomes open; point-sized curves are dropped. Kind 8 takes the anchors of the user's path.
// Throws 1010 when the target is not empty, for a kind outside 1 to 8, and for kind 8 without
// anchors (or as KCrenellationSelectedPath does).
void makeCrenellationShape(const CrenellateParams& params, const KArray<HostPathSegment>* userPath,
                           KPathList& target);
