// Reading resources from the resource section of a Windows DLL: a DLL that mingw's linker made
// of the test plug-in's .res alone gives the same resources as the .res; cut, broken and
// hostile copies of it are refused with their fault, and none is read out of bounds (the
// sanitizer run checks that).
#include "platform/resources/pe_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/resources/resource_error.h"
#include "tests/loader/test_plugin_ids.h"
#include "tests/resources/test_files.h"

namespace tarquel::res {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::byte>;

// Reads a little-endian number of up to four bytes, lowest byte first: 0B 01 read with width 2
// gives 0x010B. The indexing is unchecked, so at + width must stay within the buffer.
uint32_t get(const Bytes& b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= std::to_integer<uint32_t>(b[at + i]) << (8 * i);
  return v;
}
// The inverse of get: stores the low width bytes of v and drops the higher bits. It overwrites in
// place, so the file keeps its length and offsets taken from the undamaged fixture still hold.
void put(Bytes& b, size_t at, uint32_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = std::byte((v >> (8 * i)) & 0xFF);
}

// Where the fixture keeps what the fault table breaks, found with the published layout.
struct PeLayout {
  size_t pe;            // the PE signature
  size_t dataDirs;      // the optional header's first data directory
  size_t sectionTable;  // the first section header
  uint16_t sections;
  size_t directory;  // the resource directory's first byte in the file
  uint32_t directoryRva;
  // The first entry of the type directory (the root).
  size_t firstTypeEntry() const { return directory + 16; }
};

PeLayout layoutOf(const Bytes& b) {
  PeLayout l{};
  l.pe = get(b, 0x3C, 4);
  l.sections = static_cast<uint16_t>(get(b, l.pe + 6, 2));
  // The optional header follows the 4-byte signature and the 20-byte file header, hence 24.
  const size_t optional = l.pe + 24;
  EXPECT_EQ(get(b, optional, 2), 0x10Bu) << "the fixture is PE32";
  // The data directories start 96 bytes into a PE32 optional header but 112 into a PE32+ one,
  // which is why the magic is checked first.
  l.dataDirs = optional + 96;
  l.sectionTable = optional + get(b, l.pe + 20, 2);
  // Each data directory is an address and a size of 4 bytes each. The resource directory has index
  // 2, so its address is at 16 and its size at 20.
  l.directoryRva = get(b, l.dataDirs + 16, 4);
  for (uint16_t i = 0; i < l.sections; ++i) {
    const size_t s = l.sectionTable + 40u * i;
    const uint32_t address = get(b, s + 12, 4), size = get(b, s + 16, 4);
    // The directory is located by address, but the tests patch file offsets: the offset is the
    // section's raw data pointer plus the distance of the directory from the section's address.
    if (l.directoryRva >= address && l.directoryRva < address + size)
      l.directory = get(b, s + 20, 4) + (l.directoryRva - address);
  }
  // No matching section leaves the zero from the value initialisation. This is an EXPECT because
  // GoogleTest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_NE(l.directory, 0u) << "the fixture's resource directory is in a section";
  return l;
}

// The file offsets of the data entries of every leaf, walking the directory's three levels.
std::vector<size_t> leafEntries(const Bytes& b, const PeLayout& l) {
  std::vector<size_t> leaves;
  // A std::function captured by reference lets the lambda call itself. Levels 0, 1 and 2 are type,
  // name and language.
  const std::function<void(size_t, int)> walk = [&](size_t dir, int level) {
    const size_t at = l.directory + dir;
    // Named entries and numbered entries are counted separately but stored in one run of 8-byte
    // entries after the 16-byte table header.
    const uint32_t count = get(b, at + 12, 2) + get(b, at + 14, 2);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t target = get(b, at + 16 + 8 * i + 4, 4);
      // The high bit marks a subdirectory and is masked off to get the offset. Offsets count from
      // the start of the resource directory, not from the table that holds the entry.
      if (level < 2) walk(target & 0x7FFFFFFF, level + 1);
      else leaves.push_back(l.directory + target);
    }
  };
  walk(0, 0);
  return leaves;
}

class PeResourcesTest : public ::testing::Test {
 protected:
  // Must stay declared before layout, whose initialiser reads it. Both are const, so tests damage
  // copies.
  const Bytes original = testing::readBytes(TARQUEL_TEST_PE32);
  const PeLayout layout = layoutOf(original);

  static ResourceSet parse(const Bytes& bytes) { return parsePeResources(bytes, "test.dll"); }
};

