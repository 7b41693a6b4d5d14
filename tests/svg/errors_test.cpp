// Bad input: each broken document fails with an SvgError that names the file, the line and
// the fault; hostile documents neither crash nor fetch or grow entities.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

// One document that must not parse, and text its error must contain. The text is a std::string so
// that it can hold NUL bytes; fragment is a C string, which ends at its first NUL. A fragment may
// spell out file, line and fault, or just the part that matters.
struct BrokenCase {
  std::string text;
  const char* fragment;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown as its
// document instead of a dump of the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.text; }

class BrokenDocuments : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDocuments, FailWithTheirFault) {
  const BrokenCase& c = GetParam();
  try {
    SvgFile::parse(c.text, "broken.svg");
    // A fatal failure returns from the test and by default throws nothing, so the handler below
    // does not see it. An exception of another type is not caught here either and fails the test.
    FAIL() << "expected SvgError for " << c.text;
  } catch (const SvgError& e) {
    const std::string message = e.what();
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    // The prefix stops before the colon because some messages go on with a line number and others
    // do not.
    EXPECT_EQ(message.rfind("broken.svg", 0), 0u) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
  }
}

std::string body(const std::string& elements) { return testing::kSvgOpen + elements + "</svg>"; }
// The data goes inside single quotes, so it must not contain one, nor a bare '<' or '&'. Messages
// name the shape by its id, as in path 'p'.
std::string path(const std::string& d) { return body("<path id='p' d='" + d + "'/>"); }

INSTANTIATE_TEST_SUITE_P(
    Xml, BrokenDocuments,
    ::testing::Values(
        BrokenCase{"", "broken.svg: empty file"},
        BrokenCase{" \n\t", "broken.svg: empty file (blanks only)"},
        BrokenCase{std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "broken.svg: not an SVG drawing: it is a PNG image"},
        BrokenCase{"%PDF-1.7", "broken.svg: not an SVG drawing: it is a PDF document"},
        BrokenCase{"width,height\n3,4", "broken.svg: not an SVG drawing: an SVG file is XML text, which begins with '<'"},
        BrokenCase{"<?xml version='1.0'?>", "malformed XML: No document element found"},
        BrokenCase{"<svg", "malformed XML"},
        BrokenCase{"<svg>\n<g>\n</svg>", "broken.svg:3: malformed XML: Start-end tags mismatch"},
        BrokenCase{"<svg a=b/>", "malformed XML"},
        BrokenCase{"<svg/><svg/>", "more than one root element"},
        BrokenCase{"<svg/>junk", "text outside the root element"},
        BrokenCase{"<?xml version='1.0'?>\njunk<svg/>", "broken.svg:2: malformed XML: text outside the root element"},
        BrokenCase{"<svg/><![CDATA[x]]>", "text outside the root element"},
        BrokenCase{"<html><path d='M 0 0 L 1 1'/></html>", "not an SVG document: the root element <html> is not svg"},
        BrokenCase{"<svg xmlns='urn:other'/>", "is not in the SVG namespace"},
        // External entities are never fetched, so they cannot smuggle in data; a reference to
        // an entity escaped as text stays that text.
        BrokenCase{"<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + body("<path d='&x;'/>"), "bad path data"},
        BrokenCase{"<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>]><svg xmlns='&amp;ns;'/>",
                   "not in the SVG namespace"},
        BrokenCase{"<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '&a;'>]>" + body("<path id='&a;' d='M 0 0'/>"),
                   "broken.svg:1: id: the entity 'a' refers to itself"},
        BrokenCase{std::string("\xFF\xFE<\0s\0v\0g\0/\0>\0", 14), "not UTF-8"}));

// Character positions count from 1 and include blanks. "M 0 0 L 1" has 9 characters, so the
// missing y is reported at 10, just past the end. Range is checked beyond the single number: 1e308
// fits a double, but the relative lineto adds up to 2e308, which does not; 1e10 scaled by 1e30 is
// 1e40, past a float's limit of about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    PathData, BrokenDocuments,
    ::testing::Values(
        BrokenCase{path("L 0 0"), "path 'p': bad path data: path data must begin with a moveto at character 1"},
        BrokenCase{path("M 0 0 L 1"), "expected a number at character 10"},
        BrokenCase{path("M 0 0 L 1 1,"), "expected a number"},
        BrokenCase{path("M 0 0 X 1"), "unknown command 'X'"},
        BrokenCase{path("M 0 0 A 1 1 0 2 0 1 1"), "expected a flag (0 or 1)"},
        BrokenCase{path("M 0 0 Z 1 2"), "expected a command"},
        BrokenCase{path("M 1e999 0"), "number out of range"},
        BrokenCase{path("M NaN 0"), "expected a number"},
        BrokenCase{path("M inf 0"), "expected a number"},
        // An "e" without digits ends the number, so the y coordinate is missing.
        BrokenCase{path("M 1e 0"), "expected a number at character 4"},
        BrokenCase{path("M 1e308 0 l 1e308 0"), "coordinate out of range"},
        // Finite in user space, beyond a float in the document.
        BrokenCase{body("<path transform='scale(1e30)' d='M 1e10 0 L 0 0'/>"), "coordinate out of range"}));

