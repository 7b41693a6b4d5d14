/*
 * Stamps a text held in memory, then puts different contents at one temporary path and asks
 * whether the file has changed since. The steps share that path, so their order matters.
 */
#include "apps/studio/file_stamp.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarquel::studio {
namespace {

TEST(StudioFileStamp, AnyOtherBytesAreAChangeAndATouchOrARemovalIsNot) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("studio-stamp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".svg");
  const std::string read = "<svg><path d='M 0,0 L 1,1'/></svg>";
  const FileStamp stamp = stampOf(read);
  struct Case {
    const char* what;
    std::string now;  // the file's contents now; empty: the file is gone
    bool changed;
  };
  for (const Case& c : {Case{"as read", read, false}, Case{"one byte other, the same size", "<svg><path d='M 0,0 L 1,2'/></svg>", true},
                        Case{"longer", read + "\n", true}, Case{"gone", "", false}}) {
    // Removed first, so that the empty case really finds no file.
    std::filesystem::remove(file);
    if (!c.now.empty()) std::ofstream(file, std::ios::binary) << c.now;
    EXPECT_EQ(changedSince(file, stamp), c.changed) << c.what;
  }
  std::ofstream(file, std::ios::binary) << read;
  // The bytes equal the stamped ones again and only the time differs, so a comparison by time
  // would fail here.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::hours(1));
  EXPECT_FALSE(changedSince(file, stamp)) << "touched";
  std::filesystem::remove(file);
  // A directory takes the file's place: something exists but has no bytes to compare, unlike a
  // missing file.
  std::filesystem::create_directory(file);
  EXPECT_TRUE(changedSince(file, stamp)) << "what cannot be read may have changed";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tarquel::studio
