// Item values as the plug-in sets them and as the user changes them, and the notifications
// that follow.
#include <cfloat>
#include <cmath>

#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using ItemValues = DialogTest;

// The notifications items heard, as "item type" lines.
std::vector<std::string> gHeard;

// Logs the notification, then hands it to the default handling, whose code it returns. That call
// must stay, because it is what passes the notification on to the dialog.
HostErr recordNotify(ADMItemRef item, ADMNotifierRef notifier) {
  DialogTest& test = *DialogTest::current();
  int32_t id = 0;
  test.items->getID(item, &id);
  // The suite is told 64 characters; the extra one leaves room for the terminator.
  char type[65];
  test.notifiers->getNotifierType(notifier, type, 64);
  ADMItemRef notified = nullptr;
  test.notifiers->getItem(notifier, &notified);
  EXPECT_EQ(notified, item);
  gHeard.push_back(std::to_string(id) + " " + type);
  return test.items->defaultNotify(item, notifier);
}

// Empties the log as well, since it is shared by the tests of this file. Items not listed keep
// their default notification and leave no line.
void listenTo(DialogTest& test, ADMDialogRef dialog, std::initializer_list<int32_t> ids) {
  gHeard.clear();
  for (int32_t id : ids) test.items->setNotifyProc(test.item(dialog, id), recordNotify);
}

float floatOf(DialogTest& test, ADMItemRef item) {
  // NAN equals nothing, itself included, so a read that leaves the value untouched fails the
  // caller's comparison.
  float value = NAN;
  EXPECT_EQ(test.items->getFloatValue(item, &value), kNoErr);
  return value;
}

TEST_F(ItemValues, EditFieldsRoundToTheirDecimalsAndClampToTheirRange) {
  struct Case {
    int32_t decimals;
    float minimum, maximum, set, value;
    const char* text;
  };
  // Rounding and clamping both show here. 12.34 at one decimal gives 12.3, and 60 in 0.5 to 50
  // gives 50, shown as "50.0". 1.005f is stored slightly below 1.005, yet has to become 1.01.
  // -0.001 at two decimals has to show "0.00", without a minus sign.
  const Case cases[] = {
      {1, 0.5f, 50, 12.34f, 12.3f, "12.3"}, {1, 0.5f, 50, 12.35f, 12.4f, "12.4"},
      {1, 0.5f, 50, 60, 50, "50.0"},         {1, 0.5f, 50, 0.1f, 0.5f, "0.5"},
      {1, 0.5f, 50, -3, 0.5f, "0.5"},        {2, -2, 2, 1.005f, 1.01f, "1.01"},
      {2, -2, 2, -0.001f, 0, "0.00"},        {0, 0, 100, 49.5f, 50, "50"},
      {1, 0, 500, 25, 25, "25.0"},           {1, 0.5f, 50, 50.5f, 50, "50.0"},
  };
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMItemRef edit = item(dialog, 5);
    EXPECT_EQ(items->setUnits(edit, kADMNoUnits), kNoErr);
    for (const Case& c : cases) {
      // Decimals and range go in before the value, so that setFloatValue rounds and clamps by this
      // case's settings and not by those of the case before.
      items->setPrecision(edit, c.decimals);
      items->setMinFloatValue(edit, c.minimum);
      items->setMaxFloatValue(edit, c.maximum);
      EXPECT_EQ(items->setFloatValue(edit, c.set), kNoErr);
      // Compared exactly: the rounded value has to be the very float that the literal gives, such
      // as 12.3f, not one close to it.
      EXPECT_EQ(floatOf(*this, edit), c.value) << c.set << " with " << c.decimals << " decimals";
      EXPECT_EQ(manager.session(dialog).state().item(5).text, c.text) << c.set;
      // Opens the range wide again, so that the next case's minimum cannot meet this case's
      // maximum and move it.
      items->setMinFloatValue(edit, -FLT_MAX);
      items->setMaxFloatValue(edit, FLT_MAX);
    }
    return kNoErr;
  });
}

