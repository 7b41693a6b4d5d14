// What people type for filters, parameters and values, read as the plug-in registered them.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/settings.h"
#include "platform/sdk/action_manager_suite.h"

namespace tarquel::cli {
namespace {

// Checks how text typed by a user becomes filter names, parameter values and a changed set of
// settings. Display names are reduced to hyphenated words. Value text is then parsed against an
// example value that supplies the type and unit, and formatting is checked as the inverse of
// parsing. The settings tests join both steps: name=value strings are applied to the defaults of a
// small made-up filter, and the result is a recorded event or a UsageError.
TEST(CliTypedNames, DisplayNamesBecomeLowerCaseHyphenatedWords) {
  const struct {
    const char* display;
    const char* parameter;
    const char* filter;
  } cases[] = {
      {"Reverse Path filter ", "reverse-path-filter", "reverse-path"},
      {"Smooth filter ", "smooth-filter", "smooth"},
      {"Crenellate", "crenellate", "crenellate"},
      {"Scale Y  ", "scale-y", "scale-y"},
      {"Don't do under ", "dont-do-under", "dont-do-under"},
      {"  Pt on  roulette ", "pt-on-roulette", "pt-on-roulette"},
      {"X ", "x", "x"},
      {"filter", "filter", "filter"},
      {"", "", ""},
  };
  // The two results differ only where "filter" is the last of several words: "Smooth filter "
  // gives smooth-filter and smooth, while a lone "filter" stays, since dropping it would leave no
  // name.
  for (const auto& c : cases) {
    EXPECT_EQ(typedName(c.display), c.parameter) << '"' << c.display << '"';
    EXPECT_EQ(filterName(c.display), c.filter) << '"' << c.display << '"';
  }
}

TEST(CliParameterValues, AreReadByTheirTypeAndRefusedOtherwise) {
  // Only the type and unit of these examples matter, not their number: "50" read like angle gives
  // 50 in the angle unit.
  const actions::Value longValue = actions::Value::integer(0);
  const actions::Value angle = actions::Value::real(0, kActionUnitAngle);
  const actions::Value flag = actions::Value::boolean(false);
  // The refused numbers sit just past what the type holds: 2147483648 is INT32_MAX + 1, and 1e39
  // exceeds the largest float, about 3.4e38.
  const struct {
    const char* text;
    const actions::Value& like;
    std::optional<actions::Value> read;
  } cases[] = {
      {"12", longValue, actions::Value::integer(12)},
      {"-2147483648", longValue, actions::Value::integer(INT32_MIN)},
      {"+4", longValue, actions::Value::integer(4)},
      {"2147483648", longValue, std::nullopt},
      {"1.5", longValue, std::nullopt},
      {"", longValue, std::nullopt},
      {"0x10", longValue, std::nullopt},
      {"50", angle, actions::Value::real(50, kActionUnitAngle)},
      {"-0.25", angle, actions::Value::real(-0.25f, kActionUnitAngle)},
      {"1e3", angle, actions::Value::real(1000, kActionUnitAngle)},
      {"nan", angle, std::nullopt},
      {"inf", angle, std::nullopt},
      {"1e39", angle, std::nullopt},
      {"++1", angle, std::nullopt},
      {"5 ", angle, std::nullopt},
      {"yes", flag, actions::Value::boolean(true)},
      {"OFF", flag, actions::Value::boolean(false)},
      {"1", flag, actions::Value::boolean(true)},
      {"2", flag, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseValue(c.text, c.like), c.read) << '"' << c.text << '"';
}

TEST(CliParameterValues, ReadBackAsTheyAreShown) {
  // 0.1 has no exact binary form and 3.4e38 lies just under the float maximum, so text with too
  // few digits would read back as another value.
  for (const float x : {0.1f, 50.0f, -3.25f, 1e-7f, 3.4e38f}) {
    const actions::Value v = actions::Value::real(x, kActionUnitNone);
    EXPECT_EQ(parseValue(formatValue(v), v), v) << formatValue(v);
  }
  EXPECT_EQ(formatValue(actions::Value::boolean(true)), "true");
  EXPECT_EQ(formatValue(actions::Value::integer(-7)), "-7");
}

// A filter with two parameters whose names differ only in case, as crenellate's "Skew X" and
// "Skew x " do, and a real recorded with the angle unit.
FilterEntry skewFilter() {
  FilterEntry f{"Skew...", "skew", "ai_plugin_test_skew", "Skew", {}, {}};
  // The fltr value has no entry in the parameters below, which makes it hidden from settings.
  f.defaults = {"ai_plugin_test_skew", 3,
                {{HOST_FOURCC('f', 'l', 't', 'r'), actions::Value::integer(9)},
                 {HOST_FOURCC('s', 'k', 'a', 'x'), actions::Value::real(1, kActionUnitAngle)},
                 {HOST_FOURCC('s', 'k', 'b', 'x'), actions::Value::real(2, kActionUnitNone)}}};
  // Built after the defaults because each parameter copies its value from there; both share the
  // typed name skew-x, so only the keys tell them apart.
  f.parameters = {{HOST_FOURCC('s', 'k', 'a', 'x'), "skax", "Skew X", "skew-x", actions::ValueType::Real,
                   f.defaults.values[1].second, {}, {}, {}, 0, 1, std::nullopt},
                  {HOST_FOURCC('s', 'k', 'b', 'x'), "skbx", "Skew x ", "skew-x", actions::ValueType::Real,
                   f.defaults.values[2].second, {}, {}, {}, 0, 1, std::nullopt}};
  return f;
}

TEST(CliSettings, ChangeOnlyTheNamedValueAndKeepItsUnit) {
  const FilterEntry f = skewFilter();
  // Settings apply from left to right, so skax goes 1, 5, 7.
  const actions::RecordedEvent event = applySettings(f, {"skax=5", "skbx=6", "skax=7"});
  EXPECT_EQ(event.values[0].second, actions::Value::integer(9)) << "the hidden value stays";
  EXPECT_EQ(event.values[1].second, actions::Value::real(7, kActionUnitAngle)) << "the last setting wins";
  EXPECT_EQ(event.values[2].second, actions::Value::real(6, kActionUnitNone));
}

TEST(CliSettings, RefuseANameTwoParametersShareAndHiddenKeys) {
  const FilterEntry f = skewFilter();
  // "Skew X" is refused too, although it matches the first display name letter for letter.
  for (const char* setting : {"skew-x=1", "Skew X=1"}) {
    try {
      applySettings(f, {setting});
      // Reached only when nothing was thrown.
      ADD_FAILURE() << setting << ": no error";
    } catch (const UsageError& e) {
      // The message must offer both keys, as they are the names that still work.
      EXPECT_NE(std::string(e.what()).find("skax or skbx"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(applySettings(f, {"fltr=1"}), UsageError) << "the plug-in's own value is no parameter";
  // A key without an equals sign and value is refused.
  EXPECT_THROW(applySettings(f, {"skax"}), UsageError);
}

}  // namespace
}  // namespace tarquel::cli
