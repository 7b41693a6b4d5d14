/*
 * Compares two lists of subpaths exactly, stopping at the first difference in count, closedness,
 * anchor or handle.
 */
#include "platform/svg/shape.h"

namespace tarquel::svg {

namespace {
bool samePoint(const HostPoint& a, const HostPoint& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

bool sameGeometry(const std::vector<Subpath>& a, const std::vector<Subpath>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The segment counts must match before the inner loop, which indexes b by a's count.
    if (a[i].closed != b[i].closed || a[i].segments.size() != b[i].segments.size()) return false;
    for (size_t j = 0; j < a[i].segments.size(); ++j) {
      const HostPathSegment& s = a[i].segments[j];
      const HostPathSegment& t = b[i].segments[j];
      if (!samePoint(s.p, t.p) || !samePoint(s.in, t.in) || !samePoint(s.out, t.out)) return false;
    }
  }
  return true;
}

}  // namespace tarquel::svg
