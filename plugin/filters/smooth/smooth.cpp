#include "plugin/filters/smooth/smooth.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "plugin/failure/failure.h"
#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/curve_fitter.h"
#include "plugin/geometry/tolerance.h"

namespace {
// No unselected curve in that direction.
constexpr int32_t kNone = -1;

// The walk over one path: its arc-length table, the per-curve lengths and selection, the
// sample buffer and the output.
class SmoothWalk {
 public:
  SmoothWalk(const KPathList& in, const KPathSelectedList& sel, float radius);
  KPathList run();

 private:
  void measureCurves();
  void findUnselectedNeighbours();
  // The half-width r for a sample d along curve i, shrunk so that the window ends where the
  // nearest unselected curve before (after) it begins.
  double limited(int32_t i, float d, double r) const;
  KPoint smoothedPoint(double p, double r);
  // The point at arc length q, found from the hint of the lookup before (locate).
  KPoint pathPoint(double q, int32_t& hint) const;

  // The samples of one selected stretch, and where its chunks meet: each join is the index of
  // the sample that ends one chunk and begins the next.
  struct Stretch {
    std::vector<KPoint> samples;
    std::vector<size_t> joins;
  };
  // Fits the stretch chunk by chunk and appends the fits to out. Where two chunks meet, both
  // take one tangent (joinTangent), so that the chain runs on without a corner; at its ends,
  // the tangents given (pointing forward), or else the fitter's own.
  static void fitStretch(const Stretch& stretch, std::optional<KPoint> start, std::optional<KPoint> end,
                         KPathList& out);

