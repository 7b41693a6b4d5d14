// The filters' cores on random paths and random parameter records, run as each filter's
// apply runs them (every path within its own bounds, the run ending at the first path that
// fails, each result prepared for writing back). Input: one byte choosing the filter, the
// bytes of its parameter record (extreme and nonsensical values included; missing bytes keep
// the defaults), one byte choosing the paths' selection states (Reverse Path and Roulette take
// whole paths), then SVG path data whose subpaths are the paths. Shared by the fuzz target
// and the test of the inputs it once failed on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/svg/path_data.h"
#include "platform/svg/svg_error.h"
#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/filters/reverse_path/reverse_path.h"
#include "plugin/filters/roughen/roughen.h"
#include "plugin/filters/roulette/roulette.h"
#include "plugin/filters/simplify/simplify.h"
#include "plugin/filters/smooth/smooth.h"
#include "plugin/filters/straighten/straighten.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

namespace tarquel::fuzz {
namespace filter_input {

// A path as the host hands it to a filter: its Beziers (point-sized ones dropped, as reading
// does), its selection states, and its anchors.
struct Path {
  KPathList list;
  KPathSelectedList selection;
  KArray<HostPathSegment> anchors;
};

// The bytes of the input not yet taken.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return size_ > 0 ? (--size_, *data_++) : 0; }
  // The record T: the defaults, overwritten by as many bytes as are left.
  template <typename T>
  T record(const T& defaults) {
    T r = defaults;
    const size_t n = std::min(sizeof(T), size_);
    std::memcpy(&r, data_, n);
    data_ += n;
    size_ -= n;
    return r;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// The state of anchor i: two bits of the pattern byte per anchor, four anchors to a byte;
// pattern 0 selects every anchor, as a whole selected object.
inline int32_t stateOf(uint8_t pattern, int32_t i) {
  if (pattern == 0) return 1;
  constexpr int32_t kStates[] = {1, 0, 3, 2};
  return kStates[(pattern >> (2 * (i % 4))) & 3];
}

// The subpaths of the path data as the host would hold them and a filter read them: anchors
// (a closed subpath that returns to its start holds that point once), and from two anchors on
// the Beziers between them, point-sized ones dropped, with the selection judged by the anchors
// each joins. None when the data cannot be read or holds a coordinate that is not a finite
// float, or a path of more anchors than a path object counts (the host holds neither).
inline std::vector<Path> pathsOf(std::string_view data, uint8_t pattern) {
  tarquel::svg::UserPath subpaths;
  try {
    subpaths = tarquel::svg::parsePathData(data);
  } catch (const tarquel::svg::SvgError&) {
    return {};
  }
  std::vector<Path> paths;
  for (const tarquel::svg::UserSubpath& s : subpaths) {
    std::vector<HostPoint> p;
    for (const tarquel::svg::Vec2& v : s.points) {
      const HostPoint k{static_cast<float>(v.x), static_cast<float>(v.y)};
      if (!std::isfinite(k.x) || !std::isfinite(k.y)) return {};
      p.push_back(k);
    }
    const int32_t cubics = static_cast<int32_t>(s.cubicCount());
    const int32_t c = s.closed ? cubics : cubics + 1;
    if (c > 32767) return {};
    Path path;
    for (int32_t i = 0; i < c; ++i) {
      const size_t at = size_t(3 * i);
      const HostPoint in = i > 0 ? p[at - 1] : s.closed ? p[size_t(3 * cubics) - 1] : p[0];
      const HostPoint out = i < cubics ? p[at + 1] : p[at];
      path.anchors.append({p[at], in, out, 0});
    }
    if (c < 2) {
      paths.push_back(std::move(path));
      continue;
    }
    path.list.setClosed(s.closed);
    std::vector<int32_t> states;
    KArray<int32_t> starts;
    bool dropped = false;
    for (int32_t i = 0; i < c; ++i) states.push_back(stateOf(pattern, i));
    for (int32_t i = 0; i < (s.closed ? c : c - 1); ++i) {
      const HostPathSegment& a = path.anchors.at(i);
      const HostPathSegment& b = path.anchors.at(i + 1 < c ? i + 1 : 0);
      const KBezier bezier{{a.p.x, a.p.y}, {a.out.x, a.out.y}, {b.in.x, b.in.y}, {b.p.x, b.p.y}};
      if (bezier.isPointSized()) {
        dropped = true;
      } else {
        starts.append(i);
      }
      path.list.append(bezier);
    }
    if (!dropped) starts.release();
    path.selection = KPathSelectedList(states.data(), c, s.closed, std::move(starts));
    paths.push_back(std::move(path));
  }
  return paths;
}

// The shape of Roulette's curveType 3 from a path of the drawing, as the selected item.
class FuzzItem : public KRouletteDefs {
 public:
  explicit FuzzItem(const KPathList& path) { addClosedChain(path.count(), path.beziers().begin()); }
};

inline bool within(float v, float low, float high) { return v >= low && v <= high; }

// Values Crenellate's dialog gives: every shape kind but the user's path, every slider in
// its range.
inline bool fromDialog(const CrenellateParams& p) {
  return p.crenellateType >= 1 && p.crenellateType <= 7 && within(p.distance, 5, 500) && within(p.scaleX, 0, 2) &&
         within(p.scaleXEnd, 0, 2) && within(p.scaleY, -250, 250) && within(p.scaleYEnd, -250, 250) &&
         within(p.skewX, -2, 2) && within(p.skewXEnd, -2, 2) && within(p.offsetX, -0.5f, 0.5f) &&
         (p.lineMode == 1 || p.lineMode == 2) && within(p.dontDoUnder, 0, 500);
}

// Values Roulette's dialog gives, on paths it can roll on: a closed path (or one closed by an
// even repetition) shorter than 5 fails its check by design.
inline bool fromDialog(const RouletteParams& p, const std::vector<Path>& paths) {
  const bool record = (p.curveType == 1 || p.curveType == 2) && within(p.size, 10, 500) &&
                      p.startPtOnCurve >= 0 && p.startPtOnCurve < 1 && p.repetitions >= 1 && p.repetitions <= 10 &&
                      (p.ptOnRoulette ? p.offset >= 0 && p.offset < 1 : within(p.x, -1, 1) && within(p.y, -1, 1));
  if (!record) return false;
  for (const Path& path : paths) {
    if (path.list.count() == 0 || !(path.list.isClosed() || p.repetitions % 2 == 0)) continue;
    if (!(KBezLengthInfoList::expectedEntries(path.list) < double(VRoulette::kMaxPlacements))) continue;
    if (KBezLengthInfoList(path.list).totalLength() * float(p.repetitions) < 6) return false;
  }
  return true;
}

// Each path from `from` on computed and prepared for writing back in turn, as a filter's apply
// does: each within its own bounds, the run ending at the first that fails. skip(i) leaves
// path i out.
template <typename Compute, typename Skip>
void inTurn(const std::vector<Path>& paths, size_t from, Compute compute, Skip skip) {
  for (size_t i = from; i < paths.size(); ++i) {
    if (skip(i)) continue;
    KPathList result = compute(paths[i]);
    mergeForWriting(result);
  }
}
template <typename Compute>
void inTurn(const std::vector<Path>& paths, size_t from, Compute compute) {
  inTurn(paths, from, compute, [](size_t) { return false; });
}

}  // namespace filter_input

// Runs the input's filter on its paths and records, as the filter's apply runs them, each
// result prepared for writing back; a refusal is thrown as the filter's KError. checksMustHold
// tells whether an internal-check failure is a fault: the record and the paths are ones a user
// can give through the dialog.
inline void runFilterInput(const uint8_t* data, size_t size, bool& checksMustHold) {
  using namespace filter_input;
  Input in(data, size);
  const uint8_t filter = in.byte();
  checksMustHold = false;
  switch (filter % 7) {
    case 0: {
      checksMustHold = true;
      const VReversePath f;
      in.byte();  // the whole path is reversed, whatever its selection
      const std::vector<Path> paths = pathsOf(in.rest(), 0);
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list); });
      return;
    }
    case 1: {
      checksMustHold = true;  // its record is checked by the constructor
      const VStraighten f(in.record(kDefaultStraightenParams));
      const uint8_t pattern = in.byte();
      const std::vector<Path> paths = pathsOf(in.rest(), pattern);
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list, p.selection); });
      return;
    }
    case 2: {
      checksMustHold = true;  // its record is checked by the constructor
      const VSimplify f(in.record(kDefaultSimplifyParams));
      const uint8_t pattern = in.byte();
      const std::vector<Path> paths = pathsOf(in.rest(), pattern);
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list, p.selection); });
      return;
    }
    case 3: {
      checksMustHold = true;  // its record is checked by the constructor
      const VSmooth f(in.record(kDefaultSmoothParams));
      const uint8_t pattern = in.byte();
      const std::vector<Path> paths = pathsOf(in.rest(), pattern);
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list, p.selection); });
      return;
    }
    case 4: {
      CrenellateParams params = in.record(kDefaultCrenellateParams);
      params.userPath = 0;
      VCrenellate f(params);
      const uint8_t pattern = in.byte();
      const std::vector<Path> paths = pathsOf(in.rest(), pattern);
      checksMustHold = fromDialog(params);
      // Kind 8 takes the first path as its shape, and leaves it as it is.
      const bool userShape = params.crenellateType == kCrenellateSelectedPath && !paths.empty();
      if (userShape) {
        KArray<HostPathSegment> anchors;
        for (const HostPathSegment& a : paths[0].anchors) anchors.append(a);
        f.setUserPath(std::move(anchors));
      }
      inTurn(paths, userShape ? 1 : 0, [&](const Path& p) { return f.applyToList(p.list, p.selection); });
      return;
    }
    case 5: {
      RouletteParams params = in.record(kDefaultRouletteParams);
      params.itemArt = 0;
      in.byte();  // every path is replaced, whatever its selection
      const std::vector<Path> paths = pathsOf(in.rest(), 0);
      checksMustHold = fromDialog(params, paths);
      VRoulette f(params);
      // The selected item is the path at itemIndex, which is not rolled on.
      const bool itemShape = params.curveType == kRouletteSelectedItem;
      if (itemShape && params.itemIndex >= 0 && size_t(params.itemIndex) < paths.size())
        f.setSelectedItem(std::make_unique<FuzzItem>(paths[size_t(params.itemIndex)].list));
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list); },
             [&](size_t i) { return itemShape && i == size_t(params.itemIndex); });
      return;
    }
    default: {
      checksMustHold = true;  // its record is checked by the constructor
      const VPolarNoise f(in.record(kDefaultRoughenParams));
      const uint8_t pattern = in.byte();
      const std::vector<Path> paths = pathsOf(in.rest(), pattern);
      // Centre mode moves away from the middle of everything selected.
      float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
      for (const Path& p : paths) {
        for (const KBezier& b : p.list.beziers()) {
          for (KPoint q : {b.p0, b.p1, b.p2, b.p3}) {
            left = std::min(left, q.x), right = std::max(right, q.x);
            bottom = std::min(bottom, q.y), top = std::max(top, q.y);
          }
        }
      }
      const KPoint centre{(left + right) / 2, (bottom + top) / 2};
      const float radius = paths.empty() ? 0 : distance({left, bottom}, centre);
      inTurn(paths, 0, [&](const Path& p) { return f.applyToList(p.list, p.selection, centre, radius); });
      return;
    }
  }
}

}  // namespace tarquel::fuzz
