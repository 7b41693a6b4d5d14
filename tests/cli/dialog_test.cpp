// tarquel run --dialog and tarquel dialog: a filter run from the menu with a script answering
// its dialog, what the preview, OK, Cancel and undo leave, and the dialog's state and picture.
#include <gtest/gtest.h>

#include "platform/svg/svg_file.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";
// Holds the paths battlement, wall, wheel and track, which the test of the user's own shape picks
// by id, two for each filter.
constexpr const char* kUserShapes = "fixtures/user_shapes.svg";

// Runs NAME on input with the script given as text, in folder; extra arguments follow.
ToolRun runScript(const ScratchFolder& folder, const std::string& name, const std::string& input,
                  const std::string& script, std::vector<std::string> extra = {}) {
  // The script lies in the caller's folder, so script.txt has to appear in every exact list of
  // that folder's files. Calls that share a folder use the same name one after the other.
  writeFile(folder / "script.txt", script);
  std::vector<std::string> args{"run", name, input, "--dialog", (folder / "script.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return runTarquel(args);
}

TEST(CliDialog, ASliderSetWithPreviewThenOkRunsTheFilterAsRunDoesWithThatValue) {
  ScratchFolder folder;
  const std::string preview = (folder / "preview.svg").string();
  const std::string record = (folder / "run.json").string();
  // The save stands before ok, so the file holds what the open dialog previews. After ok it would
  // hold the applied result, and the comparison of the two further down would prove nothing.
  const ToolRun run = runScript(folder, "straighten", kShapes, "set 4 50\nsave " + preview + "\nok\n",
                                {"--record", record});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const ToolRun played = runTarquel({"run", "straighten", kShapes, "--set", "degree=50"});
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(run.out, played.out);
  // Guards the equality above, which would also hold if neither run had changed the drawing.
  EXPECT_NE(run.out, readFile(kShapes));
  EXPECT_EQ(readFile(preview), run.out) << "the preview shows what OK then applies";

  // The menu's run recorded with its dialog, and played back it gives the same drawing.
  const std::string saved = readFile(record);
  // The record is searched as text, so the blank after the colon and the decimal in 50.0 are part
  // of what must match.
  EXPECT_NE(saved.find("\"dialog\": 3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"value\": 50.0"), std::string::npos) << saved;
  EXPECT_EQ(runTarquel({"play", record, kShapes}).out, run.out);

  // -v tells what the run from the menu changed, as for a run played back.
  const ToolRun told = runScript(folder, "straighten", kShapes, "set 4 50\nok", {"-v"});
  ASSERT_EQ(told.status, 0) << told.err;
  // The line break in front means that this report is not the first line on stderr. The count of 4
  // depends on the fixture: adding a shape to it changes this text.
  EXPECT_NE(told.err.find("\ntarquel: straighten: changed all 4 selected shapes, "), std::string::npos) << told.err;

  // A slider dragged through other values and let go at 50 runs as one set to 50.
  const ToolRun dragged = runScript(folder, "straighten", kShapes, "drag 4 90 20 70 50\nok");
  ASSERT_EQ(dragged.status, 0) << dragged.err;
  EXPECT_EQ(dragged.out, run.out);
}

TEST(CliDialog, CancelAppliesNothingAndWritesOnlyTheScriptsFiles) {
  ScratchFolder folder;
  const std::string out = (folder / "out.svg").string();
  // A semicolon parts commands just as a line break does. The last save comes after cancel, when
  // the dialog is closed, and so shows the drawing that Cancel leaves behind.
  const ToolRun run = runScript(folder, "straighten", kShapes,
                                "set 4 50; save " + (folder / "preview.svg").string() + "\nstate " +
                                    (folder / "state.txt").string() + "\ncancel\nsave " +
                                    (folder / "after.svg").string(),
                                {"-o", out, "--record", (folder / "run.json").string()});
  // Status 1 is kept for a cancelled dialog, so a caller can tell it from the 2 of a usage or
  // script error.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Straighten cancelled: nothing was applied"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // The whole list is compared, so it also proves that out.svg and run.json are absent although -o
  // and --record asked for them.
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"after.svg", "preview.svg", "script.txt", "state.txt"}));
  // The script set item 4, the slider, and it is item 5 that is read here: the dialog must have
  // carried the value over to its edit field.
  EXPECT_NE(readFile(folder / "state.txt").find("  item 5 edit field \"50.0\" value 50 "), std::string::npos);
  EXPECT_EQ(readFile(folder / "after.svg"), readFile(kShapes));
  EXPECT_NE(readFile(folder / "preview.svg"), readFile(kShapes)) << "the preview was shown before Cancel";
}

