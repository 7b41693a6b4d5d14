/*
 * Adds no refusal of its own to those fileInFolder makes.
 */
#include "apps/studio/folder_file.h"

namespace tarquel::studio {

std::string systemRefusal(std::string_view) { return {}; }

}  // namespace tarquel::studio
