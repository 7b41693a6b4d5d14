/*
 * Turns names into paths inside a scratch folder and checks which are accepted and which throw
 * NameError. Each test gets its own folder, holding a file, a subfolder and, where possible, a
 * link.
 */
#include "apps/studio/folder_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace tarquel::studio {
namespace {

class StudioFolderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("studio-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder with the right suffix, so its name is refused only for what it already stands for.
    std::filesystem::create_directories(folder_ / "sub.svg");
    std::ofstream(folder_ / "plain.svg") << "<svg/>";
    // Where links can be made (not under Wine).
    std::error_code noLinks;
    // With the error code a failure does not throw; the link check below is then skipped.
    std::filesystem::create_symlink("/etc/passwd", folder_ / "link.svg", noLinks);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(StudioFolderFile, NamesStayInTheFolder) {
  EXPECT_EQ(fileInFolder(folder_, "copy", ".svg"), folder_ / "copy.svg");
  EXPECT_EQ(fileInFolder(folder_, "copy.svg", ".svg"), folder_ / "copy.svg");
  EXPECT_EQ(fileInFolder(folder_, "plain.svg", ".svg"), folder_ / "plain.svg");
  // Two leading dots alone do not make a name leave the folder.
  EXPECT_EQ(fileInFolder(folder_, "..svg", ".svg"), folder_ / "..svg");
  EXPECT_EQ(fileInFolder(folder_, "草图 é", ".svg"), folder_ / std::filesystem::path(u8"草图 é.svg"));
}

TEST_F(StudioFolderFile, RefusesNamesThatLeaveTheFolderOrHarmIt) {
  // The explicit length 8 keeps the null character; without it the string would end at "nul".
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../up.svg", "/tmp/x.svg", "a/b.svg", "a\\b.svg", std::string("nul\0.svg", 8),
                                 "line\n.svg", "copy.txt", "sub.svg", std::string(300, 'a')}) {
    EXPECT_THROW(fileInFolder(folder_, name, ".svg"), NameError) << name;
  }
  if (std::filesystem::is_symlink(folder_ / "link.svg")) {
    EXPECT_THROW(fileInFolder(folder_, "link.svg", ".svg"), NameError);
  }
}

}  // namespace
}  // namespace tarquel::studio
