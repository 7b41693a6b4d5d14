// Drawings whose root width, height or viewBox a browser reads, or passes over: every road
// runs on them, saying once what was passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";
// It ends after the viewBox value and before any closing '>', so whatever else the fixture's root
// tag holds survives when drawingWithRoot swaps this opening for another.
constexpr const char* kShapesRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 200\"";
// The kind of root that Inkscape's sample unit_camera.svg has.
constexpr const char* kUnitCamera = "width=\"100%\" height=\"\" viewBox=\"0 0 200 200\"";
constexpr const char* kUnitCameraWarning = "height \"\" is not a length; read as absent, so 1 user unit = 1 px";

// The shapes of fixtures/shapes.svg under a root with these attributes besides xmlns.
std::string drawingWithRoot(const std::string& root) {
  // The fixture must open with exactly kShapesRoot, since replace cuts that many characters
  // whatever they are. rfind from position 0 can match only at the very start, so a fixture that
  // opens otherwise is reported here rather than as an odd failure of the tool.
  std::string text = readFile(kShapes);
  const std::string from = kShapesRoot;
  EXPECT_EQ(text.rfind(from, 0), 0u);
  return text.replace(0, from.size(), "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root);
}

// The start tag of the root element.
std::string rootTag(const std::string& text) { return text.substr(0, text.find('>') + 1); }

// How many times text holds part.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CliRootSize, EachRootRunsWithTheWarningOfWhatWasPassedOver) {
  // The unit named in a warning is the one left after the fallback. With font-size "big" read as
  // 16 px, a width of 10em is 160 px, and over a viewBox 200 wide that makes 160 / 200 = 0.8 px
  // for a user unit.
  const struct {
    const char* root;
    const char* warning;  // after "tarquel: warning: <file>: "; empty when none
  } cases[] = {
      {"width=\"\" height=\"\"", "width \"\" and height \"\" are not lengths; read as absent, so 1 user unit = 1 px"},
      {"width=\"auto\" height=\"auto\"", ""},
      {"width=\"10em\" height=\"10em\"", ""},
      {"width=\"12q\"", ""},
      {"viewBox=\"0 0 100\"", "viewBox \"0 0 100\" is not four numbers; ignored, so 1 user unit = 1 px"},
      {"width=\"1e2mm\" viewBox=\"0 0 200 200\"", ""},
      {"width=\"+5in\" viewBox=\"0 0 200 200\"", ""},
      {"width=\" 100 \" viewBox=\"0 0 200 200\"", ""},
      {"width=\"100PX\" viewBox=\"0 0 200 200\"", ""},
      {"width=\"0\" viewBox=\"0 0 200 200\"", "width \"0\" is zero; read as absent, so 1 user unit = 1 px"},
      {"width=\"5cm\" viewBox=\"0,0,200,200\"", ""},
      {"width=\"5cm\" viewBox=\" 0 0 200  200 \"", ""},
      {"width=\"5cm\" viewBox=\"0 0 200 0\"",
       "viewBox \"0 0 200 0\" has a width or height that is not positive; ignored, so 1 user unit = 1 px"},
      {"width=\"10em\" font-size=\"12pt\" viewBox=\"0 0 200 200\"", ""},
      {"width=\"10em\" font-size=\"big\" viewBox=\"0 0 200 200\"",
       "font-size \"big\" is not a length; read as 16 px, so 1 user unit = 0.8 px"},
      {kUnitCamera, kUnitCameraWarning},
  };
  ScratchFolder folder;
  const std::string input = (folder / "drawing.svg").string(), output = (folder / "out.svg").string();
  for (const auto& c : cases) {
    const std::string text = drawingWithRoot(c.root);
    writeFile(input, text);
    const ToolRun run = runTarquel({"run", "straighten", input, "-o", output});
    // An assertion here ends the whole test, so the rows after a failing one are not tried.
    ASSERT_EQ(run.status, 0) << c.root << '\n' << run.err;
    // The whole of standard error is compared, so a row with an empty warning also proves that
    // nothing at all was said.
    EXPECT_EQ(run.err, *c.warning ? "tarquel: warning: " + input + ": " + c.warning + "\n" : "") << c.root;
    const std::string result = readFile(output);
    // A value passed over is ignored only for reading: the root tag must come back character for
    // character, odd values included.
    EXPECT_EQ(rootTag(result), rootTag(text)) << c.root;
    // The changed arc shows that the filter did work on the drawing, and did not just copy it
    // through.
    EXPECT_NE(pathData(result, "arc"), pathData(text, "arc")) << c.root;
  }
}

