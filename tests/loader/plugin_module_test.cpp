// Opening, calling, unloading and loading again the test plug-ins of this folder, and the
// files the loader refuses.
#include "platform/loader/plugin_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/loader/load_error.h"
#include "tests/loader/plugin_format.h"
#include "tests/resources/test_files.h"

namespace tarquel::loader {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::byte>;

// The 'kind' and 'ivrs' properties as the property list stores them: key, id 0, length 4, data.
Bytes property(const char* reversedKey, Bytes data) {
  Bytes bytes = testing::bytesOf(reversedKey);
  // The id and the length, each a 32-bit number with its low byte first. The length is fixed at 4,
  // so data must be four bytes long.
  for (const int b : {0, 0, 0, 0, 4, 0, 0, 0}) bytes.push_back(std::byte(b));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}
// Key and kind are both stored back to front: "dnik" is 'kind' and "AEPS" is 'SPEA'. Patching
// looks for the whole property of 16 bytes rather than the four letters, which could also occur
// elsewhere in the file.
const Bytes kKindSPEA = property("dnik", testing::bytesOf("AEPS"));
const Bytes kVersion2 = property("srvi", {std::byte{2}, std::byte{0}, std::byte{0}, std::byte{0}});

TEST(PluginModuleTest, OpensTheObjectAndCallsItsEntry) {
  const auto module = PluginModule::open(TARQUEL_TEST_PLUGIN);
  EXPECT_TRUE(module->isLoaded());
  EXPECT_EQ(module->path(), TARQUEL_TEST_PLUGIN);
  ASSERT_NE(module->resources().pipl(), nullptr);
  EXPECT_EQ(module->resources().pipl()->entryName, "PluginMain");
  EXPECT_EQ(module->resources().string(30001), "Tarquel");

  int32_t seen = 0;
  // PluginMain returns its count of messages, so the first call gives 1 and the next one 2. The
  // second passes a null message, which the entry accepts by skipping the write.
  EXPECT_EQ(module->call(kSPAccessCaller, kSPAccessReloadSelector, &seen), 1);
  EXPECT_EQ(seen, 1) << "the message reaches the entry";
  EXPECT_EQ(module->call(kSPInterfaceCaller, kSPInterfaceStartupSelector, nullptr), 2);
}

TEST(PluginModuleTest, UnloadThenCallLoadsTheObjectAfresh) {
  const auto module = PluginModule::open(TARQUEL_TEST_PLUGIN);
  EXPECT_EQ(module->call("a", "b", nullptr), 1);
  module->load();  // already loaded: nothing changes
  // A count of 2 shows that the extra load() left the running object and its statics alone.
  EXPECT_EQ(module->call("a", "b", nullptr), 2);

  module->unload();
  EXPECT_FALSE(module->isLoaded());
  // Unloading an object that is not loaded must do nothing.
  module->unload();
  EXPECT_EQ(module->resources().string(30001), "Tarquel") << "resources outlive the object";
  // No load() comes first here: call() loads the object itself when it has to.
  EXPECT_EQ(module->call("a", "b", nullptr), 1) << "the object's statics start again";
  EXPECT_TRUE(module->isLoaded());

  module->unload();
  module->load();
  EXPECT_EQ(module->call("a", "b", nullptr), 1);
}

// One file the loader must refuse: what labels the row in a failure, file makes or picks the file
// and returns its path, and message is a part of the error text that must appear.
struct Refusal {
  const char* what;
  std::function<std::filesystem::path(const testing::ScratchFolder&)> file;
  const char* message;
};

std::filesystem::path patchedCopy(const testing::ScratchFolder& folder, const char* name,
                                  const std::function<void(Bytes&)>& patch) {
  // The patch works on bytes in memory, so the built plug-in that the other tests open stays as it
  // is.
  Bytes bytes = testing::readBytes(TARQUEL_TEST_PLUGIN);
  patch(bytes);
  testing::writeBytes(folder / name, bytes);
  return folder / name;
}

TEST(PluginModuleTest, FilesThatAreNoUsablePluginAreRefused) {
  const std::vector<Refusal> refusals = {
      {"missing file", [](auto& f) { return f / "absent.so"; }, "does not exist"},
      {"not ELF",
       [](auto& f) {
         testing::writeBytes(f / "notes.txt", testing::bytesOf("a plug-in in name only\n"));
         return f / "notes.txt";
       },
       testing::pluginFormat().notAModule},
      {"no .rsrc", [](auto&) { return std::filesystem::path(TARQUEL_PLAIN_PLUGIN); },
       testing::pluginFormat().noResources},
      {"wrong kind",
       [](auto& f) {
         return patchedCopy(f, "kind.so", [](Bytes& b) {
           // The replacement is as long as the property it replaces, so nothing after it in the
           // file moves and only the kind is wrong.
           testing::patchOnce(b, kKindSPEA, property("dnik", testing::bytesOf("RTLF")));
         });
       },
       "the property list gives the kind 'FLTR', not 'SPEA'"},
      {"wrong version",
       [](auto& f) {
         return patchedCopy(f, "version.so", [](Bytes& b) {
           testing::patchOnce(
               b, kVersion2,
               property("srvi", {std::byte{3}, std::byte{0}, std::byte{0}, std::byte{0}}));
         });
       },
       "the property list gives the interface version 3, not 2"},
      {"broken property list",
       [](auto& f) {
         return patchedCopy(f, "broken.so", [](Bytes& b) {
           Bytes hugeLength = kKindSPEA;
           // Bytes 8 to 11 hold the length, after four bytes of key and four of id. All set to
           // 0xFF they read as 4294967295, the number the message quotes.
           std::fill(hugeLength.begin() + 8, hugeLength.begin() + 12, std::byte{0xFF});
           testing::patchOnce(b, kKindSPEA, hugeLength);
         });
       },
       "(.rsrc): PIPL 16000: property 1 'kind' length 4294967295 runs past the end"},
      {"no entry", [](auto&) { return std::filesystem::path(TARQUEL_NO_ENTRY_PLUGIN); },
       "no entry point NoSuchEntry (named by the property list)"},
      {"not loadable",
       [](auto& f) {
         // Readable sections, valid resources, but the system refuses to load it.
         return patchedCopy(f, "unloadable.so", testing::pluginFormat().makeUnloadable);
       },
       "cannot be loaded: "},
  };
  // All rows share this folder, so each file written into it needs a name of its own.
  testing::ScratchFolder folder;
  for (const Refusal& r : refusals) {
    const std::filesystem::path file = r.file(folder);
    try {
      // Returning from open() is the failure here. An exception other than LoadError is not caught
      // below and fails the test as well.
      PluginModule::open(file);
      ADD_FAILURE() << r.what << ": opened";
    } catch (const LoadError& e) {
      // Whatever the fault, the message must also name the file, so that a user can tell which
      // plug-in was refused.
      EXPECT_THAT(e.what(), HasSubstr("plug-in " + file.string())) << r.what;
      EXPECT_THAT(e.what(), HasSubstr(r.message)) << r.what;
    }
  }
}

}  // namespace
}  // namespace tarquel::loader