INSTANTIATE_TEST_SUITE_P(
    Attributes, BrokenDocuments,
    ::testing::Values(
        BrokenCase{body("<path transform='rotate(1 2)' d='M 0 0'/>"), "bad transform: wrong number of arguments to rotate"},
        BrokenCase{body("<g transform='spin(3)'><path d='M 0 0'/></g>"), "g: bad transform: unknown transform 'spin'"},
        BrokenCase{body("<path transform='translate(1' d='M 0 0'/>"), "bad transform: expected ')'"},
        BrokenCase{body("<rect width='-1' height='1'/>"), "rect: negative value in attribute width"},
        BrokenCase{body("<rect width='1' height='1' rx='-2'/>"), "negative corner radius"},
        BrokenCase{body("<circle r='-1'/>"), "negative value in attribute r"},
        BrokenCase{body("<rect width='1em' height='1'/>"), "unsupported unit 'em' in attribute width"},
        BrokenCase{body("<rect width='abc' height='1'/>"), "bad length 'abc' in attribute width"},
        BrokenCase{"<svg xmlns='http://www.w3.org/2000/svg'><rect width='50%' height='1'/></svg>",
                   "percentage of a viewport of unknown size"},
        BrokenCase{body("<polygon points='1 2 3'/>"), "odd number of coordinates in attribute points"},
        BrokenCase{body("<polyline points='1,2,,3'/>"), "expected a number"},
        BrokenCase{body("<svg viewBox='0 0 -1 1'><path d='M 0 0'/></svg>"), "bad viewBox: negative size"},
        BrokenCase{body("<svg viewBox='0 0 1 1' width='1' height='1' preserveAspectRatio='middle'/>"), "bad preserveAspectRatio"},
        BrokenCase{"<svg xmlns='http://www.w3.org/2000/svg' transform='spin(1)'/>", "broken.svg:1: svg: bad transform"},
        // The line of the element at fault.
        BrokenCase{body("\n<path d='M 0 0'/>\n\n<path id='third' d='M'/>"), "broken.svg:4: path 'third': bad path data"}));

TEST(Errors, DeclarationsCommentsAndInstructionsAroundTheRootAreAccepted) {
  // The '>' inside the entity value and the "]>" inside the comment do not end the subset; a plain
  // search for either would cut the DTD short and leave text before the root.
  const std::string text =
      "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- before -->\n"
      "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'svg11.dtd' [\n"
      "  <!ENTITY arrow 'a>b'> <!-- ']>' -->\n]>\n" +
      body("<path d='M 0 0 L 1 1'/>") + "\n<!-- after -->\n<?instruction x?>\n";
  const SvgFile file = SvgFile::parse(text, "prolog.svg");
  EXPECT_EQ(file.shapes().size(), 1u);
  // With no edits the output equals the input byte for byte, including the byte order mark and
  // what follows the root.
  EXPECT_EQ(file.write({}, {}), text);
}

TEST(Errors, MissingFileIsReportedWithItsName) {
  try {
    SvgFile::load("fixtures/no-such-file.svg");
    FAIL() << "expected SvgError";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot read fixtures/no-such-file.svg"), std::string::npos)
        << e.what();
  }
  // This names a directory. Some systems let one be opened and fail only when it is read, so a
  // check on opening alone would not be enough.
  EXPECT_THROW(SvgFile::load("fixtures"), SvgError);
}

// Groups around a shape, and elements inside what is not walked into (defs, a shape's own
// content), nest as deep as the file likes: neither reading nor freeing what was read recurses.
TEST(Errors, DeeplyNestedGroupsAreWalkedWithoutRecursion) {
  // Deep enough that one stack frame per level would overflow a usual stack: at 100 bytes a frame,
  // 200000 levels take 20 MB.
  const int depth = 200000;
  const auto nested = [&](const std::string& inside) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<g>";
    text += inside;
    for (int i = 0; i < depth; ++i) text += "</g>";
    return text;
  };
  // The nesting stands in three places: in defs, inside a path's own content and around a path.
  // The shallow path comes first in the document and is shape 0; the deeply nested one is shape 1.
  const std::string text = std::string(testing::kSvgOpen) + "<defs>" + nested("") + "</defs><path d='M 2 2 L 3 3'>" +
                           nested("") + "</path>" + nested("<path d='M 0 0 L 1 1'/>") + "</svg>";
  const SvgFile file = SvgFile::parse(text, "deep.svg");
  ASSERT_EQ(file.shapes().size(), 2u);
  // Giving shape 1 no subpaths empties its path data, so the text shrinks by exactly those 11
  // characters. Comparing sizes keeps a failure from printing documents of over 4 MB.
  EXPECT_EQ(file.write({{1, {}}}, {}).size(), text.size() - std::string("M 0 0 L 1 1").size());
}

TEST(Errors, EntitiesThatGrowWithoutBoundAreRefused) {
  std::string text = "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
  // Each entity names the one before it ten times: a is 10 bytes, b 100, c 1000. At f the
  // 1,000,000 bytes still fit in 1 MiB (1,048,576); g, with ten times that, does not.
  for (char c = 'b'; c <= 'k'; ++c)
  {
    std::string value;
    // The sum c - 1 is an int, so the cast turns it back into a character that can be appended.
    for (int i = 0; i < 10; ++i) value += std::string("&") + static_cast<char>(c - 1) + ";";
    text += std::string("<!ENTITY ") + c + " '" + value + "'>";
  }
  text += "]>" + body("<path id='&k;' d='M 0 0 L 1 1'/>");
  try {
    SvgFile::parse(text, "laughs.svg");
    FAIL() << "ten levels of ten make 10^10 bytes";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find("laughs.svg:1: id: entities expand to more than 1 MiB of text in one value"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace tarquel::svg
