// ResourceSet: the resources of one plug-in, read from the .res file that GNU windres makes of
// its resource script: string table, dialog templates, menus and the plug-in property list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/dialog_template.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/pipl.h"

namespace tarquel::res {

struct ResourceEntry;  // resource_entry_p.h

class ResourceSet {
 public:
  // Reads a Win32 .res file. sourceName names the bytes in error messages. Resources of other
  // types, and dialogs and menus named by a string, are passed over; every resource read is
  // checked whole. Throws ResourceError naming the source, the resource and the fault for bytes
  // that are not a 32-bit .res file, for any truncated, oversized or inconsistent structure,
  // for a resource given twice (in one language or several) and for a second property list.
  static ResourceSet parse(std::span<const std::byte> resFileBytes, std::string sourceName);
  // The resources that a file's own index has framed (parsePeResources's), each read and
  // checked as parse does. Throws ResourceError as parse does.
  static ResourceSet fromEntries(const std::vector<ResourceEntry>& entries,
                                 const std::string& sourceName);

  // The string with this id, UTF-8, trailing blanks kept; nullopt when the table has none
  // (an empty string is no string, as for Windows).
  std::optional<std::string> string(uint32_t id) const;
  // The dialog template or menu with this number; null when there is none.
  const DialogTemplate* dialog(uint16_t id) const;
  const MenuResource* menu(uint16_t id) const;
  // The property list, whatever its number; null when there is none.
  const Pipl* pipl() const;

 private:
  struct Reading;  // what reading one file has seen so far
  // Reads one resource into the set.
  void add(const ResourceEntry& entry, Reading& reading);

  std::map<uint32_t, std::string> strings_;
  std::map<uint16_t, DialogTemplate> dialogs_;
  std::map<uint16_t, MenuResource> menus_;
  std::optional<Pipl> pipl_;
};

}  // namespace tarquel::res
