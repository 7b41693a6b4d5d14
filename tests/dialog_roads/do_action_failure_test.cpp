// "Do Action" that shows a dialog which then fails: the player is told, and nothing runs.
#include <gtest/gtest.h>

#include "platform/actions/value.h"
#include "platform/sdk/action_manager_suite.h"
#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

TEST_F(DialogRoad, ADialogThatFailsDuringPlaybackShowsTheErrorAlertAndRunsNothing) {
  // At a tolerance of 1 this line needs more samples than one run takes: the dialog's first
  // preview fails.
  t.addPath("M 0,0 L 90000,0 L 180000,0 L 270000,0 L 360000,0 L 450000,0");
  const host::DocumentContent before = t.document().content();
  const actions::RecordedEvent finest{"ai_plugin_tarquel_simplify", kActionDialogOn,
                                      {{key("fltr"), actions::Value::integer(5)},
                                       {key("smpe"), actions::Value::real(1, kActionUnitNone)}}};
  EXPECT_EQ(t.host.playEvent(finest, true), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kErrorAlert}));
  EXPECT_EQ(t.document().content(), before);
}

}  // namespace
}  // namespace tarquel::e2e
