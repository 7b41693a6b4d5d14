/*
 * Drives the manager's suite of functions as a plug-in would: it fills value sets, records events
 * with them and compares the set that comes back when recording stops. The fixture registers the
 * sample events before each test body, because recording an unknown event is refused. Playback
 * goes the other way: a recorded event becomes a value set, and its handle is read through the
 * suite's getters. The parameterised cases record nothing; they hand events straight to the check
 * against the registered keys and look for a fragment of its message.
 */
#include <gtest/gtest.h>

#include "platform/actions/action_manager.h"
#include "tests/actions/sample_events.h"

namespace tarquel::actions {
namespace {

using namespace sample;

// Each test gets a fixture of its own, and with it a new manager. Since a second manager cannot be
// made while one lives, the fixture of one test must be gone before the next is built, which
// GoogleTest sees to.
class Recording : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on with half the events
  // registered.
  void SetUp() override { ASSERT_EQ(registerSampleEvents(s), kNoErr); }

  // What the plug-in's Straighten run records: the filter number and the degree × 100 as
  // an angle.
  HostErr recordStraighten(float degreeTimes100) {
    // Zero marks "no set made yet": if newValues fails, the clean-up below has nothing to delete.
    HostActionParams v = 0;
    HostErr err = s.newValues(&v);
    // The first error sticks, as each later step runs only while err is still kNoErr.
    if (err == kNoErr) err = s.setInteger(v, kFltr, 7);
    if (err == kNoErr) err = s.setUnitReal(v, kStdg, kActionUnitAngle, degreeTimes100);
    if (err == kNoErr) err = s.recordEvent(kStraighten, kActionDialogOn, v);
    // The set is deleted after a failed step too, and the result of deleting does not replace the
    // error that is returned.
    if (v != 0) s.deleteValues(v);
    return err;
  }

