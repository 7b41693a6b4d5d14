// tarquel run and play on several drawings (--out-dir, --in-place), chained filters through
// --record --append, -q and -v.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Runs the tool through runTarquel and judges it by its exit status, its standard output and
// error, and the files it leaves in a ScratchFolder that each test makes for itself. Expected
// drawings are not stored: they come from a single run of the same filter, or from the same batch
// run with one worker, so the tests hold batches to agree with simpler runs. Where a loop repeats
// a run with other worker counts, files that the run before changed or added to are first written
// afresh or removed.
constexpr const char* kShapes = "fixtures/shapes.svg";
constexpr const char* kNoPaths = "fixtures/no_paths.svg";
constexpr const char* kOneTooLong = "fixtures/one_too_long.svg";

// Each file succeeds or fails on its own: the good ones are written as single runs write
// them, each failing one is named, and the status is the worst of them.
TEST(CliBatch, EachDrawingOfAnOutDirBatchSucceedsOrFailsOnItsOwn) {
  ScratchFolder folder;
  writeFile(folder / "broken.svg", "<svg");
  const std::string out = (folder / "out").string();
  // The two failing drawings stand between two good ones, so a batch that stopped at its first
  // failure would leave user_shapes.svg unwritten. The failures are of different kinds, which lets
  // the status show which of them wins.
  const ToolRun run = runTarquel({"run", "straighten", kShapes, kNoPaths, (folder / "broken.svg").string(),
                                  "fixtures/user_shapes.svg", "--out-dir", out, "--set", "degree=50"});
  EXPECT_EQ(run.status, 2) << "a drawing that cannot be read is an input error\n" << run.err;
  EXPECT_EQ(run.out, "");
  for (const char* good : {"shapes.svg", "user_shapes.svg"}) {
    const ToolRun alone = runTarquel({"run", "straighten", std::string("fixtures/") + good, "--set", "degree=50"});
    EXPECT_EQ(readFile(folder / "out" / good), alone.out) << good;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out" / "no_paths.svg"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out" / "broken.svg"));
  EXPECT_NE(run.err.find("No path selected in fixtures/no_paths.svg\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((folder / "broken.svg").string() + ":1: malformed XML"), std::string::npos) << run.err;
  // The summary counts the failures against all the inputs, here 2 of 4, and lists them in the
  // order they were given. The newline at the end of the text makes sure that no further name
  // follows.
  EXPECT_NE(run.err.find("tarquel: 2 of 4 drawings failed: fixtures/no_paths.svg, " + (folder / "broken.svg").string() +
                         "\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("\r"), std::string::npos) << "no progress line when standard error is no terminal";

  // Without broken.svg the one failure left is the drawing with no path, and the status falls to
  // 1. So the 2 above came from the unreadable drawing and outranked this 1, although no_paths.svg
  // failed earlier in the list.
  const ToolRun failedOnly = runTarquel({"run", "straighten", kShapes, kNoPaths, "--out-dir", out});
  EXPECT_EQ(failedOnly.status, 1) << failedOnly.err;
}

// Filtered several at once, a batch writes what it writes one drawing at a time, byte for
// byte, and tells the same: each drawing's messages in the order of the inputs (a failing one
// in the middle among them), the list of those that failed, the worst status.
TEST(CliBatch, DrawingsFilteredAtOnceAreWrittenAndToldAsOneAfterTheOther) {
  ScratchFolder folder;
  writeFile(folder / "broken.svg", "<svg");
  const std::vector<std::string> inputs = {kShapes, kOneTooLong, (folder / "broken.svg").string(), kNoPaths,
                                           "fixtures/user_shapes.svg", "fixtures/shapes.svgz"};
  // The command comes in by value, so the inputs and options added here do not pile up in the
  // table entry, which is used again for each worker count. Each call names its own output folder,
  // which keeps the results of the runs apart for comparison.
  const auto batch = [&](std::vector<std::string> args, const std::string& out, const std::string& workers) {
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"--out-dir", (folder / out).string(), workers});
    return runTarquel(args);
  };
  // The first command also records an action set, a single file that the whole batch shares, while
  // the second writes drawings only. Each said text proves that the one-worker run did give
  // messages, so that comparing standard error later is not a match of two empty texts.
  const struct {
    std::vector<std::string> command;
    const char* said;  // one of the batch's messages
  } commands[] = {
      {{"run", "roulette", "--set", "size=10", "--record", (folder / "roulette.json").string(), "--append"},
       "roulette left \"long\" as it was"},
      {{"play", "fixtures/tidy.json"}, "No path selected"},
  };
  for (const auto& c : commands) {
    const ToolRun alone = batch(c.command, "alone", "-j1");
    ASSERT_EQ(alone.status, 2) << alone.err;
    ASSERT_NE(alone.err.find(c.said), std::string::npos) << alone.err;
    // The record is read and then removed before the next run, because --append would add to a
    // file still there and the texts would differ for that reason alone. The play command records
    // nothing, so its record stays empty and the check further down is skipped.
    const std::string record = std::filesystem::exists(folder / "roulette.json") ? readFile(folder / "roulette.json") : "";
    std::filesystem::remove(folder / "roulette.json");
    for (const char* workers : {"-j3", "-j16"}) {
      const std::string out = std::string("at-once") + workers;
      const ToolRun atOnce = batch(c.command, out, workers);
      EXPECT_EQ(atOnce.status, alone.status) << workers;
      EXPECT_EQ(atOnce.out, "");
      // The two runs write to different folders, for example alone and at-once-j3, so this
      // equality also requires that no message names the output folder.
      EXPECT_EQ(atOnce.err, alone.err) << workers;
      for (const auto& entry : std::filesystem::directory_iterator(folder / "alone")) {
        const std::filesystem::path name = entry.path().filename();
        EXPECT_EQ(readFile(folder / out / name), readFile(entry.path())) << workers << ' ' << name;
      }
      // The loop above goes through the files of the one-worker run and would not notice an extra
      // file from the parallel one. Comparing the two lists of names closes that gap.
      EXPECT_EQ(ScratchFolder::filesOf(folder / out), ScratchFolder::filesOf(folder / "alone")) << workers;
      if (!record.empty()) {
        EXPECT_EQ(readFile(folder / "roulette.json"), record) << "the action set is written once\n" << workers;
        std::filesystem::remove(folder / "roulette.json");
      }
    }
  }
  for (const char* command : {"run", "play"}) {
    EXPECT_NE(runTarquel({command, "--help"}).out.find("\n  -j N "), std::string::npos) << command;
  }
}

// A file that a batch names twice is filtered once: in place, twice would filter the result
// of the first run again.
TEST(CliBatch, AFileNamedTwiceIsFilteredOnce) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "sub");
  const std::string once = runTarquel({"run", "straighten", kShapes, "--set", "degree=50"}).out;
  // If the filter left this drawing as it was, the in-place checks below would pass even for a run
  // that did nothing.
  ASSERT_NE(once, readFile(kShapes));
  const std::string a = (folder / "a.svg").string();
  for (const char* workers : {"-j1", "-j4"}) {
    writeFile(folder / "a.svg", readFile(kShapes));
    // Joining paths with / does not tidy them, so the three arguments stay different as text while
    // naming one file. Comparing the arguments as strings would therefore miss the repetition. The
    // folder sub has to exist for the spelling that goes through it and back with .. to resolve.
    const std::string dotted = (folder.path() / "." / "a.svg").string();
    const std::string around = (folder.path() / "sub" / ".." / "a.svg").string();
    const ToolRun run = runTarquel({"run", "straighten", a, dotted, around, "--in-place", "--set", "degree=50", workers});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(folder / "a.svg"), once) << workers;

    // Both inputs would be written to out/shapes.svg, which is a usage error when they are
    // different files. Here they are one file, so the run succeeds. With -v each run reports under
    // the name it was given, and the second spelling must not appear.
    const ToolRun out = runTarquel({"run", "straighten", kShapes, "./fixtures/shapes.svg", "--out-dir",
                                    (folder / "out").string(), "--set", "degree=50", workers, "-v"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(readFile(folder / "out" / "shapes.svg"), once);
    EXPECT_EQ(out.err.find("./fixtures/shapes.svg"), std::string::npos) << "filtered once\n" << out.err;
  }
}

