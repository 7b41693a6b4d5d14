#include "plugin/paths/selection_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/paths/run_memo.h"

namespace {

// The line from (art, 0) to (art + length, 0): path object art as a model run reads it.
KPathList lineOf(HostArt art, float length) {
  KPathList line;
  line.append({{float(art), 0}, {float(art), 0}, {float(art) + length, 0}, {float(art) + length, 0}});
  return line;
}

// A run on path objects 1 to 8 whose read or compute fails at a given one (none: 0): the path
// objects it writes, in order, the code it throws and the paths it computed.
struct Outcome {
  std::vector<HostArt> written;
  std::optional<int32_t> failure;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string describe(const Outcome& o) {
  std::string text = "written";
  for (HostArt art : o.written) text += " " + std::to_string(art);
  return text + (o.failure ? ", then failure " + std::to_string(*o.failure) : ", no failure");
}

// Reading path object art gives lineOf(art, length); a compute failure throws 100 + art, a
// read failure 200 + art, and a result of 20,000 curves cannot be written (kPathTooLongCode).
struct ModelRun {
  HostArt readFailsAt = 0, computeFailsAt = 0, tooLongAt = 0;
  float length = 1;
  std::vector<HostArt> arts{1, 2, 3, 4, 5, 6, 7, 8};
  std::string key = "model";

