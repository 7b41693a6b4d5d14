// tarquel run --record and tarquel play: runs saved as action sets and played back.
#include <gtest/gtest.h>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Runs the tool as a separate process and checks that action sets, whether recorded, written by
// hand or copied from the help, play back as the same filters do when run one by one. Where a
// drawing is expected it is not stored: the tool produces it by another route, a chain of single
// runs or a play without dialogs, and the two texts must be equal. Files that pass from one
// command to the next live in a scratch folder made by each test. The later tests answer the
// dialogs of played actions from a script, and cover how each ending of a dialog affects the rest
// of the set.
constexpr const char* kShapes = "fixtures/shapes.svg";

TEST(CliPlay, ARecordedRunPlaysBackToTheSameDrawing) {
  ScratchFolder folder;
  const std::string actions = (folder / "actions.json").string();
  const struct {
    std::vector<std::string> run;
  } cases[] = {
      {{"straighten", "--set", "degree=25"}},
      {{"roughen", "--set", "size=5", "--set", "centre-varies=on", "--set", "angle-type=2"}},
      {{"reverse-path"}},
  };
  // Each case records to the same file without --append, so a recording has to replace the one
  // before it. If it were added instead, the second case would play straighten and then roughen,
  // and its drawing would differ.
  for (const auto& c : cases) {
    std::vector<std::string> args{"run"};
    args.insert(args.end(), c.run.begin(), c.run.end());
    args.insert(args.end(), {kShapes, "--select", "pair", "--record", actions});
    const ToolRun recorded = runTarquel(args);
    ASSERT_EQ(recorded.status, 0) << c.run[0] << recorded.err;
    EXPECT_NE(readFile(actions).find("\"fltr\""), std::string::npos) << readFile(actions);

    const ToolRun played = runTarquel({"play", actions, kShapes, "--select", "pair"});
    ASSERT_EQ(played.status, 0) << c.run[0] << played.err;
    EXPECT_EQ(played.out, recorded.out) << c.run[0];
    // Guards against a recording and a playback that agree only because neither changed the
    // drawing.
    EXPECT_NE(played.out, readFile(kShapes));
  }
}

TEST(CliPlay, PlaysEveryActionOfTheSetInOrder) {
  const ToolRun reversed = runTarquel({"run", "reverse-path", kShapes});
  ScratchFolder folder;
  // A run applies one filter, so the expected drawing takes two runs, with the reversed drawing
  // saved as the input of the second.
  writeFile(folder / "reversed.svg", reversed.out);
  const ToolRun both = runTarquel({"run", "straighten", (folder / "reversed.svg").string(), "--set", "degree=50"});
  const ToolRun played = runTarquel({"play", "fixtures/tidy.json", kShapes, "-o", (folder / "out.svg").string()});
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(readFile(folder / "out.svg"), both.out);
}

// The example of 'tarquel play --help', as someone would type it from there.
TEST(CliPlay, TheHelpsExampleWorks) {
  const ToolRun help = runTarquel({"play", "--help"});
  const size_t start = help.out.find("  {\"name\"");
  // A start that was not found is npos, and a search from there finds nothing either, so the one
  // assertion on end covers both.
  const size_t end = help.out.find("]}]}", start);
  ASSERT_NE(end, std::string::npos) << help.out;
  ScratchFolder folder;
  // The 4 keeps the closing brackets that were searched for: they end the values, the action, the
  // list of actions and the set.
  writeFile(folder / "example.json", help.out.substr(start, end + 4 - start));
  const ToolRun played = runTarquel({"play", (folder / "example.json").string(), kShapes});
  ASSERT_EQ(played.status, 0) << played.err;

  const ToolRun straightened = runTarquel({"run", "straighten", kShapes, "--set", "degree=50"});
  writeFile(folder / "straight.svg", straightened.out);
  EXPECT_EQ(played.out, runTarquel({"run", "reverse-path", (folder / "straight.svg").string()}).out);
}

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
  // Each message is only a part of what must appear: the file, the event, the key or the action at
  // fault, so that the user can find it. No drawing may come out.
  for (const auto& c : cases) {
    const ToolRun run = runTarquel({"play", c.file, kShapes});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // A set without actions can be read but leaves nothing to do, so it ends with status 1, not the
  // 2 of an unusable file.
  const ToolRun empty = runTarquel({"play", "fixtures/no_actions.json", kShapes});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("holds no actions"), std::string::npos) << empty.err;
  EXPECT_EQ(empty.out, "");
}

// An action set of the filter's action (fltr, then its one real key at value) and Reverse Path.
std::string setThenReverse(int filterNumber, const std::string& key, const std::string& unit, float value) {
  // Any number but 7 gives the simplify event, while fltr takes the number as it is, so the two
  // agree only for the numbers the cases pass, 7 and 5. The test below cuts the set at the comma,
  // line break and two spaces before the second event, so that layout has to stay.
  return R"({"name": "then reversed", "actions": [
  {"event": ")" + std::string(filterNumber == 7 ? "ai_plugin_tarquel_straighten" : "ai_plugin_tarquel_simplify") +
         R"(", "dialog": 3, "values": [{"key": "fltr", "type": "long", "value": )" + std::to_string(filterNumber) +
         R"(}, {"key": ")" + key + R"(", "type": "real", "unit": ")" + unit + R"(", "value": )" + std::to_string(value) +
         R"(}]},
  {"event": "ai_plugin_tarquel_reversepath", "dialog": 0, "values": [{"key": "fltr", "type": "long", "value": 3}]}]})";
}

