// Writing files atomically where Windows says more: a device is written into, never replaced;
// a replaced file keeps its attributes; a file held open by another program stays as it was,
// and so does its folder; what a killed run left is removed, and only that.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/svg/atomic_write.h"
#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"
#include "tests/svg/atomic_write_fixture.h"

namespace tarquel::svg {
namespace {

namespace fs = std::filesystem;
using testing::AtomicWrite;

TEST_F(AtomicWrite, WritesIntoTheNullDevice) {
  writeFileAtomically("NUL", "discarded");
  writeFileAtomically(folder_ / "NUL", "discarded");  // a device in every folder
  EXPECT_EQ(entries(), 0u);
}

TEST_F(AtomicWrite, ReplacesAFileKeepingItsAttributes) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "old");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  writeFileAtomically(file, "new");
  EXPECT_EQ(read(file), "new");
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AFileOpenWithoutSharingStaysAsItWas) {
  const fs::path file = folder_ / "out.svg";
  writeFileAtomically(file, "old");
  // Another program holds the file open and lets no one delete or rename it.
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  try {
    writeFileAtomically(file, "new");
    ADD_FAILURE() << "replaced a file held open";
  } catch (const SvgError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string() + ": cannot be written: "), std::string::npos) << e.what();
  }
  CloseHandle(held);
  EXPECT_EQ(read(file), "old");
  EXPECT_EQ(entries(), 1u) << "the temporary file is removed";
}

// A later write in the folder removes the temporary files that killed runs left, and no
// other: only files named as ours, of the user's own, unchanged for an hour, whose writer has
// ended.
TEST_F(AtomicWrite, RemovesOnlyTheTemporaryFilesThatEndedRunsLeft) {
  const std::uint32_t ended = 0xfffffff0;  // process ids are multiples of four, far smaller
  const struct {
    const char* what;
    std::string name;
    bool recent;
    bool removed;
  } cases[] = {
      {"left by a run that ended", system::temporaryName(ended), false, true},
      {"changed within the hour", system::temporaryName(ended), true, false},
      {"of a run still going", system::temporaryName(GetCurrentProcessId()), false, false},
      {"not named as ours", ".out.svg.tmp12-0-1", false, false},
  };
  for (const auto& c : cases) {
    const fs::path path = folder_ / c.name;
    std::ofstream(path) << "partial";
    if (!c.recent) fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  writeFileAtomically(folder_ / "out.svg", "new");
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(folder_ / c.name), c.removed) << c.what;
}

}  // namespace
}  // namespace tarquel::svg
