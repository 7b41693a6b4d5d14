// The end-to-end tests' pieces: a host with a front end that collects what it shows and the
// built plug-in loaded into it, paths of its document written as SVG-like text, and the
// filters' parameter blocks as the host keeps them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/actions/four_char_code.h"
#include "platform/host/host.h"
#include "platform/sdk/codes.h"
#include "tests/support/host_with_dialogs.h"

namespace tarquel::e2e {

// The alerts of the plug-in's string table.
inline constexpr const char* kErrorAlert = "error: Error in Tarquel";
inline constexpr const char* kNoSelectionAlert = "message: This filter requires a selection";
inline constexpr const char* kTooLongAlert =
    "error: A result has more than 8191 points, so that path and those after it were left as they were.";
inline constexpr const char* kBadParameterAlert =
    "error: A parameter is out of the range this filter works with, so the path it stopped at and those after it "
    "were left as they were.";
inline constexpr const char* kTooLargeAlert =
    "error: A selected path is too large for this filter at these settings, so that path and those after it were "
    "left as they were.";

// The anchors of a path from absolute commands: "M x,y" is the first anchor, "C x1,y1 x2,y2
// x,y" a curve to a new anchor, "L x,y" a straight line (handles on the anchors) to a new
// anchor; both may repeat their points. A final "Z" closes the path: when the last anchor
// lies on the first, the closing curve ends in the first anchor (the last one goes), else a
// straight line closes it.
inline std::vector<HostPathSegment> anchorsFrom(std::string_view svg, bool& closed) {
  std::string spaced(svg);
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream words(spaced);
  std::vector<std::string> tokens;
  for (std::string w; words >> w;) tokens.push_back(w);
  size_t next = 0;
  const auto point = [&] {
    if (next + 2 > tokens.size()) throw std::invalid_argument("missing coordinates in " + std::string(svg));
    const HostPoint p{std::stof(tokens[next]), std::stof(tokens[next + 1])};
    next += 2;
    return p;
  };
  std::vector<HostPathSegment> anchors;
  closed = false;
  char command = 0;
  while (next < tokens.size()) {
    const std::string& token = tokens[next];
    if (token == "M" || token == "C" || token == "L") {
      command = token[0];
      ++next;
      if (command == 'M') {
        const HostPoint p = point();
        anchors.push_back({p, p, p, 0});
      }
    } else if (token == "Z") {
      closed = true;
      ++next;
      const HostPathSegment& last = anchors.back();
      if (anchors.size() > 1 && last.p.x == anchors[0].p.x && last.p.y == anchors[0].p.y) {
        anchors[0].in = last.in;
        anchors.pop_back();
      }
    } else if (command == 'C') {
      const HostPoint out = point(), in = point(), p = point();
      anchors.back().out = out;
      anchors.push_back({p, in, p, 0});
    } else if (command == 'L') {
      const HostPoint p = point();
      anchors.push_back({p, p, p, 0});
    } else {
      throw std::invalid_argument("coordinates before a command in " + std::string(svg));
    }
  }
  return anchors;
}

// A coordinate rounded to 1/10000, without trailing zeros: "2.5", "-3", "0.3333".
inline std::string number(float v) {
  double r = std::round(double(v) * 1e4) / 1e4;
  if (r == 0) r = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", r);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

inline std::string pointText(HostPoint p) { return number(p.x) + "," + number(p.y); }

// Recorded values as text, in their order: "fltr=7 stdg=50#Ang pncv=false".
inline std::string valuesText(const std::vector<std::pair<uint32_t, actions::Value>>& values) {
  std::string text;
  for (const auto& [key, value] : values) {
    if (!text.empty()) text += ' ';
    text += actions::fourCharText(key).value_or("?") + "=";
    if (const auto* i = std::get_if<int32_t>(&value.number)) text += std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value.number)) text += number(*f);
    if (const auto* b = std::get_if<bool>(&value.number)) text += *b ? "true" : "false";
    if (value.unit) text += actions::fourCharText(*value.unit).value_or("?");
  }
  return text;
}

inline uint32_t key(const char* code) { return *actions::parseFourCharCode(code); }

// Where the records of the shape filters lie in the 204-byte parameter block.
inline constexpr size_t kCrenellateRecord = 16;
inline constexpr size_t kRouletteRecord = 88;

inline bool same(HostPoint a, HostPoint b) { return pointText(a) == pointText(b); }

