// Document coordinates are points of the drawing's real size: the root's width, height and
// viewBox map its user units to points, and write-back maps them home again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

// The root's size and viewBox as a browser reads them: what a user unit is on the page, and
// what reading passed over.
struct RootCase {
  const char* root;       // the root element's attributes besides xmlns
  double across;          // points on the page per user unit, across
  double down;            // and down
  const char* warning;    // after "root.svg: "; empty when nothing is passed over
  bool unitKnown;         // whether width or height gives the drawing a real size
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << "<svg " << c.root << ">"; }

class RootSizes : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootSizes, AreReadAsABrowserReadsThem) {
  const RootCase& c = GetParam();
  const std::string text = drawing(c.root, "<path d='M 0 0 L 10 20'/>");
  const SvgFile file = SvgFile::parse(text, "root.svg");
  const std::vector<Point> anchors = anchorsOf(file.shapes().at(0).subpaths.at(0));
  const Point step{anchors[1].x - anchors[0].x, anchors[1].y - anchors[0].y};
  EXPECT_TRUE(pointsNear({step}, {{10 * c.across, -20 * c.down}}));
  const std::vector<std::string> warned = *c.warning ? std::vector<std::string>{std::string("root.svg: ") + c.warning}
                                                     : std::vector<std::string>{};
  EXPECT_EQ(file.warnings(), warned);
  EXPECT_EQ(file.unitKnown(), c.unitKnown);
  EXPECT_EQ(file.write({}, {}), text);
}

constexpr double kPt = 0.75;           // a pixel
constexpr double kMm = 72 / 25.4;      // a millimetre
INSTANTIATE_TEST_SUITE_P(
    Roots, RootSizes,
    ::testing::Values(
        // What browsers ignore, and what they read that was refused once.
        RootCase{"width='' height=''", kPt, kPt,
                 "width \"\" and height \"\" are not lengths; read as absent, so 1 user unit = 1 px", false},
        RootCase{"width='' height='' viewBox='0 0 100 100'", kPt, kPt,
                 "width \"\" and height \"\" are not lengths; read as absent, so 1 user unit = 1 px", false},
        RootCase{"width='auto' height='AUTO' viewBox='0 0 100 100'", kPt, kPt, "", false},
        // 10em is 160 px at the initial font size of 16 px.
        RootCase{"width='10em' height='10em' viewBox='0 0 100 100'", 1.2, 1.2, "", true},
        RootCase{"width='12q' viewBox='0 0 3 3'", kMm, kMm, "", true},
        RootCase{"width='200px' viewBox='0 0 100'", kPt, kPt,
                 "viewBox \"0 0 100\" is not four numbers; ignored, so 1 user unit = 1 px", true},
        // Numbers as CSS writes them, units in any case, white space around.
        RootCase{"width='1e2mm' viewBox='0 0 100 100'", kMm, kMm, "", true},
        RootCase{"width='+5in' viewBox='0 0 360 360'", 1, 1, "", true},
        RootCase{"width=' 100 ' viewBox='0 0 50 50'", 1.5, 1.5, "", true},
        RootCase{"width='100PX' viewBox='0 0 50 50'", 1.5, 1.5, "", true},
        RootCase{"width='100 px' viewBox='0 0 10 10'", kPt, kPt,
                 "width \"100 px\" is not a length; read as absent, so 1 user unit = 1 px", false},
        // A zero or negative side is ignored; the other side scales the viewBox.
        RootCase{"width='0' height='100pt' viewBox='0 0 50 50'", 2, 2,
                 "width \"0\" is zero; read as absent, so 1 user unit = 2 pt", true},
        RootCase{"width='0' height='0' viewBox='0 0 50 50'", kPt, kPt,
                 "width \"0\" and height \"0\" are zero; read as absent, so 1 user unit = 1 px", false},
        RootCase{"width='-1mm' height='10mm' viewBox='0 0 10 10'", kMm, kMm,
                 "width \"-1mm\" is negative; read as absent, so 1 user unit = 1 mm", true},
        // viewBox numbers separated by commas, or white space with a comma in it.
        RootCase{"width='100pt' viewBox='0,0,50,50'", 2, 2, "", true},
        RootCase{"width='100pt' viewBox=' 0 , 0 50  50 '", 2, 2, "", true},
        RootCase{"width='100pt' height='50pt' viewBox='0 0 0 50'", kPt, kPt,
                 "viewBox \"0 0 0 50\" has a width or height that is not positive; ignored, so 1 user unit = 1 px",
                 true},
        // The root's own font size: its style over its attribute; ex and ch are half an em.
        RootCase{"width='10em' font-size='20px' viewBox='0 0 100 100'", 1.5, 1.5, "", true},
        RootCase{"width='10rem' style='fill:red; font-size: 30pt' font-size='20px' viewBox='0 0 100 100'", 3, 3, "",
                 true},
        RootCase{"width='10ex' font-size='150%' viewBox='0 0 60 60'", 1.5, 1.5, "", true},
        RootCase{"width='10ch' font-size='big' viewBox='0 0 80 80'", kPt, kPt,
                 "font-size \"big\" is not a length; read as 16 px, so 1 user unit = 1 px", true},
        RootCase{"width='4em' height='2em' font-size='-1' viewBox='0 0 32 32' preserveAspectRatio='none'", 1.5, kPt,
                 "font-size \"-1\" is negative; read as 16 px, so 1 user unit = 2 px across and 1 px down", true},
        // Of the window the drawing is shown in: no size, a user unit read as a pixel.
        RootCase{"width='100%' height='100%' viewBox='0 0 50 50'", kPt, kPt, "", false},
        RootCase{"width='10vw' viewBox='0 0 10 10'", kPt, kPt, "", false},
        RootCase{"width='100%' height='' viewBox='0 0 88.540985 36.87265'", kPt, kPt,
                 "height \"\" is not a length; read as absent, so 1 user unit = 1 px", false},
        RootCase{"width='200px' height='100px' viewBox='0 0 100 100' preserveAspectRatio='middle'", kPt, kPt,
                 "preserveAspectRatio \"middle\" does not read; read as xMidYMid meet, so 1 user unit = 1 px", true},
        // Several things passed over, in one line.
        RootCase{"width='' viewBox='0 0 1'", kPt, kPt,
                 "width \"\" is not a length; read as absent; viewBox \"0 0 1\" is not four numbers; ignored, so 1 "
                 "user unit = 1 px",
                 false},
        // A value is shown safe for a terminal: control characters and quotes escaped, cut at 40 bytes.
        RootCase{"width='&#27;[2J&#x9B;\"' viewBox='0 0 10 10'", kPt, kPt,
                 "width \"\\x1b[2J\\u009b\\\"\" is not a length; read as absent, so 1 user unit = 1 px", false},
        RootCase{"height='1234567890123456789012345678901234567890 mm'", kPt, kPt,
                 "height \"1234567890123456789012345678901234567890...\" is not a length; read as absent, so 1 user "
                 "unit = 1 px",
                 false},
        // Without a viewBox a user unit is a pixel; the size is the page's.
        RootCase{"width='100mm' height='50mm'", kPt, kPt, "", true},
        RootCase{"", kPt, kPt, "", false}));

}  // namespace
}  // namespace tarquel::svg
