// The demo drawing, examples/showcase.svg (that of the showcase too), as built into the program.
#pragma once

#include <string_view>

namespace tarquel::cli {

// The file's bytes (UTF-8 SVG).
std::string_view demoDrawing();

}  // namespace tarquel::cli
