#include "plugin/paths/path_art.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plugin/failure/failure.h"
#include "plugin/geometry/point.h"
#include "plugin/geometry/tolerance.h"
#include "plugin/host/suites.h"

namespace {
// Anchors a path object may hold.
constexpr int32_t kMaxAnchors = 8191;

// Disposes of a host memory handle on every path out of its scope.
class HandleGuard {
 public:
  explicit HandleGuard(HostMemory handle) : handle_(handle) {}
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  ~HandleGuard() { sMdMemory()->disposeHandle(handle_); }

 private:
  HostMemory handle_;
};

KBezier bezierBetween(const HostPathSegment& from, const HostPathSegment& to) {
  return {{from.p.x, from.p.y}, {from.out.x, from.out.y}, {to.in.x, to.in.y}, {to.p.x, to.p.y}};
}

// The anchors of a path object, in order, and its closed flag; none (and open) for fewer
// than two anchors. One buffer, filled by the host in one call.
std::vector<HostPathSegment> readAnchors(HostArt art, bool& closed) {
  int16_t count = 0;
  checkHost(sPath()->getPathSegmentCount(art, &count));
  closed = false;
  if (count < 2) return {};
  std::vector<HostPathSegment> anchors(static_cast<size_t>(count));
  checkHost(sPath()->getPathSegments(art, 0, count, anchors.data()));
  HostBool32 isClosed = 0;
  checkHost(sPath()->getPathClosed(art, &isClosed));
  closed = isClosed != 0;
  return anchors;
}

// The Bezier from anchor i to the next, for each i that starts one: c − 1 of them for an
// open path, c for a closed one, whose last ends at anchor 0.
template <typename Visit>
void forEachBezier(const std::vector<HostPathSegment>& segments, bool closed, Visit visit) {
  const int32_t c = static_cast<int32_t>(segments.size());
  const int32_t m = closed ? c : c - 1;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t j = (closed && i == m - 1) ? 0 : i + 1;
    visit(i, bezierBetween(segments[i], segments[j]));
  }
}

// Calls visit(art) for every selected path object of the document, in the host's order.
template <typename Visit>
void forEachSelectedPath(Visit visit) {
  const HostMatchingArtSpec spec = {kArtPath, kArtSelected, kArtSelected};
  HostMemory matches = 0;
  int32_t count = 0;
  checkHost(sMatchingArt()->getMatchingArt(&spec, 1, &matches, &count));
  const HandleGuard guard(matches);
  if (count == 0) return;
  void* data = nullptr;
  checkHost(sMdMemory()->getHandlePointer(matches, &data));
  const HostArt* arts = static_cast<const HostArt*>(data);
  for (int32_t i = 0; i < count; ++i) visit(arts[i]);
}

HostPoint hostPoint(KPoint p) { return {p.x, p.y}; }
}  // namespace

KArray<HostPathSegment> readSegments(HostArt art, bool& closed) {
  const std::vector<HostPathSegment> anchors = readAnchors(art, closed);
  KArray<HostPathSegment> segments;
  segments.reserve(static_cast<int32_t>(anchors.size()));
  for (const HostPathSegment& s : anchors) segments.append(s);
  return segments;
}

KPathList readPathList(HostArt art) {
  KPathList list;
  bool closed = false;
  const std::vector<HostPathSegment> segments = readAnchors(art, closed);
  if (segments.size() < 2) return list;
  list.setClosed(closed);
  list.reserve(static_cast<int32_t>(closed ? segments.size() : segments.size() - 1));
  forEachBezier(segments, closed, [&](int32_t, const KBezier& b) { list.append(b); });
  return list;
}

KPathSelectedList readPathSelection(HostArt art) {
  bool closed = false;
  const std::vector<HostPathSegment> segments = readAnchors(art, closed);
  const int32_t count = static_cast<int32_t>(segments.size());
  if (count < 2) return {};
  KArray<int32_t> states;
  states.reserve(count);
  for (int16_t i = 0; i < count; ++i) {
    int16_t state = 0;
    checkHost(sPath()->getPathSegmentSelected(art, i, &state));
    states.append(state);
  }
  // A point-sized Bezier dropped on reading shifts the list's indices against the anchors';
  // the map keeps every Bezier judged by the anchors it joins.
  KArray<int32_t> starts;
  bool dropped = false;
  forEachBezier(segments, closed, [&](int32_t i, const KBezier& b) {
    if (b.isPointSized()) {
      dropped = true;
    } else {
      starts.append(i);
    }
  });
  if (!dropped) starts.release();
  return KPathSelectedList(states.begin(), states.count(), closed, std::move(starts));
}