// A line of 450,000 points and a small wave: Simplify at 25 runs on it, at 1 it needs more
// samples than a run takes, so that the dialog's preview fails.
constexpr const char* kVeryLong =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="460000pt" height="100pt" viewBox="0 0 460000 100">)"
    R"(<path id="long" d="M 0,50 L 90000,50 L 180000,50 L 270000,50 L 360000,50 L 450000,50 )"
    R"(C 450010,74 450020,74 450030,50 C 450040,26 450050,26 450060,50"/></svg>)";

TEST(CliPlay, WithItsDialogsAnActionRunsWhateverTheDialogGivesAndSaysHowItEnded) {
  ScratchFolder folder;
  writeFile(folder / "long.svg", kVeryLong);
  const std::string longLine = (folder / "long.svg").string();
  const std::string straighten = setThenReverse(7, "stdg", "#Ang", 50);
  const struct {
    const char* name;
    std::string set, input, script;
    std::string expectedSet;  // played without dialogs, it gives the drawing
    const char* said;         // in the messages, or nothing said when empty
  } cases[] = {
      {"ok", straighten, kShapes, "ok", straighten, ""},
      {"ok after changes", straighten, kShapes, "set 4 20; ok", setThenReverse(7, "stdg", "#Ang", 20), ""},
      {"cancel", straighten, kShapes, "cancel", "",
       "action 1 (straighten): Cancel in its dialog; the plug-in ran the action all the same, with its recorded "
       "values, as a played action runs whatever its dialog gives, and answered STOP, which ends the set: action 2 "
       "(reverse-path) was not played\n"},
      {"cancel after changes", straighten, kShapes, "set 4 20\nset 4 10\ncancel", "",
       "Cancel in its dialog; the plug-in ran the action all the same, with its recorded values"},
      {"a dialog ending by an exception", setThenReverse(5, "smpe", "#Nne", 25), longLine, "set 3 1", "",
       "warning: action 1 (simplify): its dialog ended itself on a failure after line 1 (\"set 3 1\") (the "
       "plug-in's answer ExTr: an exception inside the dialog, such as a preview it could not compute); the plug-in "
       "ran the action all the same, with its recorded values, as a played action runs whatever its dialog gives; "
       "the set ends there: action 2 (reverse-path) was not played\n"},
  };
  // After ok the whole set plays with the dialog's values: recorded at 50 and set to 20, it must
  // equal a set recorded at 20. After a cancel or a failure the changes are dropped, so 20 and
  // then 10 still give 50, and the reversal is not played.
  for (const auto& c : cases) {
    writeFile(folder / "set.json", c.set);
    writeFile(folder / "script.txt", c.script);
    const ToolRun run = runTarquel({"play", (folder / "set.json").string(), c.input, "--dialog", (folder / "script.txt").string()});
    // A cancelled or failed dialog still gives a drawing, so the status stays 0 and only the
    // messages tell what happened.
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    if (*c.said == 0) EXPECT_EQ(run.err, "") << c.name;
    else EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;

    // A set that ended at its first action ran that one alone, with its recorded values.
    std::string expected = c.expectedSet;
    if (expected.empty()) {
      expected = c.set;
      // Cuts from the comma after the first action to the end; the "]}" added next closes the list
      // of actions and the set again. If the text were not found, erase would throw.
      expected.erase(expected.find(",\n  {\"event\": \"ai_plugin_tarquel_reversepath\""), std::string::npos);
      expected += "]}";
    }
    writeFile(folder / "expected.json", expected);
    const ToolRun played = runTarquel({"play", (folder / "expected.json").string(), c.input});
    ASSERT_EQ(played.status, 0) << c.name << played.err;
    EXPECT_EQ(run.out, played.out) << c.name;
    // Shows that the first action really ran, even after a cancel.
    EXPECT_NE(run.out, readFile(c.input)) << c.name;
  }
}

TEST(CliPlay, WithItsDialogsAScriptEndingInADialogOrASetWithoutOneIsRefused) {
  ScratchFolder folder;
  writeFile(folder / "script.txt", "ok");
  // The script is taken from standard input and ends before the dialog is closed. The message
  // names action 2 because the set's first action opens no dialog.
  const ToolRun open = runTarquel({"play", "fixtures/tidy.json", kShapes, "--dialog", "-"});
  EXPECT_EQ(open.status, 2);
  EXPECT_NE(open.err.find("the script ended with the dialog of action 2 (straighten) still open"), std::string::npos)
      << open.err;
  EXPECT_EQ(open.out, "");

  // With reverse-path as its only action, the set has no dialog for the script's ok to answer, and
  // this is refused rather than ignored.
  writeFile(folder / "reverse.json", R"({"name": "r", "actions": [
    {"event": "ai_plugin_tarquel_reversepath", "dialog": 0, "values": [{"key": "fltr", "type": "long", "value": 3}]}]})");
  const ToolRun none = runTarquel({"play", (folder / "reverse.json").string(), kShapes, "--dialog", (folder / "script.txt").string()});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no action of the set shows a dialog"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace tarquel::cli::testing
