// Writing files atomically: the new contents or the old, never a part, and no temporary
// files left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"
#include "tests/svg/atomic_write_fixture.h"

namespace tarquel::svg {
namespace {

namespace fs = std::filesystem;
using testing::AtomicWrite;

// Each test works in the fixture's folder_ and looks at two things after a write: the contents of
// a file, and the number of entries, where a leftover temporary file would count as one too many.
// The first two call writeFileAtomically on one path at a time, and the last stages several files
// in an OutputFiles, which changes them at commit.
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

TEST_F(AtomicWrite, FailureNamesTheFileAndLeavesTheFolderAsItWas) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "old");
  // A folder in the place of the file.
  const fs::path blocked = folder_ / "blocked";
  // The child keeps the folder from being empty, so a plain delete could not clear it out of the
  // way.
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

TEST_F(AtomicWrite, FilesStagedTogetherChangeOnlyWhenAllCanBeWritten) {
  const fs::path first = folder_ / "first.svg";
  writeFileAtomically(first, "old");
  {
    // The block ends the life of files without a commit, because the checks after it look at what
    // its destruction leaves behind.
    OutputFiles files;
    files.stage(first, "new");
    // This stage fails after first.svg has been staged, so there is something to undo.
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
