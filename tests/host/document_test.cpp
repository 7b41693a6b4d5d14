/*
 * Checks that a document can be changed, taken back and refused a change without leaving traces,
 * by comparing whole-content snapshots taken around the mutations. Most tests start from TwoPaths,
 * whose journal begins once its paths are in place, so undo() returns to that state. Two layers of
 * history are driven: the journal, which beginJournal() restarts and undo() rolls back, and steps,
 * bracketed by beginStep() and endStep(), which may span several journals and are walked by
 * undoStep() and redoStep(). The kChanges table feeds tests of both layers. The last tests cover
 * the geometry mark, selection, bounds and error codes.
 */
#include "platform/host/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"
#include "tests/host/host_fixtures.h"

namespace tarquel::host {
namespace {

using testing::addPath;
using testing::corner;

// Copies the states into a plain vector, so they compare with a literal list and print readably on
// failure.
std::vector<int16_t> statesOf(const Art& art) { return {art.states.begin(), art.states.end()}; }

// Two paths, the second selected, as a document stands when a message begins.
struct TwoPaths {
  // The journal has to begin last: otherwise undo() would take back the making of the two paths as
  // well. The first path is open and unselected, the second closed and selected, so changes can go
  // either way.
  TwoPaths() {
    first = addPath(doc, {corner(0, 0), corner(10, 0), corner(10, 10)});
    second = addPath(doc, {corner(20, 0), corner(30, 5)}, true, true);
    doc.beginJournal();
  }
  Document doc;
  HostArt first = 0, second = 0;
};

struct Change {
  std::string name;
  std::function<void(TwoPaths&)> apply;
};

// Each entry must alter a fresh TwoPaths, or the first test below fails. The entries are also
// applied one after another in a single journal, so their order counts: "path removed" takes away
// t.first, and entries after it must not use that handle.
const Change kChanges[] = {
    {"anchors replaced", [](TwoPaths& t) { t.doc.setSegments(t.first, 1, std::vector{corner(5, 5)}); }},
    {"anchors added", [](TwoPaths& t) { t.doc.setSegmentCount(t.first, 7); }},
    {"anchors dropped", [](TwoPaths& t) { t.doc.setSegmentCount(t.second, 1); }},
    {"closed flag", [](TwoPaths& t) { t.doc.setClosed(t.second, false); }},
    {"anchor selection", [](TwoPaths& t) { t.doc.setSegmentState(t.first, 2, kSegmentInSelected); }},
    {"path deselected", [](TwoPaths& t) { t.doc.setSelected(t.second, false); }},
    {"group selected", [](TwoPaths& t) { t.doc.setSelected(t.doc.firstArtOfLayer(0), true); }},
    {"everything selected", [](TwoPaths& t) { t.doc.selectAllPaths(); }},
    {"style", [](TwoPaths& t) { t.doc.setStyle(t.first, PathStyle{false, {}, true, {kColorFull, 0, 0}, 2}); }},
    {"new path", [](TwoPaths& t) { addPath(t.doc, {corner(1, 1), corner(2, 2)}, false, true); }},
    {"path removed", [](TwoPaths& t) { t.doc.removePath(t.first); }},
    {"two new paths, one removed again", [](TwoPaths& t) {
       // A path made and removed within one journal must not come back on undo. The second new
       // path stays, so that the entry still leaves a difference to detect.
       t.doc.removePath(t.doc.newPath(t.doc.firstArtOfLayer(0), true));
       t.doc.newPath(t.doc.firstArtOfLayer(0), false);
     }},
};

TEST(DocumentUndo, TakesBackEachKindOfChange) {
  for (const Change& change : kChanges) {
    TwoPaths t;
    const DocumentContent before = t.doc.content();
    change.apply(t);
    // Without this check an entry with no effect would pass the undo comparison trivially.
    ASSERT_NE(t.doc.content(), before) << change.name << " changed nothing";
    t.doc.undo();
    EXPECT_EQ(t.doc.content(), before) << change.name;
  }
}

TEST(DocumentUndo, TakesBackAllChangesTogetherAndAgainInTheSameJournal) {
  TwoPaths t;
  const DocumentContent before = t.doc.content();
  // The second round runs without a new beginJournal(), so undo() must leave the journal ready to
  // record again. It also needs t.first back under its old handle, since the first round removed
  // that path.
  for (int round = 0; round < 2; ++round) {
    for (const Change& change : kChanges) change.apply(t);
    t.doc.undo();
    EXPECT_EQ(t.doc.content(), before) << "round " << round;
  }
  // With nothing recorded since the last undo, a further one must change nothing.
  t.doc.undo();
  EXPECT_EQ(t.doc.content(), before);
}

TEST(DocumentUndo, KeepsWhatCameBeforeTheJournalBegan) {
  TwoPaths t;
  t.doc.setClosed(t.first, true);
  // From here the closed flag set above belongs to the baseline, and undo() can no longer reach
  // the open state before it.
  t.doc.beginJournal();
  const DocumentContent afterFirstMessage = t.doc.content();
  t.doc.setClosed(t.first, false);
  t.doc.undo();
  EXPECT_EQ(t.doc.content(), afterFirstMessage);
  EXPECT_TRUE(t.doc.art(t.first).closed);
}

TEST(DocumentUndo, UndoneNewArtIsGoneAndItsHandleNotReused) {
  TwoPaths t;
  const HostArt made = t.doc.newPath(t.doc.firstArtOfLayer(0), true);
  t.doc.undo();
  try {
    t.doc.art(made);
    FAIL() << "undone art still found";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kNotFoundErr);
  }
  // Undo takes back the art but not the handle numbering. A handle kept from before the undo
  // therefore cannot come to name a different path.
  EXPECT_NE(t.doc.newPath(t.doc.firstArtOfLayer(0), true), made);
}

// Layers are not journalled, the paths made in them are.
TEST(DocumentUndo, TakesBackThePathsOfANewLayerAndKeepsTheLayer) {
  TwoPaths t;
  t.doc.beginStep();
  t.doc.addLayer();
  // Taken after addLayer(), so the snapshot holds the new, still empty layer that both undo() and
  // undoStep() are expected to leave in place.
  const DocumentContent withLayer = t.doc.content();
  addPath(t.doc, {corner(0, 0), corner(1, 1)});
  t.doc.undo();
  EXPECT_EQ(t.doc.content(), withLayer);

  const HostArt path = addPath(t.doc, {corner(0, 0), corner(1, 1)});
  const DocumentContent withPath = t.doc.content();
  ASSERT_TRUE(t.doc.endStep());
  ASSERT_TRUE(t.doc.undoStep());
  EXPECT_EQ(t.doc.content(), withLayer);
  ASSERT_TRUE(t.doc.redoStep());
  EXPECT_EQ(t.doc.content(), withPath);
  // Redo brings the path back under the handle it had, so handles held by callers work again.
  EXPECT_EQ(t.doc.paths().back(), path);
}

// A step spans several message journals: what a preview changed and took back again is no
// part of it, and undoing and redoing it gives each state back exactly.
TEST(DocumentHistory, AStepOfSeveralJournalsIsUndoneAndRedoneWhole) {
  for (const Change& change : kChanges) {
    TwoPaths t;
    const DocumentContent before = t.doc.content();
    t.doc.beginStep();
    // The second path survives each entry of kChanges, even "path removed", so it can carry both
    // this preview and the style change at the end of the step.
    t.doc.setClosed(t.second, false);  // a preview, taken back in its own message
    t.doc.undo();
    t.doc.beginJournal();
    change.apply(t);
    t.doc.beginJournal();
    t.doc.setStyle(t.second, PathStyle{true, {0, 0, kColorFull}, false, {}, 1});
    ASSERT_TRUE(t.doc.endStep()) << change.name;
    const DocumentContent after = t.doc.content();

    ASSERT_TRUE(t.doc.undoStep()) << change.name;
    EXPECT_EQ(t.doc.content(), before) << change.name;
    // Three journals made up the step, yet one undoStep() used up the whole history: steps are
    // counted by beginStep() and endStep(), not by journals.
    EXPECT_FALSE(t.doc.canUndoStep());
    ASSERT_TRUE(t.doc.redoStep()) << change.name;
    EXPECT_EQ(t.doc.content(), after) << change.name;
    EXPECT_FALSE(t.doc.canRedoStep());
  }
}

TEST(DocumentHistory, StepsThatChangeNothingAreNotKeptAndANewStepEndsRedo) {
  TwoPaths t;
  t.doc.beginStep();
  t.doc.setClosed(t.second, false);
  t.doc.undo();
  // endStep() returns false when the content is as the step found it, and nothing enters the
  // history, so undoStep() finds nothing either.
  EXPECT_FALSE(t.doc.endStep()) << "a preview taken back leaves no step";
  EXPECT_FALSE(t.doc.undoStep());

  t.doc.beginStep();
  t.doc.setClosed(t.second, false);
  t.doc.endStep();
  t.doc.beginStep();
  t.doc.setSelected(t.first, true);
  t.doc.endStep();
  ASSERT_TRUE(t.doc.undoStep());
  EXPECT_TRUE(t.doc.art(t.second).closed == false) << "only the newest step is undone";
  // At this point one step is kept (second path opened) and one is undone (first path selected).
  // The style step replaces the undone one, which leaves two steps for the two undoStep() calls
  // below.
  t.doc.beginStep();
  t.doc.setStyle(t.first, PathStyle{false, {}, true, {kColorFull, 0, 0}, 2});
  t.doc.endStep();
  EXPECT_FALSE(t.doc.canRedoStep()) << "a new step forgets the undone one";
  ASSERT_TRUE(t.doc.undoStep());
  ASSERT_TRUE(t.doc.undoStep());
  EXPECT_TRUE(t.doc.art(t.second).closed);
}

// How far a run got: the paths whose geometry it set, in order, and the selection as it began.
TEST(DocumentJournal, TellsThePathsWrittenInOrderAndTheSelectionAsItBegan) {
  TwoPaths t;
  // Selection and style changes do not count as writing a path, so neither this call nor
  // setStyle() puts the first path in the list. The second path is written twice but listed once,
  // at its first write; the first path follows through setSegmentCount(), giving {second, first}.
  t.doc.setSelected(t.first, false);
  t.doc.setSegments(t.second, 0, std::vector{corner(21, 0)});
  t.doc.setClosed(t.second, false);
  t.doc.setStyle(t.first, PathStyle{false, {}, true, {kColorFull, 0, 0}, 2});
  t.doc.setSegmentCount(t.first, 2);
  t.doc.setSelected(t.second, false);
  EXPECT_EQ(t.doc.writtenPaths(), (std::vector<HostArt>{t.second, t.first}));
  EXPECT_EQ(t.doc.pathsSelectedWhenJournalBegan(), (std::vector<HostArt>{t.second}));
  t.doc.beginJournal();
  EXPECT_TRUE(t.doc.writtenPaths().empty());
  // The second path was deselected in the previous journal, so the new one begins with no
  // selection.
  EXPECT_TRUE(t.doc.pathsSelectedWhenJournalBegan().empty());
}

// A journal that spans steps (the steps of a message's run, and changes after them) keeps
// each state it began with, also where a step kept the same state and where a step let go of
// a path that came back as it was.
TEST(DocumentJournal, KeepsTheStatesItBeganWithAcrossTheStepsItSpans) {
  TwoPaths t;
  const HostArt third = addPath(t.doc, {corner(40, 0), corner(50, 5)});
  t.doc.beginJournal();
  const DocumentContent before = t.doc.content();
  t.doc.beginStep();
  t.doc.setClosed(t.second, false);
  t.doc.setClosed(t.first, true);
  t.doc.setClosed(t.second, true);  // back as it was: no part of the step
  ASSERT_TRUE(t.doc.endStep());
  // This change lies between two steps and belongs to neither, but the journal must still take it
  // back.
  t.doc.setSelected(t.second, false);
  t.doc.beginStep();
  t.doc.setSegmentCount(third, 1);
  t.doc.setStyle(t.first, PathStyle{false, {}, true, {kColorFull, 0, 0}, 2});
  ASSERT_TRUE(t.doc.endStep());
  // The first step dropped the second path as unchanged and the path was deselected afterwards.
  // The journal must still know it as selected, as it was when the journal began.
  EXPECT_EQ(t.doc.pathsSelectedWhenJournalBegan(), (std::vector<HostArt>{t.second}));
  t.doc.undo();
  EXPECT_EQ(t.doc.content(), before);
}

TEST(DocumentHistory, ForgettingItClosesTheStepAndKeepsTheContent) {
  TwoPaths t;
  t.doc.beginStep();
  t.doc.setClosed(t.second, false);
  t.doc.endStep();
  t.doc.beginStep();
  t.doc.setClosed(t.first, true);
  // Called while a step is open: the finished step, the open one and the journal are all dropped,
  // while the first path stays closed.
  t.doc.forgetHistory();
  const DocumentContent now = t.doc.content();
  EXPECT_FALSE(t.doc.canUndoStep());
  EXPECT_FALSE(t.doc.canRedoStep());
  EXPECT_FALSE(t.doc.endStep()) << "no step is open";
  t.doc.undo();
  EXPECT_EQ(t.doc.content(), now) << "the journal holds nothing";
}

TEST(DocumentHistory, StepsTakenBackAreForgotten) {
  TwoPaths t;
  const DocumentContent before = t.doc.content();
  t.doc.beginStep();
  t.doc.setClosed(t.second, false);
  t.doc.endStep();
  const DocumentContent first = t.doc.content();
  t.doc.beginStep();
  t.doc.setSegmentCount(t.first, 2);
  t.doc.beginJournal();
  t.doc.setClosed(t.first, true);
  t.doc.endStep();
  ASSERT_EQ(t.doc.historyLength(), 2u);
  // The argument is the history length to keep, not the number of steps to take back. From length
  // 2, takeBackSteps(1) removes one step, a second call with 1 does nothing, and 0 removes the
  // last one. Unlike undoStep(), it leaves nothing to redo.
  t.doc.takeBackSteps(1);
  EXPECT_EQ(t.doc.content(), first);
  EXPECT_FALSE(t.doc.canRedoStep());
  t.doc.takeBackSteps(1);
  EXPECT_EQ(t.doc.content(), first) << "no step beyond the length asked for";
  t.doc.takeBackSteps(0);
  EXPECT_EQ(t.doc.content(), before);
  EXPECT_FALSE(t.doc.canUndoStep());
}

TEST(DocumentChanged, MarksGeometryChangesOnlyAndUndoClearsTheMark) {
  TwoPaths t;
  // addPath() sets anchors after newPath(), which marks the path, and the beginJournal() in
  // TwoPaths does not clear the mark. The fresh document below uses newPath() alone to start
  // unmarked.
  EXPECT_TRUE(t.doc.art(t.first).changed);  // set after it was made
  Document fresh;
  const HostArt path = fresh.newPath(fresh.firstArtOfLayer(0), false);
  fresh.beginJournal();
  fresh.setSelected(path, true);
  fresh.setStyle(path, PathStyle{});
  EXPECT_FALSE(fresh.art(path).changed);
  fresh.setClosed(path, true);
  EXPECT_TRUE(fresh.art(path).changed);
  fresh.undo();
  EXPECT_FALSE(fresh.art(path).changed);
}

TEST(DocumentSelection, AnchorStatesAndTheSelectedAttributeFollowEachOther) {
  TwoPaths t;
  // One anchor in a state other than unselected is enough to make the path selected, and clearing
  // the last such anchor deselects it.
  t.doc.setSegmentState(t.first, 1, kSegmentOutSelected);
  EXPECT_TRUE(t.doc.art(t.first).selected);
  t.doc.setSegmentState(t.first, 1, kSegmentUnselected);
  EXPECT_FALSE(t.doc.art(t.first).selected);

  t.doc.setSelected(t.first, true);
  EXPECT_EQ(statesOf(t.doc.art(t.first)), (std::vector<int16_t>{1, 1, 1}));
  // Growing from 3 to 5 anchors must give the two new ones the anchor-selected state, or the path
  // would become partly selected.
  t.doc.setSegmentCount(t.first, 5);  // a selected path stays wholly selected
  EXPECT_EQ(statesOf(t.doc.art(t.first)), (std::vector<int16_t>(5, kSegmentAnchorSelected)));

  t.doc.deselectAll();
  EXPECT_FALSE(t.doc.art(t.first).selected);
  EXPECT_FALSE(t.doc.art(t.second).selected);
  EXPECT_EQ(statesOf(t.doc.art(t.second)), (std::vector<int16_t>{0, 0}));
}

TEST(DocumentSelection, SelectAllPathsSelectsEveryAnchorOfEveryLayer) {
  TwoPaths t;
  // Leaves the second path partly selected, to show that selectAllPaths() fills in single anchors
  // and does not skip paths that already count as selected.
  t.doc.setSegmentState(t.second, 0, kSegmentUnselected);
  t.doc.addLayer();
  const HostArt upper = addPath(t.doc, {corner(0, 0), corner(1, 1)});
  t.doc.selectAllPaths();
  for (HostArt path : {t.first, t.second, upper}) {
    EXPECT_TRUE(t.doc.art(path).selected);
    for (int16_t s : t.doc.art(path).states) EXPECT_EQ(s, kSegmentAnchorSelected);
  }
  // The paths of the lower layer come first, then those of the layer added above it.
  EXPECT_EQ(t.doc.paths(), (std::vector<HostArt>{t.first, t.second, upper}));
}

TEST(DocumentBounds, HoldTheCurvesNotTheirControlPointsWithYUp) {
  Document doc;
  // An arch from (0, 0) to (10, 0) whose control points reach y = 10; the curve peaks at 7.5.
  const HostArt arch = addPath(doc, {{{0, 0}, {0, 0}, {0, 10}, 0}, {{10, 0}, {10, 10}, {10, 0}, 0}});
  // At t = 0.5 the two control points weigh 3/8 each, so the height is 0.75 * 10 = 7.5. A box
  // around the control points would give 10.
  const HostRect r = doc.bounds(arch);
  EXPECT_FLOAT_EQ(r.left, 0);
  EXPECT_FLOAT_EQ(r.right, 10);
  EXPECT_FLOAT_EQ(r.bottom, 0);
  EXPECT_FLOAT_EQ(r.top, 7.5f);

  // Below the origin: top is still the larger y.
  const HostArt low = addPath(doc, {corner(-4, -9), corner(-2, -3)});
  const HostRect l = doc.bounds(low);
  EXPECT_EQ(l.top, -3);
  EXPECT_EQ(l.bottom, -9);
  EXPECT_GE(l.top, l.bottom);

  // Closed: the closing curve counts too; the group holds both paths.
  doc.setClosed(arch, true);
  // The handles facing the closing curve are retracted, so it runs straight along y = 0 and the
  // top stays 7.5. Left -4 and bottom -9 come from the low path.
  const HostRect g = doc.bounds(doc.firstArtOfLayer(0));
  EXPECT_EQ(g.left, -4);
  EXPECT_EQ(g.bottom, -9);
  EXPECT_FLOAT_EQ(g.top, 7.5f);

  // A path without anchors has no extent to report, and its bounds are a zero rectangle.
  const HostArt empty = doc.newPath(doc.firstArtOfLayer(0), false);
  const HostRect e = doc.bounds(empty);
  EXPECT_EQ(e.left, 0);
  EXPECT_EQ(e.top, 0);
  EXPECT_EQ(e.right, 0);
  EXPECT_EQ(e.bottom, 0);
}

TEST(DocumentErrors, RefuseBadArgumentsAndChangeNothing) {
  TwoPaths t;
  const DocumentContent before = t.doc.content();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first path has 3 anchors, at indexes 0 to 2. Setting two anchors from index 2 would need a
  // fourth, and index 3 is the first one out of range.
  const struct {
    std::string name;
    HostErr code;
    std::function<void()> call;
  } cases[] = {
      {"unknown art", kNotFoundErr, [&] { t.doc.setClosed(999, true); }},
      {"path call on a group", kWrongTypeErr, [&] { t.doc.setClosed(t.doc.firstArtOfLayer(0), true); }},
      {"new path inside a path", kWrongTypeErr, [&] { t.doc.newPath(t.first, true); }},
      {"count above the maximum", kBadParameterErr, [&] { t.doc.setSegmentCount(t.first, kMaxPathSegments + 1); }},
      {"negative count", kBadParameterErr, [&] { t.doc.setSegmentCount(t.first, -1); }},
      {"anchors beyond the count", kBadParameterErr, [&] { t.doc.setSegments(t.first, 2, std::vector{corner(0, 0), corner(1, 1)}); }},
      {"NaN coordinate", kBadParameterErr, [&] { t.doc.setSegments(t.first, 0, std::vector{corner(nan, 0)}); }},
      {"state outside 0 to 4", kBadParameterErr, [&] { t.doc.setSegmentState(t.first, 0, 5); }},
      {"anchor index beyond the count", kBadParameterErr, [&] { t.doc.setSegmentState(t.first, 3, 1); }},
      {"unknown layer", kNotFoundErr, [&] { t.doc.firstArtOfLayer(77); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name << ": " << e.what();
    }
    // Compared after each call because the cases share one document. A refusal must come before
    // any write: the anchor at index 2 would fit, but must not be stored when the one after it
    // does not.
    EXPECT_EQ(t.doc.content(), before) << c.name;
  }
}

}  // namespace
}  // namespace tarquel::host
