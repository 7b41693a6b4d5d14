// Which elements are shapes, and the outlines of the basic shapes in document coordinates.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

using testing::Point;
using testing::anchorsOf;
using testing::parseBody;
using testing::pointsNear;

// One element with the outline it must give. The anchors are compared in order, so a case also
// fixes where an outline starts and which way it runs.
struct ShapeCase {
  const char* element;
  std::vector<Point> anchors;  // of the one subpath, document coordinates
  bool closed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case is shown as raw bytes instead of its element.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.element; }

class BasicShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BasicShapes, GiveTheirOutlineAsAnchors) {
  const ShapeCase& c = GetParam();
  // Size and viewBox agree, so a user unit is one point and only the sign of y changes: user (1,
  // 2) lands at (1, -2). The sides differ so that percentages of the width, the height and the
  // diagonal cannot be mistaken for each other.
  const SvgFile file = SvgFile::parse(
      std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200pt\" height=\"100pt\" viewBox=\"0 0 200 100\">") +
          c.element + "</svg>",
      "shape.svg");
  // The reads by index below need exactly one shape with one subpath, hence the asserts that stop
  // the test.
  ASSERT_EQ(file.shapes().size(), 1u) << c.element;
  const Shape& shape = file.shapes()[0];
  ASSERT_EQ(shape.subpaths.size(), 1u) << c.element;
  // Only anchors are compared here, not handles; the circle test below checks the curves between
  // them.
  EXPECT_TRUE(pointsNear(anchorsOf(shape.subpaths[0]), c.anchors)) << c.element;
  EXPECT_EQ(shape.subpaths[0].closed, c.closed) << c.element;
}

// With rx='100' the missing ry follows it, and both are clamped to half a side, 5 and 10. The top
// side then runs from 1 + 5 to 11 - 5, which is the single anchor (6, -2). A zero rx makes the
// corners square whatever ry says. A polygon that repeats its first point gives that point once. A
// percentage radius is of the viewBox diagonal over the root of two: sqrt((200² + 100²) / 2) =
// 158.114, so 10% is 15.8114.
INSTANTIATE_TEST_SUITE_P(
    Elements, BasicShapes,
    ::testing::Values(
        ShapeCase{"<rect x='1' y='2' width='10' height='20'/>", {{1, -2}, {11, -2}, {11, -22}, {1, -22}}, true},
        ShapeCase{"<rect width='10' height='20'/>", {{0, 0}, {10, 0}, {10, -20}, {0, -20}}, true},
        // Rounded corners: the sides run between the roundings, starting after the top left one.
        ShapeCase{"<rect x='1' y='2' width='10' height='20' rx='2'/>",
                  {{3, -2}, {9, -2}, {11, -4}, {11, -20}, {9, -22}, {3, -22}, {1, -20}, {1, -4}}, true},
        ShapeCase{"<rect x='1' y='2' width='10' height='20' ry='2' rx='auto'/>",
                  {{3, -2}, {9, -2}, {11, -4}, {11, -20}, {9, -22}, {3, -22}, {1, -20}, {1, -4}}, true},
        ShapeCase{"<rect x='1' y='2' width='10' height='20' rx='1' ry='3'/>",
                  {{2, -2}, {10, -2}, {11, -5}, {11, -19}, {10, -22}, {2, -22}, {1, -19}, {1, -5}}, true},
        // Radii beyond half a side are clamped; fully rounded sides vanish.
        ShapeCase{"<rect x='1' y='2' width='10' height='20' rx='100'/>", {{6, -2}, {11, -12}, {6, -22}, {1, -12}}, true},
        ShapeCase{"<rect width='10' height='10' rx='0' ry='4'/>", {{0, 0}, {10, 0}, {10, -10}, {0, -10}}, true},
        ShapeCase{"<circle cx='10' cy='10' r='5'/>", {{15, -10}, {10, -15}, {5, -10}, {10, -5}}, true},
        ShapeCase{"<ellipse cx='10' cy='10' rx='4' ry='2'/>", {{14, -10}, {10, -12}, {6, -10}, {10, -8}}, true},
        ShapeCase{"<ellipse cx='10' cy='10' rx='4'/>", {{14, -10}, {10, -14}, {6, -10}, {10, -6}}, true},
        ShapeCase{"<line x1='1' y1='2' x2='3' y2='4'/>", {{1, -2}, {3, -4}}, false},
        ShapeCase{"<polyline points='0,0 10,0 10,10'/>", {{0, 0}, {10, 0}, {10, -10}}, false},
        ShapeCase{"<polygon points='0 0,10 0 10 10'/>", {{0, 0}, {10, 0}, {10, -10}}, true},
        ShapeCase{"<polygon points='0,0 10,0 10,10 0,0'/>", {{0, 0}, {10, 0}, {10, -10}}, true},
        // Units at 96 to the inch; percentages of the viewBox (200 by 100).
        ShapeCase{"<line x1='1in' y1='72pt' x2='25.4mm' y2='2.54cm'/>", {{96, -96}, {96, -96}}, false},
        // CSS's quarter-millimetre, units in any case, white space around the length.
        ShapeCase{"<line x1='101.6q' y1='96PX' x2=' 1In ' y2='6pc'/>", {{96, -96}, {96, -96}}, false},
        ShapeCase{"<line x1='1pc' y1='3px' x2='50%' y2='10%'/>", {{16, -3}, {100, -10}}, false},
        ShapeCase{"<circle r='10%' cx='0' cy='0'/>",
                  {{15.8114, 0}, {0, -15.8114}, {-15.8114, 0}, {0, 15.8114}}, true}));

