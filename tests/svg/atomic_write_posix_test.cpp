// Writing files atomically where POSIX says more: temporary files private until written and
// gone when their writer is killed, permissions kept, symbolic links written through only
// where no one else may change them, descriptor names written into, names of any length.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/svg/atomic_write.h"
#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"
#include "tests/svg/atomic_write_fixture.h"

namespace tarquel::svg {
namespace {

namespace fs = std::filesystem;
using testing::AtomicWrite;

// Temporary files start unnamed (where the file system has them) or named while it lives.
class TemporariesUnnamed {
 public:
  explicit TemporariesUnnamed(bool unnamed) { system::useUnnamedTemporaries(unnamed); }
  ~TemporariesUnnamed() { system::useUnnamedTemporaries(true); }
  TemporariesUnnamed(const TemporariesUnnamed&) = delete;
  TemporariesUnnamed& operator=(const TemporariesUnnamed&) = delete;
};

mode_t modeOf(const fs::path& file) {
  struct stat status{};
  return ::lstat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The id of a process that has ended: a child's, once waited for.
std::uint32_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<std::uint32_t>(child);
}

// Writes data to target in a child process that the system kills (SIGXFSZ, as a kill -9
// would) once 4 KB of it are written: after the temporary file is made, before its rename.
// Returns the child's process id.
std::uint32_t writeKilledMidway(const fs::path& target, const std::string& data) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit size{4096, 4096};
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::signal(SIGXFSZ, SIG_DFL);
    try {
      writeFileAtomically(target, data);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed: " << status;
  return static_cast<std::uint32_t>(child);
}

TEST_F(AtomicWrite, GivesANewFileTheUsualModeAndAReplacedOneItsOwn) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const bool unnamed : {true, false}) {
    const TemporariesUnnamed route(unnamed);
    const fs::path file = folder_ / (unnamed ? "unnamed.svg" : "named.svg");
    writeFileAtomically(file, "old");
    EXPECT_EQ(modeOf(file), 0666 & ~mask) << file;
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    writeFileAtomically(file, "new");
    EXPECT_EQ(modeOf(file), 0640u) << file;
  }
}

// A writer killed partway through its data leaves the target as it was. Its temporary file
// had no name (nothing is left in the folder), or was made readable by the user alone and
// stays so until written: another user never reads a private drawing through it.
TEST_F(AtomicWrite, AWriterKilledMidwayLeavesTheTargetAndNothingOthersMayRead) {
  const fs::path target = folder_ / "out.svg";
  writeFileAtomically(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  for (const bool unnamed : {true, false}) {
    const TemporariesUnnamed route(unnamed);
    const std::uint32_t writer = writeKilledMidway(target, std::string(1 << 20, 'x'));
    EXPECT_EQ(read(target), "old");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path() != target) left.push_back(entry.path());
    }
    if (unnamed) {
      EXPECT_TRUE(left.empty()) << left.front();
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(system::temporaryWriter(left[0].filename().string()), writer) << left[0];
    EXPECT_EQ(modeOf(left[0]), 0600u);
    EXPECT_EQ(fs::file_size(left[0]), 4096u);
  }
}

