// "Do Action" with its dialog shown: the filter runs whatever the dialog gave, with the values
// chosen after OK and with the recorded ones after Cancel or a dialog that failed, and the
// result says how the dialog ended.
#include <gtest/gtest.h>

#include <functional>

#include "platform/actions/value.h"
#include "platform/sdk/action_manager_suite.h"
#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

// Five straight pieces of 450,000 points in all, then a wave of 18 points: Simplify at its
// coarsest tolerance, 25, takes some 90,000 samples and flattens the wave, at 12 keeps it; at
// its finest, 1, the line needs more samples than one run takes, so its preview fails.
constexpr const char* kVeryLongLine =
    "M 0,0 L 90000,0 L 180000,0 L 270000,0 L 360000,0 L 450000,0 C 450010,24 450020,24 450030,0 "
    "C 450040,-24 450050,-24 450060,0";
constexpr int32_t kSlider = 3;

actions::RecordedEvent simplifyAt(float tolerance) {
  return {"ai_plugin_tarquel_simplify", kActionDialogOn,
          {{key("fltr"), actions::Value::integer(5)}, {key("smpe"), actions::Value::real(tolerance)}}};
}

struct PlaybackCase {
  const char* name;
  std::function<void(dialogs::ScriptedDriver&)> script;
  float runsWith;  // the tolerance whose playback without a dialog gives the document
  HostErr result;
};

void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.name; }

class PlaybackWithDialog : public DialogRoad, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(PlaybackWithDialog, RunsTheFilterAndAnswersHowTheDialogEnded) {
  const PlaybackCase& c = GetParam();
  t.addPath(kVeryLongLine);
  const host::DocumentContent before = t.document().content();
  c.script(user);
  EXPECT_EQ(t.host.playEvent(simplifyAt(25), true), c.result);
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();
  EXPECT_EQ(user.remaining(), 0u);
  const host::DocumentContent played = t.document().content();
  EXPECT_NE(played, before) << "the filter ran";

  ASSERT_TRUE(t.host.undo());
  EXPECT_EQ(t.document().content(), before) << "the dialog and the run are one step";
  ASSERT_EQ(t.host.playEvent(simplifyAt(c.runsWith), false), kNoErr);
  EXPECT_EQ(played, t.document().content());
  ASSERT_TRUE(t.host.undo());
  ASSERT_EQ(t.host.playEvent(simplifyAt(25), false), kNoErr);
  EXPECT_EQ(played == t.document().content(), c.runsWith == 25) << "the recorded values give another document";
}

INSTANTIATE_TEST_SUITE_P(
    DoAction, PlaybackWithDialog,
    ::testing::Values(PlaybackCase{"Ok", [](auto& u) { u.pressEnter(); }, 25, kNoErr},
                      PlaybackCase{"OkAfterChanges", [](auto& u) { u.setValue(kSlider, 12).pressEnter(); }, 12, kNoErr},
                      PlaybackCase{"Cancel", [](auto& u) { u.pressEscape(); }, 25, kCancelErr},
                      PlaybackCase{"CancelAfterChanges", [](auto& u) { u.setValue(kSlider, 12).pressEscape(); }, 25,
                                   kCancelErr},
                      PlaybackCase{"DialogEndedByAFailure", [](auto& u) { u.setValue(kSlider, 1); }, 25,
                                   kDialogExceptionErr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogRoad, AFailureOfTheRunAfterTheDialogShowsTheErrorAlert) {
  // The recorded tolerance fails the run itself, after a dialog that failed first.
  t.addPath(kVeryLongLine);
  const host::DocumentContent before = t.document().content();
  EXPECT_EQ(t.host.playEvent(simplifyAt(1), true), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLargeAlert}));
  EXPECT_EQ(t.document().content(), before);
}

}  // namespace
}  // namespace tarquel::e2e
