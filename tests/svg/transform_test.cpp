// Transforms: the transform list forms, nested groups, and writing back through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

using testing::Point;
using testing::anchorsOf;
using testing::attributeValue;
using testing::parseBody;
using testing::pointsNear;

// Checks that transforms carry path coordinates from user space to document space and that write()
// carries them back. A table of transform strings tests single forms and lists by following one
// point; the later tests stack groups, put a transform on the root, and rewrite a path with the
// subpaths just read from it. Such a rewrite must yield the numbers of the source again, exactly
// or within float error depending on the matrices. A matrix without an inverse is accepted on
// reading and refused when an edit has to go back through it.
struct TransformCase {
  const char* transform;
  Point user;      // a point of the element's user space
  Point document;  // where it lands, y negated
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.transform; }

class Transforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transforms, MapUserSpaceToDocument) {
  const TransformCase& c = GetParam();
  // The line to the origin is there to make the path drawable; the comparison below takes the
  // first anchor and ignores the second.
  const SvgFile file = parseBody("<path transform=\"" + std::string(c.transform) + "\" d=\"M " +
                                 std::to_string(c.user.x) + " " + std::to_string(c.user.y) +
                                 " L 0 0\"/>");
  EXPECT_TRUE(pointsNear({anchorsOf(file.shapes().at(0).subpaths.at(0))[0]}, {c.document}))
      << c.transform;
}

// The matrix case gives x = 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12, so (9, -12) in the document. For
// rotate(90 10 10), (20, 10) lies (10, 0) from the centre, turns to (0, 10) and ends at (10, 20).
INSTANTIATE_TEST_SUITE_P(
    Forms, Transforms,
    ::testing::Values(
        TransformCase{"", {3, 4}, {3, -4}},
        TransformCase{"translate(10,20)", {3, 4}, {13, -24}},
        TransformCase{"translate(10)", {3, 4}, {13, -4}},
        TransformCase{"scale(2)", {3, 4}, {6, -8}},
        TransformCase{"scale(2 -3)", {3, 4}, {6, 12}},
        TransformCase{"rotate(90)", {1, 0}, {0, -1}},
        TransformCase{"rotate(90 10 10)", {20, 10}, {10, -20}},
        TransformCase{"rotate(-45)", {1, 1}, {1.41421, 0}},
        TransformCase{"matrix(1 2 3 4 5 6)", {1, 1}, {9, -12}},
        TransformCase{"matrix(1,2,3,4,5,6)", {1, 1}, {9, -12}},
        TransformCase{"skewX(45)", {0, 10}, {10, -10}},
        TransformCase{"skewY(45)", {10, 0}, {10, -10}},
        // A list applies right to left: scale first, then translate.
        TransformCase{"translate(10 0) scale(2)", {1, 1}, {12, -2}},
        TransformCase{" translate(10 0),scale(2) ", {1, 1}, {12, -2}},
        TransformCase{"scale(2)translate(10 0)", {1, 1}, {22, -2}}));

TEST(Transforms, NestedGroupsComposeOutsideIn) {
  const SvgFile file = parseBody(
      "<g transform='translate(10,20)'><g transform='scale(2)'>"
      "<path transform='rotate(90)' d='M 1 0 L 2 0'/></g></g>");
  // rotate (1, 0) -> (0, 1), scale -> (0, 2), translate -> (10, 22).
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes().at(0).subpaths.at(0)), {{10, -22}, {10, -24}}));
}

TEST(Transforms, RootTransformAppliesToContentAndNewPaths) {
  const SvgFile file = SvgFile::parse(
      "<svg xmlns='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000' "
      "transform='scale(2)'><path d='M 1 1 L 2 2'/></svg>",
      "root.svg");
  EXPECT_TRUE(pointsNear(anchorsOf(file.shapes().at(0).subpaths.at(0)), {{2, -2}, {4, -4}}));
  // New paths are given in document coordinates. All three points of a segment coincide, which
  // makes the connection a straight line.
  const NewPath added{{Subpath{{{{4, -6}, {4, -6}, {4, -6}, 0}, {{8, -10}, {8, -10}, {8, -10}, 0}}, false}}, ""};
  const std::string out = file.write({}, {added});
  // The added path sits inside the root and so under its scale: (4, -6) is flipped to (4, 6) and
  // halved to 2,3.
  EXPECT_NE(out.find("<path d=\"M 2,3 L 4,5\"/>"), std::string::npos) << out;
}