TEST_F(PeResourcesTest, DllGivesTheResourcesOfItsResFile) {
  const ResourceSet fromRes = ResourceSet::parse(testing::readBytes(TARQUEL_TEST_RES), "test.res");
  const ResourceSet fromDll = readPeResources(TARQUEL_TEST_PE32);
  // Stops the test before the pointer is dereferenced below.
  ASSERT_NE(fromDll.pipl(), nullptr);
  EXPECT_EQ(fromDll.pipl()->entryName, fromRes.pipl()->entryName);
  EXPECT_EQ(fromDll.pipl()->kind, kPluginKindSPEA);
  // String tables hold blocks of sixteen, numbered id / 16 + 1, so these ids span three blocks:
  // 16011 to 16013 lie in 1001, 17000 and 17001 in 1063, and 30001 in 1876.
  for (const uint32_t id : {16011u, 16012u, 16013u, 17000u, 17001u, 30001u})
    EXPECT_EQ(fromDll.string(id), fromRes.string(id)) << "string " << id;
  for (const uint16_t id : {TEST_DIALOG, TEST_DIALOG_EX}) {
    ASSERT_NE(fromDll.dialog(id), nullptr) << "dialog " << id;
    EXPECT_EQ(fromDll.dialog(id)->caption, fromRes.dialog(id)->caption);
    EXPECT_EQ(fromDll.dialog(id)->items.size(), fromRes.dialog(id)->items.size());
  }
  for (const uint16_t id : {TEST_MENU, TEST_MENU_EX}) {
    ASSERT_NE(fromDll.menu(id), nullptr) << "menu " << id;
    EXPECT_EQ(fromDll.menu(id)->entries.size(), fromRes.menu(id)->entries.size());
  }
}

TEST_F(PeResourcesTest, CutFileParsesOnlyWithItsWholeResourceSection) {
  // The resource section is the fixture's last; only the padding after it may go.
  const size_t sectionEnd = layout.directory + get(original, layout.dataDirs + 20, 4);
  ASSERT_LE(sectionEnd, original.size());
  for (size_t cut = 0; cut < original.size(); ++cut) {
    const Bytes bytes(original.begin(), original.begin() + static_cast<ptrdiff_t>(cut));
    // A cut is the number of bytes kept, so a cut equal to sectionEnd still holds the last byte of
    // the resources.
    if (cut >= sectionEnd) {
      EXPECT_NO_THROW(parse(bytes)) << "cut at " << cut;
      continue;
    }
    try {
      parse(bytes);
      ADD_FAILURE() << "cut at " << cut << ": parsed";
    } catch (const ResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr("test.dll")) << "cut at " << cut;
    }
  }
}

struct Corruption {
  const char* what;
  // Receives a fresh copy of the fixture and the layout of the undamaged file.
  std::function<void(Bytes&, const PeLayout&)> apply;
  const char* message;
};

TEST_F(PeResourcesTest, BrokenAndHostileFilesAreRefusedWithTheirFault) {
  // Numbers in the messages are the decimal forms of the patched values: 0x7FFFFFF0 is 2147483632
  // and 0x7FFF0000 is 2147418112. In directory entries the high bit is a flag, so 0x80000000 means
  // the subdirectory at offset 0, the root itself, and a name of 0xFFFFFFF0 is reported as offset
  // 0x7FFFFFF0.
  const std::vector<Corruption> corruptions = {
      {"no MZ", [](Bytes& b, auto&) { b[0] = std::byte{'X'}; }, "not a PE file (no MZ header)"},
      {"PE header past the end", [](Bytes& b, auto&) { put(b, 0x3C, 0x7FFFFFF0u, 4); },
       "the PE header's offset 2147483632 lies outside the file"},
      {"no PE signature", [](Bytes& b, auto& l) { b[l.pe] = std::byte{'Q'}; }, "no PE signature"},
      {"unknown magic", [](Bytes& b, auto& l) { put(b, l.pe + 24, 0x107, 2); }, "unknown magic 263"},
      {"optional header past the end", [](Bytes& b, auto& l) { put(b, l.pe + 20, 0xFFFF, 2); },
       "optional header needs 65535 bytes"},
      {"too few data directories", [](Bytes& b, auto& l) { put(b, l.dataDirs - 4, 2, 4); },
       "no resource directory (no .rsrc)"},
      {"empty resource directory", [](Bytes& b, auto& l) { put(b, l.dataDirs + 20, 0, 4); },
       "no resource directory (no .rsrc)"},
      {"resource directory outside the sections",
       [](Bytes& b, auto& l) { put(b, l.dataDirs + 16, 0x7FFF0000u, 4); },
       "bytes at address 2147418112 lies outside the file's sections"},
      {"more sections than the file holds", [](Bytes& b, auto& l) { put(b, l.pe + 6, 0xFFFF, 2); },
       "the 65535 sections do not fit in the file"},
      {"section data past the end",
       [](Bytes& b, auto& l) {
         // Moves just the raw data pointers. The section addresses stay valid, so the directory's
         // address still falls in a section and the file range is what fails.
         for (uint16_t i = 0; i < l.sections; ++i) put(b, l.sectionTable + 40u * i + 20, 0x7FFF0000u, 4);
       },
       "lies outside the file's sections"},
      {"type directory pointing at itself",
       [](Bytes& b, auto& l) { put(b, l.firstTypeEntry() + 4, 0x80000000u, 4); },
       "the resource name directory at offset 0 is reached a second time"},
      {"type entry pointing at data",
       [](Bytes& b, auto& l) { put(b, l.firstTypeEntry() + 4, 0x40, 4); },
       "points at data above the language level"},
      {"subdirectory outside the directory",
       [](Bytes& b, auto& l) { put(b, l.firstTypeEntry() + 4, 0x8FFFFFF0u, 4); },
       "lies outside the resource directory"},
      {"name string outside the directory",
       [](Bytes& b, auto& l) {
         // The first entry of the root is a named type ("PIPL"): its name moves away.
         put(b, l.firstTypeEntry(), 0xFFFFFFF0u, 4);
       },
       "the resource name at offset 2147483632 lies outside the resource directory"},
      {"entries overlapping", [](Bytes& b, auto& l) { put(b, l.directory + 14, 0xFFFF, 2); },
       "more entries than fit in the resource directory"},
  };
  for (const Corruption& c : corruptions) {
    Bytes bytes = original;
    c.apply(bytes, layout);
    try {
      parse(bytes);
      ADD_FAILURE() << c.what << ": parsed";
    } catch (const ResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr("test.dll")) << c.what;
      // Checking the fault's own text keeps a case from passing because the file was refused for
      // some other reason.
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
    }
  }
}