namespace {
// Straight neighbours that continue in the same direction become one Bezier. Pairwise: of
// three in a row the first two merge and the third stays. For a closed list the pair
// (last, first) merges into the last, and the path then starts at the former second anchor.
// One pass: the Beziers kept are moved down over those merged away.
void mergeStraightRuns(KPathList& list) {
  const int32_t count = list.count();
  if (count < 2) return;  // a lone closed Bezier ends where it starts: no straight angle
  const auto merges = [](const KBezier& into, const KBezier& next) {
    return into.isStraight() && next.isStraight() && isStraightAngle(into.p0, into.p3, next.p3);
  };
  KBezier last = list.getBezier(count - 1);
  int32_t from = 0;
  if (list.isClosed() && merges(last, list.getBezier(0))) {
    last.p2 = list.getBezier(0).p2;
    last.p3 = list.getBezier(0).p3;
    from = 1;
  }
  // Beziers 0 … kept − 1 are written; the last of them may take the next one's end unless it
  // has just taken one (the next pair then starts with the following Bezier).
  int32_t kept = 0;
  bool merged = false;
  for (int32_t r = from; r < count; ++r) {
    const KBezier b = r == count - 1 ? last : list.getBezier(r);
    if (kept > 0 && !merged && merges(list.getBezier(kept - 1), b)) {
      KBezier& into = list.bezierAt(kept - 1);
      into.p2 = b.p2;
      into.p3 = b.p3;
      merged = true;
    } else {
      list.bezierAt(kept++) = b;
      merged = false;
    }
  }
  for (int32_t i = count - 1; i >= kept; --i) list.removeAt(i);
}

}  // namespace

int32_t mergeForWriting(KPathList& list) {
  // Merging keeps at least half of the Beziers: a longer list can never be written.
  if (list.count() > 2 * kMaxAnchors) throwCode(kPathTooLongCode);
  mergeStraightRuns(list);
  const int32_t n = list.isClosed() ? list.count() : list.count() + 1;
  if (n > kMaxAnchors) throwCode(kPathTooLongCode);
  return list.count() == 0 ? 0 : n;
}

KPathToWrite prepareForWriting(KPathList& list) {
  const int32_t n = mergeForWriting(list);
  KPathToWrite path;
  if (n < 2) return path;
  const bool closed = list.isClosed();
  path.closed = closed;
  path.anchors.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    HostPathSegment s{};
    if (!closed && i == n - 1) {
      const KBezier& before = list.beziers().at(n - 2);
      s.p = hostPoint(before.p3);
      s.in = hostPoint(before.p2);
      s.out = s.p;
      s.corner = 0;
    } else {
      const KBezier& leaving = list.beziers().at(i);
      s.p = hostPoint(leaving.p0);
      s.out = hostPoint(leaving.p1);
      if (i == 0 && !closed) {
        s.in = s.p;
        s.corner = 0;
      } else {
        const KBezier& arriving = list.beziers().at(i == 0 ? n - 1 : i - 1);
        s.in = hostPoint(arriving.p2);
        s.corner = arriving.isSmoothJoin(leaving) ? 0 : 1;
      }
    }
    path.anchors.append(s);
  }
  return path;
}

bool writePrepared(const KPathToWrite& path, HostArt art) {
  const int32_t n = path.anchors.count();
  if (n < 2) return false;
  checkHost(sPath()->setPathSegmentCount(art, static_cast<int16_t>(n)));
  checkHost(sPath()->setPathSegments(art, 0, static_cast<int16_t>(n), path.anchors.begin()));
  checkHost(sPath()->setPathClosed(art, path.closed ? 1 : 0));
  return true;
}

bool writeToArt(KPathList& list, HostArt art) { return writePrepared(prepareForWriting(list), art); }

bool selectionBounds(KSelectionBounds& bounds) {
  bool found = false;
  forEachSelectedPath([&](HostArt art) {
    const HostRect r = artBounds(art);
    if (!found) {
      bounds = {r.left, r.right, r.bottom, r.top};
      found = true;
      return;
    }
    bounds.left = std::min(bounds.left, r.left);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::min(bounds.bottom, r.bottom);
    bounds.top = std::max(bounds.top, r.top);
  });
  if (!found) return false;
  return !(std::fabs(double(bounds.right) - bounds.left) < kTolerance &&
           std::fabs(double(bounds.bottom) - bounds.top) < kTolerance);
}

HostArt newPathArt() {
  HostArt group = 0;
  checkHost(sArt()->getFirstArtOfLayer(0, &group));
  int16_t type = kArtUnknown;
  checkHost(sArt()->getArtType(group, &type));
  check(type == kArtGroup);
  HostArt art = 0;
  checkHost(sArt()->newArt(kArtPath, kPlaceInsideOnTop, group, &art));
  return art;
}

void deselectArt(HostArt art) { checkHost(sArt()->setArtUserAttr(art, kArtSelected, 0)); }

HostRect artBounds(HostArt art) {
  HostRect r{};
  checkHost(sArt()->getArtBounds(art, &r));
  return r;
}

void checkDocumentPath(HostArt art) {
  int16_t type = kArtUnknown;
  const HostErr error = sArt()->getArtType(art, &type);
  if (error == kNotFoundErr || (error == kNoErr && type != kArtPath)) throwCode(kBadParameterCode);
  checkHost(error);
}

void collectSelectedPaths(KArray<HostArt>& selection) {
  forEachSelectedPath([&](HostArt art) { selection.append(art); });
}
