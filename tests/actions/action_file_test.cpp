/*
 * Checks that action sets survive being saved to JSON and loaded again bit for bit, and that bad
 * files and unsavable sets are refused with a message that names the file and the fault. Each test
 * works in a folder of its own, which the fixture empties before and deletes after; some tests
 * count the entries of that folder to show that a save leaves nothing extra behind. The two
 * parameterized suites feed one bad input per case through load or save, catch the ActionError and
 * compare its text, so the wording of the messages is part of what is tested.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/sdk/action_manager_suite.h"

namespace tarquel::actions {
namespace {

namespace fs = std::filesystem;

// The JSON texts below spell these two keys "fltr" and "stdg"; the constants and the texts have to
// agree.
constexpr uint32_t kFltr = HOST_FOURCC('f', 'l', 't', 'r');
constexpr uint32_t kStdg = HOST_FOURCC('s', 't', 'd', 'g');

class ActionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process, so that parallel runs never share files.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test ends in a slash and its index, as in
    // IsRefusedWithTheFileAndTheFault/0. Left in, the slash would split the folder name into two
    // path levels.
    std::replace(name.begin(), name.end(), '/', '-');
    dir =
        fs::temp_directory_path() / ("tarquel-actions-" + name + "-" + std::to_string(::getpid()));
    // A run that was killed skips TearDown, and process ids come round again, so a folder of this
    // name may still hold files. They would upset the tests that count entries.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path file = dir / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is returned. Binary mode keeps the bytes as given.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  static std::string read(const fs::path& file) {
    // Binary here too, so that comparing two files compares their exact bytes.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The message of the ActionError that body throws, or "" when it throws none.
  template <typename Body>
  static std::string errorOf(Body body) {
    // Only an ActionError is turned into text. An exception of another type passes through and
    // fails the test, and a body that throws nothing gives "", which no expected message matches.
    try {
      body();
    } catch (const ActionError& e) {
      return e.what();
    }
    return "";
  }

  // Holds nothing but what the test itself puts there.
  fs::path dir;
};

// The bits of every real, so that -0 and 0 differ and the comparison is exact.
std::vector<uint32_t> realBits(const ActionSet& set) {
  std::vector<uint32_t> bits;
  for (const auto& e : set.events) {
    for (const auto& [key, value] : e.values) {
      // Integers and booleans are skipped; they have no second form that compares equal, as -0 and
      // 0 do.
      if (const auto* f = std::get_if<float>(&value.number)) {
        bits.push_back(std::bit_cast<uint32_t>(*f));
      }
    }
  }
  return bits;
}

TEST_F(ActionFile, RoundTripKeepsEveryValueExactly) {
  using Limits = std::numeric_limits<float>;
  // Values that a careless conversion to decimal and back would change: a negative zero, fractions
  // with no exact binary form, both ends of the range, the smallest normal and subnormal numbers
  // and the neighbour of 1. The last literal is 2^24 + 1, which a float cannot hold, so it is
  // stored as 16777216.
  std::vector<float> floats{0.1f,
                            -0.0f,
                            0.5f * 100.0f,
                            1.0f / 3.0f,
                            Limits::max(),
                            Limits::lowest(),
                            Limits::min(),
                            Limits::denorm_min(),
                            std::nextafter(1.0f, 2.0f),
                            16777217.0f};
  // The seed is fixed so that a failing float turns up again on the next run.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<uint32_t> anyBits;
  // Fills up to 2000 with random bit patterns, which reach every exponent, where random values
  // from a range would cluster near its top. Patterns for infinity and NaN are drawn again, since
  // saving refuses them.
  while (floats.size() < 2000) {
    const float f = std::bit_cast<float>(anyBits(random));
    if (std::isfinite(f)) floats.push_back(f);
  }
  RecordedEvent event{"ai_plugin_tarquel_crenellate", 3, {}};
  for (uint32_t i = 0; i < floats.size(); ++i) {
    // Counts in base 26 over the last three characters, so that no key repeats; the loader refuses
    // a key that appears twice in an event. For i = 1999 the digits are 2, 24 and 23, giving
    // 'kcyx'. Three letters are enough for 17576 floats.
    const uint32_t key = HOST_FOURCC('k', 'a' + i / 676, 'a' + i / 26 % 26, 'a' + i % 26);
    // Takes turns between a real made without a unit argument and the two named units, so that
    // each form is saved with many different floats.
    event.values.emplace_back(key, i % 3 == 0   ? Value::real(floats[i])
                                   : i % 3 == 1 ? Value::real(floats[i], kActionUnitNone)
                                                : Value::real(floats[i], kActionUnitAngle));
  }
  // Besides the floats, the set has a name outside ASCII, the dialog values 3, 0 and -1, both ends
  // of the 32-bit range, both booleans, a key that ends in a space and an event with no values.
  const ActionSet set{
      "Every float «»",
      {event,
       {"ai_plugin_tarquel_reversepath", 0, {{kFltr, Value::integer(3)}}},
       {"ai_plugin_tarquel_polarnoise",
        -1,
        {{HOST_FOURCC('m', 'i', 'n', ' '), Value::integer(std::numeric_limits<int32_t>::min())},
         {HOST_FOURCC('m', 'a', 'x', '!'), Value::integer(std::numeric_limits<int32_t>::max())},
         {HOST_FOURCC('p', 'n', 'c', 'v'), Value::boolean(true)},
         {HOST_FOURCC('p', 'n', 's', 'm'), Value::boolean(false)}}},
       {"ai_plugin_tarquel_smooth", 3, {}}}};

  const fs::path file = dir / "set.json";
  saveActionSet(set, file);
  const ActionSet loaded = loadActionSet(file);
  EXPECT_EQ(loaded, set);
  // Equality of floats takes -0 for 0, so the check above could miss a lost sign; the bits cannot.
  EXPECT_EQ(realBits(loaded), realBits(set));
  // Saving what was loaded writes the same bytes.
  saveActionSet(loaded, dir / "again.json");
  // Holds only if the written form depends on nothing but the set, so loading and saving again
  // never alters a file.
  EXPECT_EQ(read(dir / "again.json"), read(file));
}

TEST_F(ActionFile, WritesARecordingAsPeopleReadIt) {
  // The angle is computed in float: 0.1f is slightly more than 0.1, but the product rounds to
  // exactly 10.
  const ActionSet set{
      "Straighten",
      {{"ai_plugin_tarquel_straighten",
        3,
        {{kFltr, Value::integer(7)}, {kStdg, Value::real(0.1f * 100.0f, kActionUnitAngle)}}}}};
  const fs::path file = dir / "straighten.json";
  saveActionSet(set, file);
  const std::string text = read(file);
  // These checks look for pieces of the text, so they fix the spacing after each colon and the
  // spelling of keys and units, but not the order of fields or the indentation.
  EXPECT_THAT(text, ::testing::HasSubstr(R"("name": "Straighten")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("event": "ai_plugin_tarquel_straighten")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("key": "fltr")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("unit": "#Ang")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("value": 10.0)"));  // the shortest form of 0.1f × 100
  // The one entry is straighten.json itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(ActionFile, ReadsAHandWrittenFile) {
  // Numbers are written as a person might: 7.0 for a long and 50 for a real. The declared type
  // decides what the value becomes, not whether the number has a decimal point, as long as a long
  // has no fraction.
  const fs::path file = write("hand.json", R"({
    "name": "By hand",
    "actions": [{"event": "ai_plugin_tarquel_straighten", "dialog": 0,
                 "values": [{"key": "fltr", "type": "long", "value": 7.0},
                            {"key": "stdg", "type": "real", "unit": "#Ang", "value": 50},
                            {"key": "crvx", "type": "bool", "value": true}]}]})");
  const ActionSet expected{"By hand",
                           {{"ai_plugin_tarquel_straighten",
                             0,
                             {{kFltr, Value::integer(7)},
                              {kStdg, Value::real(50.0f, kActionUnitAngle)},
                              {HOST_FOURCC('c', 'r', 'v', 'x'), Value::boolean(true)}}}}};
  EXPECT_EQ(loadActionSet(file), expected);
}

// One refused file: its whole text, and a part of the message that must name the fault.
struct MalformedCase {
  std::string text;
  std::string fault;
};

// GoogleTest calls this to show a case's parameter. Without it the case would be dumped as raw
// bytes; printing the text instead would put megabytes in the log for the largest cases.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.fault; }

class MalformedFile : public ActionFile, public ::testing::WithParamInterface<MalformedCase> {};

// Wraps one value record in a whole file.
std::string withValue(const std::string& value) {
  // The value lands in actions[0], so its faults are reported under values[0]. The argument may
  // also hold several records separated by commas, as the case of the repeated key does.
  return R"({"name": "n", "actions": [{"event": "e", "dialog": 3, "values": [)" + value + "]}]}";
}

TEST_P(MalformedFile, IsRefusedWithTheFileAndTheFault) {
  const fs::path file = write("bad.json", GetParam().text);
  // If the file were accepted, the message would be empty and both checks below would fail.
  const std::string message = errorOf([&] { loadActionSet(file); });
  EXPECT_THAT(message, ::testing::StartsWith(file.string() + ": "));
  EXPECT_THAT(message, ::testing::HasSubstr(GetParam().fault));
}

// The cases go from the outside in: broken JSON, the top level, an action, then one value record.
// The numbers sit just past a limit: 2147483648 and -2147483649 are one beyond the 32-bit range,
// and -3.4028236e38 is just below the lowest float. 1e39 fits a double and is refused for its
// float range, while 1e400 does not even fit a double and already fails as JSON. The last case
// also shows that a message quotes only the first 40 characters of a long key.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFile,
    ::testing::Values(
        MalformedCase{"", "not JSON"}, MalformedCase{R"({"name": "n", "actions": [)", "not JSON"},
        MalformedCase{R"({"name": "n", "actions": [], })", "not JSON"},
        MalformedCase{R"(["name", "actions"])", "top level: is not an object"},
        MalformedCase{R"({"actions": []})", "top level: missing field \"name\""},
        MalformedCase{R"({"name": "n"})", "top level: missing field \"actions\""},
        MalformedCase{R"({"name": 5, "actions": []})", "name: is not a string"},
        MalformedCase{R"({"name": "n", "actions": {}})", "actions: is not an array"},
        MalformedCase{R"({"name": "n", "actions": [], "author": "me"})",
                      "unexpected field \"author\""},
        MalformedCase{R"({"name": "n", "actions": [{"dialog": 3, "values": []}]})",
                      "actions[0]: missing field \"event\""},
        MalformedCase{R"({"name": "n", "actions": [{"event": "", "dialog": 3, "values": []}]})",
                      "actions[0].event: is empty"},
        MalformedCase{R"({"name": "n", "actions": [{"event": "e", "values": []}]})",
                      "missing field \"dialog\""},
        MalformedCase{R"({"name": "n", "actions": [{"event": "e", "dialog": 2.5, "values": []}]})",
                      "actions[0].dialog: 2.5 is not an integer"},
        MalformedCase{R"({"name": "n", "actions": [{"event": "e", "dialog": 3}]})",
                      "missing field \"values\""},
        MalformedCase{
            R"({"name": "n", "actions": [{"event": "e", "dialog": 3, "values": [], "x": 1}]})",
            "actions[0]: unexpected field \"x\""},
        MalformedCase{withValue(R"({"type": "long", "value": 1})"),
                      "values[0]: missing field \"key\""},
        MalformedCase{withValue(R"({"key": "fltr", "value": 1})"), "missing field \"type\""},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long"})"), "missing field \"value\""},
        MalformedCase{withValue(R"({"key": "flt", "type": "long", "value": 1})"),
                      "values[0].key: \"flt\" is not four printable ASCII characters"},
        MalformedCase{withValue(R"({"key": "fltrs", "type": "long", "value": 1})"),
                      "\"fltrs\" is not four printable ASCII characters"},
        MalformedCase{withValue(R"({"key": "flt\u00e9", "type": "long", "value": 1})"),
                      "is not four printable ASCII characters"},
        MalformedCase{withValue(R"({"key": 1718383730, "type": "long", "value": 1})"),
                      "key: is not a string"},
        MalformedCase{
            withValue(
                R"({"key": "fltr", "type": "long", "value": 1}, {"key": "fltr", "type": "long", "value": 2})"),
            "values[1].key: key 'fltr' appears twice"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "int", "value": 1})"),
                      "values[0].type: unknown type \"int\""},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "unit": "#Deg", "value": 1})"),
                      "values[0].unit: unknown unit \"#Deg\""},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "unit": "Ang", "value": 1})"),
                      "\"Ang\" is not four printable ASCII characters"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "unit": "#Nne", "value": 1})"),
                      "unit: a unit is allowed on a real only"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "value": 7.5})"),
                      "values[0].value: 7.5 is not an integer"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "value": "7"})"),
                      "value: is not a number"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "value": 2147483648})"),
                      "2147483648 is out of the 32-bit range"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "value": -2147483649})"),
                      "-2147483649 is out of the 32-bit range"},
        MalformedCase{withValue(R"({"key": "fltr", "type": "long", "value": 1e10})"),
                      "is out of the 32-bit range"},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "value": 1e39})"),
                      "is out of float range"},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "value": -3.4028236e38})"),
                      "is out of float range"},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "value": 1e400})"),
                      "not JSON: number overflow"},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "value": NaN})"), "not JSON"},
        MalformedCase{withValue(R"({"key": "stdg", "type": "real", "value": true})"),
                      "value: is not a number"},
        MalformedCase{withValue(R"({"key": "crvx", "type": "bool", "value": 1})"),
                      "value: 1 is not true or false"},
        MalformedCase{withValue(R"({"key": "crvx", "type": "bool", "value": "true"})"),
                      "is not true or false"},
        MalformedCase{withValue(R"("fltr")"), "values[0]: is not an object"},
        // Hostile files: a value nested deeper than any stack, a key a megabyte long.
        MalformedCase{withValue(R"({"key": "crvx", "type": "bool", "value": )" +
                                std::string(1000000, '[') + std::string(1000000, ']') + "}"),
                      "value: an array is not true or false"},
        MalformedCase{withValue(R"({"key": ")" + std::string(1000000, 'k') +
                                R"(", "type": "bool", "value": true})"),
                      "key: \"" + std::string(40, 'k') + "\"... is not four printable"}));

TEST_F(ActionFile, TheLargestFloatReadsBackButNothingAboveIt) {
  // As a double this number is slightly above the largest float, about 3.40282347e38, yet rounds
  // to it. A loader that compared the double with the float maximum before rounding would refuse
  // the very text that stands for that maximum.
  const std::string largest =
      withValue(R"({"key": "stdg", "type": "real", "value": 3.4028235e38})");
  const ActionSet set = loadActionSet(write("max.json", largest));
  EXPECT_EQ(std::get<float>(set.events.at(0).values.at(0).second.number),
            std::numeric_limits<float>::max());
}

TEST_F(ActionFile, AFileThatCannotBeReadIsAnError) {
  const fs::path file = dir / "absent.json";
  // Whole messages are compared here, so nothing may follow the fault.
  EXPECT_EQ(errorOf([&] { loadActionSet(file); }), file.string() + ": cannot be opened");
  // On POSIX systems a folder can be opened for reading but not read like a file, hence the
  // different message.
  EXPECT_EQ(errorOf([&] { loadActionSet(dir); }), dir.string() + ": cannot be read");
}

// One refused event: a label for the test output, the event to save, and a part of the message it
// must cause.
struct UnsavableCase {
  const char* what;
  RecordedEvent event;
  const char* fault;
};

void PrintTo(const UnsavableCase& c, std::ostream* os) { *os << c.what; }

class UnsavableSet : public ActionFile, public ::testing::WithParamInterface<UnsavableCase> {};

TEST_P(UnsavableSet, IsRefusedAndTheFileStaysAsItWas) {
  // The file exists beforehand with other content, so a save that truncated it before finding the
  // fault would be caught.
  const fs::path file = write("kept.json", "the user's file");
  // The event is the only one in its set, so its faults are reported under actions[0].
  const std::string message = errorOf([&] { saveActionSet({"n", {GetParam().event}}, file); });
  EXPECT_THAT(message, ::testing::StartsWith(file.string() + ": cannot be written: "))
      << GetParam().what;
  EXPECT_THAT(message, ::testing::HasSubstr(GetParam().fault)) << GetParam().what;
  EXPECT_EQ(read(file), "the user's file");
  // The one entry is kept.json; a second would be a temporary file left by the refused save.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Sets built in code can hold what no loaded file would: reals that are not finite, a unit on a
// long, a byte that never occurs in UTF-8. The first key ends in the control character 0x0A, so
// its message gives the key in hex rather than as characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavableSet,
    ::testing::Values(
        UnsavableCase{"unprintable key",
                      {"e", 3, {{0x666C740A, Value::integer(1)}}},
                      "values[0].key: 0x666C740A is not four printable ASCII characters"},
        UnsavableCase{"not a number",
                      {"e", 3, {{kStdg, Value::real(std::nanf(""))}}},
                      "actions[0].values[0].value: the real is not finite"},
        UnsavableCase{"infinite",
                      {"e", 3, {{kStdg, Value::real(std::numeric_limits<float>::infinity())}}},
                      "not finite"},
        UnsavableCase{"unknown unit",
                      {"e", 3, {{kStdg, Value::real(1.0f, HOST_FOURCC('#', 'D', 'e', 'g'))}}},
                      "unknown unit '#Deg'"},
        UnsavableCase{"unit on a long",
                      {"e", 3, {{kFltr, {int32_t{1}, kActionUnitNone}}}},
                      "a unit on a value that is not a real"},
        UnsavableCase{"event name not UTF-8", {"e\xff", 3, {}}, "invalid UTF-8"}));

TEST_F(ActionFile, AFolderThatDoesNotExistIsAnError) {
  // The folder "missing" is never made, so the save has nowhere to put the file.
  const fs::path file = dir / "missing" / "set.json";
  // The set has no events, so no value in it can be the cause. Only the start of the message is
  // compared, which leaves the wording of the cause open.
  EXPECT_THAT(errorOf([&] {
                saveActionSet({"n", {}}, file);
              }),
              ::testing::StartsWith(file.string() + ": cannot be written: "));
}

}  // namespace
}  // namespace tarquel::actions
