// Documents whose values come from entities declared in their internal DTD subset, as drawing
// programs export them: read through the entities, written back with the DTD as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  const Entities entities = declaredEntities(
      "<!DOCTYPE svg [<!ENTITY a \"A\"><!ENTITY ab \"&a;b\"><!ENTITY a 'second'><!ENTITY % p 'x'>"
      "<!ENTITY ext SYSTEM 'http://example.org/x'><!ENTITY esc '&#38;amp;'>]><svg/>",
      "d.svg");
  EXPECT_EQ(entities, (Entities{{"a", "A"}, {"ab", "&a;b"}, {"esc", "&amp;"}}))
      << "the first declaration of a name holds; character references are replaced where it stands";
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"&ab;-&a;", "Ab-A"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#65;&#x42;&#x20AC;", "AB\xE2\x82\xAC"},
      {"&ext; &p; &unknown; & alone", "&ext; &p; &unknown; & alone"},
      {"&#0; &#xD800;", "&#0; &#xD800;"},
      {"&&a;&a&#65;&;&#;&a &a;", "&A&aA&;&#;&a A"},
      {"&esc;", "&"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReferenceExpander(entities, 100).expand(c.written), c.read) << c.written;

  EXPECT_TRUE(declaredEntities("<svg/><!DOCTYPE svg [<!ENTITY a 'A'>]>", "late.svg").empty())
      << "a declaration after the root element is none";
  EXPECT_THROW(declaredEntities("<!DOCTYPE svg [<!ENTITY a 'A>]><svg/>", "open.svg"), SvgError);
}

// The message of the SvgError that parsing text throws; empty when it reads.
std::string refusal(const std::string& text, const std::string& source) {
  try {
    SvgFile::parse(text, source);
    return "";
  } catch (const SvgError& e) {
    return e.what();
  }
}

// A DTD whose entity e<levels> names e<levels - 1> ten times, and so on down to e0, leaf.
std::string nestedEntities(int levels, const std::string& leaf) {
  std::string dtd = "<!DOCTYPE svg [<!ENTITY e0 '" + leaf + "'>";
  for (int level = 1; level <= levels; ++level) {
    dtd += "<!ENTITY e" + std::to_string(level) + " '";
    for (int i = 0; i < 10; ++i) dtd += "&e" + std::to_string(level - 1) + ";";
    dtd += "'>";
  }
  return dtd + "]>";
}

// Entities that each stay within the bound on depth, and where they are used within the
// bound of one value, are bounded by the replacement text and the references of the whole
// document. e3 of a leaf of 1000 bytes makes 1,000,000 bytes from 1,044,440 bytes of
// replacement text; e4 of an empty leaf expands 11,111 references and makes nothing.
TEST(Entities, ExpansionIsBoundedOverTheWholeDocument) {
  const auto document = [](int levels, const std::string& leaf, int uses) {
    std::string body;
    for (int i = 0; i < uses; ++i) body += "<g class='&e" + std::to_string(levels) + ";'/>";
    return nestedEntities(levels, leaf) + testing::kSvgOpen + body + "<path id='p' d='M 0 0'/></svg>";
  };
  const struct {
    std::string text;
    std::vector<std::string> fault;  // fragments of the message; none when the file reads
  } cases[] = {
      {document(3, std::string(1000, 'x'), 16), {}},
      {document(3, std::string(1000, 'x'), 1500),
       {"bomb.svg:1: class: entities expand to more than 16 MiB of text in the document, the most read in a "
        "document of ",
        " KiB (4 times its size, at least 16 MiB)"}},
      {document(4, "", 90), {}},
      {document(4, "", 100),
       {"bomb.svg:1: class: entities expand more than 1048576 references in the document, the most read in a "
        "document of ",
        " KiB (one for each byte, at least 1048576)"}},
      // Fifteen levels of ten, the last empty: 10^15 references in one value of a 1 KB file.
      {nestedEntities(15, "") + testing::kSvgOpen + "<path id='&e15;' d='M 0 0'/></svg>",
       {"bomb.svg:1: id: entities expand to more than 1 MiB of text in one value"}},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.text.size(), 30000u);
    const std::string message = refusal(c.text, "bomb.svg");
    if (c.fault.empty()) {
      EXPECT_EQ(message, "") << c.text.size() << " bytes";
      continue;
    }
    EXPECT_EQ(message.rfind(c.fault[0], 0), 0u) << message;
    for (const std::string& fragment : c.fault) EXPECT_NE(message.find(fragment), std::string::npos) << message;
  }
}

// No ';' follows any of them: a search for one from each would take time of the square of
// the value's length.
TEST(Entities, AmpersandsThatBeginNoReferenceAreReadInOnePass) {
  const std::string ampersands(3 << 20, '&');
  const SvgFile file = SvgFile::parse("<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>]><svg xmlns='&ns;'>"
                                      "<path id='" + ampersands + "' d='M 0 0'/></svg>",
                                      "ampersands.svg");
  ASSERT_EQ(file.shapes().size(), 1u);
  EXPECT_TRUE(file.shapes()[0].id == ampersands) << file.shapes()[0].id.size() << " bytes";
}

// Each subset declares ns as the SVG namespace after the markup of the case, which comes first
// and so would hold, were it a declaration of ns.
TEST(Entities, TheSubsetIsReadAsXmlReadsIt) {
  const char* const before[] = {
      "<!-- <!ENTITY ns 'urn:other'> -->",
      "<?note <!ENTITY ns 'urn:other'> ?>",
      "<!ENTITY quoted \"<!ENTITY ns 'urn:other'>\">",
      "<!ENTITY b '<b>'>",
      "<!ENTITY close ']>'>",
      "<!ATTLIST svg note CDATA 'a>b' other CDATA \"<!ENTITY ns 'urn:other'>\">",
      "<!ELEMENT svg ANY>",
      "<!ENTITY % p 'x'> %p;",
      "<!ENTITY picture SYSTEM 'picture.gif' NDATA gif>",
  };
  for (const char* markup : before) {
    const std::string text = std::string("<!-- <!DOCTYPE svg [<!ENTITY ns 'urn:other'>]> -->\n<!DOCTYPE svg [\n") +
                             markup + "\n<!ENTITY ns 'http://www.w3.org/2000/svg'>\n]>\n<svg xmlns='&ns;'><path d='M 0 0 L 1 1'/></svg>";
    EXPECT_EQ(refusal(text, "dtd.svg"), "") << markup;
  }

  const struct {
    const char* subset;
    const char* fault;
  } unended[] = {
      {"<!-- <!ENTITY ns 'x'>", "dtd.svg:2: malformed XML: a comment does not end"},
      {"<?note ", "dtd.svg:2: malformed XML: a processing instruction does not end"},
      {"<!ENTITY ns 'x>", "dtd.svg:2: malformed XML: entity 'ns' does not end"},
      {"<!ELEMENT svg 'ANY>", "dtd.svg:2: malformed XML: a declaration does not end"},
      {"svg", "dtd.svg:2: malformed XML: unexpected text in the document type declaration"},
  };
  for (const auto& c : unended) {
    const std::string message = refusal(std::string("<!DOCTYPE svg [\n") + c.subset + "]><svg/>", "dtd.svg");
    EXPECT_EQ(message.substr(0, std::string(c.fault).size()), c.fault) << message;
  }
}

}  // namespace
}  // namespace tarquel::svg
