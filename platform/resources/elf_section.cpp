/*
 * Finds one section of an ELF file by name and returns a copy of its bytes, loading from disk just
 * the parts that lead to it. The identification bytes select a table of field offsets, the header
 * then locates the section table, and that table locates both the name table and the wanted
 * section. FileReader checks each range against the file's size, so positions and sizes taken from
 * the file are not trusted before use. The faults it detects end in a ResourceError that begins
 * with the path.
 */
#include "platform/resources/elf_section.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/resources/resource_error.h"

namespace tarquel::res {
namespace {

constexpr uint16_t kNoSectionIndex = 0xFFFF;  // SHN_XINDEX: the name table's index is elsewhere
constexpr uint32_t kNoBits = 8;               // SHT_NOBITS: a section with no bytes in the file

// The field offsets of the two classes of ELF file.
struct Layout {
  size_t headerBytes, shoff, shentsize, shnum, shstrndx;
  size_t sectionBytes, shName, shType, shOffset, shSize, shLink;
  size_t wordBytes;  // 4 or 8: the size of addresses and file offsets
};
// The values follow the order of Layout's members. The section table's offset sits at 0x20 in a
// 32-bit file but at 0x28 in a 64-bit one, because two word-sized fields before it grow from 4 to
// 8 bytes each.
constexpr Layout kElf32{52, 0x20, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 24, 4};
constexpr Layout kElf64{64, 0x28, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 40, 8};

// Reads parts of a file, each checked against the file's size first.
class FileReader {
 public:
  explicit FileReader(const std::filesystem::path& path) : path_(path) {
    // The error_code overloads report through this variable instead of throwing, so the caller
    // gets a ResourceError rather than a filesystem exception.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) fail("does not exist");
    if (!std::filesystem::is_regular_file(status)) fail("is not a regular file");
    size_ = std::filesystem::file_size(path, error);
    if (error) fail("cannot be read: " + error.message());
    stream_.open(path, std::ios::binary);
    if (!stream_) fail("cannot be opened for reading");
  }

  uint64_t size() const { return size_; }

  std::vector<std::byte> read(uint64_t offset, uint64_t count, const std::string& what) {
    // Subtracting avoids the overflow that offset + count could have. In a file of 100 bytes,
    // offset 90 leaves 10, so a count of 20 is refused and 10 passes; the check also bounds the
    // allocation below.
    if (offset > size_ || count > size_ - offset) {
      fail(what + " (offset " + std::to_string(offset) + ", " + std::to_string(count) +
           " bytes) lies outside the file of " + std::to_string(size_) + " bytes");
    }
    std::vector<std::byte> bytes(count);
    stream_.seekg(static_cast<std::streamoff>(offset));
    stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!stream_) fail("cannot read " + what);
    return bytes;
  }

  [[noreturn]] void fail(const std::string& fault) const {
    throw ResourceError(path_.string() + ": " + fault);
  }

 private:
  std::filesystem::path path_;
  std::ifstream stream_;
  uint64_t size_ = 0;
};

// A little-endian number of `bytes` bytes at `at`; the caller has checked the range.
uint64_t number(const std::vector<std::byte>& data, size_t at, size_t bytes) {
  // Each byte is widened to 64 bits before its shift, which reaches 56 for an 8-byte field; bytes
  // must not exceed 8.
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= std::to_integer<uint64_t>(data[at + i]) << (8 * i);
  return value;
}

struct Section {
  uint32_t name, type, link;
  uint64_t offset, size;
};

Section sectionAt(const std::vector<std::byte>& table, size_t at, const Layout& l) {
  return {static_cast<uint32_t>(number(table, at + l.shName, 4)),
          static_cast<uint32_t>(number(table, at + l.shType, 4)),
          static_cast<uint32_t>(number(table, at + l.shLink, 4)),
          number(table, at + l.shOffset, l.wordBytes), number(table, at + l.shSize, l.wordBytes)};
}

// Whether the zero-terminated name at `at` of the name table is `name`. A name that runs to
// the end of the table without its terminator matches nothing.
bool nameIs(const std::vector<std::byte>& names, uint32_t at, std::string_view name) {
  // The second test keeps room for the terminator: with 10 bytes of names and at = 4, 6 are left,
  // so a name of 5 characters fits and one of 6 does not.
  if (at >= names.size() || name.size() >= names.size() - at) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (names[at + i] != static_cast<std::byte>(name[i])) return false;
  }
  // Without this test a name would also match any longer one that starts with it.
  return names[at + name.size()] == std::byte{0};
}

}  // namespace