// Samples each quarter and measures its distance from the centre. A cubic Bézier can only
// approximate an arc; the usual handle length of about 0.5523 radii strays by some 0.027 at radius
// 100, just inside the tolerance of 0.03.
TEST(BasicShapes, CircleCurvesStayWithinAFractionOfTheRadius) {
  // The parsed file is a temporary that is gone after this statement, so the subpath is copied; a
  // reference would dangle.
  const Subpath s = parseBody("<circle cx='0' cy='0' r='100'/>").shapes().at(0).subpaths.at(0);
  ASSERT_EQ(s.segments.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const HostPathSegment& a = s.segments[i];
    // The closed subpath doesn't repeat its first anchor, so the fourth quarter runs from segment
    // 3 back to segment 0.
    const HostPathSegment& b = s.segments[(i + 1) % 4];
    EXPECT_EQ(a.corner, 0);
    // Ten steps of 0.1 add up to slightly less than 1 in doubles, so the last sample falls
    // practically on the end anchor.
    for (double t = 0.1; t < 1; t += 0.1) {
      const double u = 1 - t;
      // The cubic's weights u³, 3u²t, 3ut² and t³ apply to the anchor, its out handle, the next
      // anchor's in handle and the next anchor. Handles are therefore absolute positions, not
      // offsets from their anchor.
      const double x = u * u * u * a.p.x + 3 * u * u * t * a.out.x + 3 * u * t * t * b.in.x + t * t * t * b.p.x;
      const double y = u * u * u * a.p.y + 3 * u * u * t * a.out.y + 3 * u * t * t * b.in.y + t * t * t * b.p.y;
      EXPECT_NEAR(std::hypot(x, y), 100, 0.03) << "quarter " << i << " at t = " << t;
    }
  }
}

// One zero side or radius is enough to empty an outline, as are a lone point and a missing or
// empty d. The elements still count in shapes(), so the indices of the shapes after them do not
// shift.
TEST(BasicShapes, ZeroSizesDrawNothingButRemainShapes) {
  const SvgFile file = parseBody(
      "<rect width='0' height='5'/><circle r='0'/><ellipse rx='3' ry='0'/><path d=''/>"
      "<polyline points='1 1'/><path/>");
  ASSERT_EQ(file.shapes().size(), 6u);
  for (const Shape& s : file.shapes()) EXPECT_TRUE(s.subpaths.empty()) << s.tag;
}

