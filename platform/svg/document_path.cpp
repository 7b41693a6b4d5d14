#include "platform/svg/document_path.h"

#include <cmath>
#include <limits>
#include <numbers>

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
  const double cosine = (ux * wx + uy * wy) / (std::hypot(ux, uy) * std::hypot(wx, wy));
  return cosine > kCosOneDegree ? 0 : 1;
}

struct DocumentAnchor {
  Vec2 in, p, out;
};

Subpath toDocumentSubpath(const UserSubpath& user, const Affine& map) {
  std::vector<Vec2> pts;
  pts.reserve(user.points.size());
  for (const Vec2& q : user.points) pts.push_back(map.apply(q));
  const size_t m = user.cubicCount();

  // Anchor k (0..m) ends cubic k - 1 and starts cubic k.
  std::vector<DocumentAnchor> anchors(m + 1);
  for (size_t k = 0; k <= m; ++k) {
    const Vec2 p = pts[3 * k];
    anchors[k] = {k > 0 ? pts[3 * k - 1] : p, p, k < m ? pts[3 * k + 1] : p};
  }
  const bool merge = user.closed && m >= 2 && user.points.back() == user.points.front();
  if (merge) {
    anchors.front().in = anchors.back().in;
    anchors.pop_back();
  }

  Subpath out;
  out.closed = user.closed;
  out.segments.reserve(anchors.size());
  const size_t n = anchors.size();
  for (size_t k = 0; k < n; ++k) {
    const DocumentAnchor& a = anchors[k];
    const bool end = !out.closed && (k == 0 || k + 1 == n);
    out.segments.push_back({toHost(a.p), toHost(a.in), toHost(a.out),
                            end ? 0 : cornerFlag(a.in, a.p, a.out)});
  }
  return out;
}

bool isFinite(HostPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void appendPoint(std::string& d, const Affine& toUser, HostPoint p) {
  const Vec2 u = toUser.apply({p.x, p.y});
  d += formatNumber(toFloat(u.x));
  d += ',';
  d += formatNumber(toFloat(u.y));
}

void appendSegment(std::string& d, const Affine& toUser, const HostPathSegment& from,
                   const HostPathSegment& to) {
  const bool line = from.out.x == from.p.x && from.out.y == from.p.y && to.in.x == to.p.x &&
                    to.in.y == to.p.y;
  if (line) {
    d += " L ";
  } else {
    d += " C ";
    appendPoint(d, toUser, from.out);
    d += ' ';
    appendPoint(d, toUser, to.in);
    d += ' ';
  }
  appendPoint(d, toUser, to.p);
}

}  // namespace

std::vector<Subpath> toDocument(const UserPath& path, const Affine& toDocument) {
  std::vector<Subpath> result;
  result.reserve(path.size());
  for (const UserSubpath& s : path) result.push_back(toDocumentSubpath(s, toDocument));
  return result;
}

std::string formatPathData(const std::vector<Subpath>& subpaths, const Affine& toUser) {
  std::string d;
  for (const Subpath& s : subpaths) {
    for (const HostPathSegment& a : s.segments)
      if (!isFinite(a.p) || !isFinite(a.in) || !isFinite(a.out))
        throw SvgError("coordinate is not a finite number");
    if (s.segments.empty()) continue;
    if (!d.empty()) d += ' ';
    d += "M ";
    appendPoint(d, toUser, s.segments.front().p);
    for (size_t k = 1; k < s.segments.size(); ++k)
      appendSegment(d, toUser, s.segments[k - 1], s.segments[k]);
    if (s.closed) {
      const HostPathSegment& last = s.segments.back();
      const HostPathSegment& first = s.segments.front();
      const bool straight = last.out.x == last.p.x && last.out.y == last.p.y &&
                            first.in.x == first.p.x && first.in.y == first.p.y;
      if (!straight) appendSegment(d, toUser, last, first);
      d += " Z";
    }
  }
  return d;
}

}  // namespace tarquel::svg
