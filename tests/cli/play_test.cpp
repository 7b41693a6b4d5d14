// tarquel run --record and tarquel play: runs saved as action sets and played back.
#include <gtest/gtest.h>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Records runs with tarquel run --record and plays action files with tarquel play, comparing the
// drawings byte for byte. Where several actions are played, the expected drawing is made by
// separate runs, each reading the file the one before it wrote. The tests share only the input
// fixture; the action files come from a recording, the help text or the fixtures folder.
constexpr const char* kShapes = "fixtures/shapes.svg";

TEST(CliPlay, ARecordedRunPlaysBackToTheSameDrawing) {
  ScratchFolder folder;
  // One file serves all the cases, so each recording must replace the one before it; a leftover
  // action would change the playback.
  const std::string actions = (folder / "actions.json").string();
  const struct {
    // the filter's name first, then its settings; the input and the other options are added in the
    // loop
    std::vector<std::string> run;
  } cases[] = {
      {{"straighten", "--set", "degree=25"}},
      {{"roughen", "--set", "size=5", "--set", "centre-varies=on", "--set", "angle-type=2"}},
      {{"reverse-path"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"run"};
    args.insert(args.end(), c.run.begin(), c.run.end());
    args.insert(args.end(), {kShapes, "--select", "pair", "--record", actions});
    const ToolRun recorded = runTarquel(args);
    ASSERT_EQ(recorded.status, 0) << c.run[0] << recorded.err;
    EXPECT_NE(readFile(actions).find("\"fltr\""), std::string::npos) << readFile(actions);

    // The selection is given again, so that playback works on the same object as the recorded run.
    const ToolRun played = runTarquel({"play", actions, kShapes, "--select", "pair"});
    ASSERT_EQ(played.status, 0) << c.run[0] << played.err;
    EXPECT_EQ(played.out, recorded.out) << c.run[0];
    // Rules out a filter that did nothing, for which the comparison above would hold as well.
    EXPECT_NE(played.out, readFile(kShapes));
  }
}

TEST(CliPlay, PlaysEveryActionOfTheSetInOrder) {
  const ToolRun reversed = runTarquel({"run", "reverse-path", kShapes});
  ScratchFolder folder;
  writeFile(folder / "reversed.svg", reversed.out);
  // Straightens the reversed drawing, not the fixture, so the expected result has the set's two
  // steps in their order.
  const ToolRun both = runTarquel({"run", "straighten", (folder / "reversed.svg").string(), "--set", "degree=50"});
  const ToolRun played = runTarquel({"play", "fixtures/tidy.json", kShapes, "-o", (folder / "out.svg").string()});
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(readFile(folder / "out.svg"), both.out);
}

// The example of 'tarquel play --help', as someone would type it from there.
TEST(CliPlay, TheHelpsExampleWorks) {
  const ToolRun help = runTarquel({"play", "--help"});
  const size_t start = help.out.find("  {\"name\"");
  const size_t end = help.out.find("]}]}", start);
  // This covers start as well: if the opening text is absent, start is npos, and a search from
  // there finds nothing either.
  ASSERT_NE(end, std::string::npos) << help.out;
  ScratchFolder folder;
  // The closing text is 4 characters long, so end + 4 - start takes in its last brace.
  writeFile(folder / "example.json", help.out.substr(start, end + 4 - start));
  const ToolRun played = runTarquel({"play", (folder / "example.json").string(), kShapes});
  ASSERT_EQ(played.status, 0) << played.err;

  // The help's example runs in the opposite order to tidy.json: straighten first, then
  // reverse-path.
  const ToolRun straightened = runTarquel({"run", "straighten", kShapes, "--set", "degree=50"});
  writeFile(folder / "straight.svg", straightened.out);
  EXPECT_EQ(played.out, runTarquel({"run", "reverse-path", (folder / "straight.svg").string()}).out);
}

// Separates two outcomes: a file that cannot be used ends with 2 and a message naming the cause,
// while a readable set without actions ends with 1. Neither puts a drawing on standard output.
TEST(CliPlay, ActionFilesThatCannotBeUsedAreInputErrors) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"fixtures/not_json.json", "fixtures/not_json.json"},
      {"fixtures/missing.json", "fixtures/missing.json"},
      {"fixtures/unknown_event.json", "ai_plugin_elsewhere_twirl"},
      {"fixtures/wrong_type.json", "stdg"},
      {"fixtures/lacking_keys.json", "action 1: crenellate: the values lack crsx, crsy, crkx,"},
      {"fixtures/out_of_range.json", "fixtures/out_of_range.json: action 1: straighten: degree (stdg) takes 0 to 100, not 150"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel({"play", c.file, kShapes});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const ToolRun empty = runTarquel({"play", "fixtures/no_actions.json", kShapes});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("holds no actions"), std::string::npos) << empty.err;
  EXPECT_EQ(empty.out, "");
}

}  // namespace
}  // namespace tarquel::cli::testing