  // The manager must be declared before the reference below: members are initialised in the order
  // of declaration, and the reference is taken from the manager's suite.
  ActionManager manager;
  const AIActionManagerSuite& s = *manager.suite();
};

TEST_F(Recording, AppendsEachRecordedEventToTheSetInOrder) {
  // Starts at 1, so the 0 expected below can only come from the call having written it.
  HostBool32 recording = 1;
  ASSERT_EQ(s.isRecording(&recording), kNoErr);
  EXPECT_EQ(recording, 0);

  manager.startRecording("Tidy up");
  ASSERT_EQ(s.isRecording(&recording), kNoErr);
  EXPECT_NE(recording, 0);
  ASSERT_EQ(recordStraighten(50.0f), kNoErr);

  HostActionParams v = 0;
  ASSERT_EQ(s.newValues(&v), kNoErr);
  ASSERT_EQ(s.setInteger(v, kFltr, 3), kNoErr);
  // Recorded while 'fltr' is still 3; the 99 set below must not show in the expected set.
  ASSERT_EQ(s.recordEvent(kReversePath, kActionDialogNone, v), kNoErr);
  // The event holds a copy: what the plug-in does to its set afterwards is not recorded.
  ASSERT_EQ(s.setInteger(v, kFltr, 99), kNoErr);
  ASSERT_EQ(s.deleteValues(v), kNoErr);

  const ActionSet set = manager.stopRecording();
  EXPECT_FALSE(manager.isRecording());
  // The number after the event name is the dialog option as stored: 3 for the event recorded with
  // kActionDialogOn, 0 for the one with kActionDialogNone. The values stand in the order they were
  // set.
  const ActionSet expected{
      "Tidy up",
      {{kStraighten,
        3,
        {{kFltr, Value::integer(7)}, {kStdg, Value::real(50.0f, kActionUnitAngle)}}},
       {kReversePath, 0, {{kFltr, Value::integer(3)}}}}};
  EXPECT_EQ(set, expected);
}

// Recording an event while no recording runs succeeds and drops it, so a plug-in need not ask
// isRecording first. The dropped event does not turn up in the recording started afterwards, and
// stopping a second time throws because nothing is running.
TEST_F(Recording, KeepsNothingWhileNotRecording) {
  ASSERT_EQ(recordStraighten(50.0f), kNoErr);
  manager.startRecording("Later");
  EXPECT_TRUE(manager.stopRecording().events.empty());
  EXPECT_THROW(manager.stopRecording(), std::logic_error);
}

TEST_F(Recording, RefusesAnEventNeverRegisteredOrAValueSetItDoesNotHold) {
  manager.startRecording("Set");
  HostActionParams v = 0;
  ASSERT_EQ(s.newValues(&v), kNoErr);
  // An unregistered name gives kNotFoundErr, while a handle that was never issued (v + 1) or an
  // unaccepted unit code gives kBadParameterErr.
  EXPECT_EQ(s.recordEvent("ai_plugin_tarquel_unknown", kActionDialogOn, v), kNotFoundErr);
  EXPECT_EQ(s.recordEvent(kStraighten, kActionDialogOn, v + 1), kBadParameterErr);
  EXPECT_EQ(s.setUnitReal(v, kStdg, HOST_FOURCC('#', 'D', 'e', 'g'), 1.0f), kBadParameterErr);
  ASSERT_EQ(s.deleteValues(v), kNoErr);
  // A deleted handle is dead for deleting and for setting alike; both report an error.
  EXPECT_EQ(s.deleteValues(v), kBadParameterErr);
  EXPECT_EQ(s.setInteger(v, kFltr, 7), kBadParameterErr);
  // None of the refused calls left an event behind.
  EXPECT_TRUE(manager.stopRecording().events.empty());
}

TEST_F(Recording, SettingAKeyAgainReplacesItInPlace) {
  manager.startRecording("Set");
  HostActionParams v = 0;
  ASSERT_EQ(s.newValues(&v), kNoErr);
  ASSERT_EQ(s.setInteger(v, kFltr, 1), kNoErr);
  ASSERT_EQ(s.setReal(v, kCrsy, 2.0f), kNoErr);
  // Changes the type along with the value: 'fltr' goes from the integer 1 to the boolean true but
  // stays ahead of 'crsy'. The event is still recorded although 'fltr' is declared long, so
  // recordEvent does not compare types; checkAgainstRegistration does that.
  ASSERT_EQ(s.setBoolean(v, kFltr, 1), kNoErr);
  ASSERT_EQ(s.recordEvent(kCrenellate, kActionDialogOn, v), kNoErr);
  ASSERT_EQ(s.deleteValues(v), kNoErr);
  const std::vector<std::pair<uint32_t, Value>> values{{kFltr, Value::boolean(true)},
                                                       {kCrsy, Value::real(2.0f)}};
  EXPECT_EQ(manager.stopRecording().events.at(0).values, values);
}

// Playback: the host hands the recorded values to "Do Action" and the plug-in reads them.
TEST_F(Recording, PlaybackReadsEachTypeThroughTheSuite) {
  manager.startRecording("Set");
  ASSERT_EQ(recordStraighten(50.0f), kNoErr);
  // A copy, not a reference: the action set returned by stopRecording is a temporary that is gone
  // after this statement.
  const RecordedEvent recorded = manager.stopRecording().events.at(0);

  ScopedValues playback(manager, recorded);
  const HostActionParams v = playback.handle();
  int32_t n = 0;
  ASSERT_EQ(s.getInteger(v, kFltr, &n), kNoErr);
  EXPECT_EQ(n, 7);
  float f = 0;
  ASSERT_EQ(s.getReal(v, kStdg, &f), kNoErr);  // a unit real reads as a real
  EXPECT_EQ(f, 50.0f);
  uint32_t unit = 0;
  ASSERT_EQ(s.getUnitReal(v, kStdg, &unit, &f), kNoErr);
  EXPECT_EQ(unit, static_cast<uint32_t>(kActionUnitAngle));

  // The getters tell the failures apart: a key not in the set is kNotFoundErr, a value of another
  // type is kWrongTypeErr with no conversion between integer, real and boolean, and a bad handle
  // or a null result pointer is kBadParameterErr.
  EXPECT_EQ(s.getInteger(v, kCrci, &n), kNotFoundErr);
  EXPECT_EQ(s.getInteger(v, kStdg, &n), kWrongTypeErr);
  HostBool32 b = 0;
  EXPECT_EQ(s.getBoolean(v, kFltr, &b), kWrongTypeErr);
  EXPECT_EQ(s.getReal(v, kFltr, &f), kWrongTypeErr);
  EXPECT_EQ(s.getInteger(v + 1, kFltr, &n), kBadParameterErr);
  EXPECT_EQ(s.getInteger(v, kFltr, nullptr), kBadParameterErr);
}

TEST_F(Recording, PlaybackOfBooleansAndPlainReals) {
  const RecordedEvent event{kCrenellate,
                            kActionDialogOn,
                            {{kFltr, Value::integer(1)},
                             {kCrvx, Value::boolean(true)},
                             {kCrsy, Value::real(-0.25f)},
                             {kCrvx, Value::boolean(false)}}};
  // Made by hand here, so the test must release it itself; that lets it look at the handle after
  // the release.
  const HostActionParams v = manager.makeValues(event);
  HostBool32 b = 1;
  ASSERT_EQ(s.getBoolean(v, kCrvx, &b), kNoErr);  // a key given twice keeps the last value
  EXPECT_EQ(b, 0);
  uint32_t unit = 0;
  float f = 0;
  // A real recorded without a unit can still be read as a unit real; its unit is then
  // kActionUnitNone.
  ASSERT_EQ(s.getUnitReal(v, kCrsy, &unit, &f), kNoErr);
  EXPECT_EQ(unit, static_cast<uint32_t>(kActionUnitNone));
  EXPECT_EQ(f, -0.25f);
  manager.releaseValues(v);
  EXPECT_EQ(s.getBoolean(v, kCrvx, &b), kBadParameterErr);
  manager.releaseValues(v);  // releasing twice is harmless
}

TEST_F(Recording, RecordingTwiceAtOnceIsAMistake) {
  manager.startRecording("One");
  EXPECT_THROW(manager.startRecording("Two"), std::logic_error);
  // The refused second start leaves the first recording running under its own name.
  EXPECT_EQ(manager.stopRecording().name, "One");
}

struct CheckCase {
  const char* what;
  RecordedEvent event;
  const char* fault;  // a fragment of the message, or nullptr when the event is valid
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

// Inherits the fixture's set-up, so each case is checked against the same three sample events.
class CheckAgainstRegistration : public Recording,
                                 public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckAgainstRegistration, NamesTheFault) {
  const CheckCase& c = GetParam();
  const std::optional<std::string> message = manager.checkAgainstRegistration(c.event);
  if (c.fault == nullptr) {
    EXPECT_EQ(message, std::nullopt) << c.what;
  } else {
    // Must be fatal, because the next line dereferences the message.
    ASSERT_TRUE(message.has_value()) << c.what;
    EXPECT_NE(message->find(c.fault), std::string::npos) << c.what << ": " << *message;
  }
}

const Value kLong = Value::integer(7);
// The angle unit plays no part in the check: 'stdg' is declared simply as a real, and this value
// passes.
const Value kReal = Value::real(50.0f, kActionUnitAngle);

// An event may leave out declared keys, even all of them, but may not carry a foreign or wrongly
// typed one. A key declared as shown, such as 'crci', serves its own event only, whereas the
// hidden 'fltr' is accepted in the others too and still has its type checked. Keys are quoted as
// four characters when printable, else in hexadecimal: 0x0A becomes 0x0000000A.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAgainstRegistration,
    ::testing::Values(
        // 'fltr' is declared, hidden, by the crenellate event only, yet the plug-in records
        // it with every event.
        CheckCase{
            "straighten as recorded", {kStraighten, 3, {{kFltr, kLong}, {kStdg, kReal}}}, nullptr},
        CheckCase{"reverse path as recorded", {kReversePath, 0, {{kFltr, kLong}}}, nullptr},
        CheckCase{"no values at all", {kStraighten, 3, {}}, nullptr},
        CheckCase{"unknown event",
                  {"ai_plugin_tarquel_wobble", 3, {}},
                  "\"ai_plugin_tarquel_wobble\" is not registered"},
        CheckCase{"misspelt key",
                  {kStraighten, 3, {{HOST_FOURCC('s', 't', 'd', 'h'), kReal}}},
                  "key 'stdh' is not a key of event \"ai_plugin_tarquel_straighten\""},
        CheckCase{"shown key of another event",
                  {kStraighten, 3, {{kCrci, kLong}}},
                  "key 'crci' is not a key"},
        CheckCase{"real for a long",
                  {kCrenellate, 3, {{kCrci, kReal}}},
                  "key 'crci' of event \"ai_plugin_tarquel_crenellate\" holds a real, but is "
                  "declared long"},
        CheckCase{"bool for a real",
                  {kStraighten, 3, {{kStdg, Value::boolean(true)}}},
                  "holds a bool, but is declared real"},
        CheckCase{"hidden key with the wrong type",
                  {kStraighten, 3, {{kFltr, kReal}}},
                  "key 'fltr' of event \"ai_plugin_tarquel_straighten\" holds a real"},
        CheckCase{
            "unprintable key", {kStraighten, 3, {{0x0A, kLong}}}, "key 0x0000000A is not a key"}));

TEST_F(Recording, AHiddenKeyServesOnlyTheEventsOfItsOwnPlugin) {
  HostActionDictionary d = 0;
  ASSERT_EQ(s.newDictionary(&d), kNoErr);
  // Registered with an empty dictionary under plug-in 42 (kPlugin + 1), while the hidden 'fltr'
  // belongs to plug-in 41, so it must not be accepted here.
  ASSERT_EQ(s.registerEvent("other_plugin_event", "Other", 1, 0, nullptr, kPlugin + 1, nullptr, d),
            kNoErr);
  ASSERT_EQ(s.deleteDictionary(d), kNoErr);
  const auto message =
      manager.checkAgainstRegistration({"other_plugin_event", 3, {{kFltr, kLong}}});
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find("key 'fltr' is not a key"), std::string::npos) << *message;
}

}  // namespace
}  // namespace tarquel::actions