// The fixtures are copied first because --in-place overwrites what it is given. The copy of
// no_paths.svg fails with status 1 and must keep its bytes, while a.svg must equal what a single
// run prints to standard output.
TEST(CliBatch, InPlaceReplacesEachInputWholeAndLeavesAFailedOneAsItWas) {
  ScratchFolder folder;
  writeFile(folder / "a.svg", readFile(kShapes));
  writeFile(folder / "b.svg", readFile(kNoPaths));
  const ToolRun run = runTarquel({"run", "reverse-path", (folder / "a.svg").string(), (folder / "b.svg").string(), "--in-place"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(readFile(folder / "a.svg"), runTarquel({"run", "reverse-path", kShapes}).out);
  EXPECT_EQ(readFile(folder / "b.svg"), readFile(kNoPaths));
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"a.svg", "b.svg"})) << "no temporary file is left";
}

TEST(CliBatch, BatchesThatCannotBeWrittenAsAskedAreUsageErrors) {
  ScratchFolder folder;
  writeFile(folder / "shapes.svg", readFile(kShapes));
  const std::string out = (folder / "out").string();
  // Each row pairs a command line with a part of the message it must give. In the fourth row two
  // different files share the name shapes.svg, so their results would collide in one folder; in
  // the fifth the output folder is the input's own, so the result would land on the input.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"run", "straighten", kShapes, kNoPaths}, "several inputs need --out-dir DIR for the results, or --in-place"},
      {{"run", "straighten", kShapes, kNoPaths, "--out-dir", out, "-o", "x.svg"}, "-o names one output"},
      {{"run", "straighten", kShapes, "--out-dir", out, "--in-place"}, "--out-dir and --in-place do not go together"},
      {{"run", "straighten", kShapes, (folder / "shapes.svg").string(), "--out-dir", out},
       "would both be written to"},
      {{"run", "straighten", (folder / "shapes.svg").string(), "--out-dir", folder.path().string()},
       "give --in-place to replace it"},
      {{"run", "straighten", "-", "--in-place"}, "standard input ('-') has no name"},
      {{"run", "straighten", kShapes, kNoPaths, "--in-place", "--dialog", "x.txt"}, "--dialog answers one dialog"},
      {{"run", "straighten", kShapes, "--append"}, "--append needs --record FILE"},
      {{"play", "fixtures/tidy.json", kShapes, kNoPaths}, "several inputs need --out-dir"},
      {{"run", "straighten", kShapes, kNoPaths, "--in-place", "-j", "0"}, "-j takes the number of drawings"},
      {{"run", "straighten", kShapes, kNoPaths, "--in-place", "-j", "two"}, "not 'two'"},
      {{"play", "fixtures/tidy.json", kShapes, kNoPaths, "--in-place", "-j-1"}, "not '-1'"},
      {{"play", "fixtures/tidy.json", kShapes, kNoPaths, "--in-place", "-j"}, "option '-j' needs a value"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel(c.args);
    EXPECT_EQ(run.status, 2) << c.message << '\n' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // One check after the loop serves all the rows, since they share the folder and none may write.
  // The content of shapes.svg is compared as well, because the list of names would look the same
  // had a row overwritten it.
  EXPECT_EQ(folder.files(), std::vector<std::string>{"shapes.svg"}) << "nothing was written";
  EXPECT_EQ(readFile(folder / "shapes.svg"), readFile(kShapes));
}

// Filters chain as an action set: each run adds its action to the set with --append, and play
// runs them in order on any drawing.
TEST(CliBatch, RunsAppendedToAnActionSetPlayAsTheRunsOneAfterTheOther) {
  ScratchFolder folder;
  const std::string chain = (folder / "chain.json").string();
  const ToolRun first = runTarquel({"run", "straighten", kShapes, "--set", "degree=40", "--record", chain, "--append"});
  ASSERT_EQ(first.status, 0) << first.err;
  // The second run filters the first one's result, as the played set will do in memory. Only then
  // can the drawing it prints stand as the expected result for playing both actions on the
  // original.
  writeFile(folder / "step.svg", first.out);
  const ToolRun second = runTarquel({"run", "roughen", (folder / "step.svg").string(), "--set", "size=3", "--record",
                                     chain, "--append"});
  ASSERT_EQ(second.status, 0) << second.err;

  const std::string text = readFile(chain);
  const size_t straighten = text.find("\"event\": \"ai_plugin_tarquel_straighten\"");
  const size_t roughen = text.find("\"event\": \"ai_plugin_tarquel_polarnoise\"");
  ASSERT_NE(roughen, std::string::npos) << text;
  // This also fails when the first event is missing: find then gives npos, the largest size_t,
  // which is not less than any position.
  EXPECT_LT(straighten, roughen) << text;
  EXPECT_NE(text.find("\"name\": \"straighten\""), std::string::npos) << "the first run names the set\n" << text;

  // Played at once, the second filter takes the first one's floats as they are, not as the
  // file between the two runs wrote them, so the two agree to the last digits only: their
  // paths have the same commands.
  const ToolRun played = runTarquel({"play", chain, kShapes});
  ASSERT_EQ(played.status, 0) << played.err;
  for (const char* id : {"arc", "wave", "hook", "drop"}) {
    // Keeps the letters of a path and drops its numbers, so that M10 20 L30 40 becomes ML. The
    // cast is needed because isalpha has undefined behaviour for a negative char.
    const auto commands = [](const std::string& d) {
      std::string letters;
      for (const char c : d) {
        if (std::isalpha(static_cast<unsigned char>(c))) letters += c;
      }
      return letters;
    };
    EXPECT_EQ(commands(pathData(played.out, id)), commands(pathData(second.out, id))) << id;
  }

  writeFile(folder / "notes.json", "not an action set");
  const ToolRun refused = runTarquel({"run", "reverse-path", kShapes, "--record", (folder / "notes.json").string(), "--append"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--append adds to an action set only"), std::string::npos) << refused.err;
  EXPECT_EQ(readFile(folder / "notes.json"), "not an action set");
}

TEST(CliBatch, QuietLeavesOutWarningsAndVerboseTellsWhatEachRunDid) {
  // With the same filter and size, the batch test above expects the message that roulette left
  // "long" as it was. Here -q must silence it without changing the status.
  const ToolRun quiet = runTarquel({"run", "roulette", kOneTooLong, "--set", "size=10", "-q"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");

  ScratchFolder folder;
  const ToolRun verbose =
      runTarquel({"run", "straighten", kShapes, "fixtures/user_shapes.svg", "--out-dir", folder.path().string(), "-v"});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  // The expected text stops at "in ", so whatever the tool prints after it may vary from run to
  // run.
  EXPECT_NE(verbose.err.find("tarquel: fixtures/shapes.svg: straighten: changed all 4 selected shapes, 9 anchors before "
                             "and 8 after, in "),
            std::string::npos)
      << verbose.err;
  EXPECT_NE(verbose.err.find("tarquel: fixtures/user_shapes.svg: straighten: changed "), std::string::npos) << verbose.err;
  EXPECT_EQ(runTarquel({"run", "straighten", kShapes, "-q", "-v"}).status, 2);

  // play -v tells of the set, then of each action; the drawing is the one play always makes.
  const ToolRun played = runTarquel({"play", "fixtures/tidy.json", kShapes, "-v"});
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out, runTarquel({"play", "fixtures/tidy.json", kShapes}).out);
  // The two action lines start with a newline, which ties them to the start of a line that follows
  // another. The first has none, since it may open the output.
  for (const char* line : {"tarquel: fixtures/tidy.json: changed all 4 selected shapes, 9 anchors before and 9 after",
                           "\ntarquel: fixtures/tidy.json: action 1 (reverse-path): changed all 4 selected shapes",
                           "\ntarquel: fixtures/tidy.json: action 2 (straighten): changed all 4 selected shapes"}) {
    EXPECT_NE(played.err.find(line), std::string::npos) << line << " in\n" << played.err;
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
