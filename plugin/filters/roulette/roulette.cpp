#include "plugin/filters/roulette/roulette.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/geometry/curve_fitter.h"
#include "plugin/geometry/tolerance.h"
#include "plugin/paths/work_budget.h"

namespace {

// Squared distance within which the fit of a run must pass its traced points.
constexpr float kRunFitError = 1.0f;
// Steps along the path are at most this long, and at most a tenth of the perimeter.
constexpr float kLargestStep = 5.0f;
// A step after which the traced point jumped this far (squared) is halved and tried again,
// as long as it is at least kSmallestHalvedStep long.
constexpr float kJumpSquared = 25.0f;
constexpr float kSmallestHalvedStep = 0.01f;
// The sweep about a corner takes this many steps.
constexpr int kPivotSteps = 20;

KPoint pointAt(const KPathList& list, KPathPosition at) { return list.pointAt(at.bezIndex, at.t); }

void pointAndTangentAt(const KPathList& list, KPathPosition at, KPoint& point, KPoint& tangent) {
  list.pointAndTangentAt(at.bezIndex, at.t, point, tangent);
}

// The placements one path may take. Each traversal of a repeated path takes what the first
// does, so beyond kWorkBeyondDialog times the dialog's most repetitions a path takes more
// than that many times what it would at the dialog's most: it may take kWorkAlwaysAllowed.
int64_t placementsAllowed(const RouletteParams& params) {
  const bool beyondDialog = params.repetitions > kWorkBeyondDialog * kDialogRepetitionsMaximum;
  return beyondDialog ? kWorkAlwaysAllowed : VRoulette::kMaxPlacements;
}

// Rolls the shape along one path and fits the traced points.
class Roller {
 public:
  Roller(const RouletteParams& params, const KRouletteDefs* selectedItem)
      : params_(params), selectedItem_(selectedItem), placements_(placementsAllowed(params)) {}

  KPathList roll(const KPathList& path) {
    const int32_t repetitions = std::max(params_.repetitions, 1);
    // The shape rolls on the path itself, or on a copy when it is traversed more than once or
    // has point-sized curves, which the copy drops.
    KPathList copy;
    const bool copied = repetitions > 1 || path.hasPointSized();
    if (copied) {
      copy.reserve(path.count());
      copy.appendList(path);
    }
    copy.setClosed(path.isClosed());
    const KPathList& base = copied ? copy : path;
    if (base.count() == 0) return copy;
    // Repeated copies have the same lengths; the table of them all must fit the placements.
    placements_.require(KBezLengthInfoList::expectedEntries(base) * repetitions);
    // Their number is known then: the copy grows once.
    if (repetitions > 1) {
      copy.reserve(copy.count() * repetitions);
      copy.repeat(repetitions);
    }
    baseClosed_ = base.isClosed();
    const KBezLengthInfoList baseTable(base);
    makeRouletteShape(params_, selectedItem_, shape_);
    computeTracedPoint(scaleShape(baseTable.totalLength()));
    rollAlongPath(base, baseTable);
    output_.setClosed(baseClosed_);
    return std::move(output_);
  }

  // The shape as it lies on the path's start before it rolls, and the traced point there.
  KRouletteStart layAtStart(const KPathList& path) {
    check(path.count() > 0);
    if (!(KBezLengthInfoList::expectedEntries(path) <= double(VRoulette::kMaxPlacements))) throwCode(kTooMuchWorkCode);
    baseClosed_ = path.isClosed();
    const KBezLengthInfoList table(path);
    makeRouletteShape(params_, selectedItem_, shape_);
    computeTracedPoint(scaleShape(table.totalLength()));
    KPoint p, t, q, u;
    path.pointAndTangentAt(0, 0, p, t);
    pointAndTangentAt(shape_, locateWrapped(shapeLengths_, shapeLengths_.totalLength() * params_.startPtOnCurve), q, u);
    KSinCos turn = rotationBetween(t, u);
    // Rolling on the other side: half a turn further.
    if (params_.flip) turn = {-turn.sine, -turn.cosine};
    shape_.translate(p.x - q.x, p.y - q.y);
    shape_.rotateAll(p.x, p.y, turn.sine, turn.cosine);
    return {std::move(shape_), placeTracedPoint(p, t, q, u)};
  }

