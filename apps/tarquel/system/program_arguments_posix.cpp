/*
 * Copies argv without its first word; an argc of 0 gives an empty list.
 */
#include "apps/tarquel/system/program_arguments.h"

namespace tarquel::cli {

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace tarquel::cli
