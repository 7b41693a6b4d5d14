// SVG files as documents: shapes in, changed shapes and new paths out.
#include "platform/host/svg_bridge.h"

#include <gtest/gtest.h>

#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"
#include "tests/host/host_fixtures.h"

namespace tarquel::host {
namespace {

using testing::corner;

// A rectangle, a path of two subpaths inside a group, and a line.
constexpr const char* kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100pt" height="100pt" viewBox="0 0 100 100">
  <rect id="box" x="10" y="20" width="30" height="40"/>
  <g id="pair"><path id="twice" d="M 0 0 L 5 0 M 0 10 L 5 10"/></g>
  <line x1="50" y1="50" x2="60" y2="50"/>
</svg>)";

// Imports a small drawing through SvgBridge, changes the resulting document directly and checks
// which shapes are to be rewritten, which paths are new and what text is written. The members
// depend on their order: file is parsed first, imported is made from it, and doc and bridge refer
// into imported. The tests index paths in drawing order: 0 is the rectangle, 1 and 2 are the
// subpaths of "twice", and 3 is the line.
struct Bridge : ::testing::Test {
  svg::SvgFile file = svg::SvgFile::parse(kDrawing, "drawing.svg");
  SvgBridge::Imported imported = SvgBridge::import(file);
  Document& doc = imported.document;
  SvgBridge& bridge = imported.bridge;
  std::vector<HostArt> paths = doc.paths();

  // The shapes written back, each with its new geometry.
  std::vector<svg::ShapeEdit> edits() const {
    std::vector<svg::ShapeEdit> result;
    for (size_t s = 0; s < file.shapes().size(); ++s) {
      std::vector<svg::Subpath> subpaths;
      // edit() tells whether shape s has to be written back and, if so, fills in its subpaths. An
      // empty result therefore means that no imported shape changed.
      if (bridge.edit(doc, s, subpaths)) result.push_back({s, subpaths});
    }
    return result;
  }
};

TEST_F(Bridge, EachSubpathBecomesOneUnselectedUnchangedPathInDocumentCoordinates) {
  ASSERT_EQ(paths.size(), 4u);
  const Art& box = doc.art(paths[0]);
  EXPECT_TRUE(box.closed);
  ASSERT_EQ(box.segments.size(), 4u);
  EXPECT_EQ(box.segments[0].p.x, 10);
  EXPECT_EQ(box.segments[0].p.y, -20) << "y up";
  for (HostArt p : paths) {
    EXPECT_FALSE(doc.art(p).selected);
    EXPECT_FALSE(doc.art(p).changed);
  }
  // The view encloses the shapes, not the 100 by 100 page: the line ends at x = 60, and the
  // rectangle reaches down to 20 + 40 = 60, which is -60 with y up.
  const HostRect view = doc.viewBounds();
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.right, 60);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.bottom, -60);
  EXPECT_TRUE(edits().empty());
  EXPECT_TRUE(bridge.added(doc).empty());
  // With nothing changed or added, the text read comes back character for character.
  EXPECT_EQ(bridge.write(doc), file.text());
}

