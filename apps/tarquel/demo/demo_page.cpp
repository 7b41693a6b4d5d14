/*
 * Builds the demo's HTML page in memory as one string. demoPage puts the fixed head first, then a
 * link and a section for each filter, with card making an article of each run and picture the
 * figures inside it, and ends with the large view and its script. Texts taken from the sections go
 * through escapeHtml at the point where they join the markup, so callers hand over plain text.
 * Pictures are only referred to by file name, and the class names tie the markup here to the style
 * sheet and the script.
 */
#include "apps/tarquel/demo/demo_page.h"

namespace tarquel::cli {

// Works in one pass over the bytes, so the & of a reference just written is not escaped again:
// "a<b" becomes "a&lt;b". Text that is already escaped would be changed once more, "&lt;" to
// "&amp;lt;", so each text must pass through once. The bytes of a UTF-8 character beyond ASCII
// match no case and are copied as they are.
std::string escapeHtml(std::string_view text) {
  std::string out;
  // A lower bound only: each replaced character makes the result longer than text.
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // The attributes built below stand in double quotes, which a bare quote in a title or file
      // name would end early.
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
// Leaves body and html open for demoPage to close. The raw string ends at the first closing
// parenthesis followed by a double quote, so no text added to it may hold that pair. The
// navigation bar sticks to the top of the window; the section's scroll-margin-top keeps a heading
// reached by a link from sliding under it.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tarquel: seven filters for Bézier paths</title>
<style>
  :root { --ink: #1d3557; --accent: #e63946; --muted: #5b6b7f; --card: #ffffff; --ground: #f1f4f8; }
  * { box-sizing: border-box; }
  body { margin: 0; font: 16px/1.5 system-ui, -apple-system, "Segoe UI", sans-serif; color: var(--ink); background: var(--ground); }
  header { background: var(--ink); color: #fff; padding: 2rem 1.25rem 1.5rem; }
  header h1 { margin: 0 0 0.4rem; font-size: 2rem; }
  header p { margin: 0.3rem 0; max-width: 60rem; opacity: 0.92; }
  header code { background: rgba(255, 255, 255, 0.14); color: #fff; }
  nav { display: flex; flex-wrap: wrap; gap: 0.5rem; padding: 0.9rem 1.25rem; background: #fff; border-bottom: 1px solid #d8dee6;
        position: sticky; top: 0; z-index: 1; }
  nav a { color: var(--ink); text-decoration: none; border: 1px solid #c8d1dc; border-radius: 999px; padding: 0.15rem 0.8rem; }
  nav a:hover { background: var(--ink); color: #fff; }
  main { padding: 0 1.25rem 3rem; max-width: 90rem; margin: 0 auto; }
  section { scroll-margin-top: 4rem; }
  h2 { margin: 2rem 0 0.2rem; font-size: 1.5rem; }
  .what { margin: 0 0 1rem; color: var(--muted); }
  .runs { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(100%, 50rem), 1fr)); gap: 1.25rem; }
  .card { background: var(--card); border-radius: 0.75rem; box-shadow: 0 1px 3px rgba(16, 24, 40, 0.12); padding: 1rem; }
  .pair { display: grid; grid-template-columns: 1fr 1fr; gap: 0.6rem; }
  figure { margin: 0; }
  figcaption { font-size: 0.8rem; color: var(--muted); text-align: center; }
  button.view { display: block; width: 100%; padding: 0; border: 0; background: none; cursor: zoom-in; }
  .pair img { width: 100%; height: auto; border: 1px solid #e1e6ed; border-radius: 0.4rem; background: #fff; display: block; }
  .facts { margin: 0.7rem 0 0; display: flex; flex-wrap: wrap; gap: 0.35rem; padding: 0; list-style: none; font-size: 0.85rem; }
  .facts li { background: var(--ground); border-radius: 0.35rem; padding: 0.1rem 0.5rem; }
  .anchors { font-size: 0.85rem; margin: 0.5rem 0 0; }
  code { font-size: 0.82rem; background: var(--ground); padding: 0.1rem 0.3rem; border-radius: 0.25rem; overflow-wrap: anywhere; }
  pre { background: var(--ground); padding: 0.5rem; border-radius: 0.35rem; font-size: 0.8rem; overflow-x: auto; }
  .dialog { margin-top: 0.8rem; }
  .dialog button.view { width: 26rem; max-width: 100%; height: 20rem; }
  .dialog img { width: 100%; height: 100%; object-fit: contain; object-position: left top; display: block; }
  dialog { width: min(96vw, 110rem); max-height: 94vh; border: 0; border-radius: 0.75rem; padding: 0.8rem 1rem 1rem; color: var(--ink); }
  dialog::backdrop { background: rgba(16, 24, 40, 0.65); }
  dialog .close { float: right; font: inherit; border: 1px solid #c8d1dc; background: #fff; border-radius: 0.4rem; cursor: pointer; }
  .large-pair { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 24rem), 1fr)); gap: 0.8rem; clear: both; padding-top: 0.5rem; }
  .large-pair img { width: 100%; height: auto; max-height: 80vh; object-fit: contain; border: 1px solid #e1e6ed; border-radius: 0.4rem; }
  .failed { color: #b00020; font-weight: 600; }
  .legend { display: inline-flex; align-items: center; gap: 0.35rem; margin-right: 1rem; }
  .dot { width: 0.6rem; height: 0.6rem; border-radius: 50%; background: var(--accent); display: inline-block; }
  .arrow { color: #d97706; font-size: 0.7rem; }
  .fill { width: 0.9rem; height: 0.6rem; background: #a8c5e8; border: 1px solid var(--ink); display: inline-block; }
  @media (max-width: 30rem) {
    header h1 { font-size: 1.5rem; }
    nav { flex-wrap: nowrap; overflow-x: auto; }
    nav a { white-space: nowrap; }
    .card { padding: 0.7rem; }
  }
</style>
</head>
<body>
<header>
<h1>Tarquel</h1>
<p>Seven filters that reshape the Bézier paths of a drawing, run here on one drawing by the
command-line host. Each card shows the paths before and after at the same scale, as the run
that made them: <code>tarquel run NAME before.svg --set PARAM=VALUE</code>.</p>
<p><span class="legend"><span class="fill"></span>closed paths, filled</span><span class="legend"><span
class="dot"></span>anchors (Simplify)</span><span class="legend"><span class="arrow">&#9654;</span>direction (Reverse
Path)</span>Click a picture to see it large.</p>
</header>
)";

// The large view that a click on a picture opens: the card's two pictures, or the dialog's.
constexpr const char* kLargeView = R"(<dialog id="large" aria-label="The pictures, large"><button type="button" class="close">Close &#10005;</button>
<div class="large-pair"></div></dialog>
<script>
const large = document.getElementById('large');
document.addEventListener('click', (event) => {
  const button = event.target.closest('button.view');
  if (!button) return;
  const pair = button.closest('.pair');
  const shown = pair ? [...pair.querySelectorAll('figure')] : [button];
  large.querySelector('.large-pair').replaceChildren(...shown.map((figure) => {
    const copy = document.createElement('figure');
    const img = figure.querySelector('img').cloneNode();
    img.loading = 'eager';
    copy.append(img);
    const caption = figure.querySelector('figcaption');
    if (caption) copy.append(caption.cloneNode(true));
    return copy;
  }));
  large.showModal();
});
large.querySelector('.close').addEventListener('click', () => large.close());
large.addEventListener('click', (event) => { if (event.target === large) large.close(); });
</script>
)";

// The width and height attributes give the browser the picture's proportions before the lazy image
// has loaded, so the page does not jump. The style sets the real size: at 4 by 3, a column 400
// pixels wide keeps 300 pixels of height. The script finds the button by its class "view" and
// copies the img and figcaption of the figure around it.
std::string picture(const DemoRun& run, const std::string& file, const std::string& alt, const std::string& caption) {
  return "<figure><button type=\"button\" class=\"view\"><img src=\"" + escapeHtml(file) + "\" alt=\"" + escapeHtml(alt) +
         "\" width=\"" + std::to_string(run.viewWidth) + "\" height=\"" + std::to_string(run.viewHeight) +
         "\" loading=\"lazy\"></button><figcaption>" + escapeHtml(caption) + "</figcaption></figure>";
}

// An empty image is what marks a run as failed here; failure is read only in that case. The
// picture before the run, the parameters and the command are shown either way.
std::string card(const DemoRun& run) {
  std::string html = "<article class=\"card\">\n<div class=\"pair\">" +
                     picture(run, run.beforeView, "the paths before " + run.title, "before");
  // The message takes the second column of the pair. It is no figure, so the large view of a
  // failed run shows the picture before alone.
  if (run.image.empty()) {
    html += "<p class=\"failed\">failed: " + escapeHtml(run.failure) + "</p>";
  } else {
    html += picture(run, run.afterView, "the paths after " + run.title, "after");
  }
  html += "</div>\n";
  // A failed run has no file to link and no anchors after it to compare.
  if (!run.image.empty()) {
    html += "<p class=\"anchors\">" + std::to_string(run.anchorsBefore) + " anchors before, " +
            std::to_string(run.anchorsAfter) + " after &middot; <a href=\"" + escapeHtml(run.image) +
            "\">the drawing written</a></p>\n";
  }
  html += "<ul class=\"facts\">";
  if (run.parameters.empty()) html += "<li>no parameters</li>";
  for (const auto& [name, value] : run.parameters) html += "<li>" + escapeHtml(name) + ": " + escapeHtml(value) + "</li>";
  html += "</ul>\n<p><code>" + escapeHtml(run.command) + "</code></p>\n";
  // The pre element keeps the script's line breaks, which escapeHtml passes through.
  if (!run.script.empty()) html += "<p>script.txt:</p><pre>" + escapeHtml(run.script) + "</pre>\n";
  if (!run.dialogImage.empty()) {
    // This button stands outside the pair, so the script opens the dialog's picture by itself.
    // DemoRun carries no size for it; the style gives it a fixed box and fits the picture inside.
    html += "<div class=\"dialog\"><button type=\"button\" class=\"view\"><img src=\"" + escapeHtml(run.dialogImage) +
            "\" alt=\"the dialog of " + escapeHtml(run.title) + "\" loading=\"lazy\"></button></div>\n";
  }
  return html + "</article>\n";
}
}  // namespace

// Goes through the sections twice, for the links and then for the contents, both in the order
// given. With no sections the page still has its head, an empty navigation bar and an empty main.
std::string demoPage(const std::vector<DemoSection>& sections) {
  std::string page = kHead;
  page += "<nav>";
  // The link works because the section below carries the same id: "#straighten" leads to id
  // "straighten". Ids must differ between sections, or a link leads to the first that has it.
  for (const DemoSection& s : sections) page += "<a href=\"#" + escapeHtml(s.id) + "\">" + escapeHtml(s.title) + "</a>";
  page += "</nav>\n<main>\n";
  for (const DemoSection& s : sections) {
    page += "<section id=\"" + escapeHtml(s.id) + "\">\n<h2>" + escapeHtml(s.title) + "</h2>\n<p class=\"what\">" +
            escapeHtml(s.sentence) + "</p>\n<div class=\"runs\">\n";
    for (const DemoRun& run : s.runs) page += card(run);
    page += "</div>\n</section>\n";
  }
  page += "</main>\n";
  // The dialog element comes before its script, which looks it up as soon as it runs. One click
  // listener on the document serves the buttons of all cards, so card adds no script of its own.
  page += kLargeView;
  // Closes the two elements that kHead left open.
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tarquel::cli
