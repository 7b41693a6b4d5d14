#include "plugin/paths/selection_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/paths/work_budget.h"

namespace {

// What one path of a model run does: its steps of work in order, each a require or a take of
// some units, then a failure with `failsWith` after step `failsAfter` (none when it is -1).
struct Step {
  bool take;
  double units;
};
struct ModelPath {
  std::vector<Step> steps;
  int failsAfter = -1;
  int32_t failsWith = 0;
  bool readFails = false;
};

// The units the path took: its result.
int64_t computePath(const ModelPath& p, KWorkBudget& budget) {
  int64_t taken = 0;
  for (int k = 0; k < static_cast<int>(p.steps.size()); ++k) {
    if (p.steps[k].take) {
      budget.take(p.steps[k].units);
      taken += static_cast<int64_t>(p.steps[k].units);
    } else {
      budget.require(p.steps[k].units);
    }
    if (k == p.failsAfter) throwCode(p.failsWith);
  }
  return taken;
}

// The run as one path after the other: the results, or the code of the first failure.
struct Outcome {
  std::vector<int64_t> results;
  std::optional<int32_t> failure;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string describe(const Outcome& o) {
  if (o.failure) return "failure " + std::to_string(*o.failure);
  std::string text = "results";
  for (int64_t r : o.results) text += " " + std::to_string(r);
  return text;
}

constexpr int32_t kReadFailure = 77;

Outcome oneByOne(const std::vector<ModelPath>& paths, int64_t limit) {
  Outcome o;
  KWorkBudget budget(limit);
  try {
    for (const ModelPath& p : paths) {
      if (p.readFails) throwCode(kReadFailure);
      o.results.push_back(computePath(p, budget));
    }
  } catch (const KError& e) {
    return {{}, e.code()};
  }
  return o;
}

Outcome sideBySide(const std::vector<ModelPath>& paths, int64_t limit) {
  try {
    return {computeWithinRunBudget(
                static_cast<int32_t>(paths.size()), limit,
                [&](int32_t i) {
                  if (paths[i].readFails) throwCode(kReadFailure);
                  return paths[i];
                },
                [](const ModelPath& p, KWorkBudget& budget) { return computePath(p, budget); }),
            std::nullopt};
  } catch (const KError& e) {
    return {{}, e.code()};
  }
}

TEST(ComputeWithinRunBudget, FailsAsAPathByPathRunWould) {
  // A table of runs within a limit of 100: the paths' work, failures and unreadable paths.
  const auto take = [](double n) { return Step{true, n}; };
  const auto need = [](double n) { return Step{false, n}; };
  const std::vector<std::vector<ModelPath>> runs = {
      {{{take(40)}}, {{take(50)}}, {{take(10)}}},                          // exactly the limit
      {{{take(40)}}, {{take(50)}}, {{take(11)}}},                          // one unit over at the last
      {{{take(40)}}, {{need(61)}}, {{take(1)}}},                           // a require over what is left
      {{{take(40)}}, {{take(10)}, 0, 1010}, {{take(60)}}},                 // an earlier failure wins
      {{{take(95)}}, {{take(10)}, 0, 1010}},                               // the limit is met first
      {{{take(20)}, -1, 0, true}, {{take(10)}, 0, 1010}},                  // an unreadable path
      {{{take(20)}, 0, 1012}, {{take(10)}, -1, 0, true}},                  // failing before one
      {{{take(std::numeric_limits<double>::quiet_NaN())}}, {{take(1)}}},   // a demand of no number
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const Outcome expected = oneByOne(runs[r], 100);
    EXPECT_EQ(sideBySide(runs[r], 100), expected) << "run " << r << ": expected " << describe(expected)
                                                  << ", got " << describe(sideBySide(runs[r], 100));
  }
}

TEST(ComputeWithinRunBudget, SeededRunsAgreeWithAPathByPathRunAlsoWhenThePathsTogetherTakeTheLimit) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> pathCount(1, 40), stepCount(0, 6), units(0, 30000), chance(0, 99);
  // Whether a path is cut short by the run's pool and computed again depends on how the
  // threads happen to overlap (never with one core): what is checked is that every run
  // agrees with the path-by-path one all the same.
  int limited = 0;
  for (int run = 0; run < 300; ++run) {
    std::vector<ModelPath> paths(static_cast<size_t>(pathCount(random)));
    for (ModelPath& p : paths) {
      for (int k = stepCount(random); k > 0; --k) p.steps.push_back({chance(random) < 80, double(units(random))});
      if (chance(random) < 5 && !p.steps.empty()) {
        p.failsAfter = static_cast<int>(random() % p.steps.size());
        p.failsWith = 1010;
      }
      p.readFails = chance(random) < 2;
    }
    const int64_t limit = int64_t{1} << 18;
    const Outcome expected = oneByOne(paths, limit);
    if (expected.failure == kTooMuchWorkCode) ++limited;
    ASSERT_EQ(sideBySide(paths, limit), expected) << "run " << run << ": expected " << describe(expected);
  }
  EXPECT_GT(limited, 30) << "the runs should often meet the limit";
}

TEST(ComputeInSelectionOrder, ThrowsTheFirstFailureOfTheReadComputeOrder) {
  struct Case {
    int readFailsAt, computeFailsAt;
    int32_t expected;
  };
  for (const Case c : {Case{5, 2, 2}, Case{1, 3, 1}, Case{-1, 4, 4}, Case{3, -1, 3}}) {
    try {
      computeInSelectionOrder(
          8,
          [&](int32_t i) {
            if (i == c.readFailsAt) throwCode(i);
            return i;
          },
          [&](int32_t i) {
            if (i == c.computeFailsAt) throwCode(i);
            return i * 2;
          });
      ADD_FAILURE() << "nothing thrown";
    } catch (const KError& e) {
      EXPECT_EQ(e.code(), c.expected) << "read fails at " << c.readFailsAt << ", compute at " << c.computeFailsAt;
    }
  }
  const std::vector<int> doubled = computeInSelectionOrder(5, [](int32_t i) { return i; }, [](int32_t i) { return i * 2; });
  EXPECT_EQ(doubled, (std::vector<int>{0, 2, 4, 6, 8}));
}

}  // namespace