// The factors and offsets are short binary fractions, so floats lose nothing on the way: (1.5,
// 2.25) goes through (1.75, 2.25) and (3.5, 1.125) to (13.5, -18.875). That permits comparing text
// instead of numbers with a tolerance.
TEST(Transforms, WritingBackGivesTheUserSpaceNumbersExactlyWhenTheMapIsExact) {
  const SvgFile file = parseBody(
      "<g transform='translate(10 -20)'><g transform='scale(2 0.5)'>"
      "<path id='p' transform='translate(0.25)' d='M 1.5,2.25 C 3,4 5,6 7,8 L 9.75,10 Z'/></g></g>");
  const std::string out = file.write({{0, file.shapes()[0].subpaths}}, {});
  EXPECT_EQ(attributeValue(out, "d"), "M 1.5,2.25 C 3,4 5,6 7,8 L 9.75,10 Z");
}

// Collects the numbers of path data in order, ignoring commands and separators, so that two
// spellings can be compared by value.
std::vector<double> numbersOf(const std::string& d) {
  std::vector<double> v;
  const char* s = d.c_str();
  while (*s) {
    char* end = nullptr;
    const double x = std::strtod(s, &end);
    // strtod leaves end at s when no number starts there; stepping over one character then
    // guarantees progress. In "M 1.5,-2.25" this skips the M and the comma, while the blank is
    // skipped by strtod itself.
    if (end == s) {
      ++s;
    } else {
      v.push_back(x);
      s = end;
    }
  }
  return v;
}

TEST(Transforms, WritingBackThroughRotationsAndMatricesGivesTheUserSpaceNumbers) {
  const std::string d = "M 1.5,-2.25 C 30.125,4 5,6 7,800.5 L 9.75,10 C 11,12 13,14 1.5,-2.25 Z";
  const SvgFile file = parseBody(
      "<g transform='matrix(0.866 0.5 -0.5 0.866 120.5 -33)'><g transform='rotate(33 4 5)'>"
      "<path transform='scale(1.7 0.3) skewX(10)' d='" + d + "'/></g></g>");
  const std::string out = file.write({{0, file.shapes()[0].subpaths}}, {});
  const std::vector<double> written = numbersOf(attributeValue(out, "d"));
  // The closing curve back to the start is written out before Z; compare what both hold.
  const std::vector<double> original = numbersOf(d);
  // Equal counts are needed for the indexing below, and show that the closing curve was neither
  // dropped nor written twice.
  ASSERT_EQ(written.size(), original.size()) << attributeValue(out, "d");
  // Document coordinates are floats: near 1400 here they hold about 1e-4, and the way back
  // through the 0.3 scale triples that.
  for (size_t i = 0; i < original.size(); ++i)
    EXPECT_NEAR(written[i], original[i], 5e-4) << "number " << i;
}

TEST(Transforms, NonInvertibleTransformFailsOnlyWhenAnEditNeedsIt) {
  const SvgFile file = parseBody(
      "<path id='flat' transform='scale(0 1)' d='M 0 0 L 1 1'/><path id='ok' d='M 0 0 L 1 1'/>");
  // Writing visits the inverse of an edited path's transform alone, so the flat path next to it
  // does no harm.
  EXPECT_NO_THROW(file.write({{1, file.shapes()[1].subpaths}}, {}));
  try {
    file.write({{0, file.shapes()[1].subpaths}}, {});
    // FAIL returns from the test and throws nothing, so the handler below does not swallow it.
    FAIL() << "expected SvgError";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find("test.svg:1: edit of path 'flat': transform cannot be inverted"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace tarquel::svg
