#include "plugin/filters/roughen/roughen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "plugin/filters/roughen/value_noise.h"
#include "plugin/geometry/check.h"
#include "plugin/geometry/tolerance.h"
#include "plugin/paths/work_budget.h"

namespace {
// The float nearest to pi, as the angles use it.
constexpr double kPi = 3.1415927410125732;
// A quarter turn rounded to float.
constexpr float kQuarterTurn = static_cast<float>(3.14159265358979323846 / 2);

// Grid lines k·g for k = first … last that cross the interval [lo, hi]: first and last with
// the lattice index of each end. False when an end lies beyond kMaxGridCells or is NaN.
bool gridRange(float lo, float hi, float g, double& first, double& last) {
  first = std::floor(double(lo) / g);
  last = std::floor(double(hi) / g);
  return std::fabs(first) <= VPolarNoise::kMaxGridCells && std::fabs(last) <= VPolarNoise::kMaxGridCells;
}

// An end of a grid line across a curve's box: one unit (step −1 or 1) beyond the box's side v,
// or the next float beyond it where v is so large that one unit is lost in rounding (a flat
// box would otherwise give a line of no length).
float beyond(float v, float step) {
  const float w = v + step;
  return w != v ? w : std::nextafter(v, step * std::numeric_limits<float>::infinity());
}

bool isFinite(const KBezier& b) {
  for (KPoint p : {b.p0, b.p1, b.p2, b.p3}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

// The control point that leaves the moved point b of base point a at a right angle to the
// move, towards the neighbouring base point r, half as long as r's distance from the line of
// the move. A point that did not move gets the midpoint towards r.
KPoint smoothHandle(KPoint a, KPoint b, KPoint r) {
  if (equals(a, b)) return {static_cast<float>((double(b.x) + r.x) / 2), static_cast<float>((double(b.y) + r.y) / 2)};
  KPoint v = b - a;
  rotate(v, kQuarterTurn);
  setLength(v, KLine(a, b).distanceTo(r) / 2);
  KPoint q = b + v;
  if (isClockwise(a, b, q) != isClockwise(a, b, r)) q = b - v;
  return q;
}

// The walk over one path: runs of selected curves joined smoothly, in traversal order from
// runStart to runEnd.
class RoughenWalk {
 public:
  RoughenWalk(const RoughenParams& params, const KPathList& in, const KPathSelectedList& sel, KPoint centre,
              float radius);
  KPathList run();

 private:
  int32_t successor(int32_t i) const;
  void findTraversal();
  void roughenRun(int32_t a, int32_t b);
  void crossings(const KBezier& curve);
  KPoint moved(KPoint p, KPoint tangent, bool pinned) const;
  // The point at t on the curve, moved; the curve from the last point taken to it is appended.
  void take(int32_t curve, float t, bool pinned);

  const RoughenParams& params_;
  const KPathList& in_;
  const int32_t n_;
  const bool closed_;
  const KPoint centre_;
  const float radius_;
  const int32_t mode_;
  std::vector<char> selected_;
  std::vector<char> smoothAfter_;  // whether curve i joins its successor smoothly
  int32_t runStart_ = 0, runEnd_ = 0;
  std::vector<float> ts_;
  // The last point taken on the run, where it was and where it moved; none at a run's start.
  bool havePrevious_ = false;
  KPoint previousBase_{}, previousMoved_{};
  KPathList out_;
};

RoughenWalk::RoughenWalk(const RoughenParams& params, const KPathList& in, const KPathSelectedList& sel,
                         KPoint centre, float radius)
    : params_(params),
      in_(in),
      n_(in.count()),
      closed_(in.isClosed()),
      centre_(centre),
      radius_(radius),
      mode_(params.angleType == kAngleTangent || params.angleType == kAngleCentre ? params.angleType : kAngleFixed) {
  selected_.resize(static_cast<size_t>(n_));
  smoothAfter_.resize(static_cast<size_t>(n_));
  for (int32_t i = 0; i < n_; ++i) {
    selected_[i] = sel.isBezierSelected(i);
    if (i + 1 < n_ || closed_) smoothAfter_[i] = in.beziers().at(i).isSmoothJoin(in.beziers().at((i + 1) % n_));
  }
  findTraversal();
}

int32_t RoughenWalk::successor(int32_t i) const {
  if (i + 1 < n_) return i + 1;
  check(closed_);
  return 0;
}

// A closed path whose closing joint is smooth starts at its first corner, so that no run is
// cut at the closing anchor; with no corner at all it is one loop from curve 0.
void RoughenWalk::findTraversal() {
  runStart_ = 0;
  runEnd_ = n_ - 1;
  if (!closed_ || !smoothAfter_[n_ - 1]) return;
  for (int32_t i = 1; i < n_; ++i) {
    if (!smoothAfter_[i - 1]) {
      runStart_ = i;
      runEnd_ = i - 1;
      return;
    }
  }
}

KPathList RoughenWalk::run() {
  out_.setClosed(closed_);
  int32_t c = runStart_;
  for (;;) {
    while (!selected_[c]) {
      out_.append(in_.beziers().at(c));
      if (c == runEnd_) return std::move(out_);
      c = successor(c);
    }
    int32_t b = c;
    while (b != runEnd_ && selected_[successor(b)] && smoothAfter_[b]) b = successor(b);
    roughenRun(c, b);
    if (b == runEnd_) return std::move(out_);
    c = successor(b);
  }
}

void RoughenWalk::crossings(const KBezier& curve) {
  const float g = params_.detail;
  const KBounds box = curve.controlBounds();
  ts_.clear();
  double first = 0, last = 0;
  // The counting before the walk has checked that every range is within the lattice.
  gridRange(box.minX, box.maxX, g, first, last);
  for (double k = first; k <= last; ++k) {
    const float x = static_cast<float>(k * g);
    if (x > box.maxX) break;
    const KCrossings found = curve.intersectLine(KLine(x, beyond(box.minY, -1), x, beyond(box.maxY, 1)));
    ts_.insert(ts_.end(), found.t, found.t + found.count);
  }
  gridRange(box.minY, box.maxY, g, first, last);
  for (double k = first; k <= last; ++k) {
    const float y = static_cast<float>(k * g);
    if (y > box.maxY) break;
    const KCrossings found = curve.intersectLine(KLine(beyond(box.minX, -1), y, beyond(box.maxX, 1), y));
    ts_.insert(ts_.end(), found.t, found.t + found.count);
  }
  std::sort(ts_.begin(), ts_.end());
}

KPoint RoughenWalk::moved(KPoint p, KPoint tangent, bool pinned) const {
  float m = params_.size * valueNoise(static_cast<float>(double(p.x) / params_.detail),
                                      static_cast<float>(double(p.y) / params_.detail));
  double theta;
  if (mode_ == kAngleTangent) {
    // The normal, always in the half-plane x > 0 (straight down when it is vertical), so that
    // it does not depend on the direction of the path.
    double x = tangent.x, y = -double(tangent.y);
    if (y < 0 || (y == 0 && x >= 0)) x = -x, y = -y;
    theta = std::atan2(x, y);
  } else if (mode_ == kAngleCentre) {
    theta = std::atan2(double(p.y) - centre_.y, double(p.x) - centre_.x);
    if (params_.centreVaries && radius_ > kTolerance) m = m * distance(p, centre_) / radius_;
  } else {
    theta = params_.angleOffset * kPi / 180;
  }
  if (pinned) m = 0;
  return {static_cast<float>(p.x + m * std::cos(theta)), static_cast<float>(p.y + m * std::sin(theta))};
}

void RoughenWalk::roughenRun(int32_t a, int32_t b) {
  // A pinned end stays where it is. Tangent mode pins every end where the run meets a corner
  // or an unselected curve, since the normal there is not the neighbour's. The other modes
  // move a point by its position alone, so both runs at a corner move it alike: they pin only
  // an end next to an unselected curve.
  const bool wholeLoop = closed_ && a == 0 && b == n_ - 1 && smoothAfter_[n_ - 1];
  bool startPinned, endPinned;
  if (mode_ == kAngleTangent) {
    startPinned = !((!closed_ && a == 0) || wholeLoop);
    endPinned = !((!closed_ && b == n_ - 1) || wholeLoop);
  } else {
    startPinned = (a > 0 && !selected_[a - 1]) || (a == 0 && closed_ && !selected_[n_ - 1]);
    endPinned = (b < n_ - 1 && !selected_[b + 1]) || (b == n_ - 1 && closed_ && !selected_[0]);
  }

  // The run's two ends and every place where its curves cross the lines x = k·g and y = k·g,
  // in order along the run, each joined to the one before.
  havePrevious_ = false;
  take(a, 0, startPinned);
  for (int32_t c = a;; c = successor(c)) {
    crossings(in_.beziers().at(c));
    for (const float t : ts_) take(c, t, false);
    if (c == b) break;
  }
  take(b, 1, endPinned);
}

void RoughenWalk::take(int32_t curve, float t, bool pinned) {
  KPoint p{}, tangent{};
  if (mode_ == kAngleTangent) {
    in_.pointAndTangentAt(curve, t, p, tangent);
  } else {
    p = in_.pointAt(curve, t);
  }
  const KPoint d1 = moved(p, tangent, pinned);
  if (havePrevious_) {
    const KPoint d0 = previousMoved_;
    if (params_.smooth) {
      out_.append({d0, smoothHandle(previousBase_, d0, p), smoothHandle(p, d1, previousBase_), d1});
    } else {
      out_.append({d0, d0, d1, d1});
    }
  }
  previousBase_ = p;
  previousMoved_ = d1;
  havePrevious_ = true;
}
}  // namespace

VPolarNoise::VPolarNoise(const RoughenParams& params) : params_(params) {
  const bool sizeOk = std::isfinite(params.size) && std::fabs(params.size) <= kMaxSize;
  const bool detailOk = std::isfinite(params.detail) && params.detail > 0;
  if (!sizeOk || !detailOk || !std::isfinite(params.angleOffset)) throwCode(kBadParameterCode);
}

double VPolarNoise::gridLineCount(const KPathList& in, const KPathSelectedList& sel) const {
  return gridLineCount(in, sel, params_.detail);
}

double VPolarNoise::gridLineCount(const KPathList& in, const KPathSelectedList& sel, float detail) const {
  double lines = 0;
  for (int32_t i = 0; i < in.count(); ++i) {
    if (!sel.isBezierSelected(i)) continue;
    const KBezier& b = in.beziers().at(i);
    if (!isFinite(b)) return std::numeric_limits<double>::quiet_NaN();
    const KBounds box = b.controlBounds();
    double x0, x1, y0, y1;
    if (!gridRange(box.minX, box.maxX, detail, x0, x1) || !gridRange(box.minY, box.maxY, detail, y0, y1))
      return std::numeric_limits<double>::infinity();
    lines += (x1 - x0 + 1) + (y1 - y0 + 1);
  }
  return lines;
}

KPathList VPolarNoise::applyToList(const KPathList& in, const KPathSelectedList& sel, KPoint centre,
                                   float radius) const {
  const bool beyondDialog = params_.detail < kDialogDetailMinimum;
  const int64_t allowed =
      beyondDialog ? allowanceBeyondDialog(gridLineCount(in, sel, kDialogDetailMinimum), kMaxGridLines) : kMaxGridLines;
  if (!(gridLineCount(in, sel) <= double(allowed))) throwCode(kTooMuchWorkCode);
  if (in.count() == 0) {
    KPathList empty;
    empty.setClosed(in.isClosed());
    return empty;
  }
  return RoughenWalk(params_, in, sel, centre, radius).run();
}