TEST_F(Bridge, ElementsAreSelectedByTheirOwnOrAnEnclosingId) {
  bridge.selectElements(doc, {"pair"});
  EXPECT_EQ(std::vector<bool>({doc.art(paths[0]).selected, doc.art(paths[1]).selected,
                               doc.art(paths[2]).selected, doc.art(paths[3]).selected}),
            std::vector<bool>({false, true, true, false}));
  // A new call replaces the selection: the subpaths of "pair" are dropped.
  bridge.selectElements(doc, {"box"});
  EXPECT_TRUE(doc.art(paths[0]).selected);
  EXPECT_FALSE(doc.art(paths[1]).selected);

  const DocumentContent before = doc.content();
  try {
    // One id exists and the other does not. The call must fail as a whole, without the known id
    // taking effect first.
    bridge.selectElements(doc, {"twice", "missing"});
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kNotFoundErr);
    EXPECT_NE(std::string(e.what()).find("drawing.svg"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
  EXPECT_EQ(doc.content(), before);
}

TEST_F(Bridge, AChangedSubpathWritesBackItsWholeShape) {
  // This moves the end of the second subpath from x = 5 to x = 7; the document's y of -10 is still
  // 10 in the file.
  doc.setSegments(paths[2], 1, std::vector{corner(7, -10)});
  const std::vector<svg::ShapeEdit> out = edits();
  ASSERT_EQ(out.size(), 1u);
  // Shapes are counted without the group: the rectangle is 0, "twice" is 1 and the line is 2. Both
  // subpaths come back because they share one path element.
  EXPECT_EQ(out[0].shape, 1u);
  ASSERT_EQ(out[0].subpaths.size(), 2u);
  EXPECT_EQ(out[0].subpaths[0].segments[1].p.x, 5) << "the unchanged subpath, first";
  EXPECT_EQ(out[0].subpaths[1].segments[1].p.x, 7);
  const std::string written = bridge.write(doc);
  EXPECT_EQ(written, file.write(out, {}));
  EXPECT_NE(written.find("<rect id=\"box\""), std::string::npos) << "the other shapes stay";
  EXPECT_EQ(written.find("L 5 10"), std::string::npos) << written;
}

TEST_F(Bridge, ChangedGeometryCountsAsAChangeButTheSameOrUndoneGeometryDoesNot) {
  // The journal has to be open before the changes for undo() below to take them back.
  doc.beginJournal();
  doc.setClosed(paths[3], false);  // the same value, set: the geometry as read, no edit
  EXPECT_TRUE(edits().empty());
  doc.setClosed(paths[3], true);
  EXPECT_EQ(edits().size(), 1u);
  doc.undo();
  EXPECT_TRUE(edits().empty());

  doc.setSelected(paths[3], true);
  EXPECT_TRUE(edits().empty()) << "selection is no change";
  // Removing a subpath changes its shape, so "twice" is reported with the one that remains.
  doc.removePath(paths[1]);
  const std::vector<svg::ShapeEdit> out = edits();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].subpaths.size(), 1u) << "the removed subpath is left out";
}

TEST_F(Bridge, NewPathsWithAnchorsAreAddedWithTheirStyle) {
  const HostArt made = testing::addPath(doc, {corner(1, 1), corner(2, 2)});
  doc.setStyle(made, PathStyle{false, {}, true, {kColorFull, 0, 0}, 2});
  doc.newPath(doc.firstArtOfLayer(0), true);  // empty: nothing to draw
  EXPECT_TRUE(edits().empty());
  const std::vector<svg::NewPath> added = bridge.added(doc);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].style, "fill:none;stroke:#ff0000;stroke-width:2");
  EXPECT_EQ(added[0].subpaths[0].segments.size(), 2u);
  EXPECT_EQ(bridge.write(doc), file.write({}, added));
  // Channels from 0 to kColorFull become two hex digits: half is 127.5 of 255, rounded up to 128,
  // or 80. A stroke that is off is written without its width.
  EXPECT_EQ(svgStyle(PathStyle{true, {0, kColorFull / 2, kColorFull}, false, {}, 1}),
            "fill:#0080ff;stroke:none");
}

TEST(BridgeImport, RefusesASubpathLongerThanAPathCanHold) {
  std::string points;
  // The loop includes its limit, so the polyline has one point more than a path can hold.
  for (int i = 0; i <= kMaxPathSegments; ++i) points += std::to_string(i) + ",0 ";
  const svg::SvgFile file = svg::SvgFile::parse(
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><polyline id=\"long\" points=\"" + points + "\"/></svg>",
      "long.svg");
  // Only the import is inside the try: the file itself parses, and the limit is applied when it
  // becomes a document.
  try {
    SvgBridge::import(file);
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kBadParameterErr);
    EXPECT_NE(std::string(e.what()).find("long.svg"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"long\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tarquel::host