 private:
  // Curves shorter than the float step of the arc length at their place lie at one arc
  // length with their neighbours: the joints there are one corner, from the curve arriving
  // at the first to the curve leaving the last.
  struct Corner {
    float at;          // arc length of the corner along the base
    int32_t bezier;    // the curve that the corner ends
    int32_t leaving;   // the curve that leaves it: bezier + 1, or further past curves of no length
  };

  // Scales the shape about its origin until its perimeter is the target: size, or on a
  // closed base the length of which a whole number of turns fits. Returns the total factor.
  float scaleShape(float baseLength) {
    shapeLengths_.build(shape_);
    float length = shapeLengths_.totalLength();
    if (!(length > 0)) throwCode(kBadParameterCode);  // nothing to roll
    float target = params_.size;
    if (baseClosed_) {
      const int32_t turns = std::max(1, static_cast<int32_t>(baseLength / params_.size));
      target = baseLength / turns;
    }
    float scale = 1;
    for (int i = 0; i < 10; ++i) {
      const float f = target / length;
      scale *= f;
      shape_.scaleAll(f);
      shapeLengths_.clear();
      shapeLengths_.build(shape_);
      length = shapeLengths_.totalLength();
      if (!(std::fabs(double(target) - length) > length * kTolerance)) break;
    }
    return scale;
  }

  void computeTracedPoint(float scale) {
    if (params_.ptOnRoulette) {
      tracedPoint_ = pointAt(shape_, locateWrapped(shapeLengths_, params_.offset * shapeLengths_.totalLength()));
    } else {
      tracedPoint_ = {params_.x * scale, params_.y * scale};
    }
  }

  // Where the traced point lands when the shape's outline point q, of tangent u, lies on the
  // path point p and u points along the path tangent t; mirrored in the tangent line to roll
  // on the other side.
  KPoint placeTracedPoint(KPoint p, KPoint t, KPoint q, KPoint u) const {
    const KSinCos turn = rotationBetween(t, u);
    const KPoint d = tracedPoint_ - q;
    const KPoint x{static_cast<float>(p.x + double(d.x) * turn.cosine - double(d.y) * turn.sine),
                   static_cast<float>(p.y + double(d.x) * turn.sine + double(d.y) * turn.cosine)};
    return params_.flip ? reflectInLineThrough(x, p, t) : x;
  }

  // The arc length at which every curve of the base starts: the first entry of each.
  void findCurveStarts(const KBezLengthInfoList& table) {
    curveStarts_.assign(static_cast<size_t>(table.lastBezIndex()) + 1, -1.0f);
    for (int32_t i = table.entryCount() - 1; i >= 0; --i) {
      const KBezLengthInfo e = table.entryAt(i);
      curveStarts_.at(static_cast<size_t>(e.bezIndex)) = e.length;
    }
  }

