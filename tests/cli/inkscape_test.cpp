// tarquel inkscape: a filter run as Inkscape runs its extensions, and the .inx files that
// describe them to Inkscape, checked against what the tool learns of the plug-in's dialogs.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "apps/tarquel/jobs/session.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/settings.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";
const std::filesystem::path kExtensions = "../../extensions/inkscape";

TEST(CliInkscape, GivesTheWholeDrawingAsRunGivesItAndNothingOnStandardError) {
  // A parameter by any name run --set takes: its key, its name, the name the dialog's text
  // tells apart from another's (skew-x-end).
  const ToolRun run = runTarquel({"run", "crenellate", kShapes, "--select", "arc,pair", "--set", "distance=20",
                                  "--set", "crkx=0.5", "--set", "vary-scale-y=true", "--set", "vary-skew-x=true",
                                  "--set", "skew-x-end=0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Inkscape's order: the ids, the parameters, the file; an object without a path is passed over.
  const ToolRun ink = runTarquel({"inkscape", "--id=arc", "--id=pair", "--id=title", "--filter=crenellate",
                                  "--distance=20.0", "--crkx=0.5", "--vary-scale-y=true", "--vary-skew-x=true",
                                  "--skew-x-end=0.5", kShapes});
  ASSERT_EQ(ink.status, 0) << ink.err;
  EXPECT_EQ(ink.err, "");
  EXPECT_EQ(ink.out, run.out);

  // No id: every path, as Inkscape's own path effects do.
  const ToolRun all = runTarquel({"inkscape", "--filter=reverse-path", kShapes});
  ASSERT_EQ(all.status, 0) << all.err;
  for (const char* id : {"arc", "wave", "hook", "drop"})
    EXPECT_NE(pathData(all.out, id), pathData(readFile(kShapes), id)) << id;
}

// "Selected path" and "Selected Item" take a path of the selection as the shape: the run
// goes through the filter's dialog, as tarquel run --dialog does with the same values.
TEST(CliInkscape, TheSelectionsOwnShapeIsTakenThroughTheDialog) {
  ScratchFolder folder;
  const struct {
    std::vector<std::string> inkscape;
    std::string filter, select, script, shape, changed;
  } cases[] = {
      // arc is open with its ends 80 apart: the battlement laid along drop.
      {{"--filter=crenellate", "--id=arc", "--id=drop", "--crenellate-type=8", "--distance=30", "--scale-y=20"},
       "crenellate", "arc,drop",
       "pick 21 8\nset 5 30\nset 8 1\nset 11 20\nset 14 0\ntoggle 17\nset 26 0\nset 29 10\npick 31 1\n"
       "set 34 0\nset 38 0\nset 42 0\nok\n",
       "arc", "drop"},
      // drop is closed: it rolls along wave.
      {{"--filter=roulette", "--id=drop", "--id=wave", "--curve-type=3", "--size=40", "--pt-on-roulette=false", "--x=0.3"},
       "roulette", "drop,wave",
       "toggle 9\npick 13 3\nset 5 40\nset 10 0\nset 16 0\nset 17 0\nset 23 0.3\nset 26 0\npick 29 1\nok\n", "drop",
       "wave"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"inkscape"};
    args.insert(args.end(), c.inkscape.begin(), c.inkscape.end());
    args.push_back(kShapes);
    const ToolRun ink = runTarquel(args);
    ASSERT_EQ(ink.status, 0) << c.filter << ": " << ink.err;
    EXPECT_EQ(ink.err, "");
    writeFile(folder / "script.txt", c.script);
    const ToolRun run = runTarquel({"run", c.filter, kShapes, "--select", c.select, "--dialog", (folder / "script.txt").string()});
    ASSERT_EQ(run.status, 0) << c.filter << ": " << run.err;
    EXPECT_EQ(ink.out, run.out) << c.filter;
    EXPECT_EQ(pathData(ink.out, c.shape), pathData(readFile(kShapes), c.shape)) << c.filter << ": the shape stays";
    EXPECT_NE(pathData(ink.out, c.changed), pathData(readFile(kShapes), c.changed)) << c.filter;
  }
  const ToolRun alone = runTarquel({"inkscape", "--filter=crenellate", "--id=arc", "--crenellate-type=8", kShapes});
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.err, "Tarquel Crenellate changed nothing: the shape of the selection needs two selected paths.\n");
}

// A path the filter fails on among several is left as it was and the others are done, as
// tarquel run does it; one sentence names it, which Inkscape shows.
TEST(CliInkscape, APathThatFailsIsLeftTheOthersDoneAndOneSentenceNamesIt) {
  const ToolRun run = runTarquel({"run", "roulette", "fixtures/one_too_long.svg", "--set", "size=10", "--select", "short,long,dot"});
  ASSERT_EQ(run.status, 0) << run.err;
  const ToolRun ink = runTarquel(
      {"inkscape", "--id=short", "--id=long", "--id=dot", "--filter=roulette", "--size=10", "fixtures/one_too_long.svg"});
  ASSERT_EQ(ink.status, 0) << ink.err;
  EXPECT_EQ(ink.out, run.out);
  EXPECT_EQ(ink.err,
            "Tarquel Roulette left \"long\" as it was: a result has more than 8191 points.\n");
}

// A run that changes nothing is refused, so that Inkscape keeps its drawing and shows why; one
// that leaves some shapes unchanged names them in its sentence.
TEST(CliInkscape, ARunThatChangesNothingIsRefusedAndUnchangedShapesAreNamed) {
  const std::vector<std::string> roughen{"inkscape", "--filter=roughen", "--size=0.5", "--detail=20"};
  std::vector<std::string> alone = roughen;
  alone.insert(alone.end(), {"--id=coin", "fixtures/small_shapes.svg"});
  const ToolRun refused = runTarquel(alone);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "Tarquel Roughen changed nothing: it left \"coin\" unchanged: the filter wrote no result (as it does for a "
            "result that shrinks to a single point).\n");

  std::vector<std::string> all = roughen;
  all.push_back("fixtures/small_shapes.svg");
  const ToolRun done = runTarquel(all);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out, "");
  EXPECT_EQ(done.err,
            "Tarquel Roughen left \"coin\" unchanged: the filter wrote no result (as it does for a result that shrinks "
            "to a single point); \"speck\": a path of no length (every anchor and handle on one point), which no filter "
            "works on.\n");
}

