// Documents whose values come from entities declared in their internal DTD subset, as drawing
// programs export them: read through the entities, written back with the DTD as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/svg/entities.h"
#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

// Follows entity references through reading and writing. The first two tests parse this document,
// whose namespace, styles and one width are references: one checks the resulting shapes, the other
// that writing keeps the DTD and the references. The last test calls the two steps directly:
// declaredEntities collects names with their values as written, and expandReferences resolves
// them, nested ones included, when a value is read.
const std::string kExported =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
    "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
    "\t<!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>\n"
    "\t<!ENTITY st0 \"fill:none;stroke:#000000;\">\n"
    "\t<!ENTITY width \"30\">\n"
    "\t<!ENTITY % parameters SYSTEM \"nowhere.ent\">\n"
    "]>\n"
    "<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\" viewBox=\"0 0 200 100\">\n"
    "<path id=\"wave\" style=\"&st0;\" d=\"M10,50 C40,10 60,90 90,50\"/>\n"
    "<rect id=\"box\" x=\"120\" y=\"20\" width=\"&width;\" height=\"60\" style=\"&st0;\"/>\n"
    "</svg>\n";

TEST(Entities, TheNamespaceAndOtherValuesComeFromTheDeclaredEntities) {
  const SvgFile file = SvgFile::parse(kExported, "exported.svg");
  ASSERT_EQ(file.shapes().size(), 2u);
  EXPECT_EQ(file.shapes()[1].id, "box");
  // The rect's width of 30 user units reaches from x 120 to 150, 0.75 pt each.
  const auto& rect = file.shapes()[1].subpaths.at(0).segments;
  // The rect's x values are 90 and 112.5 pt, so a start of 0 cannot hide its right edge.
  float right = 0;
  for (const HostPathSegment& s : rect) right = std::max(right, s.p.x);
  EXPECT_FLOAT_EQ(right, 150 * 0.75f);
}

TEST(Entities, TheDtdIsKeptWhenShapesAreWrittenBack) {
  const SvgFile file = SvgFile::parse(kExported, "exported.svg");
  const std::string written = file.write({{0, file.shapes()[0].subpaths}}, {});
  // The search for "<svg " with its bracket passes over the "svg" in the DOCTYPE, so the XML
  // declaration and the entire DTD are compared.
  EXPECT_EQ(written.substr(0, written.find("<svg ")), kExported.substr(0, kExported.find("<svg ")));
  // The new spacing in d shows that the element was rewritten, while its style still holds the
  // reference and not the value.
  EXPECT_NE(written.find("<path id=\"wave\" style=\"&st0;\" d=\"M 10,50 C 40,10 60,90 90,50\"/>"), std::string::npos)
      << written;
  EXPECT_NE(written.find("xmlns=\"&ns_svg;\""), std::string::npos);
}

TEST(Entities, ReferencesAreReplacedAsXmlHasThem) {
  // Parameter entities (with %) and external ones (SYSTEM) are left out of the result.
  const Entities entities = declaredEntities(
      "<!DOCTYPE svg [<!ENTITY a \"A\"><!ENTITY ab \"&a;b\"><!ENTITY a 'second'><!ENTITY % p 'x'>"
      "<!ENTITY ext SYSTEM 'http://example.org/x'>]><svg/>",
      "d.svg");
  EXPECT_EQ(entities, (Entities{{"a", "A"}, {"ab", "&a;b"}})) << "the first declaration of a name holds";
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"&ab;-&a;", "Ab-A"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#65;&#x42;&#x20AC;", "AB\xE2\x82\xAC"},
      {"&ext; &p; &unknown; & alone", "&ext; &p; &unknown; & alone"},
      {"&#0; &#xD800;", "&#0; &#xD800;"},
  };
  // For "&ab;-&a;", ab gives "&a;b", whose own reference gives "Ab", so the whole is "Ab-A".
  // References to undeclared names, and to character numbers XML does not allow, stay as text.
  for (const auto& c : cases) EXPECT_EQ(expandReferences(c.written, entities), c.read) << c.written;

  EXPECT_TRUE(declaredEntities("<svg/><!DOCTYPE svg [<!ENTITY a 'A'>]>", "late.svg").empty())
      << "a declaration after the root element is none";
  // The quote before A is never closed, so the entity's value has no end.
  EXPECT_THROW(declaredEntities("<!DOCTYPE svg [<!ENTITY a 'A>]><svg/>", "open.svg"), SvgError);
}

}  // namespace
}  // namespace tarquel::svg
