/*
 * Checks the outlines that a roulette rolls: the built-in circle and crescent, and shapes made
 * from the anchors of a selected item. Host anchors go into KRouletteSelectedItem together with
 * their bounds, and the curves that come out are centred on the origin, with the longer side of
 * the bounds scaled to one. Most geometric tests copy these curves with chainOf and hand them to
 * expectSmoothClosedChain or compare control points. The last tests separate two kinds of refusal:
 * unusable items raise a KError with kBadParameterCode, while wrong calls of makeRouletteShape
 * fail an internal check.
 */
#include "plugin/filters/roulette/roulette_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/geometry/check.h"
#include "tests/geometry/expect_failure.h"

namespace {

// Returns copies of the curves, so a test may pass a temporary shape and go on using the chain
// after the shape is gone.
std::vector<KBezier> chainOf(const KRouletteDefs& shape) { return {shape.curves().begin(), shape.curves().end()}; }

// Every curve starts where the previous one ends, the first where the last ends, and every
// joint is smooth.
void expectSmoothClosedChain(const std::vector<KBezier>& chain) {
  // Without this an empty chain would pass, as the loop would have no joint to look at.
  ASSERT_FALSE(chain.empty());
  for (size_t i = 0; i < chain.size(); ++i) {
    // The first curve is paired with the last one. A chain of a single curve is therefore compared
    // with itself, its end against its own start.
    const KBezier& prev = chain[i == 0 ? chain.size() - 1 : i - 1];
    EXPECT_TRUE(equals(prev.p3, chain[i].p0)) << "joint " << i;
    EXPECT_TRUE(prev.isSmoothJoin(chain[i])) << "joint " << i;
  }
}

// Both handles lie on the anchor itself, so two such neighbours are joined by a straight side.
HostPathSegment anchor(float x, float y) { return {{x, y}, {x, y}, {x, y}, 1}; }

HostPathSegment smoothAnchor(KPoint p, KPoint in, KPoint out) { return {{p.x, p.y}, {in.x, in.y}, {out.x, out.y}, 0}; }

KArray<HostPathSegment> anchors(const std::vector<HostPathSegment>& list) {
  KArray<HostPathSegment> a;
  for (const HostPathSegment& s : list) a.append(s);
  return a;
}

TEST(RouletteShapes, BuiltInChainsAreClosedAndSmooth) {
  const std::vector<KBezier> circle = chainOf(KRouletteCircle());
  ASSERT_EQ(circle.size(), 4u);
  EXPECT_EQ(circle[0].p0, (KPoint{0.5f, 0}));
  EXPECT_EQ(circle[0].p3, (KPoint{0, 0.5f}));  // counter-clockwise
  expectSmoothClosedChain(circle);
  const std::vector<KBezier> crescent = chainOf(KRouletteCrescent());
  ASSERT_EQ(crescent.size(), 8u);
  expectSmoothClosedChain(crescent);
}

TEST(RouletteShapes, SquareItemGetsItsFourCornersRounded) {
  // The bounds are given as left, top, right, bottom with y pointing up. The square is 20 wide
  // about (20, 20), so its corner (10, 10) would land on (-0.5, -0.5) before rounding.
  const KArray<HostPathSegment> square = anchors({anchor(10, 10), anchor(30, 10), anchor(30, 30), anchor(10, 30)});
  const std::vector<KBezier> chain = chainOf(KRouletteSelectedItem(square, HostRect{10, 30, 30, 10}));
  ASSERT_EQ(chain.size(), 8u);
  expectSmoothClosedChain(chain);
  // Four shortened sides of the unit square about the origin, still through their middles.
  for (KPoint middle : {KPoint{0, -0.5f}, KPoint{0.5f, 0}, KPoint{0, 0.5f}, KPoint{-0.5f, 0}}) {
    float nearest = 1;
    for (const KBezier& b : chain) {
      // The step of 1/1024 is exact in float, and i = 512 gives t = 0.5 exactly, the middle of a
      // side shortened equally at both ends.
      for (int i = 0; i <= 1024; ++i) nearest = std::min(nearest, distance(b.evaluate(i / 1024.0f), middle));
    }
    EXPECT_LT(nearest, 1e-3f) << middle.x << "," << middle.y;
  }
  // A Bezier curve stays within the hull of its four control points, so checking those shows that
  // no rounded corner bulges out of the unit square.
  for (const KBezier& b : chain) {
    for (KPoint p : {b.p0, b.p1, b.p2, b.p3}) EXPECT_TRUE(std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f);
  }
}

TEST(RouletteShapes, OpenItemIsClosedByItsLastOutAndFirstInHandles) {
  // Two anchors whose handles make a smooth oval: nothing to round.
  const KArray<HostPathSegment> oval =
      anchors({smoothAnchor({-1, 0}, {-1, -0.55f}, {-1, 0.55f}), smoothAnchor({1, 0}, {1, 0.55f}, {1, -0.55f})});
  // With end heights 0 and both handles at 0.55, a curve rises to 3/4 of 0.55 = 0.4125, which is
  // where the bounds' top and bottom come from.
  const std::vector<KBezier> chain = chainOf(KRouletteSelectedItem(oval, HostRect{-1, 0.4125f, 1, -0.4125f}));
  ASSERT_EQ(chain.size(), 2u);
  // Wider than tall: scaled by 1 / width.
  EXPECT_EQ(chain[0], (KBezier{{-0.5f, 0}, {-0.5f, 0.275f}, {0.5f, 0.275f}, {0.5f, 0}}));
  EXPECT_EQ(chain[1], (KBezier{{0.5f, 0}, {0.5f, -0.275f}, {-0.5f, -0.275f}, {-0.5f, 0}}));
}

TEST(RouletteShapes, TallItemIsScaledToHeightOne) {
  const KArray<HostPathSegment> oval =
      anchors({smoothAnchor({0, -2}, {0.55f, -2}, {-0.55f, -2}), smoothAnchor({0, 2}, {-0.55f, 2}, {0.55f, 2})});
  const std::vector<KBezier> chain = chainOf(KRouletteSelectedItem(oval, HostRect{-0.4125f, 2, 0.4125f, -2}));
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].p0, (KPoint{0, -0.5f}));
  EXPECT_EQ(chain[0].p3, (KPoint{0, 0.5f}));
  // The height is 4, so everything is divided by 4: the handle (-0.55, -2) becomes (-0.1375,
  // -0.5).
  EXPECT_EQ(chain[0].p1, (KPoint{-0.1375f, -0.5f}));
}

