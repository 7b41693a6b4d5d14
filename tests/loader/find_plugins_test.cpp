// Finding the plug-ins of a folder: only files with a valid property list, by name.
#include "platform/loader/find_plugins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/loader/load_error.h"
#include "tests/resources/test_files.h"

namespace tarquel::loader {
namespace {

TEST(FindPluginsTest, PicksOnlyFilesWithAValidPropertyListSortedByName) {
  testing::ScratchFolder folder;
  const auto copy = [&](const char* from, const char* to) {
    std::filesystem::copy_file(from, folder / to);
  };
  copy(TARQUEL_TEST_PLUGIN, "b_filters.so");
  copy(TARQUEL_NO_ENTRY_PLUGIN,
       "a_no_entry.so");                     // a valid list; its entry is looked for on loading
  copy(TARQUEL_PLAIN_PLUGIN, "c_plain.so");  // no resources
  testing::writeBytes(folder / "d_readme.txt", testing::bytesOf("not a plug-in\n"));
  auto wrongKind = testing::readBytes(TARQUEL_TEST_PLUGIN);
  // The list stores the kind with its letters reversed, so AEPS is 'SPEA' and RTLF is 'FLTR'. The
  // copy differs from the good plug-in in its kind alone, so nothing else can get it left out.
  testing::patchOnce(wrongKind, testing::bytesOf("AEPS"), testing::bytesOf("RTLF"));
  testing::writeBytes(folder / "e_wrong_kind.so", wrongKind);
  std::filesystem::create_directory(folder / "f_folder");
  // A valid plug-in one level down, which must not turn up: subfolders are not searched.
  std::filesystem::copy_file(TARQUEL_TEST_PLUGIN, folder / "f_folder" / "nested.so");

  // ElementsAre compares the order too, and b_filters.so was copied before a_no_entry.so, so the
  // order of creation would not pass.
  EXPECT_THAT(findPlugins(folder.path()),
              ::testing::ElementsAre(folder / "a_no_entry.so", folder / "b_filters.so"));
}

TEST(FindPluginsTest, FolderThatCannotBeListedIsAnError) {
  testing::ScratchFolder folder;
  EXPECT_THAT(
      [&] { findPlugins(folder / "absent"); },
      ::testing::ThrowsMessage<LoadError>(::testing::HasSubstr((folder / "absent").string())));
  // A folder that exists but holds nothing gives an empty list, not an error.
  EXPECT_THAT(findPlugins(folder.path()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace tarquel::loader
