// Finding a section in ELF files: the real objects of the build, and a small image built here
// with the published layout, whose fields the fault table breaks one at a time.
#include "platform/resources/elf_section.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources/resource_error.h"
#include "tests/resources/test_files.h"

namespace tarquel::res {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::byte>;

// Stores the low width bytes of value, least significant first, so put(b, 62, 0xFFFF, 2) writes FF
// FF. Higher bytes are dropped silently and nothing checks the range: the vector must already
// reach at + width.
void put(Bytes& b, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = std::byte((value >> (8 * i)) & 0xFF);
}

// A 64-bit little-endian image: the header, the name table, the payload of .rsrc, and the
// section table at the end: [0] null, [1] .shstrtab, [2] .rsrc, [3] .empty (SHT_NOBITS).
struct Image {
  static constexpr size_t kEntry = 64;
  static constexpr size_t kSections = 4;
  Bytes bytes;
  size_t table = 0;  // offset of the section table
  // Offset of one 64-byte section header, so section(2) is table + 128. It depends on table, which
  // buildImage sets once the payload is in place.
  size_t section(size_t index) const { return table + index * kEntry; }
};

// The length is given because the literal begins with a NUL, at which the plain constructor would
// stop. Names start at 1 (.shstrtab), 11 (.rsrc) and 17 (.empty); a change of any name moves those
// after it and the numbers used for them.
const std::string kNames = std::string("\0.shstrtab\0.rsrc\0.empty\0", 24);
constexpr uint32_t kRsrcName = 11;
const Bytes kPayload = testing::bytesOf("resource bytes of the image");

// Lays the parts out in file order, noting each offset as b.size() before the part is appended.
// The header fields that point at the section table are filled last, when its offset is known.
Image buildImage() {
  Image image;
  Bytes& b = image.bytes;
  b.resize(64);
  // After the magic come class 2 (64-bit), data encoding 1 (little-endian) and version 1. The
  // fault table overwrites the class at index 4 and the encoding at index 5.
  const char ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  for (size_t i = 0; i < sizeof ident; ++i) b[i] = std::byte(ident[i]);
  put(b, 16, 3, 2);   // e_type: shared object
  put(b, 18, 62, 2);  // e_machine: x86-64
  put(b, 20, 1, 4);   // e_version
  put(b, 52, 64, 2);  // e_ehsize
  const size_t names = b.size();
  const Bytes nameBytes = testing::bytesOf(kNames);
  b.insert(b.end(), nameBytes.begin(), nameBytes.end());
  const size_t payload = b.size();
  b.insert(b.end(), kPayload.begin(), kPayload.end());
  while (b.size() % 8) b.push_back(std::byte{0});
  image.table = b.size();
  // The added bytes are zero, which makes entry 0 the null section and leaves every field not set
  // below at 0.
  b.resize(b.size() + Image::kSections * Image::kEntry);
  put(b, 40, image.table, 8);       // e_shoff
  put(b, 58, Image::kEntry, 2);     // e_shentsize
  put(b, 60, Image::kSections, 2);  // e_shnum
  put(b, 62, 1, 2);                 // e_shstrndx
  // Fills only the name offset, type, file offset and size of a 64-bit section header, at 0, 4, 24
  // and 32.
  const auto section = [&](size_t index, uint32_t name, uint32_t type, size_t offset, size_t size) {
    const size_t at = image.section(index);
    put(b, at + 0, name, 4);
    put(b, at + 4, type, 4);
    put(b, at + 24, offset, 8);
    put(b, at + 32, size, 8);
  };
  section(1, 1, 3, names, kNames.size());
  section(2, kRsrcName, 1, payload, kPayload.size());
  // A NOBITS section takes no room in the file, so its 4096 bytes may reach past the end of this
  // small image. The image must still be accepted when .rsrc is asked for.
  section(3, 17, 8, payload, 4096);
  return image;
}

TEST(ElfSectionTest, RealObjectsOfBothClassesGiveTheResourceFile) {
  const Bytes res = testing::readBytes(TARQUEL_TEST_RES);
  EXPECT_EQ(readElfSection(TARQUEL_TEST_PLUGIN, ".rsrc"), res) << "64-bit shared object";
  EXPECT_EQ(readElfSection(TARQUEL_TEST_ELF32, ".rsrc"), res) << "32-bit object";
}

TEST(ElfSectionTest, ImageSectionIsFoundWithPlainAndExtendedNumbering) {
  testing::ScratchFolder folder;
  Image image = buildImage();
  testing::writeBytes(folder / "plain.so", image.bytes);
  EXPECT_EQ(readElfSection(folder / "plain.so", ".rsrc"), kPayload);
  // Count and name-table index moved to section 0, as files with very many sections do.
  put(image.bytes, 60, 0, 2);
  put(image.bytes, 62, 0xFFFF, 2);
  put(image.bytes, image.section(0) + 32, Image::kSections, 8);
  put(image.bytes, image.section(0) + 40, 1, 4);
  testing::writeBytes(folder / "extended.so", image.bytes);
  EXPECT_EQ(readElfSection(folder / "extended.so", ".rsrc"), kPayload);
}

// One row of the fault table: what labels a failure, apply damages a fresh image, and message is a
// part of the expected error text.
struct Fault {
  const char* what;
  std::function<void(Image&)> apply;
  const char* message;
};

TEST(ElfSectionTest, FaultsAreRefusedNamingTheFileAndFault) {
  // Expected numbers follow from the damage: 0xFFF0 is 65520 and 1 << 20 is 1048576. A size of ~0
  // would wrap if simply added to the offset and seem to end inside the file. A name table of
  // kRsrcName + 5 = 16 bytes ends just before the NUL of .rsrc, so that name must not match.
  const std::vector<Fault> faults = {
      {"empty file", [](Image& i) { i.bytes.clear(); }, "not an ELF file (too short)"},
      {"text file", [](Image& i) { i.bytes = testing::bytesOf("just some text, long enough"); },
       "not an ELF file"},
      {"unknown class", [](Image& i) { i.bytes[4] = std::byte{3}; }, "unknown ELF class 3"},
      {"big-endian", [](Image& i) { i.bytes[5] = std::byte{2}; }, "not a little-endian ELF file"},
      {"header cut", [](Image& i) { i.bytes.resize(40); },
       "the ELF header (offset 0, 64 bytes) lies outside"},
      {"no section table", [](Image& i) { put(i.bytes, 40, 0, 8); }, "no section table"},
      {"section table past the end", [](Image& i) { put(i.bytes, 40, uint64_t(1) << 62, 8); },
       "does not fit in the file"},
      {"too many sections", [](Image& i) { put(i.bytes, 60, 0xFFF0, 2); },
       "section table of 65520 entries"},
      {"section entries too small", [](Image& i) { put(i.bytes, 58, 10, 2); },
       "section header size 10 is below 64"},
      {"name table index out of range", [](Image& i) { put(i.bytes, 62, 9, 2); },
       "name table index 9 is not below the 4 sections"},
      {"name table past the end", [](Image& i) { put(i.bytes, i.section(1) + 24, 1 << 20, 8); },
       "the section name table (offset 1048576"},
      {"section past the end", [](Image& i) { put(i.bytes, i.section(2) + 24, 1 << 20, 8); },
       "section .rsrc (offset 1048576"},
      {"section size past the end",
       [](Image& i) { put(i.bytes, i.section(2) + 32, ~uint64_t(0), 8); }, "lies outside the file"},
      {"section without bytes", [](Image& i) { put(i.bytes, i.section(2) + 4, 8, 4); },
       "section .rsrc has no bytes in the file"},
      {"name beyond the name table", [](Image& i) { put(i.bytes, i.section(2), 5000, 4); },
       "no section .rsrc"},
      {"name cut by the end of the table",
       [](Image& i) { put(i.bytes, i.section(1) + 32, kRsrcName + 5, 8); }, "no section .rsrc"},
  };
  testing::ScratchFolder folder;
  for (const Fault& f : faults) {
    // Built anew for each fault, so that damage does not add up and the message belongs to this
    // row alone.
    Image image = buildImage();
    f.apply(image);
    const auto file = folder / "broken.so";
    testing::writeBytes(file, image.bytes);
    try {
      readElfSection(file, ".rsrc");
      // A non-fatal failure, so the remaining rows still run. An exception of another type is not
      // caught here and fails the test.
      ADD_FAILURE() << f.what << ": accepted";
    } catch (const ResourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(file.string() + ": ")) << f.what;
      EXPECT_THAT(e.what(), HasSubstr(f.message)) << f.what;
    }
  }
}

