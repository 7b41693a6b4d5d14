#include "platform/resources/pe_resources.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/resources/byte_reader_p.h"
#include "platform/resources/resource_entry_p.h"
#include "platform/resources/resource_error.h"

namespace tarquel::res {
namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;  // of the optional header's data directories
constexpr size_t kCoffHeaderBytes = 20;
constexpr size_t kSectionHeaderBytes = 40;
constexpr uint32_t kHighBit = 0x80000000;  // a directory entry's flag: a name string, a subdirectory
constexpr uint64_t kLargestPlugin = 256u << 20;

struct Section {
  uint32_t address;    // its RVA
  uint32_t size;       // of its bytes in the image that the file holds
  uint32_t rawOffset;  // in the file
};

// The bytes of the file that the image holds at [rva, rva + size), when one section holds them
// all; empty when none does.
std::optional<std::span<const std::byte>> imageBytes(std::span<const std::byte> file,
                                                     const std::vector<Section>& sections,
                                                     uint32_t rva, uint32_t size) {
  for (const Section& s : sections) {
    if (rva < s.address || rva - s.address > s.size || size > s.size - (rva - s.address)) continue;
    const uint64_t at = uint64_t{s.rawOffset} + (rva - s.address);
    if (at > file.size() || size > file.size() - at) return std::nullopt;
    return file.subspan(static_cast<size_t>(at), size);
  }
  return std::nullopt;
}

// Walks the three levels of the resource directory. Every offset is relative to the start of
// the directory, and every directory is read once: one that is reached a second time (a loop,
// or a tree folded onto itself to multiply its leaves) is refused.
class DirectoryWalk {
 public:
  DirectoryWalk(std::span<const std::byte> file, const std::vector<Section>& sections,
                std::span<const std::byte> directory, const std::string& sourceName)
      : file_(file), sections_(sections), directory_(directory), sourceName_(sourceName) {}

  std::vector<ResourceEntry> entries() {
    walk(0, 0, {}, {});
    return std::move(entries_);
  }

 private:
  // level 0: types, 1: names, 2: languages, whose entries point at data entries.
  void walk(uint32_t offset, int level, const NameOrOrdinal& type, const NameOrOrdinal& name) {
    static constexpr const char* kLevels[] = {"type", "name", "language"};
    const std::string what = std::string("the resource ") + kLevels[level] + " directory at offset " +
                             std::to_string(offset);
    if (!visited_.insert(offset).second) fail(what + " is reached a second time");
    ByteReader reader(at(offset, what), sourceName_ + ": " + what);
    reader.take(12, "its characteristics, time stamp and version");
    const uint32_t count = uint32_t{reader.u16("its count of named entries")} +
                           reader.u16("its count of numbered entries");
    // Entries are 8 bytes each, so a directory that holds more of them than fit in its bytes
    // has directories overlapping one another; refusing it keeps the work linear in its size.
    entriesRead_ += count;
    if (entriesRead_ > directory_.size() / 8) reader.fail("more entries than fit in the resource directory");
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t nameField = reader.u32("an entry's name");
      const uint32_t target = reader.u32("an entry's offset");
      const NameOrOrdinal key = nameField & kHighBit ? namedKey(nameField & ~kHighBit)
                                                      : NameOrOrdinal{true, static_cast<uint16_t>(nameField), {}};
      const bool isDirectory = (target & kHighBit) != 0;
      if (isDirectory != (level < 2)) {
        reader.fail("entry " + std::to_string(i) + " (" + key.describe() + ") points at " +
                    (isDirectory ? "a directory below the language level" : "data above the language level"));
      }
      if (level == 0) walk(target & ~kHighBit, 1, key, {});
      else if (level == 1) walk(target & ~kHighBit, 2, type, key);
      else entries_.push_back({type, name, leafData(target, type, name)});
    }
  }

  // A string of the directory: a 16-bit count of UTF-16 units and the units.
  NameOrOrdinal namedKey(uint32_t offset) {
    const std::string what = "the resource name at offset " + std::to_string(offset);
    ByteReader reader(at(offset, what), sourceName_ + ": " + what);
    return {false, 0, reader.counted(reader.u16("its length"), "its characters")};
  }

  std::span<const std::byte> leafData(uint32_t offset, const NameOrOrdinal& type,
                                      const NameOrOrdinal& name) {
    const std::string what = "the data entry of resource " + type.describe() + " " + name.describe();
    ByteReader reader(at(offset, what), sourceName_ + ": " + what);
    const uint32_t rva = reader.u32("its address");
    const uint32_t size = reader.u32("its size");
    reader.take(8, "its code page");
    const auto data = imageBytes(file_, sections_, rva, size);
    if (!data) {
      reader.fail("its " + std::to_string(size) + " bytes at address " + std::to_string(rva) +
                  " lie outside the file's sections");
    }
    return *data;
  }

  // The directory's bytes from offset on.
  std::span<const std::byte> at(uint32_t offset, const std::string& what) const {
    if (offset >= directory_.size()) {
      fail(what + " lies outside the resource directory of " + std::to_string(directory_.size()) +
           " bytes");
    }
    return directory_.subspan(offset);
  }

