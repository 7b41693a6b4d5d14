// tarquel run: one filter on the selected paths of a file, the result to stdout or a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/svg/gzip.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";
constexpr const char* kOneTooLong = "fixtures/one_too_long.svg";
// changedIds reports in this order, so expected lists must follow it whatever the order of
// selection: selecting "drop" and then "hook" is expected as {"hook", "drop"}.
const std::vector<std::string> kIds = {"arc", "wave", "hook", "drop"};

// The ids whose path data differ between the two texts.
std::vector<std::string> changedIds(const std::string& before, const std::string& after) {
  std::vector<std::string> changed;
  for (const std::string& id : kIds) {
    if (pathData(before, id) != pathData(after, id)) changed.push_back(id);
  }
  return changed;
}

TEST(CliRun, WritesTheDrawingWithTheFilteredPathsToStandardOutput) {
  const std::string input = readFile(kShapes);
  const ToolRun run = runTarquel({"run", "straighten", kShapes});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(changedIds(input, run.out), kIds);
  for (const std::string& id : kIds) {
    // Path data without a 'C' has no cubic curve left, which is what the default degree of
    // Straighten must give.
    EXPECT_EQ(pathData(run.out, id).find('C'), std::string::npos) << id << ": straightened in full";
  }
  // A run to standard output must leave its input file untouched.
  EXPECT_EQ(readFile(kShapes), input);
}