TEST_F(PeResourcesTest, LeafDataOutsideTheSectionsNamesTheResource) {
  const std::vector<size_t> leaves = leafEntries(original, layout);
  // Also keeps the loop below from passing without having tested anything.
  ASSERT_GE(leaves.size(), 7u) << "the PIPL, two dialogs, two menus and the string blocks";
  for (const size_t leaf : leaves) {
    Bytes bytes = original;
    // A data entry begins with the address of its data. The directory tables stay intact, so the
    // reader still reaches this entry and can name its resource.
    put(bytes, leaf, 0x7FFF0000u, 4);  // the data's address, past the image
    try {
      parse(bytes);
      ADD_FAILURE() << "data entry at " << leaf << ": parsed";
    } catch (const ResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr("test.dll: the data entry of resource ")) << leaf;
      EXPECT_THAT(e.what(), HasSubstr("bytes at address 2147418112 lie outside the file's sections"));
    }
  }
}

TEST_F(PeResourcesTest, RandomDamageIsASetOrAnError) {
  // The fixed seed, with plain remainders instead of library distributions, repeats the same
  // damage on each run, so a reported round can be reproduced.
  std::mt19937 random(15);
  int sets = 0, errors = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes = original;
    // Damage lands in the headers and the resource directory, where the reader looks.
    for (int flips = 0; flips < 4; ++flips) {
      // Half the writes on average go to the headers up to the end of the section table, the rest
      // from the resource directory to the end of the file. A write may happen to store the value
      // already there.
      const bool headers = random() % 2 == 0;
      const size_t at = headers ? random() % (layout.sectionTable + 40u * layout.sections)
                                : layout.directory + random() % (original.size() - layout.directory);
      bytes[at] = std::byte(random() & 0xFF);
    }
    try {
      parse(bytes);
      ++sets;
    } catch (const ResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr("test.dll: ")) << "round " << round;
      ++errors;
    } catch (const std::exception& e) {
      // Catches what a damaged count or size could raise elsewhere, such as std::bad_alloc or
      // std::length_error, and reports it with its round instead of ending the test.
      ADD_FAILURE() << "round " << round << ": neither a set nor a resource error: " << e.what();
    }
  }
  // The damage reaches what the reader looks at: some files are refused, and some still read.
  EXPECT_GT(sets, 0);
  EXPECT_GT(errors, 0);
}

// Goes through readPeResources with real paths, since the tests on byte buffers never meet a
// missing file or a folder.
TEST(PeResourcesFileTest, FilesThatAreNoPeFileAreRefused) {
  testing::ScratchFolder folder;
  testing::writeBytes(folder / "notes.txt", testing::bytesOf("a DLL in name only\n"));
  // ThrowsMessage needs something to call, so the read is wrapped in a lambda; it checks both the
  // exception's type and its text.
  EXPECT_THAT([&] { readPeResources(folder / "notes.txt"); },
              ::testing::ThrowsMessage<ResourceError>(HasSubstr("notes.txt: not a PE file")));
  EXPECT_THAT([&] { readPeResources(folder / "absent.dll"); },
              ::testing::ThrowsMessage<ResourceError>(HasSubstr("absent.dll: does not exist")));
  EXPECT_THAT([&] { readPeResources(folder.path()); },
              ::testing::ThrowsMessage<ResourceError>(HasSubstr("is not a regular file")));
}

}  // namespace
}  // namespace tarquel::res