// A later write in the folder removes what a killed run left, and nothing else: only files
// named as ours, of the user's own, unchanged for an hour, whose writer has ended.
TEST_F(AtomicWrite, RemovesOnlyTheTemporaryFilesThatEndedRunsLeft) {
  const std::uint32_t ended = endedProcess();
  const std::uint32_t running = static_cast<std::uint32_t>(::getpid());
  enum class Kind { file, othersFile, folder, link };
  const struct {
    const char* what;
    std::string name;
    Kind kind;
    bool recent;
    bool removed;
  } cases[] = {
      {"left by a run that ended", system::temporaryName(ended), Kind::file, false, true},
      {"changed within the hour", system::temporaryName(ended), Kind::file, true, false},
      {"of a run still going", system::temporaryName(running), Kind::file, false, false},
      {"not named as ours", ".out.svg.tmp" + std::to_string(ended) + "-0-1", Kind::file, false, false},
      {"a folder", system::temporaryName(ended), Kind::folder, false, false},
      {"a symbolic link", system::temporaryName(ended), Kind::link, false, false},
      {"of another user", system::temporaryName(ended), Kind::othersFile, false, false},
  };
  const bool superuser = ::geteuid() == 0;
  for (const auto& c : cases) {
    const fs::path path = folder_ / c.name;
    if (c.kind == Kind::folder) {
      fs::create_directory(path);
    } else if (c.kind == Kind::link) {
      fs::create_symlink("elsewhere", path);
    } else {
      std::ofstream(path) << "partial";
    }
    if (c.kind == Kind::othersFile && superuser) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    if (!c.recent && c.kind != Kind::link)
      fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  writeFileAtomically(folder_ / "out.svg", "new");
  for (const auto& c : cases) {
    if (c.kind == Kind::othersFile && !superuser) continue;  // the user's own, made by a user
    EXPECT_EQ(!fs::exists(fs::symlink_status(folder_ / c.name)), c.removed) << c.what;
  }
}

TEST_F(AtomicWrite, WritesANameOfTheLongestLengthAFolderTakes) {
  const fs::path file = folder_ / (std::string(251, 'n') + ".svg");
  for (const bool unnamed : {true, false}) {
    const TemporariesUnnamed route(unnamed);
    writeFileAtomically(file, "first");
    writeFileAtomically(file, unnamed ? "second" : "third");
    EXPECT_EQ(read(file), unnamed ? "second" : "third");
  }
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, WritesThroughASymbolicLinkOfTheUsersOwn) {
  const fs::path target = folder_ / "target.svg";
  const fs::path link = folder_ / "link.svg";
  writeFileAtomically(target, "old");
  fs::create_symlink(target, link);
  writeFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), "new");
}

// Whoever may write the folder of a link may point it anywhere: such a link is refused,
// whether named or met on the way, sticky folder or not.
TEST_F(AtomicWrite, RefusesASymbolicLinkInAFolderOthersMayWrite) {
  const fs::path target = folder_ / "target.svg";
  writeFileAtomically(target, "old");
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  const fs::path planted = shared / "out.svg";
  fs::create_symlink(target, planted);
  const fs::path via = folder_ / "via.svg";
  fs::create_symlink(planted, via);
  // A folder its group may write is another's only when the group is not the user's own,
  // which only the superuser can give it here.
  std::vector<mode_t> modes = {0777, 01777};
  if (::geteuid() == 0) modes.push_back(0770);
  for (const mode_t mode : modes) {
    ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
    ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), mode == 0770 ? 65534 : ::getegid()), 0);
    for (const fs::path& named : {planted, via}) {
      const std::string link =
          named == planted ? "it is a symbolic link" : "it leads through the symbolic link " + planted.string() + ",";
      const std::string expected =
          named.string() + ": cannot be written: " + link + " in a folder that others may write (" + shared.string() + ")";
      try {
        writeFileAtomically(named, "new");
        ADD_FAILURE() << "followed " << named << " in a folder of mode " << std::oct << mode;
      } catch (const SvgError& e) {
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_TRUE(fs::is_symlink(planted));
  ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
  writeFileAtomically(via, "new");
  EXPECT_EQ(read(target), "new");
}

// A link another user made, even in a folder only its owner may write, is refused: to a file,
// or to a device that it would be written into.
TEST_F(AtomicWrite, RefusesASymbolicLinkOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a link to another user";
  const fs::path target = folder_ / "target.svg";
  writeFileAtomically(target, "old");
  for (const fs::path& to : {target, fs::path("/dev/null")}) {
    const fs::path link = folder_ / "link.svg";
    fs::create_symlink(to, link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    try {
      writeFileAtomically(link, "new");
      ADD_FAILURE() << "followed a link of uid 65534 to " << to;
    } catch (const SvgError& e) {
      const std::string expected = link.string() + ": cannot be written: it is a symbolic link of another user (uid 65534)";
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    fs::remove(link);
  }
  EXPECT_EQ(read(target), "old");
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
