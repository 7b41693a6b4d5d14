// The demo's index.html: a section per filter saying what it does, and a card per run with the
// drawing before and after at the same scale, the anchor counts, the parameters and the
// filter's dialog.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarquel::cli {

struct DemoRun {
  std::string title;    // the filter's menu title
  std::string command;  // the tarquel command line that makes the same result
  std::vector<std::pair<std::string, std::string>> parameters;  // name and value (a choice by its text)
  std::string image;    // the result's file name, next to the page; empty when the run failed
  std::string failure;  // why it failed: the alerts it showed
  std::string script;   // the dialog script of a run from the menu; empty for a playback
  std::string dialogImage;  // the picture of the run's dialog, next to the page; may be empty
  std::string beforeView;   // the pictures of the paths before and after (demo_view.h)
  std::string afterView;
  int viewWidth = 4;  // the pictures' proportions, so that the page keeps their room
  int viewHeight = 3;
  size_t anchorsBefore = 0;
  size_t anchorsAfter = 0;
};

struct DemoSection {
  std::string title;     // the filter's plain title, "Straighten"
  std::string id;        // the filter's name, for links: "straighten"
  std::string sentence;  // what the filter does
  std::vector<DemoRun> runs;
};

// A page that stands alone (its style and script inside), fitting wide screens and phones
// alike: a title and an introduction, links to the sections, then each section with its runs as
// cards. A click on a picture shows it large in the page, before and after side by side;
// Escape or Close goes back. Texts are escaped.
std::string demoPage(const std::vector<DemoSection>& sections);

// text with &, <, >, " and ' written as character references.
std::string escapeHtml(std::string_view text);

}  // namespace tarquel::cli
