// The recovery of unsaved changes and the one studio to a drawing, in a folder of the test's.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/common/errors.h"
#include "apps/studio/drawing_lock.h"
#include "apps/studio/file_stamp.h"
#include "apps/studio/recovery.h"
#include "apps/studio/state_folder.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio {
namespace {

// The test's name is part of the folder's name, so two tests of this fixture never find each
// other's locks or recoveries, though several use the same drawing path.
class StudioKept : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("studio-kept-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(StudioKept, DrawingsOfOneNameInTwoFoldersHaveKeysOfTheirOwn) {
  const std::string a = drawingKey("/home/x/plans/house.svg");
  EXPECT_TRUE(a.starts_with("house-")) << a;
  // The stem and a dash are followed by 16 more characters, so this key has 5 + 1 + 16 = 22.
  EXPECT_EQ(a.size(), std::string("house-").size() + 16);
  EXPECT_NE(a, drawingKey("/home/x/old/house.svg"));
  EXPECT_EQ(a, drawingKey("/home/x/plans/house.svg"));
  // The bytes of both accented letters, the space and the extension drop out: of the stem only "t"
  // and "plan" are left, joined as "tplan". The next path has no plain byte in its stem, and
  // "drawing" takes its place.
  EXPECT_TRUE(drawingKey("/tmp/../../a b/\xc3\xa9t\xc3\xa9 plan.svg").starts_with("tplan-")) << "the stem's plain bytes only";
  EXPECT_TRUE(drawingKey("/tmp/\xc3\xa9.svg").starts_with("drawing-"));
}

TEST_F(StudioKept, ARecoveryReadsBackAsWrittenAndIsTheUsersAlone) {
  const RecoveryFile recovery(folder, "/home/x/house.svg");
  EXPECT_FALSE(recovery.read()) << "none yet";
  const FileStamp base = stampOf("<svg/>");
  recovery.write(base, "<svg><path d='M0,0 L1,1'/></svg>\n");
  const std::optional<Recovered> read = recovery.read();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->drawing, "/home/x/house.svg");
  EXPECT_EQ(read->base, base);
  EXPECT_EQ(read->text, "<svg><path d='M0,0 L1,1'/></svg>\n");

  // Setting aside moves the recovery out of the way: its own path no longer exists, and the new
  // file holds the drawing's text alone, without the header that write() put before it.
  const std::filesystem::path aside = recovery.setAside(*read);
  EXPECT_FALSE(std::filesystem::exists(recovery.path()));
  std::ifstream in(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), read->text) << "kept as the drawing it holds";
  recovery.remove();  // none: nothing happens
}

TEST_F(StudioKept, ARecoveryOfAnotherDrawingIsNoneAndAFileThatIsNoRecoveryIsAnError) {
  const RecoveryFile recovery(folder, "/home/x/house.svg");
  recovery.write(stampOf(""), "<svg/>");
  std::string text;
  {
    std::ifstream in(recovery.path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto rewrite = [&](const std::string& contents) { std::ofstream(recovery.path(), std::ios::binary | std::ios::trunc) << contents; };
  // Both paths have 17 characters, so only the drawing's name changes and the file stays well
  // formed. A recovery of another drawing reads as none, while a malformed one throws.
  rewrite(std::string(text).replace(text.find("/home/x/house.svg"), 17, "/home/y/house.svg"));
  EXPECT_FALSE(recovery.read()) << "two paths of one hash: the other's";
  // In turn: no first line of a recovery, a header whose drawing is a number, and a header that is
  // not JSON.
  for (const std::string& bad : {std::string("<svg/>"), std::string("tarquel studio recovery 1\n{\"drawing\": 3}\n<svg/>"),
                                std::string("tarquel studio recovery 1\nno header")}) {
    rewrite(bad);
    EXPECT_THROW(recovery.read(), std::runtime_error) << bad;
  }
}

TEST_F(StudioKept, OneStudioToADrawingAndTheAddressOfOneThatDidNotEnd) {
  const std::string token(64, 'a');
  {
    // This lock goes at the end of the block without release(), which stands for a studio that was
    // killed: what keep() wrote is still there for the next lock.
    DrawingLock first(folder, "/home/x/house.svg");
    EXPECT_FALSE(first.previous());
    first.keep({40000, 40001, token});
    try {
      // Both locks live in one process, so the refusal must hold there too and not only between
      // two processes. Its message is built from the kept port and token; the channel's port 40001
      // is not in it.
      DrawingLock second(folder, "/home/x/house.svg");
      ADD_FAILURE() << "two studios on one drawing";
    } catch (const cli::InputError& e) {
      EXPECT_EQ(std::string(e.what()), "/home/x/house.svg is shown by another Tarquel Studio already, at http://127.0.0.1:40000/?token=" + token);
    }
    DrawingLock other(folder, "/home/x/garden.svg");  // another drawing: its own lock
  }
  {
    // The first ended without releasing (killed): the next takes its address.
    DrawingLock again(folder, "/home/x/house.svg");
    ASSERT_TRUE(again.previous());
    EXPECT_EQ(again.previous()->port, 40000);
    EXPECT_EQ(again.previous()->channel, 40001);
    EXPECT_EQ(again.previous()->token, token);
    again.keep({40002, 40003, "not a token"});
    // Unlike the first lock, this one is released before it is destroyed, and the next lock finds
    // no previous address.
    again.release();
  }
  DrawingLock after(folder, "/home/x/house.svg");
  EXPECT_FALSE(after.previous()) << "one that ended cleanly leaves no address";
}

}  // namespace
}  // namespace tarquel::studio