TEST(CliDialog, UndoTakesTheWholeRunBackAndRedoMakesItAgain) {
  ScratchFolder folder;
  const ToolRun ran = runScript(folder, "smooth", kShapes, "set 5 30\nok\n");
  ASSERT_EQ(ran.status, 0) << ran.err;
  // Without a change to take back, the comparison after undo would hold for a run that did
  // nothing.
  ASSERT_NE(ran.out, readFile(kShapes));

  const ToolRun undone = runScript(folder, "smooth", kShapes, "set 5 30\nok\nundo\n");
  ASSERT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(undone.out, readFile(kShapes));

  // Traced by line: 3 takes the run back, 4 makes it again, 5 takes it back, 6 finds nothing left
  // and only reports so, and 7 makes it again. The refused undo must therefore neither stop the
  // script nor lose what redo needs.
  const ToolRun redone = runScript(folder, "smooth", kShapes, "set 5 30\nok\nundo\nredo\nundo\nundo\nredo\n");
  ASSERT_EQ(redone.status, 0) << redone.err;
  EXPECT_EQ(redone.out, ran.out);
  EXPECT_NE(redone.err.find("line 6 (\"undo\"): nothing to undo"), std::string::npos) << redone.err;
}

TEST(CliDialog, AScriptThatCannotBeReadOrPlayedIsAnErrorNamingTheLineAndWritesNothing) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      // read before anything runs: a usage error
      {"set 4 fifty\nok", "script.txt: line 1 (\"set 4 fifty\"): the value \"fifty\" is not a number"},
      {"# half\nset 4 50\nslide 4 20\nok", "line 3 (\"slide 4 20\"): unknown action \"slide\""},
      {"picture\nok", "line 1 (\"picture\"): the file is missing"},
      {"save a.svg\nok\nsave a.svg", "line 3 (\"save a.svg\"): another command of the script writes a.svg"},
      // refused while the dialog runs
      {"set 40 1\nok", "line 1 (\"set 40 1\"): dialog 16040 has no item 40"},
      {"toggle 1", "line 1 (\"toggle 1\"): dialog 16040, item 1: a push button cannot be toggled"},
      {"undo\nok", "line 1 (\"undo\"): undo acts on the whole run"},
      {"ok\nset 4 20", "line 2 (\"set 4 20\"): no dialog is open"},
      {"set 4 50", "the script ended with the Straighten dialog still open"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so a file left by one cannot be taken for the output of the
    // next.
    ScratchFolder folder;
    const ToolRun run = runScript(folder, "straighten", kShapes, c.script,
                                  {"-o", (folder / "out.svg").string(), "--record", (folder / "a.json").string()});
    EXPECT_EQ(run.status, 2) << c.script << '\n' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder.files(), std::vector<std::string>{"script.txt"}) << c.script;
  }

  ScratchFolder folder;
  const ToolRun noDialog = runScript(folder, "reverse-path", kShapes, "ok");
  EXPECT_EQ(noDialog.status, 2);
  EXPECT_NE(noDialog.err.find("reverse-path has no dialog"), std::string::npos) << noDialog.err;
  const ToolRun withSet = runScript(folder, "straighten", kShapes, "ok", {"--set", "degree=50"});
  EXPECT_EQ(withSet.status, 2);
  EXPECT_NE(withSet.err.find("--set and --dialog"), std::string::npos) << withSet.err;
  // The script's own save is held to the same rule as -o and --record. If it were not refused,
  // this call would write over the fixture the other tests read.
  const ToolRun overInput = runScript(folder, "straighten", kShapes, std::string("save ") + kShapes + "\nok");
  EXPECT_EQ(overInput.status, 2);
  EXPECT_NE(overInput.err.find("is the input file"), std::string::npos) << overInput.err;
}

