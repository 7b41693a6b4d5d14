// The cache is the user's own: its folder 0700 and its files 0600, a folder that others can
// reach is not used, and a link in a file's place does not carry the write elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "apps/tarquel/jobs/session.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

const std::filesystem::path kPlugins = std::filesystem::path(TARQUEL_PROGRAM).parent_path() / "plugins";

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path.string());
  return status.st_mode & 07777;
}

// Runs with the cache; whether it drove the filters.
bool learns(const std::filesystem::path& cache) {
  std::ostringstream quiet;
  Session session(kPlugins, quiet, cache);
  EXPECT_FALSE(session.catalog().filters().empty());
  return session.host().lastFilter().has_value();
}

TEST(CatalogCachePosix, TheFoldersMadeAndTheFileArePrivate) {
  const ScratchFolder scratch;
  const std::filesystem::path cache = scratch / "base" / "tarquel";
  ASSERT_TRUE(learns(cache));
  EXPECT_EQ(modeOf(scratch / "base"), 0700u);
  EXPECT_EQ(modeOf(cache), 0700u);
  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(cache), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(modeOf(files.front()), 0600u);
  EXPECT_FALSE(learns(cache));
}

TEST(CatalogCachePosix, AFolderOthersReachIsNotUsed) {
  const ScratchFolder scratch;
  const std::filesystem::path cache = scratch / "tarquel";
  std::filesystem::create_directory(cache);
  ::chmod(cache.c_str(), 0755);
  EXPECT_TRUE(learns(cache));
  EXPECT_TRUE(learns(cache));
  EXPECT_TRUE(std::filesystem::is_empty(cache));
  EXPECT_EQ(modeOf(cache), 0755u);

  // Nor a link to a private folder.
  std::filesystem::create_directory(scratch / "real");
  ::chmod((scratch / "real").c_str(), 0700);
  std::filesystem::create_directory_symlink(scratch / "real", scratch / "link");
  EXPECT_TRUE(learns(scratch / "link"));
  EXPECT_TRUE(std::filesystem::is_empty(scratch / "real"));
}

TEST(CatalogCachePosix, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
  const ScratchFolder scratch;
  const std::filesystem::path cache = scratch / "tarquel";
  ASSERT_TRUE(learns(cache));
  const std::filesystem::path file = *std::filesystem::directory_iterator(cache);
  const std::string text = readFile(file);
  writeFile(scratch / "victim", "the user's file\n");
  std::filesystem::remove(file);
  std::filesystem::create_symlink(scratch / "victim", file);
  EXPECT_TRUE(learns(cache));
  EXPECT_EQ(readFile(scratch / "victim"), "the user's file\n");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(readFile(file), text);
  EXPECT_FALSE(learns(cache));
}

}  // namespace
}  // namespace tarquel::cli::testing
