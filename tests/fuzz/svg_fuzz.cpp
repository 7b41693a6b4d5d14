// SVG import and export: any text is read or refused with SvgError; what is read writes back
// unchanged byte for byte without edits, and with every shape edited (its subpaths reversed)
// writes a document that reads again with the same number of shapes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = tarquel::fuzz::textOf(data, size);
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
