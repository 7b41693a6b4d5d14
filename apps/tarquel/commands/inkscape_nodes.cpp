/*
 * Resolves the values of --selected-nodes to anchors of the drawing's shapes. Each value is split
 * from its right end, its id is looked up among the file's shapes, and its two numbers are checked
 * against that shape before an anchor is added. The first value that fails throws, so a caller
 * gets the anchors of the whole list or none; an empty list gives an empty result.
 */
#include "apps/tarquel/commands/inkscape_nodes.h"

#include <charconv>
#include <optional>

#include "apps/common/errors.h"

namespace tarquel::cli {

namespace {

struct NodeName {
  std::string id;
  size_t subpath = 0;
  size_t node = 0;
};

// Accepts plain decimal digits and nothing else. from_chars takes no blank or sign for an unsigned
// type and reports overflow through error; comparing end with the text's end turns down a tail, as
// in "3x".
std::optional<size_t> count(std::string_view text) {
  size_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// ID:SUBPATH:NODE, the id being all before the last two colons.
NodeName readNodeName(const std::string& value) {
  const size_t second = value.rfind(':');
  // Searching from the right lets an id hold colons: "a:b:2:0" reads as id "a:b", subpath 2, node
  // 0. With the last colon at position 0, second - 1 would wrap round and search the whole string.
  const size_t first = second == std::string::npos || second == 0 ? std::string::npos : value.rfind(':', second - 1);
  // A first colon at position 0 would mean an empty id, so ":0:1" is refused.
  if (first != std::string::npos && first > 0) {
    const std::optional<size_t> subpath = count(std::string_view(value).substr(first + 1, second - first - 1));
    const std::optional<size_t> node = count(std::string_view(value).substr(second + 1));
    if (subpath && node) return {value.substr(0, first), *subpath, *node};
  }
  throw UsageError("--selected-nodes takes ID:SUBPATH:NODE, not '" + value + "'");
}

// "its subpaths are 0 to 2", "its only subpath is 0", "it has no subpath".
std::string numbered(size_t n, const std::string& what) {
  // Zero needs its own case: n - 1 would wrap to the largest size_t.
  if (n == 0) return "it has no " + what;
  if (n == 1) return "its only " + what + " is 0";
  return "its " + what + "s are 0 to " + std::to_string(n - 1);
}

// The nodes of a subpath as Inkscape counts them.
size_t nodeCount(const svg::Subpath& s) {
  switch (s.nodes) {
    // With 4 segments the nodes are 0 to 4 here, but 0 to 3 in the default case.
    case svg::DataNodes::closingNode: return s.segments.size() + 1;
    case svg::DataNodes::loop: return 1;
    default: return s.segments.size();
  }
}

}  // namespace

std::vector<ShapeAnchor> anchorsOfNodes(const svg::SvgFile& file, const std::vector<std::string>& values) {
  const std::vector<svg::Shape>& shapes = file.shapes();
  std::vector<ShapeAnchor> anchors;
  for (const std::string& value : values) {
    const NodeName name = readNodeName(value);
    // Stops at the first shape with the id, or at shapes.size() when there is none. The index
    // serves layout().origins too, which runs parallel to shapes.
    size_t shape = 0;
    while (shape < shapes.size() && shapes[shape].id != name.id) ++shape;
    const std::string quoted = "\"" + name.id + "\"";
    if (shape == shapes.size()) throw InputError("the selected nodes name " + quoted + ", which is no path of the drawing");
    if (file.layout().origins[shape].pathEffect) {
      throw InputError("the selected nodes of " + quoted +
                       " are those of the path its path effect starts from, not of the path drawn; "
                       "Path > Object to Path makes them one");
    }
    const std::vector<svg::Subpath>& subpaths = shapes[shape].subpaths;
    if (name.subpath >= subpaths.size()) {
      throw InputError(quoted + " has no subpath " + std::to_string(name.subpath) + ": " +
                       numbered(subpaths.size(), "subpath"));
    }
    const svg::Subpath& subpath = subpaths[name.subpath];
    // Has to come before nodeCount, whose default case would take the arc's segments for nodes.
    if (subpath.nodes == svg::DataNodes::arcPieces) {
      throw InputError("the selected nodes of " + quoted +
                       " cannot be found: it draws an arc, which Inkscape divides into nodes its own way; "
                       "moving a node of it in the node tool redraws it as curves");
    }
    if (name.node >= nodeCount(subpath)) {
      throw InputError(quoted + " has no node " + std::to_string(name.node) + " in subpath " +
                       std::to_string(name.subpath) + ": " + numbered(nodeCount(subpath), "node"));
    }
    // A closing node of its own is the start's anchor here; a loop's one node is both anchors.
    const size_t anchor = name.node == subpath.segments.size() ? 0 : name.node;
    // With 4 segments and a closing node, node 4 gives anchor 0, just as node 0 does. Anchors
    // follow the order of values, and repeats are kept.
    anchors.push_back({shape, name.subpath, anchor});
    // A loop's node adds two anchors, so the result can be longer than values.
    if (subpath.nodes == svg::DataNodes::loop) anchors.push_back({shape, name.subpath, 1});
  }
  return anchors;
}

}  // namespace tarquel::cli
