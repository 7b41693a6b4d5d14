// Writing back: untouched text stays byte for byte, edited elements change only their
// geometry, new paths go at the end of the root element.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

using testing::Point;
using testing::anchorsOf;
using testing::attributeValue;
using testing::parseBody;
using testing::pointsNear;

// Binary mode keeps line endings as they are, which the byte for byte comparison needs. A file
// that cannot be opened gives an empty string rather than an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both handles lie on the anchor, so the sides next to it are straight, and write gives them as L
// instead of C.
HostPathSegment corner(float x, float y) { return {{x, y}, {x, y}, {x, y}, 1}; }

// An open polyline through the given document points.
Subpath polyline(std::vector<Point> points, bool closed = false) {
  // A closed polyline is given without repeating its first point. Coordinates are narrowed to
  // float, the precision of document coordinates, so 0.1 here means the float nearest to it.
  std::vector<HostPathSegment> anchors;
  for (const Point& p : points) anchors.push_back(corner(static_cast<float>(p.x), static_cast<float>(p.y)));
  return {anchors, closed};
}

// The parameter is a file name under fixtures/, a relative path, so the tests have to run from the
// directory that contains it.
class CorpusFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusFiles, AreWrittenUnchangedWithoutEdits) {
  const std::string path = std::string("fixtures/") + GetParam();
  const std::string text = readFile(path);
  // Stops on a missing or empty fixture and names its path, before there is nothing to compare.
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_EQ(SvgFile::load(path).write({}, {}), text);
}

