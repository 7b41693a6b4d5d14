// SVG import and export: any text is read or refused with SvgError; what is read writes back
// unchanged byte for byte without edits, and with every shape edited (its subpaths reversed)
// writes a document that reads again with the same number of shapes. The entities that the
// text declares make at most a fixed multiple of its size over all its values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/svg/entities.h"
#include "platform/svg/svg_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tarquel::fuzz::require;
using namespace tarquel::svg;

// The subpath run the other way, each anchor's handles swapped.
Subpath reversed(const Subpath& s) {
  std::vector<HostPathSegment> anchors(s.segments.begin(), s.segments.end());
  std::reverse(anchors.begin(), anchors.end());
  for (HostPathSegment& a : anchors) std::swap(a.in, a.out);
  return {anchors, s.closed};
}

// Every quoted stretch of the text (its attribute values among them) expanded as the reader
// expands attribute values, until one is refused: what they make adds up to at most the text
// itself and 4 times its size or 16 MiB, whichever is more.
void checkExpansion(const std::string& text) {
  Entities entities;
  try {
    entities = declaredEntities(text, "fuzz.svg");
  } catch (const SvgError&) {
    return;
  }
  ReferenceExpander expander(entities, text.size());
  size_t made = 0;
  for (size_t open = text.find_first_of("\"'"); open != std::string::npos; open = text.find_first_of("\"'", open)) {
    const size_t close = text.find(text[open], open + 1);
    if (close == std::string::npos) break;
    try {
      made += expander.expand(std::string_view(text).substr(open + 1, close - open - 1)).size();
    } catch (const SvgError&) {
      break;
    }
    open = close + 1;
  }
  require(made <= text.size() + std::max(4 * text.size(), size_t{16} << 20),
          "entities make at most 4 times the text's size or 16 MiB beyond it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = tarquel::fuzz::textOf(data, size);
  checkExpansion(text);
  try {
    const SvgFile file = SvgFile::parse(text, "fuzz.svg");
    require(file.write({}, {}) == text, "a file without edits is written back unchanged");

    std::vector<ShapeEdit> edits;
    for (size_t i = 0; i < file.shapes().size(); ++i) {
      ShapeEdit edit{i, {}};
      for (const Subpath& s : file.shapes()[i].subpaths) edit.subpaths.push_back(reversed(s));
      edits.push_back(std::move(edit));
    }
    std::vector<NewPath> added;
    if (!file.shapes().empty() && !file.shapes()[0].subpaths.empty()) added.push_back({file.shapes()[0].subpaths, "fill:none"});
    std::string written;
    try {
      written = file.write(edits, added);
    } catch (const SvgError&) {
      return 0;  // a transform that cannot be inverted, a coordinate beyond a float in user space
    }
    size_t shapesAgain = 0;
    try {
      shapesAgain = SvgFile::parse(written, "again.svg").shapes().size();
    } catch (const SvgError&) {
      tarquel::fuzz::broken("a written file reads again");
    }
    require(shapesAgain == file.shapes().size() + added.size(),
            "a written file reads again with its shapes and the added path");
  } catch (const SvgError&) {
  }
  return 0;
}
