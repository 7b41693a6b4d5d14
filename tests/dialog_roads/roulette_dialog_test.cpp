// The Roulette dialog through the menu road: the "Selected Item" entry and the path it rolls,
// the two previews alone and together, the linked items, Reset, the options area, failures
// while the user works, a stale item in the parameter block, and the recorded action.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/dialog_units.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

constexpr const char* kRoulette = "Tarquel roulette";
constexpr const char* kLine = "M 0,0 L 300,0";
constexpr const char* kOtherLine = "M 0,100 L 200,100";
constexpr const char* kSquare = "M 400,0 L 440,0 L 440,40 L 400,40 Z";
// A closed path of two anchors on one point: it qualifies as the item, but has no extent to
// scale to a shape.
constexpr const char* kPointItem = "M 50,50 L 50,50 L 50,50 Z";
// A closed path 3.4 long: a shape fitted to it is too small to roll.
constexpr const char* kTinyLoop = "M 0,0 L 1,0 L 1,1 Z";

// The items of template 16050.
constexpr int32_t kOk = 1, kCancel = 2, kSizeSlider = 4, kSizeEdit = 5, kPreviewBox = 6, kRouletteBox = 7,
                  kOptionsLabel = 8, kTriangle = 9, kShapePopup = 13, kStartSlider = 15, kStartEdit = 16,
                  kPtOnRouletteBox = 17, kOffsetSlider = 19, kOffsetEdit = 20, kXSlider = 22, kXEdit = 23,
                  kYEdit = 26, kReset = 28, kRepetitionsPopup = 29;
constexpr int32_t kSelectedItemEntry = 3;

class RouletteDialog : public DialogRoad {
 protected:
  HostFilter roulette() { return t.filter(kRoulette); }
  RouletteParams record() { return t.blockValue<RouletteParams>(roulette(), kRouletteRecord); }
  void setRecord(const RouletteParams& p) { t.setBlockValue(roulette(), kRouletteRecord, p); }

  void selectOnly(HostArt path) {
    t.document().deselectAll();
    t.document().setSelected(path, true);
  }

  // The paths of the document that are not among these.
  std::vector<HostArt> pathsBesides(const std::vector<HostArt>& known) {
    std::vector<HostArt> added;
    for (HostArt p : t.document().paths()) {
      if (std::find(known.begin(), known.end(), p) == known.end()) added.push_back(p);
    }
    return added;
  }
};

