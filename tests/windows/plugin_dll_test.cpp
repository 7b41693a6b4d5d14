// Tarquel.aip as a Windows host finds it: the resources in its resource section, read with the
// platform's PE reader, are every resource of the .res that tarquel.rc compiles to.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/resources/pe_resources.h"
#include "platform/resources/resource_set.h"

namespace tarquel::res {
namespace {

std::vector<std::byte> readBytes(const char* file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << file;
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {reinterpret_cast<const std::byte*>(chars.data()), reinterpret_cast<const std::byte*>(chars.data()) + chars.size()};
}

TEST(PluginDllTest, ResourceSectionHoldsEveryResourceOfTheScript) {
  const ResourceSet script = ResourceSet::parse(readBytes(TARQUEL_PLUGIN_RES), "tarquel.res");
  const ResourceSet dll = readPeResources(TARQUEL_PLUGIN_FILE);

  ASSERT_NE(dll.pipl(), nullptr);
  EXPECT_EQ(dll.pipl()->kind, kPluginKindSPEA);
  EXPECT_EQ(dll.pipl()->interfaceVersion, kPluginInterfaceVersion);
  EXPECT_EQ(dll.pipl()->entryName, "PluginMain");

  int strings = 0, dialogs = 0, menus = 0;
  for (uint32_t id = 0; id <= 0xFFFF; ++id) {
    EXPECT_EQ(dll.string(id), script.string(id)) << "string " << id;
    strings += script.string(id).has_value();
    const auto number = static_cast<uint16_t>(id);
    const DialogTemplate* dialog = dll.dialog(number);
    ASSERT_EQ(dialog != nullptr, script.dialog(number) != nullptr) << "dialog " << id;
    if (dialog) {
      ++dialogs;
      EXPECT_EQ(dialog->caption, script.dialog(number)->caption) << "dialog " << id;
      EXPECT_EQ(dialog->items.size(), script.dialog(number)->items.size()) << "dialog " << id;
    }
    const MenuResource* menu = dll.menu(number);
    ASSERT_EQ(menu != nullptr, script.menu(number) != nullptr) << "menu " << id;
    if (menu) {
      ++menus;
      EXPECT_EQ(menu->entries.size(), script.menu(number)->entries.size()) << "menu " << id;
    }
  }
  // The filters' titles and alerts, the seven filters' dialogs, the shape menus.
  EXPECT_GE(strings, 20);
  EXPECT_GE(dialogs, 7);
  EXPECT_GE(menus, 4);
}

}  // namespace
}  // namespace tarquel::res
