// Writing files atomically where Windows says more: a device is written into, never replaced;
// a replaced file keeps its attributes; a file held open by another program stays as it was,
// and so does its folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/svg/atomic_write.h"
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

}  // namespace
}  // namespace tarquel::svg
