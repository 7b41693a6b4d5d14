// A batch that names one file twice through links: a symbolic link is the file it points to,
// filtered once; two hard links are two names, each replaced on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";

TEST(CliBatch, AFileNamedAgainThroughALinkIsFilteredOncePerName) {
  ScratchFolder folder;
  const std::string once = runTarquel({"run", "straighten", kShapes, "--set", "degree=50"}).out;
  for (const char* workers : {"-j1", "-j4"}) {
    std::filesystem::remove_all(folder / "out");
    for (const char* name : {"a.svg", "link.svg", "hard.svg"}) std::filesystem::remove(folder / name);
    writeFile(folder / "a.svg", readFile(kShapes));
    std::filesystem::create_symlink("a.svg", folder / "link.svg");
    std::filesystem::create_hard_link(folder / "a.svg", folder / "hard.svg");
    const std::string a = (folder / "a.svg").string(), link = (folder / "link.svg").string(),
                      hard = (folder / "hard.svg").string();

    const ToolRun in = runTarquel({"run", "straighten", link, a, hard, "--in-place", "--set", "degree=50", workers});
    EXPECT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(readFile(folder / "a.svg"), once) << workers;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.svg"));
    EXPECT_EQ(readFile(folder / "hard.svg"), once) << "each name of a file replaced once\n" << workers;

    // Into --out-dir, each name the file is written under has its result.
    writeFile(folder / "a.svg", readFile(kShapes));
    const ToolRun out =
        runTarquel({"run", "straighten", a, link, "--out-dir", (folder / "out").string(), "--set", "degree=50", workers});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(readFile(folder / "out" / "a.svg"), once) << workers;
    EXPECT_EQ(readFile(folder / "out" / "link.svg"), once) << workers;
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