struct ItemCase {
  const char* name;
  std::vector<const char*> paths;
  int32_t keptCurveType;  // in the parameter block as the dialog opens
  bool offered;           // whether "Selected Item" can be picked
  int32_t shownEntry;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class SelectedItemEntry : public RouletteDialog, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(SelectedItemEntry, IsOfferedOnlyWithAClosedPathAmongTwoOrMore) {
  const ItemCase& c = GetParam();
  t.createBlock(roulette());
  RouletteParams p = record();
  p.curveType = c.keptCurveType;
  setRecord(p);
  for (const char* path : c.paths) t.addPath(path);
  keep().click(kCancel);
  EXPECT_EQ(runFromMenu(kRoulette), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::ItemState& popup = states[0].item(kShapePopup);
  ASSERT_EQ(popup.entries.size(), 3u);
  EXPECT_EQ(popup.entries[0].text, "Circle");
  EXPECT_EQ(popup.entries[2].text, "Selected Item");
  EXPECT_EQ(popup.entries[2].enabled, c.offered);
  EXPECT_EQ(popup.activeEntry, c.shownEntry);
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();
}

INSTANTIATE_TEST_SUITE_P(
    Roulette, SelectedItemEntry,
    ::testing::Values(ItemCase{"OneClosedPath", {kSquare}, kRouletteCircle, false, 1},
                      ItemCase{"TwoOpenPaths", {kLine, kOtherLine}, kRouletteCircle, false, 1},
                      ItemCase{"ClosedPathOfOneAnchor", {kLine, "M 10,10 Z"}, kRouletteCircle, false, 1},
                      ItemCase{"AClosedPathAmongTwo", {kLine, kSquare}, kRouletteCircle, true, 1},
                      ItemCase{"CrescentKept", {kLine}, kRouletteCrescent, false, 2},
                      // "Selected Item" kept from a run that failed, and no item now: the
                      // circle stands in rather than a preview that cannot work.
                      ItemCase{"SelectedItemKeptWithoutAnItem", {kSquare}, kRouletteSelectedItem, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// "Selected Item" rolls the square along the line and leaves the square as it was; the action
// records the choice, and plays back with the circle, as the block's next run does.
TEST_F(RouletteDialog, SelectedItemRollsTheClosedPathAlongTheOthers) {
  const HostArt line = t.addPath(kLine);
  const HostArt square = t.addPath(kSquare);
  const HostArt circled = t.addPath(kLine, false);
  const HostArt played = t.addPath(kLine, false);
  const host::Art squareBefore = t.art(square);
  const std::string lineBefore = t.text(line);

  user.pick(kShapePopup, kSelectedItemEntry).click(kOk);
  t.host.actions().startRecording("item");
  ASSERT_EQ(runFromMenu(kRoulette), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();
  EXPECT_TRUE(t.art(square) == squareBefore) << t.text(square);
  EXPECT_NE(t.text(line), lineBefore);
  EXPECT_EQ(record().curveType, kRouletteCircle) << "back to the circle after the run";
  ASSERT_EQ(set.events.size(), 1u);
  EXPECT_EQ(set.events[0].dialogStatus, 3);
  EXPECT_NE(valuesText(set.events[0].values).find("roci=3"), std::string::npos) << valuesText(set.events[0].values);

  selectOnly(circled);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  selectOnly(played);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  EXPECT_EQ(t.text(played), t.text(circled));
  EXPECT_NE(t.text(circled), t.text(line)) << "the square rolls another trace than the circle";
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();
}

struct OutlineCase {
  const char* name;
  bool flip;
  float top, bottom;  // of the circle of perimeter 100 laid on the line's start
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class RoulettePreview : public RouletteDialog, public ::testing::WithParamInterface<OutlineCase> {
 protected:
  // The preview's objects at this point of the script, with their bounds.
  struct Drawn {
    host::Art art;
    HostRect bounds;
  };
  dialogs::ScriptedDriver& keepDrawn(const std::vector<HostArt>& known) {
    return user.inspect([this, known](const dialogs::DialogState&) {
      std::vector<Drawn> now;
      for (HostArt p : pathsBesides(known)) now.push_back({t.art(p), t.document().bounds(p)});
      drawn.push_back(std::move(now));
      documents.push_back(t.document().content());
    });
  }
  std::vector<std::vector<Drawn>> drawn;
};

// "Preview roulette" alone draws the shape at the line's start (the circle on the left of the
// line's direction, with "Flip" on its right) and a green cross on the traced point, which
// the defaults put on the line's start; no path changes. With "Preview" on too the line is
// rolled on as well, and the outline still lies on the line as it was.
TEST_P(RoulettePreview, AloneDrawsTheOutlineAndCrossAndChangesNoPath) {
  const OutlineCase& c = GetParam();
  const HostArt line = t.addPath(kLine);
  const host::DocumentContent before = t.document().content();
  if (c.flip) user.click(10);
  user.click(kRouletteBox);
  keepDrawn({line}).click(kPreviewBox);
  keepDrawn({line}).click(kCancel);
  EXPECT_EQ(runFromMenu(kRoulette), kCancelErr);
  EXPECT_TRUE(t.document().content() == before) << "Cancel takes the preview away";
  ASSERT_EQ(drawn.size(), 2u);

  // Both previews: three new objects, and the line rolled on.
  ASSERT_EQ(drawn[0].size(), 3u);
  EXPECT_FALSE(documents[0].art.at(line) == before.art.at(line));
  // "Preview roulette" alone: the line as it was.
  EXPECT_TRUE(documents[1].art.at(line) == before.art.at(line));
  for (const std::vector<Drawn>& objects : drawn) {
    ASSERT_EQ(objects.size(), 3u);
    const Drawn& outline = objects[0];
    EXPECT_TRUE(outline.art.closed);
    // Within 0.05: the perimeter is measured on the shape's arc-length table, as the roll
    // measures it, a little short of the curves' own length.
    EXPECT_NEAR(outline.bounds.left, -15.9155, 0.05);
    EXPECT_NEAR(outline.bounds.right, 15.9155, 0.05);
    EXPECT_NEAR(outline.bounds.top, c.top, 0.05);
    EXPECT_NEAR(outline.bounds.bottom, c.bottom, 0.05);
    // The cross: two lines through the line's start, each as wide and as high as 0.005 of
    // the view's larger side (792 of the letter page) on either side.
    const float h = static_cast<float>(double(0.005f) * 792);
    for (size_t i = 1; i < 3; ++i) {
      const host::Art& stroke = objects[i].art;
      EXPECT_FALSE(stroke.closed);
      ASSERT_EQ(stroke.segments.size(), 2u);
      EXPECT_EQ(stroke.segments[0].p.x, -h);
      EXPECT_EQ(stroke.segments[1].p.x, h);
      EXPECT_EQ(stroke.segments[0].p.y, i == 1 ? h : -h);
      EXPECT_EQ(stroke.segments[1].p.y, i == 1 ? -h : h);
    }
    for (size_t i = 0; i < 3; ++i) {
      const host::Art& a = objects[i].art;
      SCOPED_TRACE(i);
      EXPECT_FALSE(a.selected);
      EXPECT_FALSE(a.style->fill);
      EXPECT_TRUE(a.style->stroke);
      EXPECT_EQ(a.style->strokeWidth, 2);
      const host::Rgb colour = i == 0 ? host::Rgb{kColorFull, 0, 0} : host::Rgb{0, kColorFull, 0};
      EXPECT_TRUE(a.style->strokeColor == colour);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roulette, RoulettePreview,
                         ::testing::Values(OutlineCase{"OnTheLeft", false, 31.831f, 0},
                                           OutlineCase{"FlippedOnTheRight", true, 0, -31.831f}),
                         [](const auto& info) { return std::string(info.param.name); });

// OK takes the outline and cross away too: the run changes the line and adds nothing.
TEST_F(RouletteDialog, OkTakesTheOutlineAway) {
  const HostArt line = t.addPath(kLine);
  const std::string lineBefore = t.text(line);
  user.click(kRouletteBox).click(kPreviewBox).click(kOk);
  ASSERT_EQ(runFromMenu(kRoulette), kNoErr);
  EXPECT_EQ(t.document().paths(), std::vector<HostArt>{line});
  EXPECT_NE(t.text(line), lineBefore);
  EXPECT_EQ(record().previewRoulette, 1) << "kept on OK";
}

struct LinkedCase {
  const char* name;
  std::function<void(dialogs::ScriptedDriver&)> change;
  int32_t other;       // the item that follows the change
  float shown;         // what it shows then
  float RouletteParams::*field;
  float value;         // the field after OK
};

void PrintTo(const LinkedCase& c, std::ostream* os) { *os << c.name; }

class LinkedItems : public RouletteDialog, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(LinkedItems, AChangeOfOneSetsTheFieldAndTheOther) {
  const LinkedCase& c = GetParam();
  t.addPath(kLine);
  c.change(user);
  keep().click(kOk);
  ASSERT_EQ(runFromMenu(kRoulette), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(c.other).value, c.shown);
  EXPECT_EQ(record().*c.field, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Roulette, LinkedItems,
    ::testing::Values(
        LinkedCase{"StartEditToSlider", [](auto& u) { u.type(kStartEdit, "0.25"); }, kStartSlider, 25,
                   &RouletteParams::startPtOnCurve, 0.25f},
        LinkedCase{"StartSliderToEdit", [](auto& u) { u.setValue(kStartSlider, 30); }, kStartEdit, 0.3f,
                   &RouletteParams::startPtOnCurve, 0.3f},
        LinkedCase{"OffsetSliderToEdit", [](auto& u) { u.setValue(kOffsetSlider, 40); }, kOffsetEdit, 0.4f,
                   &RouletteParams::offset, 0.4f},
        LinkedCase{"XSliderToEdit", [](auto& u) { u.click(kPtOnRouletteBox).setValue(kXSlider, -50); }, kXEdit,
                   -0.5f, &RouletteParams::x, -0.5f},
        LinkedCase{"SizeEditToSlider", [](auto& u) { u.type(kSizeEdit, "250"); }, kSizeSlider, 250,
                   &RouletteParams::size, 250}),
    [](const auto& info) { return std::string(info.param.name); });

// Reset puts every item back to the defaults (x at 70 on its slider and 0.7 in its field)
// and the offset items back in use.
TEST_F(RouletteDialog, ResetShowsTheDefaults) {
  t.addPath(kLine);
  user.click(kPtOnRouletteBox).setValue(kXSlider, -50).pick(kRepetitionsPopup, 3).click(kPreviewBox);
  user.pick(kShapePopup, 2).click(kReset);
  keep().click(kCancel);
  EXPECT_EQ(runFromMenu(kRoulette), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.item(kXSlider).value, 70);
  EXPECT_EQ(s.item(kXEdit).value, 0.7f);
  EXPECT_EQ(s.item(kPtOnRouletteBox).value, 1);
  EXPECT_TRUE(s.item(kOffsetEdit).enabled);
  EXPECT_FALSE(s.item(kXEdit).enabled);
  EXPECT_FALSE(s.item(kYEdit).enabled);
  EXPECT_EQ(s.item(kShapePopup).activeEntry, 1);
  EXPECT_EQ(s.item(kRepetitionsPopup).activeEntry, 1);
  EXPECT_EQ(s.item(kPreviewBox).value, 1);
  EXPECT_EQ(s.item(kRouletteBox).value, 0);
  EXPECT_EQ(s.item(kSizeEdit).value, 100);
}

// The dialog opens with the options hidden, 144 pixels shorter than its template, the label
// offering to show them and the triangle pointing right; a click shows them.
TEST_F(RouletteDialog, OpensWithTheOptionsHidden) {
  t.addPath(kLine);
  keep().click(kTriangle);
  keep().click(kTriangle);
  keep().click(kCancel);
  EXPECT_EQ(runFromMenu(kRoulette), kCancelErr);
  ASSERT_EQ(states.size(), 3u);
  const int32_t full = dialogs::unitsToPixelsY(142, dialogs::kSansSerif8);
  const dialogs::DialogState& opened = states[0];
  const dialogs::DialogState& shown = states[1];
  EXPECT_EQ(opened.bounds.height(), full - 144);
  EXPECT_EQ(shown.bounds.height(), full);
  EXPECT_EQ(states[2].bounds, opened.bounds) << "a second click hides them again";
  EXPECT_EQ(opened.item(kOptionsLabel).text, "Show options");
  EXPECT_EQ(shown.item(kOptionsLabel).text, "Hide options");
  EXPECT_EQ(opened.item(kRouletteBox).text, "Preview roulette");
  EXPECT_EQ(opened.item(kReset).text, "Reset");
  // The triangle: the background, then the black triangle pointing right, or down.
  const auto triangle = [](const dialogs::DialogState& s) {
    const dialogs::DisplayList& d = s.item(kTriangle).drawing;
    return d.empty() ? std::vector<dialogs::Point>{} : d.back().points;
  };
  EXPECT_EQ(triangle(opened), (std::vector<dialogs::Point>{{2, 2}, {12, 8}, {2, 14}, {2, 2}}));
  EXPECT_EQ(triangle(shown), (std::vector<dialogs::Point>{{2, 2}, {14, 2}, {8, 13}, {2, 2}}));
}

struct FailureCase {
  const char* name;
  std::vector<const char*> paths;
  uint8_t preview, previewRoulette;  // as the dialog opens
  std::function<void(dialogs::ScriptedDriver&)> script;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PreviewFailure : public RouletteDialog, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PreviewFailure, EndsTheDialogWithTheDocumentAsItWas) {
  const FailureCase& c = GetParam();
  t.createBlock(roulette());
  RouletteParams p = record();
  p.preview = c.preview;
  p.previewRoulette = c.previewRoulette;
  setRecord(p);
  for (const char* path : c.paths) t.addPath(path);
  const host::DocumentContent before = t.document().content();
  c.script(user);
  EXPECT_EQ(runFromMenu(kRoulette), kDialogExceptionErr);
  EXPECT_TRUE(t.document().content() == before);
  EXPECT_EQ(t.front.shown, std::vector<std::string>{kErrorAlert});
  EXPECT_EQ(record().previewRoulette, c.previewRoulette) << "the block is unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Roulette, PreviewFailure,
    ::testing::Values(
        // The point as the rolling shape: the filter's preview fails, then the outline's.
        FailureCase{"PreviewOfAnItemWithoutExtent", {kLine, kPointItem}, 1, 0,
                    [](auto& u) { u.pick(kShapePopup, kSelectedItemEntry); }},
        FailureCase{"OutlineOfAnItemWithoutExtent", {kLine, kPointItem}, 0, 1,
                    [](auto& u) { u.pick(kShapePopup, kSelectedItemEntry); }},
        // The outline is drawn, then the roll fails: the outline goes as well.
        FailureCase{"RollAfterTheOutline", {kTinyLoop}, 0, 1, [](auto& u) { u.click(kPreviewBox); }},
        FailureCase{"RollAfterTheOutlineAsTheDialogOpens", {kLine, kTinyLoop}, 1, 1, [](auto&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The block names an item that has gone since (a run ended before the block fell back to the
// circle): the repeated run is refused with the parameter alert and changes nothing.
TEST_F(RouletteDialog, StaleItemGivesTheParameterAlert) {
  const HostArt line = t.addPath(kLine);
  const HostArt square = t.addPath(kSquare);
  user.pick(kShapePopup, kSelectedItemEntry).click(kOk);
  ASSERT_EQ(runFromMenu(kRoulette), kNoErr);
  RouletteParams p = record();
  ASSERT_EQ(p.itemArt, square);
  p.curveType = kRouletteSelectedItem;
  setRecord(p);
  t.document().removePath(square);
  selectOnly(line);
  const host::DocumentContent before = t.document().content();
  EXPECT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(t.front.shown, std::vector<std::string>{kBadParameterAlert});
  EXPECT_TRUE(t.document().content() == before);
}

}  // namespace
}  // namespace tarquel::e2e