TEST(ElfSectionTest, MissingFilesFoldersAndSectionsAreRefused) {
  testing::ScratchFolder folder;
  EXPECT_THROW(readElfSection(folder / "absent.so", ".rsrc"), ResourceError);
  EXPECT_THROW(readElfSection(folder.path(), ".rsrc"), ResourceError);
  testing::writeBytes(folder / "image.so", buildImage().bytes);
  EXPECT_THAT([&] { readElfSection(folder / "image.so", ".text"); },
              ::testing::ThrowsMessage<ResourceError>(HasSubstr("no section .text")));
  EXPECT_THAT([&] { readElfSection(folder / "image.so", ".rsr"); },
              ::testing::ThrowsMessage<ResourceError>(HasSubstr("no section .rsr")))
      << "a prefix of a name is not that name";
}

TEST(ElfSectionTest, ImageCutAnywhereIsRefused) {
  testing::ScratchFolder folder;
  const Bytes whole = buildImage().bytes;
  // The section table ends the image, so even a cut of one byte breaks its last entry. That must
  // be refused although .rsrc itself would still be whole. The loop stops before the full size,
  // the one length that is valid, and starts with an empty file.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    testing::writeBytes(folder / "cut.so",
                        Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
    EXPECT_THROW(readElfSection(folder / "cut.so", ".rsrc"), ResourceError) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tarquel::res
