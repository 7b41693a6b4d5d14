// cmake --install: the program and its plug-ins folder where the program finds them, and a
// program without its plug-ins saying where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

TEST(CliInstall, AnInstalledTarquelFindsItsPlugins) {
  ScratchFolder prefix;
  const ToolRun install = runProgram(TARQUEL_CMAKE, {"--install", TARQUEL_BUILD_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  const std::filesystem::path program = prefix / "bin" / "tarquel";
  EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "bin" / "plugins" / "Tarquel.aip"));

  const ToolRun filters = runProgram(program.string(), {"filters"});
  ASSERT_EQ(filters.status, 0) << filters.err;
  EXPECT_NE(filters.out.find("Straighten...  straighten"), std::string::npos) << filters.out;
  const ToolRun run = runProgram(program.string(), {"run", "reverse-path", "fixtures/shapes.svg"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, runTarquel({"run", "reverse-path", "fixtures/shapes.svg"}).out);

  // A copy without its plug-ins folder says where it looked and what to do.
  std::filesystem::copy_file(program, prefix / "tarquel");
  const ToolRun alone = runProgram((prefix / "tarquel").string(), {"filters"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("plug-in folder " + (prefix / "plugins").string() + ": cannot be listed"), std::string::npos)
      << alone.err;
  EXPECT_NE(alone.err.find("give the folder with --plugins DIR"), std::string::npos) << alone.err;
}

// A file named as a plug-in that cannot be one is named with the reason; other files of the
// folder are passed over in silence.
TEST(CliInstall, APluginFileThatIsRefusedIsNamedWithTheReason) {
  ScratchFolder folder;
  writeFile(folder / "Broken.aip", "not a shared object");
  writeFile(folder / "notes.txt", "not a plug-in either");
  std::filesystem::copy_file(std::filesystem::path(TARQUEL_PROGRAM).parent_path() / "plugins" / "Tarquel.aip",
                             folder / "Tarquel.aip");
  const ToolRun run = runTarquel({"filters", "--plugins", folder.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tarquel: warning: not a plug-in: plug-in " + (folder / "Broken.aip").string() +
                         ": not an ELF file\n");
}

}  // namespace
}  // namespace tarquel::cli::testing