// Gives every shape its own subpaths back as an edit. The notation may change, but the outlines,
// ids and order must survive another parse.
TEST_P(CorpusFiles, ReadBackTheSameGeometryAfterEveryShapeIsRewritten) {
  const SvgFile file = SvgFile::load(std::string("fixtures/") + GetParam());
  std::vector<ShapeEdit> edits;
  for (size_t i = 0; i < file.shapes().size(); ++i) edits.push_back({i, file.shapes()[i].subpaths});
  const SvgFile again = SvgFile::parse(file.write(edits, {}), "rewritten.svg");
  // The loops below index both files with the same numbers, so a different count has to end the
  // test.
  ASSERT_EQ(again.shapes().size(), file.shapes().size());
  // Elements were renamed and their attributes replaced; every id, including those of groups, must
  // still lead to the same shape indices.
  for (const NamedElement& e : file.layout().named) {
    std::vector<std::string> unmatched;
    EXPECT_EQ(again.shapesNamed({e.id}, unmatched), file.shapesNamed({e.id}, unmatched)) << e.id;
  }
  for (size_t i = 0; i < file.shapes().size(); ++i) {
    const Shape& a = file.shapes()[i];
    const Shape& b = again.shapes()[i];
    // Any edited element is written as a path, whatever it was before, such as the ellipse in
    // glass.svg.
    EXPECT_EQ(b.tag, "path");
    EXPECT_EQ(b.id, a.id);
    ASSERT_EQ(b.subpaths.size(), a.subpaths.size()) << a.id;
    for (size_t j = 0; j < a.subpaths.size(); ++j) {
      EXPECT_EQ(b.subpaths[j].closed, a.subpaths[j].closed) << a.id;
      // Document coordinates are floats: one unit in the last place of a few hundred points.
      EXPECT_TRUE(pointsNear(anchorsOf(b.subpaths[j]), anchorsOf(a.subpaths[j]), 2e-4)) << a.id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CorpusFiles,
                         ::testing::Values("adwaita-ac-adapter-symbolic.svg",
                                           "adwaita-applications-graphics-symbolic.svg",
                                           "adwaita-mail-send-symbolic.svg", "flow-go.svg",
                                           "glass.svg", "i18n.svg", "markers.svg",
                                           "text-on-path.svg"));

TEST(Write, CorpusShapesAreFoundWhereTheyAreDrawn) {
  // glass.svg: one ellipse and eleven paths in groups, none of them in its defs.
  const SvgFile glass = SvgFile::load("fixtures/glass.svg");
  EXPECT_EQ(glass.shapes().size(), 12u);
  // flow-go.svg declares no default namespace; its three letters are drawn paths.
  const SvgFile flow = SvgFile::load("fixtures/flow-go.svg");
  ASSERT_EQ(flow.shapes().size(), 3u);
  EXPECT_EQ(flow.shapes()[1].id, "O");
  // Several outlines in one d stay subpaths of one shape.
  EXPECT_EQ(flow.shapes()[1].subpaths.size(), 2u);
}

// Covers a path, a rect and a circle that are edited, with an unedited path between them that must
// keep its spelling. The rect changes its name in both tags, loses its geometry attributes and
// gets d in their place, while title, id and its child element stay. The > inside the quoted title
// must not be taken for the end of the tag.
TEST(Write, EditsChangeOnlyTheGeometryOfTheEditedElements) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000pt\" height=\"1000pt\" viewBox=\"0 0 1000 1000\">\n"
      "  <!-- a <path d=\"M 0 0\"/> in a comment -->\n"
      "  <g transform=\"translate(1 2)\">\n"
      "    <path id=\"a\" style='fill:red' d=\"M 0 0 L 1 1\"   />\n"
      "    <rect title=\"a>b\"\n      x=\"0\" y=\"0\" width=\"2\" height=\"1\" rx=\"0\" id=\"b\"><title>t</title></rect>\n"
      "    <path id=\"c\" d=\"M 5 5 L 6 6\"/>\n"
      "    <circle id=\"d\" r=\"1\"/>\n"
      "  </g>\n"
      "</svg>\n";
  const SvgFile file = SvgFile::parse(text, "edit.svg");
  // The path inside the comment is not counted.
  ASSERT_EQ(file.shapes().size(), 4u);
  // The edits are in document coordinates and are written in the element's own, so the group's
  // translation is undone: (3, -4) is (3, 4) with y turned, and less (1, 2) that is the 2,2 in the
  // expected text. Index 2 is left out, and the empty edit of the circle must give d="" rather
  // than remove the element.
  const std::vector<ShapeEdit> edits{{0, {polyline({{1, -2}, {3, -4}})}},
                                     {1, {polyline({{1, -2}, {5, -2}, {5, -6}}, true)}},
                                     {3, {}}};
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000pt\" height=\"1000pt\" viewBox=\"0 0 1000 1000\">\n"
      "  <!-- a <path d=\"M 0 0\"/> in a comment -->\n"
      "  <g transform=\"translate(1 2)\">\n"
      "    <path id=\"a\" style='fill:red' d=\"M 0,0 L 2,2\"   />\n"
      "    <path title=\"a>b\" d=\"M 0,0 L 4,0 L 4,4 Z\" id=\"b\"><title>t</title></path>\n"
      "    <path id=\"c\" d=\"M 5 5 L 6 6\"/>\n"
      "    <path id=\"d\" d=\"\"/>\n"
      "  </g>\n"
      "</svg>\n";
  EXPECT_EQ(file.write(edits, {}), expected);
}

// With no geometry attribute to replace, d goes after the last attribute. The prefix is kept, so
// svg:rect becomes svg:path in both its tags, and a self-closing element stays self-closing.
TEST(Write, ShapesWithoutGeometryAttributesOrPrefixedNamesBecomePaths) {
  const SvgFile file = SvgFile::parse(
      "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000'><svg:rect id='r'></svg:rect>"
      "<svg:path id='p'/></svg:svg>",
      "prefixed.svg");
  ASSERT_EQ(file.shapes().size(), 2u);
  const std::vector<ShapeEdit> edits{{0, {polyline({{0, 0}, {1, 0}})}}, {1, {polyline({{0, 0}, {0, 1}})}}};
  EXPECT_EQ(file.write(edits, {}),
            "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000'><svg:path id='r' d=\"M 0,0 L 1,0\">"
            "</svg:path><svg:path id='p' d=\"M 0,0 L 0,-1\"/></svg:svg>");
}

// Z by itself draws a straight line, so a closing side with handles needs its own C back to the
// start before the Z.
TEST(Write, CurvesAndClosingCurvesAreWrittenWithTheirHandles) {
  const SvgFile file = parseBody("<path d='M 0 0 C 1 1 2 1 3 0 C 3 -3 0 -3 0 0 Z'/>");
  const std::string out = file.write({{0, file.shapes()[0].subpaths}}, {});
  EXPECT_EQ(attributeValue(out, "d"), "M 0,0 C 1,1 2,1 3,0 C 3,-3 0,-3 0,0 Z");
}

// New paths each take a line of their own before the root's end tag. Quotes and ampersands in the
// style are escaped, an empty style gives no attribute, and negative zero is written as 0.
TEST(Write, NewPathsGoAtTheEndOfTheRootWithTheirStyle) {
  const std::vector<NewPath> added{
      {{polyline({{0.1, -0.2}, {1e20, 3}})}, "fill:none;stroke:#ff0000;font-family:\"A&B\""},
      {{polyline({{-0.0, 0}, {1, 1}}), polyline({{2, 2}, {3, 3}, {4, 2}}, true)}, ""}};
  const SvgFile file = SvgFile::parse("<svg xmlns='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000'>\n  <g/>\n</svg>\n", "new.svg");
  EXPECT_EQ(file.write({}, added),
            "<svg xmlns='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000'>\n  <g/>\n"
            "<path style=\"fill:none;stroke:#ff0000;font-family:&quot;A&amp;B&quot;\" "
            "d=\"M 0.1,0.2 L 1e+20,-3\"/>\n"
            "<path d=\"M 0,0 L 1,-1 M 2,-2 L 3,-3 L 4,-2 Z\"/>\n"
            "</svg>\n");

  // A self-closing root has no end tag to insert before, so it is opened up and given one. The
  // space before its slash stays.
  const SvgFile empty = SvgFile::parse("<svg xmlns='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000' />", "empty.svg");
  EXPECT_EQ(empty.write({}, {added[1]}),
            "<svg xmlns='http://www.w3.org/2000/svg' width='1000pt' height='1000pt' viewBox='0 0 1000 1000' >\n"
            "<path d=\"M 0,0 L 1,-1 M 2,-2 L 3,-3 L 4,-2 Z\"/>\n</svg>");
}

// Shortest means the fewest digits that still give the same float: a third needs eight, while the
// smallest denormal, about 1.4e-45, needs just one.
TEST(Write, NumbersAreTheShortestThatReadBackAsTheSameFloat) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before it
  // is written.
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},          {1.0f / 3, "0.33333334"}, {123456.789f, "123456.79"},
      {1e-7f, "1e-07"},       {-2.5e30f, "-2.5e+30"},   {16777217.0f, "16777216"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"}};
  const SvgFile file = parseBody("");
  for (const auto& [value, text] : cases) {
    // The value goes in x because y changes sign on the way to user space.
    const std::string d = attributeValue(file.write({}, {{{polyline({{value, 0}, {0, 0}})}, ""}}), "d");
    EXPECT_EQ(d, "M " + std::string(text) + ",0 L 0,0");
    // Checks the table itself: the expected text must read back as exactly the value beside it.
    EXPECT_EQ(std::strtof(text, nullptr), value) << text;
  }
}