std::vector<std::byte> readElfSection(const std::filesystem::path& file,
                                      std::string_view sectionName) {
  FileReader reader(file);
  if (reader.size() < 16) reader.fail("not an ELF file (too short)");
  const std::vector<std::byte> ident = reader.read(0, 16, "the ELF identification");
  if (number(ident, 0, 4) != 0x464C457F) reader.fail("not an ELF file");
  const auto elfClass = std::to_integer<int>(ident[4]);
  if (elfClass != 1 && elfClass != 2) reader.fail("unknown ELF class " + std::to_string(elfClass));
  if (std::to_integer<int>(ident[5]) != 1) reader.fail("not a little-endian ELF file");
  const Layout& l = elfClass == 1 ? kElf32 : kElf64;

  // Read from offset 0 again, since the layout's offsets count from the start of the file.
  const std::vector<std::byte> header = reader.read(0, l.headerBytes, "the ELF header");
  const uint64_t tableOffset = number(header, l.shoff, l.wordBytes);
  const uint64_t entryBytes = number(header, l.shentsize, 2);
  uint64_t count = number(header, l.shnum, 2);
  uint64_t namesIndex = number(header, l.shstrndx, 2);
  if (tableOffset == 0) reader.fail("no section table");
  // Entries may be larger than the fields read here, as entryBytes is the stride between them. A
  // smaller value would let sectionAt read past the table's end, and zero would break the division
  // below.
  if (entryBytes < l.sectionBytes) {
    reader.fail("section header size " + std::to_string(entryBytes) + " is below " +
                std::to_string(l.sectionBytes));
  }
  // Large files keep the section count and the name table's index in the first section.
  if (count == 0 || namesIndex == kNoSectionIndex) {
    // Only one entry is read, because the table's length is not known yet. If the count is zero
    // here as well, the name table index check below refuses the file.
    const Section zero = sectionAt(reader.read(tableOffset, l.sectionBytes, "section 0"), 0, l);
    if (count == 0) count = zero.size;
    if (namesIndex == kNoSectionIndex) namesIndex = zero.link;
  }
  // Dividing keeps count * entryBytes from overflowing: with 640 bytes left and entries of 64, at
  // most 10 are accepted.
  if (tableOffset > reader.size() || count > (reader.size() - tableOffset) / entryBytes) {
    reader.fail("the section table of " + std::to_string(count) + " entries at offset " +
                std::to_string(tableOffset) + " does not fit in the file");
  }
  const std::vector<std::byte> table =
      reader.read(tableOffset, count * entryBytes, "the section table");
  if (namesIndex >= count) {
    reader.fail("the section name table index " + std::to_string(namesIndex) +
                " is not below the " + std::to_string(count) + " sections");
  }
  const Section namesSection = sectionAt(table, namesIndex * entryBytes, l);
  const std::vector<std::byte> names =
      reader.read(namesSection.offset, namesSection.size, "the section name table");

  for (uint64_t i = 0; i < count; ++i) {
    const Section section = sectionAt(table, i * entryBytes, l);
    if (!nameIs(names, section.name, sectionName)) continue;
    const std::string what = "section " + std::string(sectionName);
    // Such a section's size describes memory, so reading that many bytes at its offset would
    // return unrelated data or fail with a misleading range error.
    if (section.type == kNoBits) reader.fail(what + " has no bytes in the file");
    return reader.read(section.offset, section.size, what);
  }
  reader.fail("no section " + std::string(sectionName));
}

}  // namespace tarquel::res
