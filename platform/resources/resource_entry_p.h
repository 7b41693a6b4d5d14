// One resource as a file's own index frames it: a .res file's headers or a PE file's resource
// directory. ResourceSet reads the resources of either from a list of these.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "platform/resources/byte_reader_p.h"

namespace tarquel::res {

struct ResourceEntry {
  NameOrOrdinal type;
  NameOrOrdinal name;
  std::span<const std::byte> data;  // within the bytes the entry was read from
};

}  // namespace tarquel::res