// Paths inside definitions, clips, masks, markers, patterns, symbols, text and foreign objects are
// left out, and a use element adds no shape of its own. Links, switches and groups are looked
// into.
TEST(Shapes, OnlyDrawnElementsOfTheSvgNamespaceAreShapes) {
  // Both foreign paths have the local name path, one through a prefix and one through a changed
  // default namespace, so matching by local name alone would let them in.
  const SvgFile file = parseBody(
      "<defs><path id='inDefs' d='M 0 0 L 1 1'/></defs>"
      "<clipPath><rect id='inClip' width='1' height='1'/></clipPath>"
      "<mask><circle id='inMask' r='1'/></mask>"
      "<marker><path id='inMarker' d='M 0 0 L 1 1'/></marker>"
      "<pattern><path id='inPattern' d='M 0 0 L 1 1'/></pattern>"
      "<symbol><path id='inSymbol' d='M 0 0 L 1 1'/></symbol>"
      "<text><textPath><path id='inText' d='M 0 0 L 1 1'/></textPath></text>"
      "<foreignObject><path id='inForeign' d='M 0 0 L 1 1'/></foreignObject>"
      "<use href='#inDefs'/>"
      "<x:path xmlns:x='urn:other' id='otherNamespace' d='M 0 0 L 1 1'/>"
      "<g xmlns='urn:other'><path id='otherDefault' d='M 0 0 L 1 1'/></g>"
      "<path id='drawn' d='M 0 0 L 1 1'/>"
      "<a><switch><g><line id='nested' x2='1'/></g></switch></a>");
  std::vector<std::string> ids;
  for (const Shape& s : file.shapes()) ids.push_back(s.id);
  // Comparing the whole list checks document order as well, and a failure shows the id of the
  // element that slipped in.
  EXPECT_EQ(ids, (std::vector<std::string>{"drawn", "nested"}));
  EXPECT_EQ(file.shapes()[1].tag, "line");
}

TEST(Shapes, NamespacePrefixesAndDocumentsWithoutNamespaceAreRead) {
  const SvgFile prefixed = SvgFile::parse(
      "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' xmlns:o='urn:other'><svg:g><svg:rect "
      "id='r' width='1' height='1'/></svg:g><o:rect id='other' width='1' height='1'/></svg:svg>",
      "prefixed.svg");
  ASSERT_EQ(prefixed.shapes().size(), 1u);
  EXPECT_EQ(prefixed.shapes()[0].id, "r");
  // The tag is the local name, without the svg prefix of the source.
  EXPECT_EQ(prefixed.shapes()[0].tag, "rect");

  // Unprefixed names count as SVG while no default namespace is declared, even beside an
  // svg prefix, as in files that declare only the prefix and never use it.
  const SvgFile unused = SvgFile::parse(
      "<svg xmlns:svg='http://www.w3.org/2000/svg'><rect id='r' width='1' height='1'/></svg>",
      "unused.svg");
  EXPECT_EQ(unused.shapes().size(), 1u);

  const SvgFile plain = SvgFile::parse("<svg><path id='p' d='M 0 0 L 1 1'/></svg>", "plain.svg");
  ASSERT_EQ(plain.shapes().size(), 1u);
  EXPECT_EQ(plain.shapes()[0].id, "p");
}