  // The paths computed go into computed, in no particular order.
  Outcome run(std::vector<HostArt>& computed) const {
    Outcome o;
    std::mutex computing;
    try {
      applyInSelectionOrder(
          arts, KRunKey(key),
          [&](HostArt art) {
            if (art == readFailsAt) throwCode(200 + int32_t(art));
            return lineOf(art, length);
          },
          [&](const KPathList& in) {
            const HostArt art = HostArt(in.getBezier(0).p0.x);
            {
              const std::lock_guard<std::mutex> lock(computing);  // paths are computed side by side
              computed.push_back(art);
            }
            if (art == computeFailsAt) throwCode(100 + int32_t(art));
            KPathList path;
            if (art == tooLongAt) {
              for (int32_t k = 0; k < 20000; ++k) path.append({{float(k), 0}, {float(k), 0}, {float(k + 1), 1}, {float(k + 1), 1}});
            } else {
              path.appendList(in);
            }
            return path;
          },
          [&](HostArt art, const KPathToWrite& path) {
            EXPECT_EQ(path.anchors.count(), 2) << "path " << art;
            EXPECT_EQ(path.anchors.at(1).p.x, float(art) + length) << "path " << art;
            o.written.push_back(art);
          });
    } catch (const KError& e) {
      o.failure = e.code();
    }
    return o;
  }
  Outcome run() const {
    std::vector<HostArt> computed;
    return run(computed);
  }
};

class ApplyInSelectionOrder : public ::testing::Test {
 protected:
  // Each test starts without what an earlier one left in the memo.
  void SetUp() override { KRunMemo::instance().release(); }
  void TearDown() override { KRunMemo::instance().release(); }
};

TEST_F(ApplyInSelectionOrder, WritesThePathsBeforeTheFirstFailureOfTheOneByOneOrderAndThrowsIt) {
  const struct {
    HostArt readFailsAt, computeFailsAt, tooLongAt;
    Outcome expected;
  } cases[] = {
      {0, 0, 0, {{1, 2, 3, 4, 5, 6, 7, 8}, std::nullopt}},
      {0, 4, 0, {{1, 2, 3}, 104}},
      {6, 3, 0, {{1, 2}, 103}},  // an earlier compute failure wins
      {2, 4, 0, {{1}, 202}},     // reading stops at the first read that fails
      {0, 0, 5, {{1, 2, 3, 4}, kPathTooLongCode}},
      {0, 7, 5, {{1, 2, 3, 4}, kPathTooLongCode}},
      {1, 0, 0, {{}, 201}},
  };
  for (const auto& c : cases) {
    KRunMemo::instance().release();
    const Outcome got = ModelRun{c.readFailsAt, c.computeFailsAt, c.tooLongAt}.run();
    EXPECT_EQ(got, c.expected) << "read fails at " << c.readFailsAt << ", compute at " << c.computeFailsAt
                               << ", too long at " << c.tooLongAt << ": expected " << describe(c.expected)
                               << ", got " << describe(got);
  }
}

// After a failed run, a run of the same key takes what it finds in the memo instead of
// computing it (also the failure, for the path that failed); a path that reads otherwise, a
// run of another key and a run after one that succeeded compute again.
TEST_F(ApplyInSelectionOrder, ARunOfTheSameKeyAfterOneThatFailedComputesOnlyWhatTheMemoLacks) {
  std::vector<HostArt> computed;
  ModelRun failing{0, 4, 0};
  EXPECT_EQ(failing.run(computed), (Outcome{{1, 2, 3}, 104}));

  ModelRun rest = failing;
  rest.arts = {1, 2, 3, 5, 6, 7, 8};
  computed.clear();
  EXPECT_EQ(rest.run(computed), (Outcome{{1, 2, 3, 5, 6, 7, 8}, std::nullopt}));
  EXPECT_TRUE(computed.empty()) << "every result was in the memo";

  ModelRun alone = failing;
  alone.arts = {4};
  computed.clear();
  EXPECT_EQ(alone.run(computed), (Outcome{{}, 104}));
  EXPECT_EQ(computed, std::vector<HostArt>{4}) << "the run that succeeded left nothing";

  computed.clear();
  EXPECT_EQ(alone.run(computed), (Outcome{{}, 104}));
  EXPECT_TRUE(computed.empty()) << "the failure itself is in the memo";

  ModelRun longer = failing;
  longer.length = 2;
  computed.clear();
  EXPECT_EQ(longer.run(computed), (Outcome{{1, 2, 3}, 104}));
  EXPECT_EQ(computed.size(), 8u) << "paths that read otherwise are computed again";

  ModelRun other = longer;
  other.key = "other";
  other.computeFailsAt = 0;
  computed.clear();
  EXPECT_EQ(other.run(computed).written.size(), 8u);
  EXPECT_EQ(computed.size(), 8u) << "another key finds nothing";
}

// A selection of several blocks fails as one of a single block would, and the memo holds the
// block where it failed: the run after it computes the other blocks again, but not that one.
TEST_F(ApplyInSelectionOrder, ASelectionOfManyBlocksFailsAndIsKeptByTheBlockWhereItFailed) {
  std::vector<HostArt> many;
  for (HostArt art = 1; art <= 4 * kBlockPaths; ++art) many.push_back(art);
  const auto upTo = [](HostArt last) {
    std::vector<HostArt> arts;
    for (HostArt art = 1; art <= last; ++art) arts.push_back(art);
    return arts;
  };
  const HostArt failing = 2 * kBlockPaths + 5;  // in the third block
  for (const auto& [readFailsAt, computeFailsAt, expected] :
       {std::tuple{HostArt{0}, HostArt{0}, Outcome{many, std::nullopt}},
        std::tuple{HostArt{0}, failing, Outcome{upTo(failing - 1), 100 + int32_t(failing)}},
        std::tuple{failing, HostArt{0}, Outcome{upTo(failing - 1), 200 + int32_t(failing)}},
        std::tuple{HostArt(kBlockPaths + 1), failing, Outcome{upTo(kBlockPaths), 201 + int32_t(kBlockPaths)}}}) {
    KRunMemo::instance().release();
    ModelRun run{readFailsAt, computeFailsAt, 0};
    run.arts = many;
    EXPECT_EQ(run.run(), expected) << "read fails at " << readFailsAt << ", compute at " << computeFailsAt;
  }

  KRunMemo::instance().release();
  ModelRun failed{0, failing, 0};
  failed.arts = many;
  std::vector<HostArt> computed;
  failed.run(computed);
  EXPECT_EQ(computed.size(), 3 * kBlockPaths) << "the block after the failing one is not read";
  ModelRun rest = failed;
  std::erase(rest.arts, failing);
  computed.clear();
  EXPECT_EQ(rest.run(computed).written, rest.arts);
  std::vector<HostArt> outsideTheFailingBlock = rest.arts;
  std::erase_if(outsideTheFailingBlock, [](HostArt art) { return art > 2 * kBlockPaths && art <= 3 * kBlockPaths; });
  std::sort(computed.begin(), computed.end());
  EXPECT_EQ(computed, outsideTheFailingBlock) << "the failing block came from the memo";
}

TEST(ComputeInSelectionOrder, ThrowsTheFirstFailureOfTheReadComputeOrder) {
  // Paths of the second and third blocks of a selection of three too.
  const int b = int(kBlockPaths);
  struct Case {
    int count, readFailsAt, computeFailsAt;
    int32_t expected;
  };
  for (const Case c : {Case{8, 5, 2, 2}, Case{8, 1, 3, 1}, Case{8, -1, 4, 4}, Case{8, 3, -1, 3},
                       Case{3 * b, 2 * b + 3, b + 2, b + 2}, Case{3 * b, b + 1, 2 * b, b + 1}}) {
    try {
      computeInSelectionOrder(
          c.count,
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
  for (const int count : {5, 2 * b + 1}) {
    std::vector<int> expected;
    for (int i = 0; i < count; ++i) expected.push_back(2 * i);
    EXPECT_EQ(computeInSelectionOrder(count, [](int32_t i) { return i; }, [](int32_t i) { return i * 2; }), expected);
  }
}

}  // namespace