TEST_F(ItemValues, TypedTextBecomesTheRoundedValueAndIsReportedOnce) {
  std::vector<std::pair<float, std::string>> seen;
  // Covers a number to round, one with blanks around it, text that is no number, and one above the
  // maximum. Each is inspected before the next is typed, so every outcome is seen by itself.
  for (const char* text : {"12.36", " 7 ", "abc", "99"}) {
    user.type(5, text).inspect(
        [&](const DialogState& state) { seen.emplace_back(state.item(5).value, state.item(5).text); });
  }
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMItemRef edit = item(dialog, 5);
    items->setPrecision(edit, 1);
    // With one decimal and a maximum of 50, "12.36" becomes 12.4, " 7 " becomes 7.0, "abc" leaves
    // the 7.0 standing and "99" becomes 50.0.
    items->setMaxFloatValue(edit, 50);
    listenTo(*this, dialog, {5});
    return kNoErr;
  });
  const std::vector<std::pair<float, std::string>> expected = {
      {12.4f, "12.4"}, {7.0f, "7.0"}, {7.0f, "7.0"}, {50.0f, "50.0"}};
  EXPECT_EQ(seen, expected);
  // Text that is no number changes nothing and tells nobody.
  EXPECT_EQ(gHeard, (std::vector<std::string>(3, "5 ADM User Changed Notifier")));
}

TEST_F(ItemValues, SetTextOnAnEditFieldReadsANumber) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMItemRef edit = item(dialog, 5);
    items->setPrecision(edit, 2);
    EXPECT_EQ(items->setText(edit, "3.14159"), kNoErr);
    EXPECT_EQ(floatOf(*this, edit), 3.14f);
    // Text from the plug-in that is no number is an error, whereas the same from the user is
    // passed over in silence. Either way the old value stays, here the 3.14 rounded from 3.14159.
    EXPECT_EQ(items->setText(edit, "pi"), kBadParameterErr);
    EXPECT_EQ(floatOf(*this, edit), 3.14f);
    return kNoErr;
  });
}

TEST_F(ItemValues, SlidersClampButKeepFractions) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMItemRef slider = item(dialog, 4);
    items->setMinFloatValue(slider, 1);
    items->setMaxFloatValue(slider, 25);
    items->setFloatValue(slider, 30);
    EXPECT_EQ(floatOf(*this, slider), 25);
    items->setFloatValue(slider, 12.3456f);
    // A slider has no decimals to round to, so the value comes back exactly as set.
    EXPECT_EQ(floatOf(*this, slider), 12.3456f);
    // A minimum above the maximum takes the maximum with it, and the value follows.
    items->setMinFloatValue(slider, 40);
    // The range was 1 to 25 and the value 12.3456. The new minimum of 40 lifts the maximum to 40,
    // which leaves 40 as the one possible value.
    EXPECT_EQ(floatOf(*this, slider), 40);
    items->setMaxFloatValue(slider, 10);
    // The same the other way round: the new maximum of 10 wins over the minimum of 40, and the
    // value goes down to 10.
    EXPECT_EQ(floatOf(*this, slider), 10);
    return kNoErr;
  });
}