  void rollAlongPath(const KPathList& base, const KBezLengthInfoList& baseTable) {
    const float ls = shapeLengths_.totalLength();
    const float lb = baseTable.totalLength();
    if (!(ls >= 5)) throwCode(kLoopTooSmallCode);
    const float largest = std::min(kLargestStep, ls / 10);
    // Every step but those ending at a corner or a touch is a largest step or a halved one.
    const double expected = double(lb) / largest + double(lb) / ls + base.count() + 1;
    placements_.require(expected);
    findCurveStarts(baseTable);
    run_.clear();

    float r = params_.startPtOnCurve * ls;
    KPoint q, u;
    pointAndTangentAt(shape_, locateWrapped(shapeLengths_, r), q, u);
    float touchAt = 0;
    KPathPosition touchPosition{0, 0};
    if (params_.ptOnRoulette) {
      touchAt = params_.offset * ls;
      touchPosition = locateWrapped(shapeLengths_, touchAt);
    }
    float b = 0;
    KPoint p, t;
    pointAndTangentAt(base, locateWrapped(baseTable, 0), p, t);
    int32_t c = 0;
    float param = 0;
    run_.push_back(placeTracedPoint(p, t, q, u));
    const float end = lb - static_cast<float>(kTolerance);
    float next;
    do {
      float step = b + largest > lb ? lb - b : largest;
      Corner corner{};
      bool atCorner = findNextCorner(base, baseTable, b, c, param, step, corner);
      if (atCorner && !(corner.at > b)) {
        // A corner where the roll already is (reached by a step that ended there): the shape
        // pivots without moving on.
        pivotAtCorner(base, corner.bezier, corner.leaving);
        c = corner.leaving;
        param = 0;
        next = b;
        continue;
      }
      if (atCorner) step = corner.at - b;
      bool touch = false;
      if (params_.ptOnRoulette) {
        float d = touchAt - r;
        if (d <= 0) d += ls;
        check(d > 0);
        // Only a touch strictly inside the step is an event.
        if (step > d) {
          touch = true;
          step = d;
          atCorner = false;
        }
      }
      check(step > 0);
      KPathPosition at;
      float rolled;
      KPoint x;
      for (;;) {
        placements_.take(1);
        next = b + step;
        at = atCorner ? KPathPosition{corner.bezier, 1} : locateWrapped(baseTable, next, baseHint_);
        pointAndTangentAt(base, at, p, t);
        if (touch) {
          rolled = touchAt;
          pointAndTangentAt(shape_, touchPosition, q, u);
        } else {
          rolled = r + step;
          if (rolled >= ls) rolled -= ls;
          pointAndTangentAt(shape_, locateWrapped(shapeLengths_, rolled, shapeHint_), q, u);
        }
        x = placeTracedPoint(p, t, q, u);
        const KPoint jump = x - run_.back();
        if (step < kSmallestHalvedStep || jump.x * jump.x + jump.y * jump.y < kJumpSquared) break;
        // Halved steps look for no corner or touch again.
        step *= 0.5f;
        atCorner = touch = false;
      }
      run_.push_back(x);
      if (atCorner) {
        pivotAtCorner(base, corner.bezier, corner.leaving);
        at = {corner.leaving, 0};
      }
      if (touch) {
        // The traced point touched the path: a new run starts at the cusp.
        fitRun();
        run_.push_back(x);
      }
      if (at.t == 1 && at.bezIndex != baseTable.lastBezIndex()) at = {at.bezIndex + 1, 0};
      check(next >= b && at.bezIndex >= c);
      b = next;
      c = at.bezIndex;
      param = at.t;
      r = rolled;
    } while (next < end);

    const KPoint last = run_.back();
    fitRun();
    run_.push_back(last);
    const int32_t lastCurve = base.count() - 1;
    if (baseClosed_ && !base.getBezier(lastCurve).isSmoothJoin(base.getBezier(0))) {
      pivotAtCorner(base, lastCurve, 0);
      fitRun();
    }
  }

  // The first corner (a join that is not smooth) within the step from arc length b, on curve
  // c at parameter u.
  bool findNextCorner(const KPathList& base, const KBezLengthInfoList& baseTable, float b, int32_t c, float u,
                      float step, Corner& corner) {
    check(std::trunc(u) == 0);
    const int32_t j = locateWrapped(baseTable, std::min(b + step, baseTable.totalLength()), cornerHint_).bezIndex;
    check(j >= c);
    for (int32_t k = c + 1; k <= j; ++k) {
      if (!base.getBezier(k - 1).isSmoothJoin(base.getBezier(k))) {
        const float at = curveStarts_.at(static_cast<size_t>(k));
        int32_t leaving = k;
        while (leaving + 1 < base.count() && curveStarts_.at(static_cast<size_t>(leaving) + 1) == at) ++leaving;
        corner = {at, k - 1, leaving};
        return true;
      }
    }
    return false;
  }

