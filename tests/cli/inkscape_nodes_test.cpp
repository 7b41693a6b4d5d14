// tarquel inkscape with nodes selected in Inkscape's node tool (--selected-nodes): each case
// run through the program and compared with the same anchors selected in the host by hand, the
// filter played on them in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/session.h"
#include "apps/tarquel/parameters/settings.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kNodes = "fixtures/nodes.svg";

std::filesystem::path pluginFolder() { return std::filesystem::path(TARQUEL_PROGRAM).parent_path() / "plugins"; }

// Anchors of one subpath of the shape with that id; every anchor when none is listed.
struct Chosen {
  std::string id;
  size_t subpath;
  std::vector<int32_t> anchors;
};

// The host's path of a shape's subpath: one path per subpath, in the file's order.
HostArt pathOf(const Drawing& drawing, const host::Document& document, const std::string& id, size_t subpath) {
  size_t index = 0;
  for (const svg::Shape& shape : drawing.file().shapes()) {
    if (shape.id == id) return document.paths().at(index + subpath);
    index += shape.subpaths.size();
  }
  throw std::runtime_error("no shape " + id);
}

// The drawing after the filter played on the chosen anchors, as the studio's Direct tool
// would select them.
std::string runOnAnchors(Session& session, const std::string& filterName, const std::vector<std::string>& settings,
                         const std::vector<Chosen>& chosen) {
  const FilterEntry& filter = session.catalog().find(filterName);
  const actions::RecordedEvent event = applySettings(filter, settings);
  Drawing drawing = Drawing::load(kNodes);
  drawing.openIn(session.host(), {});
  host::Document& document = session.host().document();
  document.deselectAll();
  for (const Chosen& c : chosen) {
    const HostArt path = pathOf(drawing, document, c.id, c.subpath);
    if (c.anchors.empty()) document.setSelected(path, true);
    for (const int32_t a : c.anchors) document.setSegmentState(path, a, kSegmentAnchorSelected);
  }
  const PlayOutcome outcome = session.play(event);
  EXPECT_TRUE(outcome.succeeded()) << filterName;
  return drawing.result(document);
}

struct NodesCase {
  const char* what;
  const char* filter;
  std::vector<std::string> settings;  // PARAM=VALUE
  std::vector<std::string> ids;
  std::vector<std::string> nodes;  // ID:SUBPATH:NODE
  std::vector<Chosen> anchors;     // the same selection in the host
};

TEST(CliInkscapeNodes, ChangeWhatTheSameAnchorsSelectedInTheHostChange) {
  std::ostringstream quiet;
  Session session(pluginFolder(), quiet);
  const NodesCase cases[] = {
      {"the middle of an open path", "straighten", {"degree=100"}, {"wave"},
       {"wave:0:1", "wave:0:2", "wave:0:3"}, {{"wave", 0, {1, 2, 3}}}},
      // The last curve ends on the start: Inkscape has no node of its own there.
      {"round the start of a closed path", "smooth", {"radius=20"}, {"blob"},
       {"blob:0:4", "blob:0:5", "blob:0:0", "blob:0:1"}, {{"blob", 0, {4, 5, 0, 1}}}},
      {"a compound path's second subpath", "straighten", {"degree=60"}, {"pair"},
       {"pair:1:1", "pair:1:2", "pair:1:3"}, {{"pair", 1, {1, 2, 3}}}},
      // Ending near the start, the drawing has a node there after the last anchor: the start's.
      {"the closing node of a path that ends near its start", "straighten", {"degree=100"}, {"near"},
       {"near:0:2", "near:0:3"}, {{"near", 0, {2, 0}}}},
      {"the one node of a loop", "roughen", {"size=10", "detail=6"}, {"loop"}, {"loop:0:0"}, {{"loop", 0, {0, 1}}}},
      // The right side of the rect: its nodes run from the top left corner as Object to Path gives them.
      {"two corners of a rect", "crenellate", {"distance=10", "scale-y=8"}, {"frame"}, {"frame:0:1", "frame:0:2"},
       {{"frame", 0, {1, 2}}}},
      {"an object without selected nodes is taken whole", "straighten", {"degree=100"}, {"wave", "blob"},
       {"wave:0:0", "wave:0:1"}, {{"wave", 0, {0, 1}}, {"blob", 0, {}}}},
      {"nodes without an id", "simplify", {"error=25"}, {}, {"wave:0:2", "wave:0:3", "wave:0:4"},
       {{"wave", 0, {2, 3, 4}}}},
  };
  for (const NodesCase& c : cases) {
    std::vector<std::string> args{"inkscape", std::string("--filter=") + c.filter};
    for (const std::string& id : c.ids) args.push_back("--id=" + id);
    for (const std::string& node : c.nodes) args.push_back("--selected-nodes=" + node);
    for (const std::string& setting : c.settings) args.push_back("--" + setting);
    args.push_back(kNodes);
    const ToolRun ink = runTarquel(args);
    ASSERT_EQ(ink.status, 0) << c.what << ": " << ink.err;
    EXPECT_EQ(ink.err, "") << c.what;
    EXPECT_EQ(ink.out, runOnAnchors(session, c.filter, c.settings, c.anchors)) << c.what;

    // The selection mattered: the result is neither the drawing nor that of the whole objects.
    std::vector<std::string> whole{"inkscape", std::string("--filter=") + c.filter};
    for (const Chosen& chosen : c.anchors) whole.push_back("--id=" + chosen.id);
    for (const std::string& setting : c.settings) whole.push_back("--" + setting);
    whole.push_back(kNodes);
    EXPECT_NE(ink.out, readFile(kNodes)) << c.what;
    EXPECT_NE(ink.out, runTarquel(whole).out) << c.what;
  }
}

