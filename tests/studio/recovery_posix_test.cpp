// The studio's state folder and the modes of what it keeps there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "apps/studio/drawing_lock.h"
#include "apps/studio/file_stamp.h"
#include "apps/studio/recovery.h"
#include "apps/studio/state_folder.h"

namespace tarquel::studio {
namespace {

unsigned modeOf(const std::filesystem::path& path) {
  // Zeroed first, so a path that stat() cannot read gives mode 0, which matches neither 0700 nor
  // 0600.
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

TEST(StudioStateFolder, IsTheUsersAloneOrNoneAndSoIsWhatItKeeps) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("studio-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The environment belongs to the whole process, so both values are put back at the end. They are
  // copied because setenv() may invalidate what getenv() pointed to, and nullopt keeps an unset
  // variable apart from an empty one.
  std::optional<std::string> kept, home;
  if (const char* value = std::getenv("XDG_STATE_HOME")) kept = value;
  if (const char* value = std::getenv("HOME")) home = value;
  ::setenv("XDG_STATE_HOME", base.c_str(), 1);
  const std::optional<std::filesystem::path> folder = stateFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, base / "tarquel");
  EXPECT_EQ(modeOf(*folder), 0700u);
  const RecoveryFile recovery(*folder, "/home/x/house.svg");
  recovery.write(stampOf(""), "<svg/>");
  EXPECT_EQ(modeOf(recovery.path()), 0600u);
  const std::optional<Recovered> read = recovery.read();
  ASSERT_TRUE(read);
  EXPECT_EQ(modeOf(recovery.setAside(*read)), 0600u);
  DrawingLock lock(*folder, "/home/x/house.svg");
  EXPECT_EQ(modeOf(*folder / (drawingKey("/home/x/house.svg") + ".studio")), 0600u);
  // Adds 0005, so the folder goes from 0700 to 0705. It already exists here, and stateFolder()
  // gives none for it.
  std::filesystem::permissions(*folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  EXPECT_FALSE(stateFolder()) << "a folder others can read keeps nothing";
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  ::setenv("HOME", base.c_str(), 1);
  // HOME is base as well, so the fallback folder lies under base and remove_all() takes it away
  // with the rest.
  EXPECT_EQ(stateFolder(), base / ".local" / "state" / "tarquel") << "an XDG_STATE_HOME that is not absolute: HOME's";
  if (kept) ::setenv("XDG_STATE_HOME", kept->c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
  if (home) ::setenv("HOME", home->c_str(), 1); else ::unsetenv("HOME");
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace tarquel::studio