  // The shape turns about the corner at the end of curve k, carrying the last traced point
  // round by the angle from curve k to the curve following it. On the outside of the turn the
  // sweep is a run of its own; on the inside it goes on with the current run. Curve 0 follows
  // the last curve only on a closed path.
  void pivotAtCorner(const KPathList& base, int32_t k, int32_t following) {
    check(k >= 0 && k < base.count() && following >= 0 && following < base.count());
    if (following == 0) check(base.isClosed() && k == base.count() - 1);
    const KPoint a = run_.back();
    KPoint corner, in;
    base.pointAndTangentAt(k, 1, corner, in);
    KPoint out = base.getBezier(following).derivative(0);
    if (isZero(in) || isZero(out)) return;
    // The sweep's points are placements of the traced point too: a path of many corners (an
    // open one repeated back and forth thousands of times) would otherwise pile up millions.
    placements_.take(kPivotSteps + 1);
    normalize(in);
    normalize(out);
    const double phi = std::acos(std::clamp(double(dot(in, out)), -1.0, 1.0));
    const bool right = isClockwise(-in, {0, 0}, out);
    const bool separate = right == bool(params_.flip);
    if (separate) {
      fitRun();
      run_.push_back(a);
    }
    const double ax = double(a.x) - corner.x, ay = double(a.y) - corner.y;
    for (int i = 0; i <= kPivotSteps; ++i) {
      const double theta = (right ? -1 : 1) * i * phi / kPivotSteps;
      const double cs = std::cos(theta), sn = std::sin(theta);
      run_.push_back({static_cast<float>(corner.x + cs * ax - sn * ay), static_cast<float>(corner.y + cs * ay + sn * ax)});
    }
    if (separate) {
      const KPoint last = run_.back();
      fitRun();
      run_.push_back(last);
    }
  }

  void fitRun() {
    KCurveFitter fitter(static_cast<int32_t>(run_.size()), run_.data(), kRunFitError);
    fitter.estimateEndTangents();
    fitter.setSplitAtMiddle(true);
    fitter.fit();
    output_.appendArray(fitter.beziers());
    run_.clear();
  }

  const RouletteParams& params_;
  const KRouletteDefs* selectedItem_;
  KPathListR shape_;
  KBezLengthInfoList shapeLengths_;
  KPathListR output_;
  bool baseClosed_ = false;
  KPoint tracedPoint_{};
  std::vector<float> curveStarts_;
  // Where the last lookups on the base, for placements and for corners, and on the shape were:
  // both walk forwards, the shape round and round.
  int32_t baseHint_ = 0, cornerHint_ = 0, shapeHint_ = 0;
  std::vector<KPoint> run_;
  KWorkBudget placements_;
};

}  // namespace

KSinCos rotationBetween(KPoint a, KPoint b) {
  const float la = length(a), lb = length(b);
  if (la < kTolerance || lb < kTolerance) return {0, 1};
  // normalize, with the lengths already found.
  if (la > kTolerance) a = {a.x / la, a.y / la};
  if (lb > kTolerance) b = {b.x / lb, b.y / lb};
  // The sine from the cross product rather than from the cosine: near a cosine of 1 the
  // square root of 1 - cos² turns float rounding into a visible angle. It is negative when b
  // lies counter-clockwise of a.
  const float sine = static_cast<float>(double(a.y) * b.x - double(a.x) * b.y);
  return {sine, dot(a, b)};
}

KPathPosition locateWrapped(const KBezLengthInfoList& table, float d) {
  int32_t hint = 0;
  return locateWrapped(table, d, hint);
}

KPathPosition locateWrapped(const KBezLengthInfoList& table, float d, int32_t& hint) {
  check(table.entryCount() > 0 && std::isfinite(d));
  const double total = table.totalLength();
  double wrapped = d;
  if (wrapped < 0 || wrapped > total) {
    check(total > 0);
    // As adding or subtracting whole lengths until the distance lies in [0, total] would.
    if (wrapped < 0) {
      wrapped += std::ceil(-wrapped / total) * total;
    } else {
      wrapped -= std::ceil(wrapped / total - 1) * total;
    }
    wrapped = std::clamp(wrapped, 0.0, total);
  }
  return table.locate(static_cast<float>(wrapped), hint);
}

VRoulette::VRoulette(const RouletteParams& params) : params_(params) {
  check(params_.size >= 10 && params_.size <= 500);
  if (params_.startPtOnCurve == 1) params_.startPtOnCurve = 0;
  check(params_.startPtOnCurve >= 0 && params_.startPtOnCurve < 1);
  if (params_.ptOnRoulette) {
    if (params_.offset == 1) params_.offset = 0;
    check(params_.offset >= 0 && params_.offset < 1);
  } else {
    check(params_.x > -1000 && params_.x < 1000 && params_.y > -1000 && params_.y < 1000);
  }
}

KPathList VRoulette::applyToList(const KPathList& path) const { return Roller(params_, selectedItem_.get()).roll(path); }

KRouletteStart VRoulette::layAtStart(const KPathList& path) const {
  return Roller(params_, selectedItem_.get()).layAtStart(path);
}
