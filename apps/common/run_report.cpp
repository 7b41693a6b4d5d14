/*
 * Finds which selected shapes a run left as they were, and words the result. SelectionBefore must
 * be built before the run: it keeps each selected path's segments, grouped by shape. After the
 * run, unchanged looks the same paths up in the document and judges a shape by all its paths
 * together.
 */
#include "apps/common/run_report.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "apps/common/drawing.h"

namespace tarquel::cli {

namespace {
constexpr const char* kFewAnchors = "no filter works on a path of fewer than two anchors";
constexpr const char* kPointOnly = "a path of no length (every anchor and handle on one point), which no filter works on";

// Whether every anchor and handle of the records lies within the geometry's tolerance
// (0.00001 per axis) of the first anchor: a path a reader drops as point-sized.
bool onePoint(const svg::SegmentArray& segments) {
  // Needs at least one segment; unchanged tests for an empty path before it calls this.
  const HostPoint at = segments[0].p;
  const auto near = [&](HostPoint q) { return std::fabs(q.x - at.x) < 1e-5f && std::fabs(q.y - at.y) < 1e-5f; };
  return std::all_of(segments.begin(), segments.end(),
                     [&](const HostPathSegment& s) { return near(s.p) && near(s.in) && near(s.out); });
}
constexpr const char* kNotWritten = "the filter wrote no result (as it does for a result that shrinks to a single point)";
constexpr const char* kSameResult = "the filter gave back the same anchors";
}  // namespace

SelectionBefore::SelectionBefore(const host::Document& document, const Drawing& drawing) {
  const std::vector<HostArt> paths = document.paths();
  paths_.reserve(static_cast<size_t>(
      std::count_if(paths.begin(), paths.end(), [&](HostArt path) { return document.art(path).selected; })));
  for (const HostArt path : paths) {
    const host::Art& art = document.art(path);
    if (!art.selected) continue;
    // A selected path that belongs to no shape of the drawing is left out, so the reserved count
    // may exceed what is stored.
    if (const std::optional<size_t> shape = drawing.shapeOf(path))
      paths_.push_back({art.segments, path, static_cast<uint32_t>(*shape), art.closed});
  }
  // The paths of a drawing as opened come in the file's order already.
  const auto byShape = [](const Path& a, const Path& b) { return a.shape < b.shape; };
  // Both the count below and the walk in unchanged need the paths of one shape side by side.
  if (!std::is_sorted(paths_.begin(), paths_.end(), byShape)) std::stable_sort(paths_.begin(), paths_.end(), byShape);
  // Counts the places where the shape differs from the one before: shapes 2, 2, 5 give 2.
  for (size_t i = 0; i < paths_.size(); ++i) shapeCount_ += i == 0 || paths_[i].shape != paths_[i - 1].shape;
}

std::vector<LeftShape> SelectionBefore::unchanged(const host::Document& document,
                                                  const std::vector<LeftShape>& left) const {
  std::set<size_t> failed;
  for (const LeftShape& l : left) failed.insert(l.shape);
  std::vector<LeftShape> unchanged;
  for (size_t i = 0; i < paths_.size();) {
    const size_t shape = paths_[i].shape;
    // Gathered over the shape's paths: same and point must hold for each, written and workable for
    // at least one.
    bool same = true, written = false, workable = false, point = true;
    for (; i < paths_.size() && paths_[i].shape == shape; ++i) {
      const Path& before = paths_[i];
      const host::Art* now = document.content().art.find(before.art);
      if (now == nullptr) {
        // A path gone from the document makes its whole shape count as changed; the loop still
        // goes on to the next shape.
        same = false;
        continue;
      }
      workable = workable || before.segments.size() >= 2;
      point = point && (before.segments.empty() || onePoint(before.segments));
      // Anchors set anew are records of their own, even when they read the same.
      const bool closed = before.closed != 0;
      // The kept segments share their storage with the document's, so another address means that
      // the path was set anew, even with equal values.
      written = written || now->segments.data() != before.segments.data() || now->closed != closed;
      same = same && now->closed == closed && now->segments == before.segments;
    }
    if (!same || failed.contains(shape)) continue;
    // The order matters: a lone anchor with its handles on it is also a point, but is reported as
    // too few anchors.
    const char* why = !workable ? kFewAnchors : point ? kPointOnly : written ? kSameResult : kNotWritten;
    unchanged.push_back({shape, why, written});
  }
  return unchanged;
}

// One selected shape has wording of its own: 1 of 1 gives "changed the selected shape".
std::string changedText(size_t selected, size_t changed) {
  const std::string shapes = selected == 1 ? " selected shape" : " selected shapes";
  if (changed == 0) return selected == 1 ? "changed nothing" : "changed nothing: none of the " + std::to_string(selected) + shapes;
  if (changed == selected) return "changed " + std::string(selected == 1 ? "the" : "all " + std::to_string(selected)) + shapes;
  return "changed " + std::to_string(changed) + " of the " + std::to_string(selected) + shapes;
}

}  // namespace tarquel::cli