// The path written back in the commands anchorsFrom reads: "L" where both handles of a piece
// lie on its anchors, "C" elsewhere; a closed path ends with its closing piece and "Z".
inline std::string pathText(const host::Art& art) {
  const svg::SegmentArray& s = art.segments;
  if (s.empty()) return "";
  std::string text = "M " + pointText(s[0].p);
  const size_t pieces = art.closed ? s.size() : s.size() - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const HostPathSegment& from = s[i];
    const HostPathSegment& to = s[(i + 1) % s.size()];
    if (same(from.out, from.p) && same(to.in, to.p)) {
      text += " L " + pointText(to.p);
    } else {
      text += " C " + pointText(from.out) + " " + pointText(to.in) + " " + pointText(to.p);
    }
  }
  if (art.closed) text += " Z";
  return text;
}

inline std::vector<int32_t> cornersOf(const host::Art& art) {
  std::vector<int32_t> corners;
  for (const HostPathSegment& s : art.segments) corners.push_back(s.corner);
  return corners;
}

// A host with its dialog manager, offering every suite but those named lacking; load()
// loads the built plug-in. Every filter dialog is accepted with its values as it opens,
// unless a test gives the dialog manager an event source of its own.
class Tarquel : public support::HostWithDialogs {
 public:
  explicit Tarquel(std::initializer_list<std::string> lacking = {}) {
    for (const std::string& name : lacking) host.suites().remove(name);
  }

  // Loads and starts the plug-in (throws what Host::loadPlugin throws).
  void load() { plugin = host.loadPlugin(TARQUEL_PLUGIN_FILE); }

  host::Document& document() { return host.document(); }
  const host::Art& art(HostArt path) { return host.document().art(path); }
  std::string text(HostArt path) { return pathText(art(path)); }

  // A new path of the current layer, selected as a whole or not at all.
  HostArt addPath(std::string_view svg, bool selected = true) {
    bool closed = false;
    const std::vector<HostPathSegment> anchors = anchorsFrom(svg, closed);
    host::Document& d = document();
    const HostArt path = d.newPath(d.firstArtOfLayer(0), false);
    d.setSegmentCount(path, static_cast<int32_t>(anchors.size()));
    d.setSegments(path, 0, anchors);
    d.setClosed(path, closed);
    d.setSelected(path, selected);
    return path;
  }

  // Sets the selection state of every anchor of the path.
  void setStates(HostArt path, const std::vector<int16_t>& states) {
    for (size_t i = 0; i < states.size(); ++i) document().setSegmentState(path, static_cast<int32_t>(i), states[i]);
  }

  // The filter of that name ("Tarquel straighten"); fails the test when the menu lacks it.
  HostFilter filter(std::string_view name) {
    const host::Filter* f = host.filters().find(name);
    if (f == nullptr) {
      ADD_FAILURE() << "no filter " << name;
      return 0;
    }
    return f->handle;
  }

  // The bytes of the filter's parameter block; empty before its first message.
  std::span<std::byte> block(HostFilter filter) {
    const HostMemory parameters = host.filters().filter(filter).parameters;
    if (parameters == 0) return {};
    return host.handles().bytes(parameters);
  }

  // A value of the filter's parameter block at a byte offset.
  template <typename T>
  T blockValue(HostFilter filter, size_t offset) {
    T value{};
    std::memcpy(&value, block(filter).data() + offset, sizeof value);
    return value;
  }
  template <typename T>
  void setBlockValue(HostFilter filter, size_t offset, T value) {
    std::memcpy(block(filter).data() + offset, &value, sizeof value);
  }

  // Sends the filter its first messages while the document holds no path, so that the
  // plug-in makes its parameter block with the defaults; the alert it shows is forgotten.
  void createBlock(HostFilter filter) {
    ASSERT_TRUE(document().paths().empty()) << "createBlock needs an empty document";
    host::Filter& f = host.filters().filter(filter);
    const bool autoEnable = f.autoEnable;
    f.autoEnable = false;
    host.runFilter(filter);
    f.autoEnable = autoEnable;
    front.shown.clear();
  }

  // Lets the menu item of the filter be chosen whatever is selected, as a host without
  // greyed-out menu items does.
  void alwaysEnable(HostFilter filter) { host.filters().filter(filter).autoEnable = false; }

  HostPlugin plugin = 0;
};

// Where each filter's record lies in the parameter block.
inline constexpr size_t kSimplifyRecord = 0;
inline constexpr size_t kSmoothRecord = 144;
inline constexpr size_t kStraightenRecord = 160;
inline constexpr size_t kRoughenRecord = 176;
inline constexpr size_t kParameterBlockSize = 204;

}  // namespace tarquel::e2e
