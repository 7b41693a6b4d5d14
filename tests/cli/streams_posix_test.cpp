// tarquel on POSIX: standard streams as '-', and outputs kept in their mode and owner or
// refused when the user may not write them or another user may have chosen them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";

// '-' is standard input as IN.svg and standard output as -o.
TEST(CliStreams, ADashIsStandardInputAndStandardOutput) {
  const std::string command = std::string("'") + TARQUEL_PROGRAM + "' run reverse-path - -o - < " + kShapes;
  const ToolRun run = runProgram("/bin/sh", {"-c", command});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, runTarquel({"run", "reverse-path", kShapes}).out);

  const ToolRun broken = runProgram("/bin/sh", {"-c", std::string("echo '<svg' | '") + TARQUEL_PROGRAM + "' run reverse-path -"});
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("standard input"), std::string::npos) << broken.err;
}

// A file the user may not write is refused, never replaced by a rename; its owner is kept
// where the user may give it.
TEST(CliStreams, AReadOnlyOutputIsRefusedAndAnOwnerIsKept) {
  ScratchFolder folder;
  const auto out = folder / "out.svg";
  writeFile(out, "kept");
  ::chmod(out.c_str(), 0444);
  const ToolRun refused = runTarquel({"run", "reverse-path", kShapes, "-o", out.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(out.string() + ": cannot be written: the file is read-only"), std::string::npos) << refused.err;
  EXPECT_EQ(readFile(out), "kept");

  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs the superuser";
  ::chmod(out.c_str(), 0644);
  ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
  const ToolRun replaced = runTarquel({"run", "reverse-path", kShapes, "-o", out.string()});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  struct stat written{};
  ASSERT_EQ(::stat(out.c_str(), &written), 0);
  EXPECT_EQ(written.st_uid, 65534u);
  EXPECT_EQ(written.st_gid, 65534u);
}
TEST(CliStreams, InPlaceKeepsTheMode) {
  ScratchFolder folder;
  writeFile(folder / "a.svg", readFile(kShapes));
  ::chmod((folder / "a.svg").c_str(), 0640);
  const ToolRun run = runTarquel({"run", "reverse-path", (folder / "a.svg").string(), "--in-place"});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat replaced{};
  ASSERT_EQ(::stat((folder / "a.svg").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 0777, 0640u);
}

// A file of --out-dir that is a symbolic link is refused, not followed, whoever made it; a
// link of another user at -o is refused too.
TEST(CliStreams, AnOutputThatSomeoneElseMayHaveLinkedIsRefused) {
  ScratchFolder folder;
  const auto elsewhere = folder / "elsewhere.svg";
  writeFile(elsewhere, "kept");
  const auto results = folder / "results";
  std::filesystem::create_directory(results);
  const auto link = results / "shapes.svg";
  std::filesystem::create_symlink(elsewhere, link);
  const ToolRun batch = runTarquel({"run", "reverse-path", kShapes, "--out-dir", results.string()});
  EXPECT_EQ(batch.status, 2);
  EXPECT_NE(batch.err.find(link.string() + ": cannot be written: it is a symbolic link, which --out-dir never follows"),
            std::string::npos)
      << batch.err;
  EXPECT_EQ(readFile(elsewhere), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink(link));

  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a link to another user";
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const ToolRun single = runTarquel({"run", "reverse-path", kShapes, "-o", link.string()});
  EXPECT_EQ(single.status, 2);
  EXPECT_NE(single.err.find(link.string() + ": cannot be written: it is a symbolic link of another user (uid 65534)"),
            std::string::npos)
      << single.err;
  EXPECT_EQ(readFile(elsewhere), "kept");
}

}  // namespace
}  // namespace tarquel::cli::testing