TEST(CliRootSize, EveryFilterRunsOnADrawingWithAnEmptyHeight) {
  ScratchFolder folder;
  const std::string input = (folder / "unit_camera.svg").string();
  writeFile(input, drawingWithRoot(kUnitCamera));
  const std::string warning = "tarquel: warning: " + input + ": " + kUnitCameraWarning + "\n";
  for (const char* filter : {"straighten", "simplify", "crenellate", "roulette", "smooth", "reverse-path", "roughen"}) {
    const ToolRun run = runTarquel({"run", filter, input, "-o", (folder / "out.svg").string()});
    EXPECT_EQ(run.status, 0) << filter << '\n' << run.err;
    // The root's warning must come first; a filter may add lines of its own after it, so the rest
    // is left open.
    EXPECT_EQ(run.err.rfind(warning, 0), 0u) << filter << '\n' << run.err;
    // Counting the bare text, without the prefix, also catches a repeat worded for another file or
    // filter.
    EXPECT_EQ(count(run.err, kUnitCameraWarning), 1u) << filter << '\n' << run.err;
  }
}

TEST(CliRootSize, EveryRoadSaysItOnceAndQuietNot) {
  ScratchFolder folder;
  const std::string input = (folder / "unit_camera.svg").string(), other = (folder / "other.svg").string();
  writeFile(input, drawingWithRoot(kUnitCamera));
  writeFile(other, drawingWithRoot(kUnitCamera));
  writeFile(folder / "ok.txt", "ok\n");
  const std::string out = (folder / "out.svg").string();
  const std::string tidy = "fixtures/tidy.json";  // two actions
  const std::vector<std::vector<std::string>> roads = {
      {"run", "straighten", input, "-o", out},
      {"play", tidy, input, "-o", out},
      {"run", "straighten", input, "--dialog", (folder / "ok.txt").string(), "-o", out},
      {"run", "straighten", input, other, "--out-dir", (folder / "results").string()},
      {"dialog", "straighten", input},
  };
  for (const std::vector<std::string>& road : roads) {
    const ToolRun run = runTarquel(road);
    EXPECT_EQ(run.status, 0) << road[0] << ' ' << road[2] << '\n' << run.err;
    // The input's name is part of what is counted, so in the road with two inputs the warning for
    // the other drawing does not add to it.
    EXPECT_EQ(count(run.err, "tarquel: warning: " + input + ": " + kUnitCameraWarning + "\n"), 1u)
        << road[0] << ' ' << road[2] << '\n' << run.err;

    std::vector<std::string> quiet = road;
    if (road[0] == "dialog") continue;  // which takes no -q
    quiet.push_back("-q");
    // The quiet run writes to the same places the loud one has just filled, so it must also get
    // past outputs that exist already.
    const ToolRun hushed = runTarquel(quiet);
    EXPECT_EQ(hushed.status, 0) << road[0] << ' ' << road[2] << '\n' << hushed.err;
    EXPECT_EQ(hushed.err, "") << road[0] << ' ' << road[2];
  }

  // Inkscape shows what goes to standard error; the drawing is its temporary file.
  const ToolRun ink = runTarquel({"inkscape", "--filter=straighten", input});
  EXPECT_EQ(ink.status, 0) << ink.err;
  EXPECT_EQ(ink.err, std::string("tarquel: warning: the drawing: ") + kUnitCameraWarning + "\n");
  EXPECT_NE(ink.out.find("<path"), std::string::npos);
}

TEST(CliRootSize, VerboseSaysOnceWhenTheUnitIsNotKnown) {
  ScratchFolder folder;
  const std::string known = (folder / "known.svg").string(), unknown = (folder / "unknown.svg").string();
  // 20 cm over 200 units makes 1 unit = 1 mm, a real size; the second drawing has a viewBox alone,
  // which gives proportions but no size.
  writeFile(known, drawingWithRoot("width=\"20cm\" viewBox=\"0 0 200 200\""));
  writeFile(unknown, drawingWithRoot("viewBox=\"0 0 200 200\""));
  const std::string note = ": neither width nor height gives the drawing a real size, so its unit is not known; "
                           "1 user unit is read as 1 px\n";

  const ToolRun sized = runTarquel({"play", "fixtures/tidy.json", known, "-o", (folder / "out.svg").string(), "-v"});
  EXPECT_EQ(sized.status, 0) << sized.err;
  EXPECT_EQ(sized.err.find("unit is not known"), std::string::npos) << sized.err;

  const ToolRun plain = runTarquel({"play", "fixtures/tidy.json", unknown, "-o", (folder / "out.svg").string()});
  // Without -v the unknown unit goes unmentioned, so the note is information and not a warning.
  EXPECT_EQ(plain.err, "");
  const ToolRun told = runTarquel({"play", "fixtures/tidy.json", unknown, "-o", (folder / "out.svg").string(), "-v"});
  EXPECT_EQ(told.status, 0) << told.err;
  EXPECT_EQ(told.err.rfind("tarquel: " + unknown + note, 0), 0u) << told.err;
  // The action file holds two actions, so a note given for each of them would be counted twice.
  EXPECT_EQ(count(told.err, "unit is not known"), 1u) << told.err;
}

}  // namespace
}  // namespace tarquel::cli::testing
