#include "platform/resources/resource_set.h"

#include <set>
#include <utility>

#include "platform/resources/byte_reader_p.h"
#include "platform/resources/parsers_p.h"
#include "platform/resources/resource_entry_p.h"

namespace tarquel::res {
namespace {

constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;
// DataSize, HeaderSize, an ordinal type and name, DataVersion, MemoryFlags, LanguageId,
// Version, Characteristics: the smallest resource header.
constexpr uint32_t kMinHeaderBytes = 32;


// What the set does with a resource.
enum class Kind { marker, pipl, menu, dialog, strings, other };

Kind kindOf(const NameOrOrdinal& type) {
  if (!type.isOrdinal)
    return type.name == "PIPL" ? Kind::pipl : Kind::other;  // windres upper-cases
  switch (type.ordinal) {
    case 0:
      return Kind::marker;
    case kTypeMenu:
      return Kind::menu;
    case kTypeDialog:
      return Kind::dialog;
    case kTypeString:
      return Kind::strings;
    default:
      return Kind::other;
  }
}

std::string describeType(const NameOrOrdinal& type) {
  switch (kindOf(type)) {
    case Kind::menu:
      return "MENU";
    case Kind::dialog:
      return "DIALOG";
    case Kind::strings:
      return "STRINGTABLE block";
    default:
      return type.isOrdinal ? "type " + std::to_string(type.ordinal) : type.name;
  }
}

// A resource header's type and name; the rest of it is not used.
ResourceEntry readHeader(ByteReader& header) {
  ResourceEntry h;
  h.type = header.nameOrOrdinal("resource type");
  h.name = header.nameOrOrdinal("resource name");
  header.alignTo4();
  header.u32("data version");
  header.u16("memory flags");
  header.u16("language");
  header.u32("version");
  header.u32("characteristics");
  return h;
}

std::string describeResource(const ResourceEntry& entry) {
  return describeType(entry.type) + " " + entry.name.describe();
}

// One resource of the file, its data checked against what the file holds.
ResourceEntry nextResource(ByteReader& file, const std::string& sourceName) {
  const std::string at = "resource header at offset " + std::to_string(file.offset());
  const uint32_t dataBytes = file.u32(at + ": data size");
  const uint32_t headerBytes = file.u32(at + ": header size");
  if (headerBytes < kMinHeaderBytes) {
    file.fail(at + ": header size " + std::to_string(headerBytes) +
              " is below the smallest header (" + std::to_string(kMinHeaderBytes) + " bytes)");
  }
  if (headerBytes - 8 > file.remaining()) {
    file.fail(at + ": header size " + std::to_string(headerBytes) +
              " runs past the end of the file (" + std::to_string(file.remaining() + 8) +
              " bytes left)");
  }
  ByteReader headerReader(file.take(headerBytes - 8, at), sourceName + ": " + at);
  ResourceEntry entry = readHeader(headerReader);
  const std::string resource = describeResource(entry);
  if (dataBytes > file.remaining()) {
    file.fail(resource + ": data size " + std::to_string(dataBytes) +
              " runs past the end of the file (" + std::to_string(file.remaining()) +
              " bytes left)");
  }
  entry.data = file.take(dataBytes, resource);
  file.alignTo4();
  return entry;
}

}  // namespace

struct ResourceSet::Reading {
  const std::string& sourceName;
  std::set<std::pair<std::string, std::string>> seen;  // type and name; the type alone for a PIPL
};

ResourceSet ResourceSet::parse(std::span<const std::byte> resFileBytes, std::string sourceName) {
  ByteReader file(resFileBytes, sourceName);
  if (file.atEnd()) file.fail("empty, not a resource file");

  // A 32-bit .res file opens with an empty resource of type 0 and name 0.
  constexpr uint32_t kLeadingResource[] = {0, kMinHeaderBytes, 0x0000FFFF, 0x0000FFFF};
  ByteReader leading(resFileBytes, sourceName);
  for (const uint32_t expected : kLeadingResource) {
    if (leading.remaining() < 4 || leading.u32("leading resource") != expected) {
      file.fail("not a 32-bit resource file: the leading empty resource is missing");
    }
  }

  // Each resource is read as soon as it is framed, so that a fault inside one is reported as
  // that resource's before the frames after it are looked at.
  ResourceSet set;
  Reading reading{sourceName, {}};
  while (!file.atEnd()) set.add(nextResource(file, sourceName), reading);
  return set;
}

ResourceSet ResourceSet::fromEntries(const std::vector<ResourceEntry>& entries,
                                     const std::string& sourceName) {
  ResourceSet set;
  Reading reading{sourceName, {}};
  for (const ResourceEntry& entry : entries) set.add(entry, reading);
  return set;
}

void ResourceSet::add(const ResourceEntry& entry, Reading& reading) {
  ByteReader data(entry.data, reading.sourceName + ": " + describeResource(entry));
  const Kind kind = kindOf(entry.type);
  // Dialogs and menus are asked for by number; named ones, like unknown types, are not read.
  if (kind == Kind::marker || kind == Kind::other) return;
  if (kind == Kind::strings && !entry.name.isOrdinal)
    data.fail("a string-table block must be numbered");
  if ((kind == Kind::dialog || kind == Kind::menu) && !entry.name.isOrdinal) return;
  if (!reading.seen.emplace(describeType(entry.type), kind == Kind::pipl ? "" : entry.name.describe())
           .second) {
    data.fail(kind == Kind::pipl ? "a second property list"
                                 : "given twice (the set holds one language)");
  }
  switch (kind) {
    case Kind::pipl:
      pipl_ = readPipl(data);
      break;
    case Kind::strings:
      if (entry.name.ordinal == 0) data.fail("string-table blocks are numbered from 1");
      readStringBlock(data, entry.name.ordinal, strings_);
      break;
    case Kind::dialog:
      dialogs_.emplace(entry.name.ordinal, readDialogTemplate(data));
      break;
    case Kind::menu:
      menus_.emplace(entry.name.ordinal, readMenu(data));
      break;
    case Kind::marker:
    case Kind::other:
      break;
  }
}

std::optional<std::string> ResourceSet::string(uint32_t id) const {
  const auto it = strings_.find(id);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

const DialogTemplate* ResourceSet::dialog(uint16_t id) const {
  const auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : &it->second;
}

const MenuResource* ResourceSet::menu(uint16_t id) const {
  const auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : &it->second;
}

const Pipl* ResourceSet::pipl() const { return pipl_ ? &*pipl_ : nullptr; }

}  // namespace tarquel::res
