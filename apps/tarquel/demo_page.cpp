/*
 * Builds the demo's HTML page as one string, without touching any file. demoPage appends a table
 * row for each run in the order given, and the text and file names it takes from its arguments go
 * through escapeHtml on the way in. Empty fields of a run decide what its row shows.
 */
#include "apps/tarquel/demo_page.h"

namespace tarquel::cli {

// Works in a single pass over the input, so the ampersands it writes are not escaped again: a<b
// becomes a&lt;b. Text that is already escaped does get escaped once more, so pass raw text. Both
// kinds of quote are covered because the result also goes inside attribute values. Other bytes are
// copied unchanged, which keeps UTF-8 sequences whole.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string demoPage(std::string_view before, const std::vector<DemoRun>& runs) {
  std::string page = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Tarquel demo</title>
<style>
  body { font-family: sans-serif; margin: 2em; color: #222; }
  table { border-collapse: collapse; }
  th, td { border: 1px solid #ccc; padding: 0.6em; vertical-align: top; text-align: left; }
  img { width: 300px; background: #fff; }
  img.dialog { width: 340px; }
  pre { background: #f4f4f4; padding: 0.4em; }
  code { font-size: 0.9em; }
  .failed { color: #b00020; }
</style>
</head>
<body>
<h1>Tarquel demo</h1>
<p>Each filter of the plug-in run on every path of the drawing, as <code>tarquel run</code> runs it:
the drawing before on the left, after on the right, and the filter's dialog as it opens. The last
rows are runs from the menu whose dialog a script answers (<code>tarquel run --dialog</code>), with
the dialog as the script left it before OK.</p>
<table>
<tr><th>Filter</th><th>Before</th><th>After</th><th>Dialog</th></tr>
)";
  // The same for every row, so it is built once.
  const std::string beforeImage = "<img src=\"" + escapeHtml(before) + "\" alt=\"before\">";
  for (const DemoRun& run : runs) {
    page += "<tr><td><strong>" + escapeHtml(run.title) + "</strong><br><code>" + escapeHtml(run.command) + "</code>";
    if (run.parameters.empty()) {
      page += "<br>no parameters";
    } else {
      page += "<ul>";
      for (const auto& [name, value] : run.parameters) page += "<li>" + escapeHtml(name) + " = " + escapeHtml(value) + "</li>";
      page += "</ul>";
    }
    if (!run.script.empty()) page += "script.txt:<pre>" + escapeHtml(run.script) + "</pre>";
    page += "</td><td>" + beforeImage + "</td><td>";
    // An empty image name alone marks a failed run; failure is not consulted otherwise.
    if (run.image.empty()) {
      page += "<p class=\"failed\">failed: " + escapeHtml(run.failure) + "</p>";
    } else {
      page += "<img src=\"" + escapeHtml(run.image) + "\" alt=\"after " + escapeHtml(run.title) + "\">";
    }
    page += "</td><td>";
    // The cell is written even without a picture, so that each row keeps the four columns of the
    // header.
    if (!run.dialogImage.empty()) {
      page += "<img class=\"dialog\" src=\"" + escapeHtml(run.dialogImage) + "\" alt=\"the dialog of " +
              escapeHtml(run.title) + "\">";
    }
    page += "</td></tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace tarquel::cli
