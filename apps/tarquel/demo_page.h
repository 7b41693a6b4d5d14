// The demo's index.html: one row per run with the drawing before and after side by side.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarquel::cli {

struct DemoRun {
  std::string title;    // the filter's menu title
  std::string command;  // the tarquel command line that makes the same result
  std::vector<std::pair<std::string, std::string>> parameters;  // name and value, as used
  std::string image;    // the result's file name, next to the page; empty when the run failed
  std::string failure;  // why it failed: the alerts it showed
  std::string script;   // the dialog script of a run from the menu; empty for a playback
  std::string dialogImage;  // the picture of the run's dialog, next to the page; may be empty
};

// A plain HTML page: a title, then a table of the runs, each with before (the file name
// before, next to the page) and after as images, the parameters used, the dialog script of
// a run from the menu and the picture of the dialog. Texts are escaped.
std::string demoPage(std::string_view before, const std::vector<DemoRun>& runs);

// text with &, <, >, " and ' written as character references.
std::string escapeHtml(std::string_view text);

}  // namespace tarquel::cli