TEST(CliDialog, TheDialogCommandListsEveryItemAsTheDialogOpens) {
  const ToolRun run = runTarquel({"dialog", "simplify"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The fragments stop at the opening bracket of the position, so items can be moved in the dialog
  // without breaking the test, while number, kind, text, value and range stay fixed.
  for (const char* line : {"dialog 16005 \"Simplify\" modal at ", " default 1 cancel 2\n",
                           "  item 1 push button \"OK\" at (", "  item 3 slider value 5 range 1 to 25 at (",
                           "  item 4 label \"Coarsen\" at (", "  item 5 check box \"Preview\" value 1 at (",
                           "  item 6 edit field \"5.0\" value 5 range 1 to 25 decimals 1 at ("}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
  }

  const ToolRun none = runTarquel({"dialog", "reverse-path"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("reverse-path has no dialog"), std::string::npos) << none.err;
}

// The picture parsed as the SVG reader parses drawings: well-formed, with its items.
void expectPicture(const std::string& picture, const std::vector<std::string>& items,
                   const std::vector<std::string>& texts) {
  EXPECT_NO_THROW(svg::SvgFile::parse(picture, "picture.svg")) << picture;
  for (const std::string& item : items) {
    // The closing quote keeps item 1 from being found in item-17, and the blank in front asks for
    // an attribute named id, not one whose name merely ends so.
    EXPECT_NE(picture.find(" id=\"item-" + item + "\""), std::string::npos) << "item " << item;
  }
  for (const std::string& text : texts) EXPECT_NE(picture.find(text), std::string::npos) << text;
}

TEST(CliDialog, PicturesAreSvgWithEveryShownItemAndWhatTheDialogDrew) {
  ScratchFolder folder;
  const std::string opening = (folder / "opening.svg").string();
  const ToolRun run = runTarquel({"dialog", "simplify", "--picture", opening});
  ASSERT_EQ(run.status, 0) << run.err;
  expectPicture(readFile(opening), {"1", "2", "3", "4", "5", "6"}, {">Coarsen</text>", ">5.0</text>", ">OK</text>"});

  // The triangle opened: the options area is shown, and the triangle points down.
  const std::string open = (folder / "open.svg").string();
  // The script ends with cancel, hence status 1 below although everything went well; the picture
  // is written all the same.
  const ToolRun toggled = runScript(folder, "crenellate", kShapes, "set 11 20\ntoggle 17\npicture " + open + "\ncancel");
  ASSERT_EQ(toggled.status, 1) << toggled.err;
  const std::string picture = readFile(open);
  expectPicture(picture, {"17", "19", "21", "25", "36"}, {">Hide options</text>", ">20.0</text>", ">Spike</text>"});
  // In SVG y grows downwards: the flat edge runs from 2,2 to 14,2 and the tip lies at 8,13, below
  // it.
  EXPECT_NE(picture.find("<polygon points=\"2,2 14,2 8,13 2,2\""), std::string::npos) << "the triangle points down";
  const size_t pane = picture.find(" id=\"item-19\"");
  ASSERT_NE(pane, std::string::npos);
  // The search is cut at the first closing svg tag after the pane's id, so a line drawn by a later
  // item does not count. The check above is needed first, since substr throws when it is given
  // npos as its start.
  EXPECT_NE(picture.substr(pane, picture.find("</svg>", pane) - pane).find("<line "), std::string::npos)
      << "the pane draws the shape";
}

// The roads only the dialogs offer: a drawn path chosen as the shape of the filter.
TEST(CliDialog, TheUsersOwnShapeChosenInTheDialogShapesTheOtherPathAndStaysAsItWas) {
  // The first script picks its popup entry by text, the second by number. Neither sets anything
  // else, so every other parameter keeps its default, on which the comparison with a plain run at
  // the end depends.
  const struct {
    const char* filter;
    const char* script;
    const char* shape;   // the user's path, which the dialog picks
    const char* target;  // the path the filter changes
    const char* recorded;
  } cases[] = {
      // The open path is the battlement; recorded as kind 8, played back as the spike (2).
      {"crenellate", "pick 21 Selected path\nok", "battlement", "wall",
       "{\"key\": \"crci\", \"type\": \"long\", \"value\": 8}"},
      // The closed path rolls along the line; recorded as type 3, played back as the circle (1).
      {"roulette", "pick 13 3\nok", "wheel", "track", "{\"key\": \"roci\", \"type\": \"long\", \"value\": 3}"},
  };
  const std::string input = readFile(kUserShapes);
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::string record = (folder / "run.json").string();
    const ToolRun run = runScript(folder, c.filter, kUserShapes, c.script,
                                  {"--select", std::string(c.shape) + "," + c.target, "--record", record});
    ASSERT_EQ(run.status, 0) << c.filter << '\n' << run.err;
    EXPECT_EQ(pathData(run.out, c.shape), pathData(input, c.shape)) << c.filter << ": the shape is left as it was";
    const ToolRun byDefault = runTarquel({"run", c.filter, kUserShapes, "--select", c.target});
    EXPECT_NE(pathData(run.out, c.target), pathData(input, c.target)) << c.filter;
    // A changed target is not enough, as the default shape changes it too; the result must also
    // differ from that one.
    EXPECT_NE(pathData(run.out, c.target), pathData(byDefault.out, c.target)) << c.filter << ": the user's shape";

    EXPECT_NE(readFile(record).find(c.recorded), std::string::npos) << readFile(record);
    const ToolRun played = runTarquel({"play", record, kUserShapes, "--select", c.target});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.out, byDefault.out) << c.filter << ": played back with the default shape";
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