TEST_F(ItemValues, OperationsAnItemKindLacksAreRefused) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    HostBool32 on = 0;
    float value = 0;
    // The first group asks items for what their kind does not have: a slider (4) for an on-off
    // state, decimals, units or text, a label (3) for a number, a check box (6) for a minimum, an
    // edit field (5) for a list.
    EXPECT_EQ(items->getBooleanValue(item(dialog, 4), &on), kWrongTypeErr);
    EXPECT_EQ(items->getFloatValue(item(dialog, 3), &value), kWrongTypeErr);
    EXPECT_EQ(items->setPrecision(item(dialog, 4), 1), kWrongTypeErr);
    EXPECT_EQ(items->setUnits(item(dialog, 4), kADMNoUnits), kWrongTypeErr);
    EXPECT_EQ(items->setText(item(dialog, 4), "x"), kWrongTypeErr);
    EXPECT_EQ(items->setMinFloatValue(item(dialog, 6), 0), kWrongTypeErr);
    ADMListRef list = nullptr;
    EXPECT_EQ(items->getList(item(dialog, 5), &list), kWrongTypeErr);

    ADMItemRef edit = item(dialog, 5);
    // From here the item is an edit field, which has all these operations, so the refusals are
    // about the arguments: values that are not finite, decimals outside the allowed range, unknown
    // units and a null result pointer.
    EXPECT_EQ(items->setFloatValue(edit, NAN), kBadParameterErr);
    EXPECT_EQ(items->setMaxFloatValue(edit, INFINITY), kBadParameterErr);
    EXPECT_EQ(items->setPrecision(edit, 7), kBadParameterErr);
    EXPECT_EQ(items->setPrecision(edit, -1), kBadParameterErr);
    EXPECT_EQ(items->setUnits(edit, 1), kBadParameterErr);
    EXPECT_EQ(items->getFloatValue(edit, nullptr), kBadParameterErr);
    return kNoErr;
  });
}

TEST_F(ItemValues, CheckBoxesAndRadioButtonsChangeThemselvesWhenClicked) {
  std::vector<std::vector<float>> seen;  // items 6, 17, 7, 8, 9, 10, 11 after each click
  const auto record = [&](const DialogState& state) {
    std::vector<float> values;
    // The order of these numbers is the order of the columns in the expected rows; change both
    // together.
    for (int32_t id : {6, 17, 7, 8, 9, 10, 11}) values.push_back(state.item(id).value);
    seen.push_back(values);
  };
  user.click(6).inspect(record).click(6).inspect(record).click(17).inspect(record);
  user.click(8).inspect(record).click(10).inspect(record).click(9).inspect(record).click(9).inspect(record);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    // Only the items that get clicked are listened to. Items 7 and 11 are watched for their values
    // alone.
    listenTo(*this, dialog, {6, 17, 8, 9, 10});
    return kNoErr;
  });
  const std::vector<std::vector<float>> expected = {
      {1, 0, 0, 0, 0, 0, 0},  // an automatic check box toggles on
      {0, 0, 0, 0, 0, 0, 0},  // and off
      {0, 0, 0, 0, 0, 0, 0},  // a manual one is left to the plug-in
      {0, 0, 0, 1, 0, 0, 0},  // a radio button comes on
      {0, 0, 0, 1, 0, 1, 0},  // another group is another choice
      {0, 0, 0, 0, 1, 1, 0},  // within a group the others go off
      {0, 0, 0, 0, 1, 1, 0},  // clicking the one on keeps it on
  };
  EXPECT_EQ(seen, expected);
  // Seven clicks give seven notifications, including those on the manual check box 17 and the
  // second on radio button 9, which change no value.
  EXPECT_EQ(gHeard.size(), 7u) << "every click is reported";
}

TEST_F(ItemValues, SwitchingOnARadioButtonSwitchesOffTheOthersOfItsGroup) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    items->setBooleanValue(item(dialog, 7), 1);
    items->setBooleanValue(item(dialog, 10), 1);
    // Setting the number 1 switches a radio button on just as setBooleanValue does, so item 7 of
    // the same group goes off, while item 10 of the other group stays on.
    items->setFloatValue(item(dialog, 9), 1);
    HostBool32 on = 1;
    items->getBooleanValue(item(dialog, 7), &on);
    EXPECT_EQ(on, 0);
    items->getBooleanValue(item(dialog, 10), &on);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(floatOf(*this, item(dialog, 9)), 1);
    return kNoErr;
  });
}