TEST(CliInkscape, AFailureIsOneSentenceOnStandardErrorAndNoDrawing) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* sentence;
  } cases[] = {
      // Refused as run --set refuses them.
      {{"--filter=straighten", "--degree=150"}, 2,
       "Tarquel Straighten cannot run: straighten: degree (stdg) takes 0 to 100, not 150.\n"},
      {{"--filter=roughen", "--angle-type=4"}, 2,
       "Tarquel Roughen cannot run: roughen: angle-type (pnat) is one of Tangent (1), Centre (2), Fixed (3), not 4.\n"},
      {{"--filter=crenellate", "--skew-x-end=3"}, 2,
       "Tarquel Crenellate cannot run: crenellate: skew-x-end (crke) takes -2 to 2, not 3.\n"},
      {{"--filter=straighten", "--degree=much"}, 2,
       "Tarquel Straighten cannot run: straighten: degree (stdg) is a number (0 to 100), not 'much'.\n"},
      {{"--filter=straighten", "--id=title"}, 1,
       "Tarquel Straighten changed nothing: none of the selected objects is a path.\n"},
      {{"--filter=sharpen"}, 2, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"inkscape"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(kShapes);
    const ToolRun run = runTarquel(args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    if (c.sentence) {
      EXPECT_EQ(run.err, c.sentence);
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// Every .inx: its hidden filter names a filter; each parameter names one of the filter's by
// key or name, with the plug-in's default, the range its dialog offers and, for choices, its
// entries (with those it takes from the selection), as the catalog learns them, and has a
// tooltip; a number's label gives its unit or scale; no parameter of the filter is left out.
TEST(CliInkscape, ExtensionsOfferWhatTheDialogsOffer) {
  std::ostringstream quiet;
  Session session(std::filesystem::path(TARQUEL_PROGRAM).parent_path() / "plugins", quiet, std::nullopt);
  session.describedCatalog();
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kExtensions)) {
    if (entry.path().extension() != ".inx") continue;
    ++files;
    const std::string inx = entry.path().filename().string();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(entry.path().c_str())) << inx;
    const pugi::xml_node root = doc.child("inkscape-extension");
    EXPECT_TRUE(std::string(root.child_value("id")).starts_with("org.tarquel.filter.")) << inx;
    EXPECT_STREQ(root.child("script").child("command").attribute("location").value(), "inx") << inx;
    const pugi::xml_node hidden = root.find_child_by_attribute("param", "name", "filter");
    const FilterEntry& filter = session.catalog().find(hidden.child_value());

    std::vector<uint32_t> offered;
    for (const pugi::xml_node param : root.children("param")) {
      const std::string name = param.attribute("name").value();
      if (name == "filter") continue;
      const Parameter& p = findParameter(filter, name);
      offered.push_back(p.key);
      const std::string type = param.attribute("type").value();
      EXPECT_STRNE(param.attribute("gui-description").value(), "") << inx << " " << name << ": the tooltip";
      if (type == "float") {
        EXPECT_TRUE(std::string(param.attribute("gui-text").value()).ends_with(")"))
            << inx << " " << name << ": the label's unit or scale, as in \"Distance (pt)\"";
      }
      ASSERT_TRUE(p.defaultValue) << inx << " " << name;
      const std::string text = type == "optiongroup" ? param.child("option").attribute("value").value()
                                                     : param.child_value();
      const std::optional<actions::Value> value = parseValue(text, *p.defaultValue);
      ASSERT_TRUE(value) << inx << " " << name << ": " << text;
      EXPECT_EQ(formatValue(*value), formatValue(*p.defaultValue)) << inx << " " << name << ": the default";

      if (type == "bool") {
        EXPECT_EQ(p.type, actions::ValueType::Bool) << inx << " " << name;
        continue;
      }
      if (type == "optiongroup") {
        std::vector<Choice> choices = p.choices;
        choices.insert(choices.end(), p.selectionChoices.begin(), p.selectionChoices.end());
        std::vector<std::string> offers, inxOffers;
        for (const Choice& c : choices) offers.push_back(formatValue(c.value));
        for (const pugi::xml_node option : param.children("option")) inxOffers.push_back(option.attribute("value").value());
        std::sort(offers.begin(), offers.end());
        std::sort(inxOffers.begin(), inxOffers.end());
        EXPECT_EQ(inxOffers, offers) << inx << " " << name << ": every entry, and no other";
      } else {
        ASSERT_TRUE(p.range) << inx << " " << name;
        EXPECT_EQ(param.attribute("min").as_double(), p.range->minimum) << inx << " " << name;
        EXPECT_EQ(param.attribute("max").as_double(), p.range->maximum) << inx << " " << name;
      }
    }
    for (const Parameter& p : filter.parameters)
      EXPECT_NE(std::find(offered.begin(), offered.end(), p.key), offered.end()) << inx << " leaves out " << p.name;
  }
  EXPECT_EQ(files, session.catalog().filters().size());
}

// tarquel run, and so the extensions: lengths are points of the page whatever the viewBox,
// and a rewritten star loses what would have Inkscape draw the star anew.
TEST(CliInkscape, LengthsArePointsOfThePageAndRewrittenStarsStayRewritten) {
  ScratchFolder folder;
  // The same 100 mm line, in user units of a millimetre and of a tenth of one.
  writeFile(folder / "mm.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='100mm' viewBox='0 0 200 100'>"
            "<path id=\"p\" d=\"M 10,50 L 110,50\"/></svg>");
  writeFile(folder / "tenth.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='100mm' viewBox='0 0 2000 1000'>"
            "<path id=\"p\" d=\"M 100,500 L 1100,500\"/></svg>");
  const ToolRun mm = runTarquel({"run", "crenellate", (folder / "mm.svg").string(), "--set", "distance=30"});
  const ToolRun tenth = runTarquel({"run", "crenellate", (folder / "tenth.svg").string(), "--set", "distance=30"});
  ASSERT_EQ(mm.status, 0) << mm.err;
  ASSERT_EQ(tenth.status, 0) << tenth.err;
  // 100 mm is 283.5 pt: nine cells of 30 pt and a part, each a spike of three lines more.
  const std::string a = pathData(mm.out, "p"), b = pathData(tenth.out, "p");
  EXPECT_EQ(std::count(a.begin(), a.end(), 'L'), std::count(b.begin(), b.end(), 'L')) << a << "\n" << b;
  EXPECT_GT(std::count(a.begin(), a.end(), 'L'), 20) << a;

  const std::string star =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:sodipodi='http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd' "
      "xmlns:inkscape='http://www.inkscape.org/namespaces/inkscape' width='100' height='100' viewBox='0 0 100 100'>\n"
      "<path id='star' sodipodi:type='star' sodipodi:sides='3' sodipodi:cx='50' sodipodi:cy='50' sodipodi:r1='40' "
      "sodipodi:r2='20' sodipodi:arg1='0' sodipodi:arg2='1.0471976' inkscape:flatsided='false' inkscape:rounded='0' "
      "inkscape:randomized='0' d='M 90,50 60,67.3 30,84.6 40,50 30,15.4 60,32.7 Z'/>\n"
      "<path id='other' sodipodi:type='star' sodipodi:sides='3' d='M 0,0 L 1,1'/>\n</svg>\n";
  writeFile(folder / "star.svg", star);
  const ToolRun rough = runTarquel({"run", "roughen", (folder / "star.svg").string(), "--select", "star"});
  ASSERT_EQ(rough.status, 0) << rough.err;
  const std::string written = rough.out.substr(0, rough.out.find("id='other'"));
  EXPECT_EQ(written.find("sodipodi:"), std::string::npos) << written;
  EXPECT_EQ(written.find("inkscape:flat"), std::string::npos) << written;
  EXPECT_NE(rough.out.find("<path id='other' sodipodi:type='star' sodipodi:sides='3' d='M 0,0 L 1,1'/>"),
            std::string::npos)
      << "an element not selected stays as it was";
}

}  // namespace
}  // namespace tarquel::cli::testing
