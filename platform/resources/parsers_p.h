// The readers of each resource type, given the bytes of one resource. Each reader uses the
// reader's description (source and resource) in its errors and throws ResourceError for
// anything that does not fit or does not hold together.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/resources/byte_reader_p.h"
#include "platform/resources/dialog_template.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/pipl.h"

namespace tarquel::res {

// A string-table block: 16 counted strings, those with ids (block - 1) * 16 + 0..15. Adds the
// non-empty ones to strings. block is 1 or more.
void readStringBlock(ByteReader& data, uint16_t block, std::map<uint32_t, std::string>& strings);
DialogTemplate readDialogTemplate(ByteReader& data);
MenuResource readMenu(ByteReader& data);
Pipl readPipl(ByteReader& data);

}  // namespace tarquel::res
