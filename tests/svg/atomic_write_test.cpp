// Writing files atomically: the new contents or the old, never a part, and no temporary
// files left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tarquel-svg-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(AtomicWrite, CreatesAndReplacesFilesLeavingNothingElse) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "first");
  EXPECT_EQ(read(file), "first");
  writeFileAtomically(file, std::string(1 << 20, 'x'));
  EXPECT_EQ(read(file), std::string(1 << 20, 'x'));
  writeFileAtomically(file, "");
  EXPECT_EQ(read(file), "");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeFileAtomically(file, "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicWrite, WritesThroughASymbolicLink) {
  const fs::path target = folder_ / "target.svg";
  const fs::path link = folder_ / "link.svg";
  writeFileAtomically(target, "old");
  fs::create_symlink(target, link);
  writeFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), "new");
}

TEST_F(AtomicWrite, FailureNamesTheFileAndLeavesTheFolderAsItWas) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "old");
  // A folder in the place of the file.
  const fs::path blocked = folder_ / "blocked";
  fs::create_directories(blocked / "inside");
  try {
    writeFileAtomically(blocked, "new");
    FAIL() << "expected SvgError";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find(blocked.string() + ": cannot be written"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(writeFileAtomically(folder_ / "missing" / "out.svg", "new"), SvgError);
  EXPECT_EQ(read(file), "old");
  EXPECT_EQ(entries(), 2u);  // out.svg and blocked
}

// /dev/fd/N names a stream the caller holds: what it leads to is written into, even a
// regular file opened for appending, whose contents replacing it would drop.
TEST_F(AtomicWrite, AppendsToTheFileADescriptorNameLeadsTo) {
  const fs::path file = folder_ / "log.txt";
  writeFileAtomically(file, "before;");
  struct stat was{};
  ASSERT_EQ(::stat(file.c_str(), &was), 0);
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  writeFileAtomically("/dev/fd/" + std::to_string(fd), "after");
  ::close(fd);
  EXPECT_EQ(read(file), "before;after");
  struct stat is{};
  ASSERT_EQ(::stat(file.c_str(), &is), 0);
  EXPECT_EQ(is.st_ino, was.st_ino) << "the file was replaced";
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, FilesStagedTogetherChangeOnlyWhenAllCanBeWritten) {
  const fs::path first = folder_ / "first.svg";
  writeFileAtomically(first, "old");
  {
    OutputFiles files;
    files.stage(first, "new");
    EXPECT_THROW(files.stage(folder_ / "missing" / "second.json", "new"), SvgError);
  }
  EXPECT_EQ(read(first), "old");
  EXPECT_EQ(entries(), 1u) << "the staged file is removed";

  OutputFiles files;
  files.stage(first, "new");
  files.stage(folder_ / "second.json", "also new");
  EXPECT_EQ(read(first), "old") << "nothing changes before the commit";
  files.commit();
  EXPECT_EQ(read(first), "new");
  EXPECT_EQ(read(folder_ / "second.json"), "also new");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
}  // namespace tarquel::svg
