#include "platform/svg/document_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "platform/svg/numbers.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

// A handle within this distance of its anchor, per axis, is retracted: the tolerance of
// point equality in document coordinates.
constexpr double kRetracted = 0.00001;
// Handles on either side of an anchor are collinear when their directions meet within one
// degree, as the plug-in judges smooth joins.
const double kCosOneDegree = std::cos(std::numbers::pi / 180.0);

float toFloat(double v) {
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
    throw SvgError("coordinate out of range");
  return static_cast<float>(v);
}

HostPoint toHost(Vec2 p) { return {toFloat(p.x), toFloat(p.y)}; }

bool isRetracted(Vec2 handle, Vec2 anchor) {
  return std::abs(handle.x - anchor.x) <= kRetracted && std::abs(handle.y - anchor.y) <= kRetracted;
}

// 1 unless both handles stand out of the anchor and point the same way within one degree.
int32_t cornerFlag(Vec2 in, Vec2 p, Vec2 out) {
  if (isRetracted(in, p) || isRetracted(out, p)) return 1;
  const double ux = p.x - in.x, uy = p.y - in.y;
  const double wx = out.x - p.x, wy = out.y - p.y;
  const double cosine = (ux * wx + uy * wy) / std::sqrt((ux * ux + uy * uy) * (wx * wx + wy * wy));
  return cosine > kCosOneDegree ? 0 : 1;
}

Subpath toDocumentSubpath(const UserSubpath& user, const Affine& map, SegmentPool& pool) {
  const std::vector<Vec2>& q = user.points;
  const size_t m = user.cubicCount();
  // Anchor k ends cubic k - 1 and starts cubic k. A closed subpath that ends on its start
  // holds that anchor once, with the arriving handle as its incoming one.
  const bool merge = user.closed && m >= 2 && q.back() == q.front();
  const size_t n = merge ? m : m + 1;
  HostPathSegment* out = pool.room(n);
  for (size_t k = 0; k < n; ++k) {
    const Vec2 p = map.apply(q[3 * k]);
    const Vec2 in = k > 0 ? map.apply(q[3 * k - 1]) : merge ? map.apply(q[3 * m - 1]) : p;
    const Vec2 next = k < m ? map.apply(q[3 * k + 1]) : p;
    const bool end = !user.closed && (k == 0 || k + 1 == n);
    out[k] = {toHost(p), toHost(in), toHost(next), end ? 0 : cornerFlag(in, p, next)};
  }
  Subpath made{pool.take(n), user.closed};
  if (user.arcInPieces) {
    made.nodes = DataNodes::arcPieces;
  } else if (merge && user.closedNearStart) {
    made.nodes = DataNodes::closingNode;
  } else if (user.closed && m == 1 && !user.closedNearStart) {
    made.nodes = DataNodes::loop;
  }
  return made;
}

bool isFinite(HostPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Path data text gathered in a small buffer and passed to the string a block at a time:
// millions of short appends cost more than the number formatting itself.
class PathWriter {
public:
  PathWriter(std::string& out, const Affine& toUser) : out_(out), toUser_(toUser) {}
  PathWriter(const PathWriter&) = delete;
  PathWriter& operator=(const PathWriter&) = delete;
  ~PathWriter() { flush(); }

  void text(std::string_view s) {
    reserve(s.size());
    at_ = std::copy(s.begin(), s.end(), at_);
  }

  void point(HostPoint p) {
    reserve(2 * kMaxNumberLength + 1);
    const Vec2 u = toUser_.apply({p.x, p.y});
    at_ = formatNumber(at_, toFloat(u.x));
    *at_++ = ',';
    at_ = formatNumber(at_, toFloat(u.y));
  }

  // The segment from one anchor to the next: a line when both handles are retracted.
  void segment(const HostPathSegment& from, const HostPathSegment& to) {
    const bool line = from.out.x == from.p.x && from.out.y == from.p.y && to.in.x == to.p.x &&
                      to.in.y == to.p.y;
    if (line) {
      text(" L ");
    } else {
      text(" C ");
      point(from.out);
      text(" ");
      point(to.in);
      text(" ");
    }
    point(to.p);
  }

private:
  void reserve(size_t n) {
    if (static_cast<size_t>(buffer_ + sizeof buffer_ - at_) < n) flush();
  }
  void flush() {
    out_.append(buffer_, at_);
    at_ = buffer_;
  }

  std::string& out_;
  const Affine& toUser_;
  char buffer_[4096];
  char* at_ = buffer_;
};

}  // namespace

std::vector<Subpath> toDocument(const UserPath& path, const Affine& toDocument, SegmentPool& pool) {
  std::vector<Subpath> result;
  result.reserve(path.size());
  for (const UserSubpath& s : path) result.push_back(toDocumentSubpath(s, toDocument, pool));
  return result;
}

std::string formatPathData(const std::vector<Subpath>& subpaths, const Affine& toUser) {
  for (const Subpath& s : subpaths)
    for (const HostPathSegment& a : s.segments)
      if (!isFinite(a.p) || !isFinite(a.in) || !isFinite(a.out))
        throw SvgError("coordinate is not a finite number");
  std::string d;
  {
    PathWriter out(d, toUser);
    bool first = true;
    for (const Subpath& s : subpaths) {
      if (s.segments.empty()) continue;
      out.text(first ? "M " : " M ");
      first = false;
      out.point(s.segments.front().p);
      for (size_t k = 1; k < s.segments.size(); ++k) out.segment(s.segments[k - 1], s.segments[k]);
      if (s.closed) {
        const HostPathSegment& last = s.segments.back();
        const HostPathSegment& start = s.segments.front();
        const bool straight = last.out.x == last.p.x && last.out.y == last.p.y &&
                              start.in.x == start.p.x && start.in.y == start.p.y;
        if (!straight) out.segment(last, start);
        out.text(" Z");
      }
    }
  }
  return d;
}

}  // namespace tarquel::svg
