// The page's files, built into the program (embed_page.cmake) so that it runs from anywhere.
#pragma once

#include <span>
#include <string_view>

namespace tarquel::studio {

struct PageFile {
  std::string_view path;         // "/studio.js"
  std::string_view contentType;  // "text/javascript; charset=utf-8"
  std::string_view text;
};

// Every file of the page: "/" is the page itself, whose text holds "{{TOKEN}}" where the run's
// token goes and "{{CHANNEL}}" where the port of the page's channel goes; then its style sheet
// and its modules.
std::span<const PageFile> pageFiles();

}  // namespace tarquel::studio