  const KPathList& in_;
  const int32_t n_;
  const float radius_;
  const bool pathClosed_;
  const bool pathAllSelected_;
  const KBezLengthInfoList table_;
  const float total_;
  std::vector<float> lengths_;           // arc length of each curve, as the table measures it
  std::vector<char> selected_;           // whether each curve is selected
  // For a path not selected as a whole (limited() is never asked otherwise):
  std::vector<double> startOf_;          // arc length before each curve, and the total at n
  std::vector<int32_t> unselectedBefore_;  // per curve, the nearest unselected one behind it
  std::vector<int32_t> unselectedAfter_;   // and ahead of it (round a closed path), or kNone
  // The lookups of each of the five window points walk forwards along the table.
  int32_t hints_[5] = {};
  KPathList out_;
};

// The direction of a chain of samples through at, pointing forward: the average of the
// directions of the chords to and from it, as the fitter joins the ends of a loop; none where
// a chord has no length or they cancel.
std::optional<KPoint> joinTangent(KPoint before, KPoint at, KPoint after) {
  const KPoint in = at - before, out = after - at;
  if (isZero(in) || isZero(out)) return std::nullopt;
  const KPoint sum = normalized(in) + normalized(out);
  if (isZero(sum)) return std::nullopt;
  return normalized(sum);
}

SmoothWalk::SmoothWalk(const KPathList& in, const KPathSelectedList& sel, float radius)
    : in_(in),
      n_(in.count()),
      radius_(radius),
      pathClosed_(in.isClosed()),
      pathAllSelected_(sel.allSelected()),
      table_(in),
      total_(table_.totalLength()) {
  selected_.resize(static_cast<size_t>(n_));
  for (int32_t i = 0; i < n_; ++i) selected_[i] = sel.isBezierSelected(i);
  measureCurves();
  findUnselectedNeighbours();
}

// The table's lengthOfBezier for every curve at once: each curve's length runs from its first
// entry (its start marker) to the next curve's, or to the total for the last. The starts are
// gathered in lengths_ first and turned into lengths in place.
void SmoothWalk::measureCurves() {
  lengths_.assign(static_cast<size_t>(n_), 0.0f);
  int32_t previous = kNone;
  for (int32_t k = 0; k < table_.entryCount(); ++k) {
    const KBezLengthInfo e = table_.entryAt(k);
    if (e.bezIndex != previous) lengths_[e.bezIndex] = e.length;
    previous = e.bezIndex;
  }
  for (int32_t i = 0; i < n_; ++i) lengths_[i] = (i == n_ - 1 ? total_ : lengths_[i + 1]) - lengths_[i];
  if (pathAllSelected_) return;
  startOf_.assign(static_cast<size_t>(n_) + 1, 0.0);
  for (int32_t i = 0; i < n_; ++i) startOf_[i + 1] = startOf_[i] + lengths_[i];
}

// A window walking back from curve i stops at the first unselected curve it meets: on an open
// path among curves i − 1 … 0, on a closed path among all other curves, round the end.
// Likewise forwards.
void SmoothWalk::findUnselectedNeighbours() {
  if (pathAllSelected_) return;
  unselectedBefore_.assign(static_cast<size_t>(n_), kNone);
  unselectedAfter_.assign(static_cast<size_t>(n_), kNone);
  int32_t last = kNone, first = kNone;
  if (pathClosed_) {
    for (int32_t k = 0; k < n_; ++k) {
      if (!selected_[k]) last = k;
    }
    for (int32_t k = n_ - 1; k >= 0; --k) {
      if (!selected_[k]) first = k;
    }
  }
  for (int32_t k = 0; k < n_; ++k) {
    unselectedBefore_[k] = last;
    if (!selected_[k]) last = k;
  }
  for (int32_t k = n_ - 1; k >= 0; --k) {
    unselectedAfter_[k] = first;
    if (!selected_[k]) first = k;
  }
}

double SmoothWalk::limited(int32_t i, float d, double r) const {
  const double total = startOf_[n_];
  const int32_t before = unselectedBefore_[i];
  if (before != kNone) {
    // From the sample back to the end of the unselected curve, round the end when it lies ahead.
    double gap = startOf_[i] - startOf_[before + 1];
    if (before > i) gap += total;
    r = std::min(r, d + gap);
  }
  const int32_t after = unselectedAfter_[i];
  if (after != kNone) {
    double gap = startOf_[after] - startOf_[i + 1];
    if (after < i) gap += total;
    r = std::min(r, double(lengths_[i]) - d + gap);
  }
  return r;
}

// The point at arc length q: wrapped round a closed path, held to the ends of an open one.
KPoint SmoothWalk::pathPoint(double q, int32_t& hint) const {
  const double total = total_;
  if (q < 0 || q > total) {
    if (!pathClosed_) {
      q = q < 0 ? 0 : total;
    } else if (!(total > 0)) {
      q = 0;
    } else {
      q = std::fmod(q, total);
      if (q < 0) q += total;
    }
  }
  return table_.pointAt(in_, static_cast<float>(q), hint);
}

KPoint SmoothWalk::smoothedPoint(double p, double r) {
  if (!pathClosed_) {
    if (p < kTolerance) return in_.beziers().at(0).p0;
    if (std::fabs(1 - total_ / p) < kTolerance) return pathPoint(total_, hints_[4]);
    // The window never runs past either end of an open path.
    if (r > p) r = p;
    if (total_ - r < p) r = total_ - p;
  }
  const KPoint q1 = pathPoint(p - r, hints_[0]), q2 = pathPoint(p - r / 2, hints_[1]), q3 = pathPoint(p, hints_[2]);
  const KPoint q4 = pathPoint(p + r / 2, hints_[3]), q5 = pathPoint(p + r, hints_[4]);
  // Binomial weights 1 4 6 4 1.
  return {static_cast<float>((double(q1.x) + 4.0 * q2.x + 6.0 * q3.x + 4.0 * q4.x + q5.x) / 16),
          static_cast<float>((double(q1.y) + 4.0 * q2.y + 6.0 * q3.y + 4.0 * q4.y + q5.y) / 16)};
}

void SmoothWalk::fitStretch(const Stretch& stretch, std::optional<KPoint> start, std::optional<KPoint> end,
                            KPathList& out) {
  const std::vector<KPoint>& samples = stretch.samples;
  size_t from = 0;
  std::optional<KPoint> leaving = start;
  for (size_t c = 0; c <= stretch.joins.size(); ++c) {
    // A join always has samples on both sides: it is made at a curve start, and the curve
    // adds a sample.
    const size_t to = c < stretch.joins.size() ? stretch.joins[c] : samples.size() - 1;
    const std::optional<KPoint> arriving =
        c < stretch.joins.size() ? joinTangent(samples[to - 1], samples[to], samples[to + 1]) : end;
    KCurveFitter fitter(static_cast<int32_t>(to - from + 1), samples.data() + from, VSmooth::kFitTolerance);
    fitter.setEndTangents(leaving.value_or(fitter.tHat1()), arriving ? -*arriving : fitter.tHat2());
    fitter.setSplitAtMiddle(true);
    fitter.fit();
    out.appendArray(fitter.beziers());
    from = to;
    leaving = arriving;
  }
}

KPathList SmoothWalk::run() {
  // A closed path whose first and last curves are selected: its last stretch runs on round
  // the closing point into its first one, and the two meet there without a corner. The first
  // stretch, when it ends before the last curve, is fitted once the walk has come round.
  const bool wraps = pathClosed_ && selected_[0] && selected_[n_ - 1];
  Stretch stretch, first;
  bool firstHeld = false;
  size_t chunkStart = 0;  // the first sample of the chunk being gathered
  float s = 0;            // arc length before the current curve
  for (int32_t i = 0; i < n_; ++i) {
    const float length = lengths_[i];
    const KBezier& curve = in_.beziers().at(i);
    // A chunk ends at the first curve start at which enough samples are waiting; its last
    // sample begins the next one.
    if (stretch.samples.size() - chunkStart >= static_cast<size_t>(VSmooth::kChunkSamples)) {
      chunkStart = stretch.samples.size() - 1;
      stretch.joins.push_back(chunkStart);
    }
    if (selected_[i]) {
      // One sample per 5 units, at least two.
      const float perFive = length / 5;
      const int32_t m = perFive > 2 ? static_cast<int32_t>(perFive) : 2;
      for (int32_t k = 0; k < m; ++k) {
        const float d = static_cast<float>(double(k) * length / m);
        double r = radius_;
        if (!pathAllSelected_) r = limited(i, d, r);
        stretch.samples.push_back(smoothedPoint(double(s) + d, r));
      }
    } else {
      if (!stretch.samples.empty()) {
        stretch.samples.push_back(curve.p0);
        if (wraps && !firstHeld) {
          first = std::move(stretch);
          firstHeld = true;
        } else {
          fitStretch(stretch, std::nullopt, std::nullopt, out_);
        }
        stretch = Stretch();
        chunkStart = 0;
      }
      out_.append(curve);
    }
    s += length;
  }
  if (!stretch.samples.empty()) {
    if (!pathClosed_) {
      stretch.samples.push_back(in_.beziers().at(n_ - 1).p3);
      fitStretch(stretch, std::nullopt, std::nullopt, out_);
    } else if (wraps) {
      // The fit closes the loop at the first stretch's first sample, where the path starts.
      const std::vector<KPoint>& ahead = firstHeld ? first.samples : stretch.samples;
      const KPoint start = ahead.front();
      const std::optional<KPoint> tangent = joinTangent(stretch.samples.back(), start, ahead[1]);
      stretch.samples.push_back(start);
      if (!firstHeld) {
        fitStretch(stretch, tangent, tangent, out_);
      } else {
        KPathList joined;
        fitStretch(first, tangent, std::nullopt, joined);
        joined.appendArray(out_.beziers());
        fitStretch(stretch, std::nullopt, tangent, joined);
        out_ = std::move(joined);
      }
    } else {
      fitStretch(stretch, std::nullopt, std::nullopt, out_);
    }
  }
  out_.setClosed(pathClosed_);
  return std::move(out_);
}
}  // namespace

VSmooth::VSmooth(const SmoothParams& params) : params_(params) {
  if (!(std::isfinite(params.radius) && params.radius >= 0)) throwCode(kBadParameterCode);
}

double VSmooth::sampleCount(const KPathList& in) const { return KBezLengthInfoList::expectedEntries(in) - 1; }

KPathList VSmooth::applyToList(const KPathList& in, const KPathSelectedList& sel) const {
  if (!(sampleCount(in) <= double(kMaxSamples))) throwCode(kTooMuchWorkCode);
  if (in.count() == 0) {
    KPathList empty;
    empty.setClosed(in.isClosed());
    return empty;
  }
  return SmoothWalk(in, sel, params_.radius).run();
}
