#include "plugin/filters/roulette/roulette_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "plugin/geometry/check.h"

namespace {

// Handles of 0.555 times the radius.
constexpr KBezier kCircle[] = {
    {{0.5f, 0}, {0.5f, 0.2775f}, {0.2775f, 0.5f}, {0, 0.5f}},
    {{0, 0.5f}, {-0.2775f, 0.5f}, {-0.5f, 0.2775f}, {-0.5f, 0}},
    {{-0.5f, 0}, {-0.5f, -0.2775f}, {-0.2775f, -0.5f}, {0, -0.5f}},
    {{0, -0.5f}, {0.2775f, -0.5f}, {0.5f, -0.2775f}, {0.5f, 0}},
};

// The outer half circle of radius 0.4 runs clockwise from the lower tip over the left to the
// upper tip, a quarter circle of radius 0.005 turns each tip, and the inner half circle of
// radius 0.39 runs back; all centred on x = 0.3, with handles of 0.552 times the radius.
constexpr KBezier kCrescent[] = {
    {{0.3f, -0.4f}, {0.0792f, -0.4f}, {-0.10000001f, -0.2208f}, {-0.10000001f, 0}},
    {{-0.10000001f, 0}, {-0.10000001f, 0.2208f}, {0.0792f, 0.4f}, {0.3f, 0.4f}},
    {{0.3f, 0.4f}, {0.30276f, 0.4f}, {0.305f, 0.39776f}, {0.305f, 0.39499998f}},
    {{0.305f, 0.39499998f}, {0.305f, 0.39224f}, {0.30276f, 0.39f}, {0.3f, 0.39f}},
    {{0.3f, 0.39f}, {0.08472001f, 0.39f}, {-0.08999999f, 0.21528f}, {-0.08999999f, 0}},
    {{-0.08999999f, 0}, {-0.08999999f, -0.21528f}, {0.08472001f, -0.39f}, {0.3f, -0.39f}},
    {{0.3f, -0.39f}, {0.30276f, -0.39f}, {0.305f, -0.39224f}, {0.305f, -0.39499998f}},
    {{0.305f, -0.39499998f}, {0.305f, -0.39776f}, {0.30276f, -0.4f}, {0.3f, -0.4f}},
};

bool isFinite(KPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void KRouletteDefs::addClosedChain(int32_t n, const KBezier* curves) {
  check(n > 0 && equals(curves[0].p0, curves[n - 1].p3));
  for (int32_t i = 0; i < n; ++i) curves_.append(curves[i]);
}

KRouletteCircle::KRouletteCircle() { addClosedChain(static_cast<int32_t>(std::size(kCircle)), kCircle); }

KRouletteCrescent::KRouletteCrescent() { addClosedChain(static_cast<int32_t>(std::size(kCrescent)), kCrescent); }

KRouletteSelectedItem::KRouletteSelectedItem(const KArray<HostPathSegment>& anchors, HostRect bounds) {
  const double extent = std::max(double(bounds.right) - bounds.left, double(bounds.top) - bounds.bottom);
  const float s = static_cast<float>(1 / extent);
  if (!(extent > 0) || !std::isfinite(s)) throwCode(kBadParameterCode);
  const float dx = static_cast<float>(-(double(bounds.left) + bounds.right) * 0.5);
  const float dy = static_cast<float>(-(double(bounds.top) + bounds.bottom) * 0.5);
  const auto place = [=](HostPoint p) {
    return KPoint{static_cast<float>((double(p.x) + dx) * s), static_cast<float>((double(p.y) + dy) * s)};
  };
  const int32_t n = anchors.count();
  for (int32_t i = 0; i < n; ++i) {
    const HostPathSegment& from = anchors.at(i);
    const HostPathSegment& to = anchors.at(i + 1 < n ? i + 1 : 0);
    const KBezier b{place(from.p), place(from.out), place(to.in), place(to.p)};
    if (!isFinite(b.p0) || !isFinite(b.p1) || !isFinite(b.p2) || !isFinite(b.p3)) throwCode(kBadParameterCode);
    if (!b.isPointSized()) curves_.append(b);
  }
  if (curves_.count() == 0) throwCode(kBadParameterCode);
  roundCorners(curves_);
}

void roundCorners(KArray<KBezier>& chain) {
  std::vector<KBezier> c(chain.begin(), chain.end());
  // The count grows as bridges are inserted.
  for (size_t i = 0; i < c.size(); ++i) {
    const size_t prev = i == 0 ? c.size() - 1 : i - 1;
    if (c[prev].isSmoothJoin(c[i])) continue;
    const auto [prevHead, prevTail] = c[prev].split(0.9f);
    const auto [head, tail] = c[i].split(0.1f);
    if (prev == i) {
      // A single curve closing on itself keeps its part from 0.1 to 0.9.
      c[i] = tail.split(0.8f / 0.9f).first;
    } else {
      c[prev] = prevHead;
      c[i] = tail;
    }
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), KBezier{prevTail.p0, prevTail.p1, head.p2, head.p3});
    ++i;  // the shortened curve now stands one place further on, and joins the bridge smoothly
  }
  for (size_t i = 0; i < c.size(); ++i) check(c[i == 0 ? c.size() - 1 : i - 1].isSmoothJoin(c[i]));
  chain.release();
  for (const KBezier& b : c) chain.append(b);
}

void makeRouletteShape(const RouletteParams& params, const KRouletteDefs* selectedItem, KPathListR& destination) {
  check(destination.count() == 0);
  destination.setClosed(true);
  switch (params.curveType) {
    case kRouletteCircle: destination.appendArray(KRouletteCircle().curves()); break;
    case kRouletteCrescent: destination.appendArray(KRouletteCrescent().curves()); break;
    case kRouletteSelectedItem:
      check(selectedItem != nullptr);
      destination.appendArray(selectedItem->curves());
      break;
    default: throwCode(kInternalCheckFailure);
  }
}
