// Document coordinates are points of the drawing's real size: the root's width, height and
// viewBox map its user units to points, and write-back maps them home again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

using testing::Point;
using testing::anchorsOf;
using testing::attributeValue;
using testing::pointsNear;

struct UnitCase {
  const char* root;  // the root element's attributes besides xmlns
  Point document;    // where the user point (10, 20) lands
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << "<svg " << c.root << ">"; }

std::string drawing(const char* root, const std::string& body) {
  return std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + root + ">" + body + "</svg>";
}

class Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Units, MapUserUnitsToPointsOfThePage) {
  const UnitCase& c = GetParam();
  const SvgFile file = SvgFile::parse(drawing(c.root, "<path d='M 10 20 L 0 0'/>"), "units.svg");
  EXPECT_TRUE(pointsNear({anchorsOf(file.shapes().at(0).subpaths.at(0))[0]}, {c.document}));
}

// 72 points to the inch, 96 pixels to the inch: a pixel is 0.75 pt, a millimetre 72 / 25.4.
INSTANTIATE_TEST_SUITE_P(
    Roots, Units,
    ::testing::Values(
        // No viewBox: a user unit is a pixel, whatever the size.
        UnitCase{"", {7.5, -15}},
        UnitCase{"width='100mm' height='50mm'", {7.5, -15}},
        // A viewBox fitted to the size.
        UnitCase{"width='210mm' height='297mm' viewBox='0 0 210 297'", {28.346457, -56.692913}},
        UnitCase{"width='2in' height='1in' viewBox='0 0 200 100'", {7.2, -14.4}},
        UnitCase{"width='100pt' height='50pt' viewBox='0 0 100 50'", {10, -20}},
        UnitCase{"width='4cm' height='4cm' viewBox='0 0 4 4'", {283.46457, -566.92913}},
        UnitCase{"width='300px' height='150px' viewBox='0 0 150 75'", {15, -30}},
        // One side given: the viewBox scales evenly to it (10pc is 120pt).
        UnitCase{"width='10pc' viewBox='0 0 120 60'", {10, -20}},
        UnitCase{"height='120pt' viewBox='0 0 60 60'", {20, -40}},
        // No size, or a percentage: the viewBox is the page, a user unit to a pixel.
        UnitCase{"viewBox='-10 -20 100 100'", {15, -30}},
        UnitCase{"width='100%' height='100%' viewBox='0 0 50 50'", {7.5, -15}},
        // The viewBox keeps its aspect ratio, centred (meet), unless told otherwise.
        UnitCase{"width='200px' height='100px' viewBox='0 0 100 100'", {45, -15}},
        UnitCase{"width='200px' height='100px' viewBox='0 0 100 100' preserveAspectRatio='none'", {15, -15}},
        UnitCase{"width='200px' height='100px' viewBox='0 0 100 100' preserveAspectRatio='xMinYMin slice'",
                 {15, -30}},
        // The root's transform works in pixels of the page.
        UnitCase{"width='100pt' height='100pt' viewBox='0 0 100 100' transform='translate(40 0)'", {40, -20}}));

TEST(Units, WriteBackGivesTheFileItsOwnUserUnits) {
  const SvgFile file = SvgFile::parse(
      drawing("width='210mm' height='297mm' viewBox='0 0 210 297'",
              "<path id='p' d='M 10,20 C 30,40 50,60 70,80'/>"),
      "a4.svg");
  const std::string out = file.write({{0, file.shapes()[0].subpaths}}, {});
  EXPECT_EQ(attributeValue(out, "d"), "M 10,20 C 30,40 50,60 70,80");

  // A new path in points lands in user units too: 72 / 25.4 pt is one millimetre.
  const float mm = static_cast<float>(72 / 25.4), cm = static_cast<float>(720 / 25.4);
  const NewPath added{{Subpath{{{{mm, -mm}, {mm, -mm}, {mm, -mm}, 0}, {{cm, -mm}, {cm, -mm}, {cm, -mm}, 0}}, false}},
                      ""};
  const std::string withNew = file.write({}, {added});
  EXPECT_NE(withNew.find("<path d=\"M 1,1 L 10,1\"/>"), std::string::npos) << withNew;
}

TEST(Units, SizesThatCannotBeReadAreErrors) {
  for (const char* root : {"width='-1mm' height='1mm' viewBox='0 0 1 1'", "width='1em' viewBox='0 0 1 1'"}) {
    EXPECT_THROW(SvgFile::parse(drawing(root, ""), "bad.svg"), SvgError) << root;
  }
  // A zero side draws nothing, but the shapes are read, a user unit to a pixel.
  const SvgFile flat = SvgFile::parse(drawing("width='0' height='10' viewBox='0 0 10 10'", "<path d='M 10 20 L 0 0'/>"),
                                      "flat.svg");
  EXPECT_TRUE(pointsNear({anchorsOf(flat.shapes().at(0).subpaths.at(0))[0]}, {{7.5, -15}}));
}

}  // namespace
}  // namespace tarquel::svg
