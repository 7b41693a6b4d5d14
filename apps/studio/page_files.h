// The page's files, built into the program (embed_page.cmake) so that it runs from anywhere.
#pragma once

#include <string_view>

namespace tarquel::studio {

struct PageFile {
  std::string_view path;         // "/studio.js"
  std::string_view contentType;  // "text/javascript; charset=utf-8"
  std::string_view text;
};

// The file served at path, or null. "/" is the page itself, whose text holds "{{TOKEN}}"
// where the run's token goes and "{{CHANNEL}}" where the port of the page's channel goes.
const PageFile* findPageFile(std::string_view path);

}  // namespace tarquel::studio