TEST(RouletteShapes, RoundCornersKeepsASingleLoopClosed) {
  KArray<KBezier> drop;
  // One curve that leaves the origin towards (2, 1) and returns to it from (2, -1): its only
  // corner is the joint with itself. Rounding leaves the shortened curve and one new curve across
  // the gap.
  drop.append({{0, 0}, {2, 1}, {2, -1}, {0, 0}});
  roundCorners(drop);
  ASSERT_EQ(drop.count(), 2);
  expectSmoothClosedChain({drop.begin(), drop.end()});
}

TEST(RouletteShapes, ItemsWithNothingToRollAreRefused) {
  const struct {
    std::string name;
    KArray<HostPathSegment> anchors;
    HostRect bounds;
  } cases[] = {
      {"NoExtent", anchors({anchor(3, 3), anchor(3, 3)}), HostRect{3, 3, 3, 3}},
      {"BoundsNotANumber", anchors({anchor(0, 0), anchor(1, 1)}), HostRect{0, NAN, 1, 0}},
      {"EveryCurveAPoint", anchors({anchor(3, 3), anchor(3, 3), anchor(3, 3)}), HostRect{0, 1, 1, 0}},
      {"NoAnchors", anchors({}), HostRect{0, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    try {
      // The constructor has to throw here; reaching the next statement is the failure. The third
      // case has usable bounds, so its refusal must come from the anchors and not from the extent.
      KRouletteSelectedItem item(c.anchors, c.bounds);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const KError& e) {
      EXPECT_EQ(e.code(), kBadParameterCode) << c.name;
    }
  }
}

TEST(RouletteShapes, MakeRouletteShapeInternalChecks) {
  const std::vector<FailureCase> cases = {
      {"CurveTypeZero",
       [] {
         RouletteParams p = kDefaultRouletteParams;
         p.curveType = 0;
         KPathListR shape;
         makeRouletteShape(p, nullptr, shape);
       }},
      {"CurveTypeFour",
       [] {
         RouletteParams p = kDefaultRouletteParams;
         p.curveType = 4;
         KPathListR shape;
         makeRouletteShape(p, nullptr, shape);
       }},
      {"SelectedItemMissing",
       [] {
         RouletteParams p = kDefaultRouletteParams;
         p.curveType = kRouletteSelectedItem;
         KPathListR shape;
         makeRouletteShape(p, nullptr, shape);
       }},
      {"DestinationNotEmpty",
       [] {
         KPathListR shape;
         makeRouletteShape(kDefaultRouletteParams, nullptr, shape);
         // The second call receives the list that the first has filled, and must refuse it instead
         // of adding to it.
         makeRouletteShape(kDefaultRouletteParams, nullptr, shape);
       }},
  };
  for (const FailureCase& c : cases) EXPECT_TRUE(failsInternalCheck(c.call)) << c.name;
  KPathListR crescent;
  RouletteParams p = kDefaultRouletteParams;
  p.curveType = kRouletteCrescent;
  makeRouletteShape(p, nullptr, crescent);
  EXPECT_EQ(crescent.count(), 8);
  // The closed flag belongs to the list and is separate from the curves meeting end to end, so it
  // is checked by itself.
  EXPECT_TRUE(crescent.isClosed());
}

}  // namespace
