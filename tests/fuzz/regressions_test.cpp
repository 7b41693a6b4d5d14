// The inputs the filters' fuzz target once failed on, run as the filters' apply runs them:
// those that asked for unbounded work are refused by the bounds of a single path, and those
// that once failed an internal check now run through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "plugin/geometry/check.h"
#include "tests/fuzz/filter_input.h"

namespace {

// The refusal of the first path that meets a bound, or none.
std::optional<int32_t> outcomeOf(const std::string& name) {
  std::ifstream in(std::filesystem::path("regressions/filters") / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  bool checksMustHold = false;
  try {
    tarquel::fuzz::runFilterInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), checksMustHold);
  } catch (const KError& e) {
    return e.code();
  }
  return std::nullopt;
}

TEST(FilterRegressions, HostileInputsAreRefusedByTheBoundsOfOnePath) {
  const struct {
    const char* file;
    std::optional<int32_t> outcome;
  } cases[] = {
      // 200 ordinary arcs with cells skewed a thousand cell widths: each arc samples far more
      // than it would at the dialog's skew, and the first is refused.
      {"crenellate-200-arcs-skewed", kTooMuchWorkCode},
      {"crenellate-shape-a-million-cells-wide", kTooMuchWorkCode},
      // A million grid lines, within one path's bound: the result is too long to write.
      {"roughen-long-line-size-0", kPathTooLongCode},
      {"roughen-upright-line-far-out", std::nullopt},
      {"roulette-corners-at-one-arc-length", std::nullopt},
      // Each line takes 110,001 placements, within one path's bound; its roulette of 11,000
      // arches is too long to write.
      {"roulette-ten-long-lines-size-10", kPathTooLongCode},
      // Repeated 147,457 times, far beyond the dialog's 10: refused after a few placements.
      {"roulette-tiny-line-repeated-back-and-forth", kTooMuchWorkCode},
  };
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("regressions/filters")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, std::size(cases)) << "every saved input has its expected outcome here";
  for (const auto& c : cases) {
    const std::optional<int32_t> got = outcomeOf(c.file);
    EXPECT_EQ(got, c.outcome) << c.file << ": " << (got ? std::to_string(*got) : std::string("no refusal"));
  }
}

}  // namespace