// An id names the shape that has it and every shape within the element that has it.
TEST(Shapes, IdsNameTheirShapeAndTheShapesWithinTheirElement) {
  // Shape 0 is p, inside link and layer1; shape 1 is r, directly under the root. So root names
  // both, and layer1 only the first.
  const SvgFile file = SvgFile::parse(
      "<svg xmlns='http://www.w3.org/2000/svg' id='root'><g id='layer1'><g><a id='link'>"
      "<path id='p' d='M 0 0 L 1 1'/></a></g></g><rect id='r' width='1' height='1'/><g id='empty'/></svg>",
      "ids.svg");
  ASSERT_EQ(file.shapes().size(), 2u);
  // Shapes come back in ascending order even when r is asked for before link, while unmatched
  // names keep the order asked. An element that exists but holds no shape, such as empty, counts
  // as unmatched.
  const struct {
    std::vector<std::string> ids;
    std::vector<size_t> shapes;
    std::vector<std::string> unmatched;
  } cases[] = {
      {{"p"}, {0}, {}},          {{"layer1"}, {0}, {}},         {{"root"}, {0, 1}, {}},
      {{"r", "link"}, {0, 1}, {}}, {{"gone", "p", "x"}, {0}, {"gone", "x"}}, {{"empty"}, {}, {"empty"}},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so names left over from an earlier one cannot show up here.
    std::vector<std::string> unmatched;
    EXPECT_EQ(file.shapesNamed(c.ids, unmatched), c.shapes) << c.ids.front();
    EXPECT_EQ(unmatched, c.unmatched) << c.ids.front();
  }
}

TEST(Shapes, PathWithSeveralSubpathsGivesOneSubpathEach) {
  const SvgFile file = parseBody(
      "<path d='M 0 0 L 10 0 L 10 10 Z M 2 2 L 8 2 L 8 8 Z M 20 0 L 30 0'/>");
  // This refers into file, which has to outlive it.
  const std::vector<Subpath>& s = file.shapes().at(0).subpaths;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(s[0].closed);
  EXPECT_TRUE(s[1].closed);
  EXPECT_FALSE(s[2].closed);
  // The closing Z adds no anchor of its own: three points in, three anchors out.
  EXPECT_TRUE(pointsNear(anchorsOf(s[1]), {{2, -2}, {8, -2}, {8, -8}}));
}

TEST(Shapes, NestedSvgElementsPlaceTheirContent) {
  // x and y move the content; a viewBox is fitted into width and height, centred by default.
  const SvgFile file = parseBody(
      "<svg x='10' y='20'><line x1='1' y1='1' x2='2' y2='2'/></svg>"
      "<svg width='200' height='100' viewBox='0 0 10 10'><line x1='1' y1='1' x2='2' y2='2'/></svg>"
      "<svg width='200' height='100' viewBox='0 0 10 10' preserveAspectRatio='xMinYMin slice'>"
      "<line x1='1' y1='1' x2='2' y2='2'/></svg>"
      "<svg width='200' height='100' viewBox='5 5 10 10' preserveAspectRatio='none'>"
      "<line x1='5' y1='5' x2='15' y2='15'/></svg>"
      "<svg width='0' height='100'><line x1='1' y1='1' x2='2' y2='2'/></svg>");
  // Five nested elements but four shapes: a zero width takes the content away altogether, unlike a
  // rect of zero width, which remains as an empty shape.
  ASSERT_EQ(file.shapes().size(), 4u);
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes()[0].subpaths.at(0)), {{11, -21}, {12, -22}}));
  // The scale is the smaller of 200 / 10 and 100 / 10, so the content is 100 wide and centring
  // adds 50: x = 50 + 1 * 10 = 60.
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes()[1].subpaths.at(0)), {{60, -10}, {70, -20}}));
  // Slice takes the larger scale, 20, and xMinYMin adds no offset, so (1, 1) lands at (20, -20).
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes()[2].subpaths.at(0)), {{20, -20}, {40, -40}}));
  // With none each axis has its own scale, 20 and 10, applied after the viewBox origin (5, 5) is
  // taken off: (15, 15) becomes (200, -100).
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes()[3].subpaths.at(0)), {{0, 0}, {200, -100}}));
}

}  // namespace
}  // namespace tarquel::svg
