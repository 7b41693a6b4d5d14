#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/studio/folder_file.h"

namespace tarquel::studio {
namespace {

// Names that Windows would take as another file than a plain one of the folder: a stream of a
// file (':'), a device, or a name it changes.
TEST(StudioFolderFileWindows, RefusesNamesWindowsTakesForSomethingElse) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  for (const std::string& name : std::vector<std::string>{"a:b.svg", "drawing.svg:hidden", "a?.svg", "a*.svg", "a|b.svg",
                                                          "a<b.svg", "a\"b.svg", "con", "CON.svg", "nul.svg", "Com1.svg",
                                                          "lpt9", "aux .svg", "copy.svg.", "copy "}) {
    EXPECT_THROW(fileInFolder(folder, name, ".svg"), NameError) << name;
  }
  for (const std::string& name : std::vector<std::string>{"console.svg", "com10.svg", "nul-copy", "a.b.svg"})
    EXPECT_NO_THROW(fileInFolder(folder, name, ".svg")) << name;
}

}  // namespace
}  // namespace tarquel::studio