TEST(CliRun, SelectsElementsByTheirIdOrAGroupAroundThem) {
  const std::string input = readFile(kShapes);
  // "pair" is the id of a group, and selecting it reaches the two paths inside. Ids may be joined
  // by commas or given by repeated options, and an option's value may follow a space or '='.
  const struct {
    std::vector<std::string> select;
    std::vector<std::string> changed;
  } cases[] = {
      {{"--select", "arc"}, {"arc"}},
      {{"--select", "pair"}, {"wave", "hook"}},
      {{"--select", "arc,drop"}, {"arc", "drop"}},
      {{"--select", "drop", "--select=hook"}, {"hook", "drop"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"run", "reverse-path", kShapes};
    args.insert(args.end(), c.select.begin(), c.select.end());
    const ToolRun run = runTarquel(args);
    // Each row holds an option and then its value or the next option, so select[1] exists and can
    // name the row in a message.
    ASSERT_EQ(run.status, 0) << c.select[1] << run.err;
    EXPECT_EQ(changedIds(input, run.out), c.changed) << c.select[1];
  }

  // One unknown id spoils the whole selection: although "arc" exists, nothing is written, and the
  // message names both the file and the missing id.
  const ToolRun unknown = runTarquel({"run", "reverse-path", kShapes, "--select", "arc,spiral"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find(kShapes), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("\"spiral\""), std::string::npos) << unknown.err;
  EXPECT_EQ(unknown.out, "");
}

TEST(CliRun, ParametersAreSetByKeyOrByName) {
  const std::string input = readFile(kShapes);
  const ToolRun byDefault = runTarquel({"run", "straighten", kShapes, "--select", "arc"});
  const ToolRun half = runTarquel({"run", "straighten", kShapes, "--select", "arc", "--set", "stdg=50"});
  ASSERT_EQ(half.status, 0) << half.err;
  // Half strength must differ from the default and from the input. Otherwise the comparisons below
  // would also pass if --set were ignored.
  EXPECT_NE(pathData(half.out, "arc"), pathData(byDefault.out, "arc"));
  EXPECT_NE(pathData(half.out, "arc"), pathData(input, "arc"));
  // The key and the name, in either case, reach the same parameter, and 50, 5e1 and +50.0 are the
  // same number, so the outputs must match byte for byte.
  for (const char* setting : {"degree=50", "Degree=5e1", "stdg=+50.0"}) {
    const ToolRun run = runTarquel({"run", "straighten", kShapes, "--select", "arc", "--set", setting});
    EXPECT_EQ(run.status, 0) << setting << run.err;
    EXPECT_EQ(run.out, half.out) << setting;
  }

  // A choice by its text as the dialog's menu shows it, in any case, or by its number.
  const ToolRun spikes = runTarquel({"run", "crenellate", kShapes, "--set", "crenellate-type=2", "--set", "crsm=2"});
  ASSERT_EQ(spikes.status, 0) << spikes.err;
  for (const char* type : {"spike", "Spike", "SPIKE"}) {
    const ToolRun run = runTarquel({"run", "crenellate", kShapes, "--set", std::string("crenellate-type=") + type,
                                    "--set", "line-mode=Straight"});
    EXPECT_EQ(run.out, spikes.out) << type << run.err;
  }
  // The menu text holds a space, but it travels as one argument and needs no quotes of its own.
  const ToolRun halfCissoids = runTarquel({"run", "crenellate", kShapes, "--set", "crci=Half cissoid"});
  EXPECT_EQ(halfCissoids.out, runTarquel({"run", "crenellate", kShapes, "--set", "crci=7"}).out) << halfCissoids.err;
  // Two different types must give different drawings, or the equalities above would prove nothing.
  EXPECT_NE(halfCissoids.out, spikes.out);

  const ToolRun byKeys = runTarquel({"run", "roughen", kShapes, "--set", "pnsz=4", "--set", "pnoa=45", "--set", "pnsm=true"});
  const ToolRun byNames =
      runTarquel({"run", "roughen", kShapes, "--set", "size=4", "--set", "angle-offset=45", "--set", "smooth=yes"});
  ASSERT_EQ(byKeys.status, 0) << byKeys.err;
  EXPECT_EQ(byNames.out, byKeys.out);
  // Setting the size alone must give another result, so the offset and smoothing settings are not
  // both ignored in the two runs that agree.
  EXPECT_NE(byKeys.out, runTarquel({"run", "roughen", kShapes, "--set", "size=4"}).out);
}

TEST(CliRun, WritesTheOutputFileWholeAndLeavesTheInputAsItWas) {
  ScratchFolder folder;
  const std::string input = readFile(kShapes);
  const ToolRun toStdout = runTarquel({"run", "smooth", kShapes});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;

  // An output file that already exists, and is not the input, is replaced without --overwrite.
  writeFile(folder / "out.svg", "old contents");
  const ToolRun toFile = runTarquel({"run", "smooth", kShapes, "-o", (folder / "out.svg").string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(readFile(folder / "out.svg"), toStdout.out);
  // The folder's full listing is compared, so a temporary file left beside the output would show
  // up here.
  EXPECT_EQ(folder.files(), std::vector<std::string>{"out.svg"}) << "no temporary file is left";
  EXPECT_EQ(readFile(kShapes), input);

  // The output's folder does not exist, and the run is expected to fail with 2 rather than create
  // it; the listing below confirms that nothing was added.
  const ToolRun noFolder = runTarquel({"run", "smooth", kShapes, "-o", (folder / "none" / "out.svg").string()});
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_NE(noFolder.err.find((folder / "none" / "out.svg").string()), std::string::npos) << noFolder.err;
  EXPECT_EQ(folder.files(), std::vector<std::string>{"out.svg"});
}

TEST(CliRun, ReplacesTheInputOnlyWhenAskedTo) {
  ScratchFolder folder;
  const std::string copy = (folder / "copy.svg").string();
  writeFile(copy, readFile(kShapes));
  // The "." in the middle makes the output path differ as text from the input path while naming
  // the same file, so comparing the two strings would not be enough to refuse this.
  const ToolRun refused = runTarquel({"run", "reverse-path", copy, "-o", (folder.path() / "." / "copy.svg").string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(readFile(copy), readFile(kShapes));

  const ToolRun replaced = runTarquel({"run", "reverse-path", copy, "-o", copy, "--overwrite"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  // Every path must differ from the fixture, from which the copy was made, so the replaced file
  // holds the result and not the old drawing.
  EXPECT_EQ(changedIds(readFile(kShapes), readFile(copy)), kIds);
}

TEST(CliRun, AFailedRunOrNothingToWorkOnExitsWithOneAndWritesNothing) {
  ScratchFolder folder;
  const std::string out = (folder / "out.svg").string();
  // Status 1 covers both having nothing to work on and a filter that fails on every selected
  // shape. With one shape the failure and "nothing written" share a line; with two, each shape
  // gets its line and a closing line gives the count.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"run", "straighten", "fixtures/no_paths.svg", "-o", out}, "No path selected in fixtures/no_paths.svg"},
      {{"run", "straighten", "fixtures/no_paths.svg", "--select", "words", "-o", out}, "No path selected"},
      // A Roulette of size 10 along 75000 points makes more anchors than a path holds.
      {{"run", "roulette", kOneTooLong, "--set", "size=10", "--select", "long", "-o", out},
       "tarquel: roulette failed on \"long\": a result has more than 8191 points; nothing written\n"},
      {{"run", "roulette", kOneTooLong, "--set", "size=10", "--select", "long,longer", "--record",
        (folder / "a.json").string()},
       "tarquel: roulette failed on \"long\": a result has more than 8191 points\n"
       "tarquel: roulette failed on \"longer\": a result has more than 8191 points\n"
       "tarquel: roulette failed on every one of the 2 selected shapes; nothing written\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel(c.args);
    EXPECT_EQ(run.status, 1) << c.message << '\n' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The folder is shared by the rows and must be empty after each, so neither a drawing nor, in
    // the last row, an action file may appear when a run fails.
    EXPECT_TRUE(folder.files().empty()) << c.message;
  }
}

// A path the filter fails on is left as it was, and the others are done: the run succeeds
// with a warning naming it, for run and play alike.
TEST(CliRun, APathThatFailsIsLeftAndTheOthersAreDone) {
  ScratchFolder folder;
  const std::string input = readFile(kOneTooLong);
  const std::string actions = (folder / "a.json").string();
  // The same run also records its action, which is played back below on the same drawing.
  const ToolRun run = runTarquel({"run", "roulette", kOneTooLong, "--set", "size=10", "--record", actions});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "tarquel: warning: roulette left \"long\" as it was: a result has more than 8191 points\n"
            "tarquel: warning: roulette left \"longer\" as it was: a result has more than 8191 points\n"
            "tarquel: warning: roulette changed 2 of the 4 selected shapes\n");
  EXPECT_EQ(pathData(run.out, "long"), pathData(input, "long"));
  EXPECT_EQ(pathData(run.out, "longer"), pathData(input, "longer"));
  EXPECT_NE(pathData(run.out, "short"), pathData(input, "short"));
  // The circle has no path data in the input, so a d attribute right after its id shows that it
  // was written as a path.
  EXPECT_NE(run.out.find("id=\"dot\" d=\""), std::string::npos) << "the circle was rolled on too";

  const ToolRun alone = runTarquel({"run", "roulette", kOneTooLong, "--set", "size=10", "--select", "short,dot"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  // The whole outputs are equal, so the shapes that failed do not influence the others, and are
  // written just as if they had not been selected.
  EXPECT_EQ(alone.out, run.out) << "the paths done are done as when they alone are selected";

  const ToolRun played = runTarquel({"play", actions, kOneTooLong});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out, run.out);
  // A played action file is named in the warning where run names the filter.
  EXPECT_NE(played.err.find("tarquel: warning: " + actions + " left \"long\" as it was"), std::string::npos) << played.err;
}

// Every shape a run leaves, failed or unchanged, is named with why in words, and the run
// gives one count, of shapes; a run that changed nothing says so.
TEST(CliRun, ShapesLeftOrUnchangedAreNamedWithWhyAndCountedOnce) {
  constexpr const char* kSmall = "fixtures/small_shapes.svg";
  // The wording keeps two outcomes apart: "left ... as it was" is a shape the filter failed on,
  // "unchanged" one it had nothing to do for. Both are taken off the count, so in the first row 4
  // shapes less "tiny" and "speck" make 2 changed.
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"roulette"},
       "tarquel: warning: roulette left \"tiny\" as it was: a closed path shorter than 5 points is too small for the "
       "shape to roll on\ntarquel: warning: roulette left \"speck\" unchanged: a path of no length (every anchor and "
       "handle on one point), which no filter works on\ntarquel: warning: roulette changed 2 of the 4 selected shapes\n"},
      // A grid of 20 points that no line of crosses the coin: Roughen has nothing to move.
      {{"roughen", "--select", "coin", "--set", "size=0.5", "--set", "detail=20"},
       "tarquel: warning: roughen left \"coin\" unchanged: the filter wrote no result (as it does for a result that "
       "shrinks to a single point)\ntarquel: warning: roughen changed nothing\n"},
      {{"straighten", "--set", "degree=0"},
       "tarquel: warning: straighten left \"tiny\", \"coin\" and \"wave\" unchanged: the filter gave back the same "
       "anchors; \"speck\": a path of no length (every anchor and handle on one point), which no filter works on\n"
       "tarquel: warning: straighten changed nothing: none of the 4 selected shapes\n"},
      {{"roulette", "--select", "tiny"},
       "tarquel: roulette failed on \"tiny\": a closed path shorter than 5 points is too small for the shape to roll "
       "on; nothing written\n"},
  };
  for (const auto& c : cases) {
    // The first entry of args is the filter, which goes before the file; the options after it are
    // appended behind the file.
    std::vector<std::string> args{"run", c.args[0], kSmall};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const ToolRun run = runTarquel(args);
    // The expected status is read off the expected text: only the last row says "failed", and only
    // there did no shape come through, so it alone exits with 1.
    EXPECT_EQ(run.status, c.said.find("failed") == std::string::npos ? 0 : 1) << c.said;
    EXPECT_EQ(run.err, c.said);
    args.push_back("-q");
    // -q silences warnings but not errors, so the failed row must still say the same text in full.
    EXPECT_EQ(runTarquel(args).err, c.said.find("failed") == std::string::npos ? "" : c.said);
  }
  // With -v the count is the line's, said once, of the same shapes.
  const ToolRun verbose = runTarquel({"run", "roulette", kSmall, "-v"});
  EXPECT_NE(verbose.err.find("tarquel: roulette: changed 2 of the 4 selected shapes, "), std::string::npos) << verbose.err;
  // The verbose line already carries the count, so the warning that would repeat it must be
  // absent.
  EXPECT_EQ(verbose.err.find("warning: roulette changed"), std::string::npos) << verbose.err;
}

// One shape that fails among many, a compound path whose second subpath is far too long for
// the settings: the run leaves that shape whole as it was and does every other as a run on
// them alone does, byte for byte, also where the result of each depends on the whole
// selection (Roughen moving away from the centre of what is selected).
TEST(CliRun, OneShapeThatFailsAmongManyIsLeftAndTheOthersAreDoneAsIfAloneSelected) {
  ScratchFolder folder;
  std::string drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 400\">\n";
  std::string others;
  // The lines stand 5 units apart, from y = 10 for line0 to y = 205 for line39, and each ends one
  // unit further right than the last, so no two have the same geometry.
  for (int i = 0; i < 40; ++i) {
    const std::string id = "line" + std::to_string(i);
    drawing += "  <path id=\"" + id + "\" d=\"M 10," + std::to_string(5 * i + 10) + " C 30,0 50,60 " +
               std::to_string(60 + i) + "," + std::to_string(5 * i + 10) + "\"/>\n";
    // The ids are gathered as one comma-separated list for --select, with "pair" left out.
    others += (others.empty() ? "" : ",") + id;
    // The shape that fails comes between line24 and line25, so shapes both before and after it
    // have to be done. Its first subpath is only 50 units long and the second 100000, which shows
    // that a failure in one subpath keeps the whole shape as it was.
    if (i == 24) drawing += "  <path id=\"pair\" d=\"M 10,300 L 60,300 M 0,350 L 100000,350\"/>\n";
  }
  drawing += "</svg>\n";
  const std::string file = (folder / "lines.svg").string();
  writeFile(file, drawing);
  const std::vector<std::vector<std::string>> settings = {{"roulette", "--set", "size=10"},
                                                          {"roughen", "--set", "angle-type=2", "--set", "detail=1"}};
  for (const std::vector<std::string>& set : settings) {
    std::vector<std::string> args{"run", set[0], file};
    args.insert(args.end(), set.begin() + 1, set.end());
    const ToolRun run = runTarquel(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The 40 lines and "pair" make the 41 selected shapes; nothing else may be said.
    EXPECT_EQ(run.err,
              "tarquel: warning: " + set[0] + " left \"pair\" as it was: a result has more than 8191 points\n"
              "tarquel: warning: " + set[0] + " changed 40 of the 41 selected shapes\n");
    EXPECT_EQ(pathData(run.out, "pair"), pathData(drawing, "pair"));
    args.insert(args.end(), {"--select", others});
    const ToolRun alone = runTarquel(args);
    ASSERT_EQ(alone.status, 0) << alone.err;
    // If "pair" still counted towards the centre of the selection, Roughen would move the lines
    // differently here than in the run that leaves it out.
    EXPECT_EQ(run.out, alone.out) << set[0];
  }
}

// Shapes whose geometry a run leaves as it was stay as the file has them: a rect and a circle
// are not turned into paths with coordinates like 10.000001.
TEST(CliRun, ShapesTheFilterLeftAsTheyWereStayByteForByte) {
  ScratchFolder folder;
  const std::string drawing =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
      "  <rect id=\"r\" x=\"10\" y=\"10\" width=\"30\" height=\"20\" rx=\"3\"/>\n"
      "  <circle id=\"c\" cx=\"60\" cy=\"60\" r=\"15\"/>\n"
      "  <path id=\"p\" d=\"M 10 90 C 20 80 30 80 40 90\"/>\n"
      "</svg>\n";
  writeFile(folder / "shapes.svg", drawing);
  const ToolRun run = runTarquel({"run", "straighten", (folder / "shapes.svg").string(), "--set", "degree=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // A degree of 0 changes no geometry, so the whole file must come back as it was, down to the
  // spaces between the path's numbers.
  EXPECT_EQ(run.out, drawing);

  const ToolRun half = runTarquel({"run", "straighten", (folder / "shapes.svg").string(), "--set", "degree=50"});
  // The same rect at a degree of 50 is changed, and so can no longer be written as a rect.
  EXPECT_EQ(half.out.find("<rect"), std::string::npos) << "a changed rect becomes a path\n" << half.out;
}

// A .svgz drawing is read unpacked, and written packed to a .svgz file or to standard output.
TEST(CliRun, SvgzDrawingsAreReadAndWrittenPacked) {
  ScratchFolder folder;
  const ToolRun plain = runTarquel({"run", "reverse-path", kShapes});
  const std::string packed = (folder / "out.svgz").string();
  const ToolRun run = runTarquel({"run", "reverse-path", "fixtures/shapes.svgz", "-o", packed});
  ASSERT_EQ(run.status, 0) << run.err;
  // This has to hold before gunzip is called on the same bytes, so it ends the test when it fails.
  ASSERT_TRUE(svg::isGzip(readFile(packed)));
  // The contents are compared unpacked with those of the run on the plain fixture, so the packed
  // bytes themselves are not fixed by the test.
  EXPECT_EQ(svg::gunzip(readFile(packed)), plain.out);

  const ToolRun toStdout = runTarquel({"run", "reverse-path", "fixtures/shapes.svgz"});
  EXPECT_EQ(svg::gunzip(toStdout.out), plain.out) << "packed as its input was";
  // The name of the output decides over the input: a packed drawing written to a .svg file comes
  // out unpacked.
  const ToolRun unpacked = runTarquel({"run", "reverse-path", "fixtures/shapes.svgz", "-o", (folder / "out.svg").string()});
  EXPECT_EQ(readFile(folder / "out.svg"), plain.out);
}

TEST(CliRun, ABrokenDrawingIsAnInputError) {
  // Bad XML, bad path data, a root that is not SVG and a file that cannot be found are expected to
  // end alike: status 2, the file named, and nothing on standard output.
  for (const char* file : {"fixtures/broken_xml.svg", "fixtures/bad_path_data.svg", "fixtures/not_svg.svg",
                           "fixtures/missing.svg"}) {
    const ToolRun run = runTarquel({"run", "straighten", file});
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    // The "See '" hint belongs to errors in the command line, and here the command line is right.
    EXPECT_EQ(run.err.find("See '"), std::string::npos) << "no usage error: " << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A run that fails to write its drawing leaves the action file of --record as it was: every
// output of a run is written together, once all of them can be.
TEST(CliRun, AnActionFileIsSavedOnlyWithTheDrawing) {
  ScratchFolder folder;
  const std::string record = (folder / "a.json").string();
  writeFile(record, "old actions");
  // The filter can do its work, but the drawing's folder does not exist, so the failure comes at
  // writing, when there are already actions to record.
  const ToolRun run = runTarquel({"run", "smooth", kShapes, "--record", record, "-o", (folder / "none" / "out.svg").string()});
  EXPECT_EQ(run.status, 2) << run.err;
  // The old contents must survive: an action file saved ahead of the drawing would be left
  // describing a run that produced nothing.
  EXPECT_EQ(readFile(record), "old actions");
  EXPECT_EQ(folder.files(), std::vector<std::string>{"a.json"}) << "no temporary file is left";
}

}  // namespace
}  // namespace tarquel::cli::testing