TEST_F(ItemValues, ADraggedSliderReportsChangesInProgressThenTheCommittedOne) {
  std::vector<float> values;
  // A drag reports each position on its way and then the final one once more as committed, so
  // three positions make four notifications. The last position, 130, is above the slider's maximum
  // and ends as 100.
  user.drag(4, {10, 20, 130}).inspect([&](const DialogState& state) { values.push_back(state.item(4).value); });
  // Setting a value in one step has no positions in between, so it adds a single committed
  // notification.
  user.setValue(4, 42).inspect([&](const DialogState& state) { values.push_back(state.item(4).value); });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    listenTo(*this, dialog, {4});
    return kNoErr;
  });
  EXPECT_EQ(values, (std::vector<float>{100, 42}));
  EXPECT_EQ(gHeard, (std::vector<std::string>{
                        "4 ADM Intermediate Changed Notifier", "4 ADM Intermediate Changed Notifier",
                        "4 ADM Intermediate Changed Notifier", "4 ADM User Changed Notifier",
                        "4 ADM User Changed Notifier"}));
}

// The dialog hears of every item's change through the item's default notification.
std::vector<std::string> gDialogHeard;
// The notifier still names the item the notification started from, which lets one procedure tell
// all of the dialog's items apart.
HostErr recordDialogNotify(ADMDialogRef dialog, ADMNotifierRef notifier) {
  DialogTest& test = *DialogTest::current();
  ADMItemRef item = nullptr;
  test.notifiers->getItem(notifier, &item);
  int32_t id = 0;
  test.items->getID(item, &id);
  HostBool32 committed = 0;
  test.notifiers->isNotifierType(notifier, kADMUserChangedNotifier, &committed);
  gDialogHeard.push_back(std::to_string(id) + (committed ? " committed" : " other"));
  return test.dialogs->defaultNotify(dialog, notifier);
}

TEST_F(ItemValues, ItemsPassTheirNotificationsToTheDialog) {
  gDialogHeard.clear();
  // The click on 6 gives one committed line, the drag through one position gives "4 other" and
  // then "4 committed", and the click on 1 is heard before it ends the run with result 1.
  user.click(6).drag(4, {5}).click(1);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setNotifyProc(dialog, recordDialogNotify); }),
            1);
  EXPECT_EQ(gDialogHeard, (std::vector<std::string>{"6 committed", "4 other", "4 committed", "1 committed"}));
}

// Trackers tell what the user did.
std::vector<std::string> gTracked;
// Notes the action and its point, then leaves the rest to the default tracking, which settles
// whether a notification follows.
HostErr recordTrack(ADMItemRef item, ADMTrackerRef tracker, HostBool32* notify) {
  DialogTest& test = *DialogTest::current();
  int32_t action = 0;
  ADMPoint point{};
  test.trackers->getAction(tracker, &action);
  test.trackers->getPoint(tracker, &point);
  gTracked.push_back(std::to_string(action) + " at " + std::to_string(point.x) + "," + std::to_string(point.y));
  return test.items->defaultTrack(item, tracker, notify);
}

// Points are in the item's own coordinates. The slider is 90 x 10 pixels, so its centre is 45,5;
// the button is 75 x 23, and halving without remainder gives 37,11. A drag to a single value is
// tracked twice, as actions 2 and 3, a click once, as action 1.
TEST_F(ItemValues, TrackersCarryTheActionAndWhereItHappened) {
  gTracked.clear();
  user.drag(4, {50}).click(1);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    items->setTrackProc(item(dialog, 1), recordTrack);
    return items->setTrackProc(item(dialog, 4), recordTrack);
  });
  // The button's centre; the slider's middle, 90 pixels wide and 10 high.
  EXPECT_EQ(gTracked, (std::vector<std::string>{"2 at 45,5", "3 at 45,5", "1 at 37,11"}));
}

TEST_F(ItemValues, ATrackProcedureThatAsksForNoNotificationSilencesTheAction) {
  user.click(1);
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  // This procedure neither sets the flag nor calls the default tracking. The click
                  // on button 1 therefore notifies nobody and does not close the dialog, and the
                  // run ends as cancelled instead of with 1.
                  return items->setTrackProc(item(dialog, 1), [](ADMItemRef, ADMTrackerRef, HostBool32*) {
                    return HostErr{kNoErr};
                  });
                }),
            kCancelErr);
}

}  // namespace
}  // namespace tarquel::dialogs::test
