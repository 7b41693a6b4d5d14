#include "plugin/paths/selection_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/geometry/check.h"

namespace {

// A run of eight paths whose read or compute fails at a given path (none: -1): the paths it
// writes, in order, and the code it throws.
struct Outcome {
  std::vector<int32_t> written;
  std::optional<int32_t> failure;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string describe(const Outcome& o) {
  std::string text = "written";
  for (int32_t i : o.written) text += " " + std::to_string(i);
  return text + (o.failure ? ", then failure " + std::to_string(*o.failure) : ", no failure");
}

// Path i's result is a line of length i + 1; a compute failure throws 100 + i, a read
// failure 200 + i, and a result of 20,000 curves cannot be written (kPathTooLongCode).
Outcome run(int readFailsAt, int computeFailsAt, int tooLongAt) {
  Outcome o;
  try {
    applyInSelectionOrder(
        8,
        [&](int32_t i) {
          if (i == readFailsAt) throwCode(200 + i);
          return i;
        },
        [&](int32_t i) {
          if (i == computeFailsAt) throwCode(100 + i);
          KPathList path;
          if (i == tooLongAt) {
            for (int32_t k = 0; k < 20000; ++k) path.append({{float(k), 0}, {float(k), 0}, {float(k + 1), 1}, {float(k + 1), 1}});
          } else {
            path.append({{0, 0}, {0, 0}, {float(i + 1), 0}, {float(i + 1), 0}});
          }
          return path;
        },
        [&](int32_t i, const KPathToWrite& path) {
          EXPECT_EQ(path.anchors.count(), 2) << "path " << i;
          EXPECT_EQ(path.anchors.at(1).p.x, float(i + 1)) << "path " << i;
          o.written.push_back(i);
        });
  } catch (const KError& e) {
    o.failure = e.code();
  }
  return o;
}

TEST(ApplyInSelectionOrder, WritesThePathsBeforeTheFirstFailureOfTheOneByOneOrderAndThrowsIt) {
  const struct {
    int readFailsAt, computeFailsAt, tooLongAt;
    Outcome expected;
  } cases[] = {
      {-1, -1, -1, {{0, 1, 2, 3, 4, 5, 6, 7}, std::nullopt}},
      {-1, 3, -1, {{0, 1, 2}, 103}},
      {5, 2, -1, {{0, 1}, 102}},           // an earlier compute failure wins
      {1, 3, -1, {{0}, 201}},              // reading stops at the first read that fails
      {-1, -1, 4, {{0, 1, 2, 3}, kPathTooLongCode}},
      {-1, 6, 4, {{0, 1, 2, 3}, kPathTooLongCode}},
      {0, -1, -1, {{}, 200}},
  };
  for (const auto& c : cases) {
    const Outcome got = run(c.readFailsAt, c.computeFailsAt, c.tooLongAt);
    EXPECT_EQ(got, c.expected) << "read fails at " << c.readFailsAt << ", compute at " << c.computeFailsAt
                               << ", too long at " << c.tooLongAt << ": expected " << describe(c.expected)
                               << ", got " << describe(got);
  }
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