// One call of write that must fail. The name also becomes the test's name, and fragment is only a
// part of the expected message.
struct EditErrorCase {
  const char* name;
  std::vector<ShapeEdit> edits;
  std::vector<NewPath> added;
  const char* fragment;
};

void PrintTo(const EditErrorCase& c, std::ostream* os) { *os << c.name; }

class WriteErrors : public ::testing::TestWithParam<EditErrorCase> {};

TEST_P(WriteErrors, NameTheFileAndTheFault) {
  const EditErrorCase& c = GetParam();
  // The scale of 0.5 means going back to user space doubles a coordinate: 3e38 is a valid float,
  // but 6e38 is beyond the largest, about 3.4e38. The id is what the message about a bad
  // coordinate quotes.
  const SvgFile file = parseBody("<path id='p' transform='scale(0.5)' d='M 0 0 L 1 1'/>");
  // Caught by hand because the message is checked as well as the type. FAIL returns from the test
  // when write does not throw.
  try {
    file.write(c.edits, c.added);
    FAIL() << c.name << ": expected SvgError";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find("test.svg"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
  }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The document has one shape, so index 1 is the first that does not exist. The control character
// is a NUL: the explicit length 9 takes in the eight characters of fill:red and the NUL, where a
// plain C string would end before it.
INSTANTIATE_TEST_SUITE_P(
    Edits, WriteErrors,
    ::testing::Values(
        EditErrorCase{"missing shape", {{1, {}}}, {}, "edit of shape 1, which does not exist"},
        EditErrorCase{"twice", {{0, {}}, {0, {}}}, {}, "shape 0 edited twice"},
        EditErrorCase{"NaN anchor", {{0, {polyline({{kNaN, 0}, {1, 1}})}}}, {}, "edit of path 'p': coordinate is not a finite number"},
        EditErrorCase{"infinite handle", {{0, {Subpath{{{{0, 0}, {0, 0}, {kInf, 0}, 0}}, false}}}}, {}, "not a finite number"},
        // Twice 3e38 does not fit a float in the path's user space.
        EditErrorCase{"beyond float", {{0, {polyline({{3e38f, 0}, {1, 1}})}}}, {}, "coordinate out of range"},
        EditErrorCase{"NaN in new path", {}, {{{polyline({{0, kNaN}})}, ""}}, "new path: coordinate is not a finite number"},
        EditErrorCase{"control character", {}, {{{}, std::string("fill:red\0", 9)}}, "control character"}),
    [](const ::testing::TestParamInfo<EditErrorCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "NaN in new
      // path" becomes NaN_in_new_path. Case names must still differ after that, since duplicate
      // test names are refused.
      std::string name = info.param.name;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // have.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace tarquel::svg
