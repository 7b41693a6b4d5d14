#include "plugin/filters/crenellate/crenellate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "plugin/filters/crenellate/crenellation_shapes.h"
#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/check.h"
#include "plugin/geometry/curve_fitter.h"
#include "plugin/geometry/tolerance.h"
#include "plugin/paths/work_budget.h"

namespace {

// Squared distance within which the fit of a bent piece of a cell must pass its samples.
constexpr float kCellFitError = 2.0f;

// The line through p along the normal n, as the mirror at a stretch's end. Where n is too short
// to move a point so far out (one step of its coordinates is larger than n), the line takes n
// scaled to a thousandth of the coordinates' size, so that it still has a direction; a normal
// of no length gives none.
KLine normalLine(KPoint p, KPoint n) {
  const KLine line(p, p + n);
  const double len = std::hypot(double(n.x), double(n.y));
  if (!line.isDegenerate() || len == 0) return line;
  const double reach = std::max({1.0, std::fabs(double(p.x)), std::fabs(double(p.y))}) / 1024;
  return KLine(p, {static_cast<float>(p.x + n.x / len * reach), static_cast<float>(p.y + n.y / len * reach)});
}

// Whether the values that shape a cell lie within what the dialog offers: beyond them a path's
// samples are bounded by what its cells would sample with the nearest values that do.
bool shapedAsTheDialogOffers(const CrenellateParams& p) {
  const auto within = [](float v, float low, float high) { return v >= low && v <= high; };
  const auto scaleX = [&](float v) { return within(v, 0, kDialogScaleXMaximum); };
  const auto scaleY = [&](float v) { return within(v, -kDialogScaleYMaximum, kDialogScaleYMaximum); };
  const auto skewX = [&](float v) { return within(v, -kDialogSkewXMaximum, kDialogSkewXMaximum); };
  return scaleX(p.scaleX) && scaleY(p.scaleY) && skewX(p.skewX) && (!p.varyScaleX || scaleX(p.scaleXEnd)) &&
         (!p.varyScaleY || scaleY(p.scaleYEnd)) && (!p.varySkewX || skewX(p.skewXEnd));
}

// The cell's values with those that shape it brought within what the dialog offers.
CrenellateParams nearestDialogCell(CrenellateParams p) {
  p.scaleX = std::clamp(p.scaleX, 0.0f, kDialogScaleXMaximum);
  p.scaleY = std::clamp(p.scaleY, -kDialogScaleYMaximum, kDialogScaleYMaximum);
  p.skewX = std::clamp(p.skewX, -kDialogSkewXMaximum, kDialogSkewXMaximum);
  return p;
}

bool isFinite(const KPathList& list) {
  for (const KBezier& b : list.beziers()) {
    for (KPoint p : {b.p0, b.p1, b.p2, b.p3}) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  return true;
}

// One stretch with its arc-length table, and the mapping of cell points onto it. Before its
// start and after its end the stretch goes on as its own mirror image in the normal line at
// that end, so that shapes pushed over the ends bend naturally.
class StretchMap {
 public:
  StretchMap(const KPathList& stretch, const KBezLengthInfoList& table)
      : stretch_(stretch), table_(table), length_(table.totalLength()) {
    KPoint d0, d1;
    stretch.pointAndTangentAt(table.entryAt(0).bezIndex, 0, first_, d0);
    const KBezLengthInfo last = table.entryAt(table.entryCount() - 1);
    stretch.pointAndTangentAt(last.bezIndex, last.t, last_, d1);
    startMirror_ = normalLine(first_, {-d0.y, d0.x});
    endMirror_ = normalLine(last_, {-d1.y, d1.x});
  }

  float length() const { return length_; }

  // The place of the cell point (x, y) of a cell starting at arc length start: at arc length
  // start + x, y along the left normal. The final sample of a stretch never mirrors, so that
  // the shape's end lands exactly on the stretch's end.
  KPoint map(double start, KPoint cell, bool final) const {
    const double s = start + cell.x;
    KPoint point, tangent;
    if (s < 0) {
      const double before = -s;
      pointAndTangentAt(std::min(before, double(length_)), point, tangent);
      if (before > length_) moveAlong(point, tangent, before - length_);
      mirror(startMirror_, point, tangent);
    } else if (s > length_ && !final) {
      const double over = s - length_;
      pointAndTangentAt(std::max(length_ - over, 0.0), point, tangent);
      if (over > length_) moveAlong(point, tangent, -(over - length_));
      mirror(endMirror_, point, tangent);
    } else {
      pointAndTangentAt(s, point, tangent);
    }
    const KPoint normal{-tangent.y, tangent.x};
    const float n = ::length(normal);
    // A tangent too short to give a direction leaves the point practically in place.
    return n > kTolerance ? point + normal * static_cast<float>(cell.y / n) : point + normal;
  }

 private:
  // The point and derivative at arc length s, clamped to the stretch.
  void pointAndTangentAt(double s, KPoint& point, KPoint& tangent) const {
    const float x = static_cast<float>(s);
    KPathPosition at;
    if (x < 0) {
      at = {table_.entryAt(0).bezIndex, table_.entryAt(0).t};
    } else if (x > length_) {
      const KBezLengthInfo last = table_.entryAt(table_.entryCount() - 1);
      at = {last.bezIndex, last.t};
    } else {
      at = table_.locate(x, hint_);
    }
    stretch_.pointAndTangentAt(at.bezIndex, at.t, point, tangent);
  }

  static void moveAlong(KPoint& point, KPoint tangent, double by) {
    const float d = ::length(tangent);
    if (d > kTolerance) point = point + tangent * static_cast<float>(by / d);
  }

  static void mirror(const KLine& line, KPoint& point, KPoint& tangent) {
    line.reflectPoint(point);
    line.reflectVector(tangent);
    tangent = -tangent;
  }

  const KPathList& stretch_;
  const KBezLengthInfoList& table_;
  // The cells are laid in order along the stretch: each lookup starts where the last one was.
  mutable int32_t hint_ = 0;
  float length_;
  KPoint first_{}, last_{};
  KLine startMirror_{}, endMirror_{};
};

// Builds the crenellated list of one path. The walk first finds every stretch and its cells,
// so that a result too long to be written is refused before any cell is laid.
class PathWalk {
 public:
  PathWalk(const CrenellateParams& params, const KArray<HostPathSegment>* userPath, const KPathList& in,
           const KPathSelectedList& sel)
      : params_(params),
        userPath_(userPath),
        in_(in),
        sel_(sel),
        beyondDialog_(!shapedAsTheDialogOffers(params)),
        budget_(beyondDialog_ ? kWorkAlwaysAllowed : VCrenellate::kMaxSamples, VCrenellate::kMaxSamples) {}

  KPathList run() {
    if (in_.count() == 0) return std::move(result_);
    result_.setClosed(in_.isClosed());
    findWalkEnds();
    planWalk();
    for (const Piece& piece : pieces_) {
      if (!piece.stretch) {
        result_.append(in_.getBezier(piece.curve));
      } else if (piece.stretch->cells == 0) {
        result_.appendList(*piece.stretch->curves);
      } else {
        crenellateStretch(*piece.stretch);
      }
    }
    if (!isFinite(result_)) throwCode(kBadParameterCode);
    return std::move(result_);
  }

 private:
  // A stretch with its arc-length table and its number of cells; none when it is shorter
  // than dontDoUnder and stays as it is. Its curves are a copy, or the path itself when the
  // stretch is the whole path and the copy would hold the same curves.
  struct Stretch {
    KPathList copy;
    const KPathList* curves = &copy;
    KBezLengthInfoList table;
    int32_t cells = 0;
  };
  // A curve copied unchanged, or a stretch.
  struct Piece {
    int32_t curve = 0;
    std::unique_ptr<Stretch> stretch;
  };

  // A closed path is entered at its first corner when it has one.
  void findWalkEnds() {
    const int32_t n = in_.count();
    startIndex_ = 0;
    endIndex_ = n - 1;
    if (!in_.isClosed() || !in_.getBezier(n - 1).isSmoothJoin(in_.getBezier(0))) return;
    for (int32_t i = 1; i < n; ++i) {
      if (!in_.getBezier(i - 1).isSmoothJoin(in_.getBezier(i))) {
        startIndex_ = i;
        endIndex_ = i - 1;
        return;
      }
    }
  }

  // Wrapping past the last curve is only legal on a closed path entered after its start.
  int32_t next(int32_t j) const {
    if (j + 1 < in_.count()) return j + 1;
    check(in_.isClosed() && startIndex_ > 0);
    return 0;
  }

  // The pieces of the walk in order. Every copied curve and every cell leaves at least one
  // curve of the result; merging straight runs on writing at most halves them, so a path of
  // more than VCrenellate::kMaxCells of them can never be written (kPathTooLongCode).
  void planWalk() {
    int64_t leastCurves = 0;
    const auto count = [&](int64_t curves) {
      leastCurves += curves;
      if (leastCurves > VCrenellate::kMaxCells) throwCode(kPathTooLongCode);
    };
    for (int32_t j = startIndex_;;) {
      while (!sel_.isBezierSelected(j)) {
        pieces_.push_back({j, nullptr});
        count(1);
        if (j == endIndex_) return;
        j = next(j);
      }
      int32_t e = j;
      while (e != endIndex_) {
        const int32_t k = next(e);
        if (!sel_.isBezierSelected(k) || !in_.getBezier(e).isSmoothJoin(in_.getBezier(k))) break;
        e = k;
      }
      pieces_.push_back({j, planStretch(j, e)});
      const Stretch& stretch = *pieces_.back().stretch;
      count(stretch.cells > 0 ? stretch.cells : stretch.curves->count());
      if (e == endIndex_) return;
      j = next(e);
    }
  }

  // Curves j to e as a stretch with its table and cells: about distance long each, at least
  // one, none when the stretch is shorter than dontDoUnder (one exactly that long is
  // crenellated). Throws kBadParameterCode for a number of cells that is not a number.
  std::unique_ptr<Stretch> planStretch(int32_t j, int32_t e) {
    auto stretch = std::make_unique<Stretch>();
    if (j == 0 && e == in_.count() - 1 && !in_.hasPointSized()) {
      stretch->curves = &in_;
    } else {
      stretch->copy.reserve(e >= j ? e - j + 1 : in_.count() - j + e + 1);
      for (int32_t i = j;; i = next(i)) {
        stretch->copy.append(in_.getBezier(i));
        if (i == e) break;
      }
    }
    const double entries = KBezLengthInfoList::expectedEntries(*stretch->curves);
    if (beyondDialog_) budget_.allow(entries);  // the stretch's table owes nothing to the shapes
    budget_.take(entries);
    stretch->table.build(*stretch->curves);
    const float length = stretch->table.totalLength();
    if (params_.dontDoUnder > length) return stretch;
    const double ratio = double(length) / params_.distance;
    if (std::isnan(ratio) || std::isinf(ratio)) throwCode(kBadParameterCode);
    if (!(ratio < double(VCrenellate::kMaxCells) + 1)) throwCode(kPathTooLongCode);
    stretch->cells = ratio < 1 ? 1 : static_cast<int32_t>(ratio);
    return stretch;
  }

  void crenellateStretch(const Stretch& stretch) {
    const StretchMap map(*stretch.curves, stretch.table);
    const float length = map.length();
    const int32_t m = stretch.cells;
    const bool straightStretch = stretch.curves->isSingleStraight();
    CrenellateParams cell = params_;
    for (int32_t q = 0; q < m; ++q) {
      // The first cell takes the start values, the last (m − 1) / m of the way to the end values.
      const double f = double(q) / m;
      const auto towards = [f](double from, double to) { return static_cast<float>(from + (to - from) * f); };
      if (params_.varyScaleX) cell.scaleX = towards(params_.scaleX, params_.scaleXEnd);
      if (params_.varyScaleY) cell.scaleY = towards(params_.scaleY, params_.scaleYEnd);
      if (params_.varySkewX) cell.skewX = towards(params_.skewX, params_.skewXEnd);
      KPathList shape;
      makeCrenellationShape(cell, userPath_, shape);
      if (!isFinite(shape)) throwCode(kBadParameterCode);
      const float start = static_cast<float>(double(q) * length / m);
      const float end = static_cast<float>(double(q + 1) * length / m);
      if (beyondDialog_) allowAsTheDialogWould(cell, end - start);
      budget_.take(shape.count());
      shape.normaliseToWidth(end - start);
      placeCell(map, start, straightStretch, shape);
    }
  }

  // Allows what a cell of this width takes with the nearest values the dialog offers (its
  // shape's curves and the entries of its arc-length table), kWorkBeyondDialog times over.
  void allowAsTheDialogWould(const CrenellateParams& cell, float width) {
    KPathList nearest;
    makeCrenellationShape(nearestDialogCell(cell), userPath_, nearest);
    nearest.normaliseToWidth(width);
    budget_.allow(kWorkBeyondDialog * (nearest.count() + KBezLengthInfoList::expectedEntries(nearest)));
  }

  // Lays the shape of one cell, stretched to the cell's width, along the stretch, one smooth
  // section at a time.
  void placeCell(const StretchMap& map, float start, bool straightStretch, const KPathList& shape) {
    for (int32_t i = 0;;) {
      const KCornerSearch corner = shape.findCorner(i);
      const bool lastSection = corner.reachedEnd;
      const KBezier first = shape.getBezier(i);
      if (corner.index == i && first.isStraight() && laidStraight(first, straightStretch)) {
        const KPoint a = map.map(start, first.p0, false);
        const KPoint b = map.map(start, first.p3, lastSection);
        result_.append({a, a, b, b});
      } else {
        bendSection(map, start, shape, i, corner.index, lastSection);
      }
      if (lastSection) return;
      i = corner.index + 1;
    }
  }

  // A straight section stays straight on a straight stretch, when it stands off the path
  // line in line mode 2, and when it is perpendicular to the path; otherwise it follows the
  // path's bending.
  bool laidStraight(const KBezier& section, bool straightStretch) const {
    const bool standsOff = std::fabs(section.p0.y) > kTolerance || std::fabs(section.p3.y) > kTolerance;
    const bool perpendicular = std::fabs(double(section.p0.x) - section.p3.x) < kTolerance;
    return straightStretch || (params_.lineMode == 2 && standsOff) || perpendicular;
  }

  // Samples curves from … to of the shape by their own arc-length table, maps the samples and
  // fits them.
  void bendSection(const StretchMap& map, float start, const KPathList& shape, int32_t from, int32_t to,
                   bool lastSection) {
    KPathList section;
    for (int32_t i = from; i <= to; ++i) section.append(shape.getBezier(i));
    budget_.take(KBezLengthInfoList::expectedEntries(section));
    const KBezLengthInfoList table(section);
    const int32_t n = table.entryCount();
    samples_.clear();
    for (int32_t k = 0; k < n; ++k) {
      const KBezLengthInfo e = table.entryAt(k);
      samples_.push_back(map.map(start, section.pointAt(e.bezIndex, e.t), lastSection && k == n - 1));
    }
    KCurveFitter fitter(n, samples_.data(), kCellFitError);
    fitter.fit();
    result_.appendArray(fitter.beziers());
  }

  const CrenellateParams& params_;
  const KArray<HostPathSegment>* userPath_;
  const KPathList& in_;
  const KPathSelectedList& sel_;
  const bool beyondDialog_;
  KWorkBudget budget_;
  KPathList result_;
  std::vector<Piece> pieces_;
  int32_t startIndex_ = 0;
  int32_t endIndex_ = 0;
  std::vector<KPoint> samples_;
};

}  // namespace

VCrenellate::VCrenellate(const CrenellateParams& params) : params_(params) {
  for (float v : {params.distance, params.scaleX, params.scaleY, params.skewX, params.offsetX, params.dontDoUnder,
                  params.scaleXEnd, params.scaleYEnd, params.skewXEnd}) {
    if (!std::isfinite(v)) throwCode(kBadParameterCode);
  }
}

KPathList VCrenellate::applyToList(const KPathList& in, const KPathSelectedList& sel) const {
  return PathWalk(params_, userPath_ ? &*userPath_ : nullptr, in, sel).run();
}