  [[noreturn]] void fail(const std::string& fault) const { throw ResourceError(sourceName_ + ": " + fault); }

  std::span<const std::byte> file_;
  const std::vector<Section>& sections_;
  std::span<const std::byte> directory_;
  const std::string& sourceName_;
  std::set<uint32_t> visited_;
  uint64_t entriesRead_ = 0;
  std::vector<ResourceEntry> entries_;
};

}  // namespace

ResourceSet parsePeResources(std::span<const std::byte> peFileBytes, const std::string& sourceName) {
  ByteReader dos(peFileBytes, sourceName);
  if (dos.remaining() < 0x40 || dos.u16("the DOS signature") != 0x5A4D) dos.fail("not a PE file (no MZ header)");
  dos.take(0x3C - 2, "the DOS header");
  const uint32_t peOffset = dos.u32("the PE header's offset");
  if (peOffset > peFileBytes.size()) {
    dos.fail("the PE header's offset " + std::to_string(peOffset) + " lies outside the file");
  }

  ByteReader pe(peFileBytes.subspan(peOffset), sourceName + ": PE header");
  if (pe.u32("the PE signature") != 0x00004550) pe.fail("not a PE file (no PE signature)");
  pe.u16("machine");
  const uint16_t sectionCount = pe.u16("section count");
  pe.take(12, "time stamp and symbols");
  const uint16_t optionalBytes = pe.u16("optional header size");
  pe.u16("characteristics");

  ByteReader optional(pe.take(optionalBytes, "the optional header"), sourceName + ": optional header");
  const uint16_t magic = optional.u16("magic");
  if (magic != kPe32Magic && magic != kPe32PlusMagic) {
    optional.fail("unknown magic " + std::to_string(magic) + " (neither PE32 nor PE32+)");
  }
  // The count of data directories, and the directories after it.
  optional.take(magic == kPe32Magic ? 90 : 106, "the fields before the data directories");
  const uint32_t directoryCount = optional.u32("the count of data directories");
  if (directoryCount <= kResourceDirectoryIndex) optional.fail("no resource directory (no .rsrc)");
  optional.take(8 * kResourceDirectoryIndex, "the data directories before resources");
  const uint32_t resourceRva = optional.u32("the resource directory's address");
  const uint32_t resourceSize = optional.u32("the resource directory's size");
  if (resourceRva == 0 || resourceSize == 0) optional.fail("no resource directory (no .rsrc)");

  ByteReader table(peFileBytes.subspan(peOffset + 4 + kCoffHeaderBytes + optionalBytes),
                   sourceName + ": section table");
  if (sectionCount > table.remaining() / kSectionHeaderBytes) {
    table.fail("the " + std::to_string(sectionCount) + " sections do not fit in the file");
  }
  std::vector<Section> sections;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    table.take(8, "a section's name");
    const uint32_t virtualSize = table.u32("a section's size in memory");
    const uint32_t address = table.u32("a section's address");
    const uint32_t rawSize = table.u32("a section's size in the file");
    const uint32_t rawOffset = table.u32("a section's offset in the file");
    table.take(16, "a section's relocations, line numbers and flags");
    // Past its size in the file a section is zeros in memory, which no resource comes from;
    // past its size in memory the file's bytes are padding. A size of 0 in memory means the
    // size in the file.
    const uint32_t size = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
    sections.push_back({address, size, rawOffset});
  }

  const auto directory = imageBytes(peFileBytes, sections, resourceRva, resourceSize);
  if (!directory) {
    throw ResourceError(sourceName + ": the resource directory of " + std::to_string(resourceSize) +
                        " bytes at address " + std::to_string(resourceRva) +
                        " lies outside the file's sections");
  }
  return ResourceSet::fromEntries(DirectoryWalk(peFileBytes, sections, *directory, sourceName).entries(),
                                  sourceName);
}

ResourceSet readPeResources(const std::filesystem::path& file) {
  const std::string name = file.string();
  const auto fail = [&](const std::string& fault) -> ResourceError {
    return ResourceError(name + ": " + fault);
  };
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) throw fail("does not exist");
  if (!std::filesystem::is_regular_file(status)) throw fail("is not a regular file");
  const uint64_t size = std::filesystem::file_size(file, error);
  if (error) throw fail("cannot be read: " + error.message());
  std::ifstream in(file, std::ios::binary);
  if (!in) throw fail("cannot be opened for reading");
  char signature[2] = {};
  if (!in.read(signature, 2) || signature[0] != 'M' || signature[1] != 'Z') {
    throw fail("not a PE file (no MZ header)");
  }
  if (size > kLargestPlugin) {
    throw fail("too large for a plug-in (" + std::to_string(size) + " bytes, more than " +
               std::to_string(kLargestPlugin) + ")");
  }
  std::vector<std::byte> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    throw fail("cannot be read");
  }
  return parsePeResources(bytes, name + " (.rsrc)");
}

}  // namespace tarquel::res
