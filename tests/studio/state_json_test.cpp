#include "apps/studio/state_json.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarquel::studio {
namespace {

TEST(StudioStateJson, PathCoordinatesArriveExactly) {
  host::Art art;
  art.closed = true;
  art.selected = true;
  art.segments = {{{1.5f, -2.25f}, {1.5f, -2.25f}, {0.1f, 3e-7f}, 0}, {{-1e30f, 7}, {8, 9}, {10, 11}, 1}};
  art.states = {1, 0};
  const nlohmann::json path = nlohmann::json::parse(pathJson(42, art, false));
  EXPECT_EQ(path["id"], 42);
  EXPECT_EQ(path["closed"], true);
  EXPECT_EQ(path["anchors"], 2);
  EXPECT_EQ(path["states"], nlohmann::json({1, 0}));
  EXPECT_FALSE(path.contains("style"));
  const std::string bytes = segmentBytes(art.segments);
  // Two segments of three points, each point two floats of four bytes, make 48 bytes. The number
  // at the end of each segment is not among them.
  ASSERT_EQ(bytes.size(), 2u * 6 * 4);
  std::vector<float> values;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t bits = 0;
    // Puts each float together from its lowest byte first, so the result does not depend on the
    // machine's own byte order.
    for (int k = 3; k >= 0; --k) bits = (bits << 8) | static_cast<uint8_t>(bytes[i + k]);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  // Exact equality is meant: the bits are carried over as they are, so even 0.1f and 3e-7f must
  // come back without rounding.
  EXPECT_EQ(values, (std::vector<float>{1.5f, -2.25f, 1.5f, -2.25f, 0.1f, 3e-7f, -1e30f, 7, 8, 9, 10, 11}));
}

TEST(StudioStateJson, TheDrawingMarksEachShapeInItsOwnText) {
  const svg::SvgFile file = svg::SvgFile::parse(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect id="r" width="2" height="2"/>)svg"
      R"svg(<g transform="translate(5 0)"><path d="M0,0 L1,1"/><path d="M2,2 L3,3"/></g></svg>)svg",
      "two.svg");
  const nlohmann::json drawing = nlohmann::json::parse(drawingJson(showDrawing(file), {{2}, {3}, {4}}, "two.svg", 7));
  EXPECT_EQ(drawing["generation"], 7);
  EXPECT_EQ(drawing["mark"], "data-tarquel-shape");
  EXPECT_EQ(drawing["svg"],
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect data-tarquel-shape="0" id="r" width="2" height="2"/>)svg"
            R"svg(<g transform="translate(5 0)"><path data-tarquel-shape="1" d="M0,0 L1,1"/><path data-tarquel-shape="2" d="M2,2 L3,3"/></g></svg>)svg");
  ASSERT_EQ(drawing["shapes"].size(), 3u);
  EXPECT_EQ(drawing["shapes"][1]["paths"], nlohmann::json({3}));
  // The two paths of the moved group share their map, listed once.
  ASSERT_EQ(drawing["maps"].size(), 2u);
  EXPECT_EQ(drawing["shapes"][1]["map"], drawing["shapes"][2]["map"]);
  EXPECT_NE(drawing["shapes"][0]["map"], drawing["shapes"][1]["map"]);
  // Document points to the path's user space: 7.5 pt is 10 px of the root, 5 of the moved group.
  const nlohmann::json& toUser = drawing["maps"][drawing["shapes"][1]["map"].get<size_t>()];
  EXPECT_DOUBLE_EQ(toUser[0].get<double>() * 7.5 + toUser[4].get<double>(), 10 - 5);
}

// A file whose elements carry the mark already (a page's copy saved, say) is marked with a
// longer name: the same attribute twice in a start tag would leave the page no drawing, and
// a group with the mark would be taken for a shape.
TEST(StudioStateJson, TheMarkIsANameTheFileDoesNotHold) {
  const svg::SvgFile file = svg::SvgFile::parse(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g data-tarquel-shape="0" data-tarquel-shape--="1">)svg"
      R"svg(<path data-tarquel-shape="0" d="M0,0 L1,1"/></g></svg>)svg",
      "marked.svg");
  const ShownDrawing shown = showDrawing(file);
  EXPECT_EQ(shown.mark, "data-tarquel-shape---");
  EXPECT_EQ(shown.svg,
            R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g data-tarquel-shape="0" data-tarquel-shape--="1">)svg"
            R"svg(<path data-tarquel-shape---="0" data-tarquel-shape="0" d="M0,0 L1,1"/></g></svg>)svg");
}

}  // namespace
}  // namespace tarquel::studio
