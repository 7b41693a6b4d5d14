// Shapes that a drawing editor regenerates from its own metadata (stars, spirals, arcs, path
// effects) lose that metadata when they are written back with new geometry, so that every
// reader shows the new path; untouched elements keep it.
#include <gtest/gtest.h>

#include <string>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

// Checks which attributes SvgFile::write drops when the path of an element is written anew. Each
// test wraps a few elements with drawing, parses them, hands shapes back as edits with their own
// unchanged subpaths, and looks at the output. As the geometry stays the same, a difference comes
// from dropped attributes or from a new spelling of the path. Building the expected text with
// drawing too makes those comparisons cover the whole document.
constexpr const char* kNamespaces =
    "xmlns='http://www.w3.org/2000/svg' xmlns:sodipodi='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' "
    "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape'";

std::string drawing(const std::string& namespaces, const std::string& body) {
  return "<svg " + namespaces + " width='100pt' height='100pt' viewBox='0 0 100 100'>\n" + body + "</svg>\n";
}

// The file with every shape given its own geometry again.
std::string rewritten(const SvgFile& file) {
  // An edit names its shape by its index in shapes(), so the indexes must come from the same
  // SvgFile that writes.
  std::vector<ShapeEdit> edits;
  for (size_t i = 0; i < file.shapes().size(); ++i) edits.push_back({i, file.shapes()[i].subpaths});
  return file.write(edits, {});
}

TEST(EditorMetadata, IsDroppedFromRewrittenShapesOnly) {
  // Metadata stands before, between and after the attributes that stay, so removal has to leave
  // single spaces everywhere. The last two attributes are the editor's as well, yet survive.
  const std::string star =
      "<path sodipodi:type=\"star\" style=\"fill:red\" id=\"star\" sodipodi:sides=\"3\" sodipodi:cx=\"50\" "
      "sodipodi:cy=\"50\" sodipodi:r1=\"40\" sodipodi:r2=\"20\" sodipodi:arg1=\"0\" sodipodi:arg2=\"1\" "
      "inkscape:flatsided=\"true\" inkscape:rounded=\"0\" inkscape:randomized=\"0\" d=\"M 90,50 L 30,85 L 30,15 Z\" "
      "inkscape:transform-center-x=\"2\" sodipodi:insensitive=\"true\"/>\n";
  const std::string arc =
      "<path id=\"arc\" sodipodi:type=\"arc\" sodipodi:cx=\"0\" sodipodi:cy=\"0\" sodipodi:rx=\"10\" "
      "sodipodi:ry=\"10\" sodipodi:start=\"0\" sodipodi:end=\"1.5707964\" sodipodi:open=\"true\" "
      "sodipodi:arc-type=\"arc\" d=\"M 10,0 A 10,10 0 0 1 0,10\"/>\n";
  // The name inkscape:original-d ends in "d", so the real d must be found by its whole name.
  const std::string effect =
      "<path inkscape:original-d=\"M 0,0 L 10,10\" id=\"lpe\" inkscape:path-effect=\"#path-effect1\" "
      "d=\"M 0,0 L 10,10\" sodipodi:nodetypes=\"cc\" inkscape:connector-curvature=\"0\"/>\n";
  const SvgFile file = SvgFile::parse(drawing(kNamespaces, star + arc + effect), "editor.svg");
  ASSERT_EQ(file.shapes().size(), 3u);

  // Shape 1, the arc, is left out of the edits and has to come back exactly as written, A command
  // included.
  const std::string out = file.write({{0, file.shapes()[0].subpaths}, {2, file.shapes()[2].subpaths}}, {});
  EXPECT_EQ(out, drawing(kNamespaces,
                         "<path style=\"fill:red\" id=\"star\" d=\"M 90,50 L 30,85 L 30,15 Z\" "
                         "inkscape:transform-center-x=\"2\" sodipodi:insensitive=\"true\"/>\n" +
                             arc +
                             "<path id=\"lpe\" d=\"M 0,0 L 10,10\" inkscape:connector-curvature=\"0\"/>\n"));

  // Now the arc is edited as well. The searches include the colon and the attribute name, so the
  // xmlns:sodipodi declaration, which may stay, does not match them.
  const std::string all = rewritten(file);
  EXPECT_EQ(all.find("sodipodi:type"), std::string::npos) << all;
  EXPECT_EQ(all.find("sodipodi:cx"), std::string::npos) << all;
  EXPECT_EQ(all.find("sodipodi:arc-type"), std::string::npos) << all;
}

TEST(EditorMetadata, IsKnownByItsNamespaceNotItsPrefix) {
  // s: is the editor's namespace here, and sodipodi: another one.
  const std::string namespaces =
      "xmlns='http://www.w3.org/2000/svg' xmlns:s='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' "
      "xmlns:sodipodi='urn:other'";
  const SvgFile file = SvgFile::parse(
      drawing(namespaces,
              "<path id=\"a\" s:type=\"spiral\" s:revolution=\"3\" d=\"M 0,0 L 1,1\"/>\n"
              "<path id=\"b\" sodipodi:type=\"spiral\" sodipodi:revolution=\"3\" d=\"M 0,0 L 1,1\"/>\n"),
      "prefixes.svg");
  // Element a loses s:type and s:revolution, as s: is bound to the editor's namespace; b keeps its
  // attributes, as sodipodi: means urn:other here. Matching by prefix would give the reverse.
  EXPECT_EQ(rewritten(file), drawing(namespaces,
                                     "<path id=\"a\" d=\"M 0,0 L 1,1\"/>\n"
                                     "<path id=\"b\" sodipodi:type=\"spiral\" sodipodi:revolution=\"3\" "
                                     "d=\"M 0,0 L 1,1\"/>\n"));
}

}  // namespace
}  // namespace tarquel::svg
