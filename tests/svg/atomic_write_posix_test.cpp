// Writing files atomically where POSIX says more: permissions kept, symbolic links written
// through, descriptor names written into.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/svg/atomic_write.h"
#include "tests/svg/atomic_write_fixture.h"

namespace tarquel::svg {
namespace {

namespace fs = std::filesystem;
using testing::AtomicWrite;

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

}  // namespace
}  // namespace tarquel::svg