// Crenellate's "Selected path" takes the whole wave as the battlement and lays it only along
// the selected stretch of the blob, as its dialog does on those anchors.
TEST(CliInkscapeNodes, TheSelectionsOwnShapeRoadTakesTheSameAnchors) {
  const ToolRun ink = runTarquel({"inkscape", "--filter=crenellate", "--id=wave", "--selected-nodes=blob:0:1",
                                  "--selected-nodes=blob:0:2", "--selected-nodes=blob:0:3", "--crenellate-type=8",
                                  "--distance=20", kNodes});
  ASSERT_EQ(ink.status, 0) << ink.err;

  std::ostringstream quiet;
  Session s(pluginFolder(), quiet);
  const FilterEntry& filter = s.catalog().find("crenellate");
  DialogScript script("pick 21 8\nset 5 20\nset 8 1\nset 11 50\nset 14 0\ntoggle 17\nset 26 0\nset 29 10\n"
                      "pick 31 1\nset 34 0\nset 38 0\nset 42 0\nok\n",
                      "the script");
  Job job;
  job.input = kNodes;
  job.ids = {"wave", "blob"};
  job.anchors = {{1, 0, 1}, {1, 0, 2}, {1, 0, 3}};  // blob is shape 1
  std::ostringstream out, err;
  Console console{out, err};
  ASSERT_EQ(runDialogJob(s, job, filter, script, std::nullopt, console, {}), kExitDone) << err.str();
  EXPECT_EQ(ink.out, out.str());
  EXPECT_EQ(pathData(ink.out, "wave"), pathData(readFile(kNodes), "wave"));
  EXPECT_TRUE(pathData(ink.out, "blob").starts_with("M 200,20 C 220,10 240,30 250,40 C ")) << pathData(ink.out, "blob");
  EXPECT_NE(pathData(ink.out, "blob"), pathData(readFile(kNodes), "blob"));
}

TEST(CliInkscapeNodes, ANodeTheDrawingDoesNotHaveIsOneSentenceAndNoDrawing) {
  ScratchFolder folder;
  writeFile(folder / "drawn.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">"
            "<path id=\"bow\" d=\"M 0,0 A 10,10 0 0 1 20,0 L 30,0\"/><path id=\"quarter\" d=\"M 0,0 A 10,10 0 0 1 10,10\"/>"
            "<path id=\"effect\" inkscape:original-d=\"M 0,0 L 10,0 L 20,10\" d=\"M 0,0 C 10,0 10,0 20,10\"/></svg>");
  const struct {
    std::string file, node, sentence;
  } cases[] = {
      {kNodes, "wave:0:5", "\"wave\" has no node 5 in subpath 0: its nodes are 0 to 4."},
      {kNodes, "near:0:4", "\"near\" has no node 4 in subpath 0: its nodes are 0 to 3."},
      {kNodes, "loop:0:1", "\"loop\" has no node 1 in subpath 0: its only node is 0."},
      {kNodes, "pair:2:0", "\"pair\" has no subpath 2: its subpaths are 0 to 1."},
      {kNodes, "ghost:0:0", "the selected nodes name \"ghost\", which is no path of the drawing."},
      {kNodes, "wave:0", "--selected-nodes takes ID:SUBPATH:NODE, not 'wave:0'."},
      {kNodes, "wave:0:-1", "--selected-nodes takes ID:SUBPATH:NODE, not 'wave:0:-1'."},
      {(folder / "drawn.svg").string(), "bow:0:1",
       "the selected nodes of \"bow\" cannot be found: it draws an arc, which Inkscape divides into nodes its own "
       "way; moving a node of it in the node tool redraws it as curves."},
      {(folder / "drawn.svg").string(), "effect:0:1",
       "the selected nodes of \"effect\" are those of the path its path effect starts from, not of the path drawn; "
       "Path > Object to Path makes them one."},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel({"inkscape", "--filter=straighten", "--selected-nodes=" + c.node, c.file});
    EXPECT_EQ(run.status, 2) << c.node;
    EXPECT_EQ(run.out, "") << c.node;
    EXPECT_EQ(run.err, "Tarquel Straighten cannot run: " + c.sentence + "\n");
  }
  // An arc of a quarter turn is one curve, here as in Inkscape.
  const ToolRun quarter = runTarquel({"inkscape", "--filter=straighten", "--selected-nodes=quarter:0:0",
                                      "--selected-nodes=quarter:0:1", (folder / "drawn.svg").string()});
  EXPECT_EQ(quarter.status, 0) << quarter.err;
  EXPECT_NE(pathData(quarter.out, "quarter"), pathData(readFile(folder / "drawn.svg"), "quarter"));
}

}  // namespace
}  // namespace tarquel::cli::testing
