#include "platform/svg/document_reader.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/svg/basic_shapes.h"
#include "platform/svg/document_path.h"
#include "platform/svg/entities.h"
#include "platform/svg/path_data.h"
#include "platform/svg/root_space.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/tag_scanner.h"
#include "platform/svg/viewport.h"

namespace tarquel::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// The namespaces of the metadata by which a drawing editor regenerates shapes.
constexpr std::string_view kSodipodiNamespace = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";
constexpr std::string_view kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";

// The drawn shapes' local names, as static text for the shapes read.
constexpr std::string_view kShapeTags[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};

// The local name of a drawn shape as static text; empty for any other element.
std::string_view shapeTag(std::string_view local) {
  for (const std::string_view tag : kShapeTags) {
    if (local == tag) return tag;
  }
  return {};
}

// How many elements below the root have a shape's local name: at least as many as there are
// shapes to read.
size_t shapeElements(const pugi::xml_node& root) {
  struct Counter : pugi::xml_tree_walker {
    size_t count = 0;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element && !shapeTag(localName(node.name())).empty()) ++count;
      return true;
    }
  } counter;
  pugi::xml_node walked = root;
  walked.traverse(counter);
  return counter.count;
}

// Frees an element that has been read, with what it holds, unless that goes deeper than its
// children: the tree of a large drawing is let go of as it is read. A deeper one goes with the
// document (freeing it here would recurse as deep as it nests).
void release(pugi::xml_node parent, const pugi::xml_node& element) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.first_child()) return;
  }
  parent.remove_child(element);
}

bool same(const Affine& l, const Affine& r) {
  return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.e == r.e && l.f == r.f;
}

// Elements whose children are drawn as part of the document. Everything else (defs,
// clipPath, mask, marker, pattern, symbol, text, ...) is not descended into.
bool isContainerTag(std::string_view local) {
  return local == "g" || local == "a" || local == "switch" || local == "svg";
}

// Which element names are SVG's at one place in the tree.
struct Namespaces {
  // A document that declares no default namespace is read as SVG: hand-written files often
  // leave it out.
  bool defaultIsSvg = true;
  // Prefixes with their colon ("svg:") bound to the SVG namespace and to the editor's two.
  std::vector<std::string> svgPrefixes;
  std::vector<std::string> sodipodiPrefixes;
  std::vector<std::string> inkscapePrefixes;

  static bool declaresAny(const pugi::xml_node& element) {
    for (const pugi::xml_attribute& a : element.attributes())
      if (std::string_view(a.name()).starts_with("xmlns")) return true;
    return false;
  }

  Namespaces within(const pugi::xml_node& element) const {
    Namespaces ns = *this;
    for (const pugi::xml_attribute& a : element.attributes()) {
      const std::string_view name = a.name();
      const bool svg = a.value() == kSvgNamespace;
      if (name == "xmlns") {
        ns.defaultIsSvg = svg;
      } else if (name.starts_with("xmlns:")) {
        const std::string prefix = std::string(name.substr(6)) + ":";
        const std::string_view uri = a.value();
        bind(ns.svgPrefixes, prefix, svg);
        bind(ns.sodipodiPrefixes, prefix, uri == kSodipodiNamespace);
        bind(ns.inkscapePrefixes, prefix, uri == kInkscapeNamespace);
      }
    }
    return ns;
  }

  bool isSvg(std::string_view qualified) const {
    const std::string_view prefix = prefixOf(qualified);
    if (prefix.empty()) return defaultIsSvg;
    return holds(svgPrefixes, prefix);
  }

  // Whether an attribute's name is local in the sodipodi or the inkscape namespace.
  bool isSodipodi(std::string_view qualified, std::string_view local) const {
    return localName(qualified) == local && holds(sodipodiPrefixes, prefixOf(qualified));
  }
  bool isInkscape(std::string_view qualified, std::string_view local) const {
    return localName(qualified) == local && holds(inkscapePrefixes, prefixOf(qualified));
  }
  bool inSodipodi(std::string_view qualified) const { return holds(sodipodiPrefixes, prefixOf(qualified)); }

 private:
  static bool holds(const std::vector<std::string>& prefixes, std::string_view prefix) {
    return !prefix.empty() && std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end();
  }
  // A declaration of prefix: bound to the namespace of prefixes when isIt, else unbound from it.
  static void bind(std::vector<std::string>& prefixes, const std::string& prefix, bool isIt) {
    std::erase(prefixes, prefix);
    if (isIt) prefixes.push_back(prefix);
  }
};

// Whether a drawn element is drawn by a path effect (ShapeOrigin).
bool hasPathEffect(const pugi::xml_node& element, const Namespaces& ns) {
  return std::any_of(element.attributes_begin(), element.attributes_end(), [&](const pugi::xml_attribute& a) {
    return ns.isInkscape(a.name(), "original-d") || ns.isInkscape(a.name(), "path-effect");
  });
}

// The attributes of a drawn element that new geometry makes stale (ShapeOrigin), in the order
// written.
std::vector<std::string> staleWhenEdited(const pugi::xml_node& element, const Namespaces& ns) {
  const bool regenerated = std::any_of(element.attributes_begin(), element.attributes_end(),
                                       [&](const pugi::xml_attribute& a) { return ns.isSodipodi(a.name(), "type"); });
  const bool effect = hasPathEffect(element, ns);
  constexpr std::string_view kShapeParameters[] = {"flatsided", "rounded", "randomized",
                                                   "original",  "radius",  "href"};
  std::vector<std::string> stale;
  for (const pugi::xml_attribute& a : element.attributes()) {
    const std::string_view name = a.name();
    const bool shapeParameter =
        regenerated && ((ns.inSodipodi(name) && !ns.isSodipodi(name, "insensitive")) ||
                        std::any_of(std::begin(kShapeParameters), std::end(kShapeParameters),
                                    [&](std::string_view p) { return ns.isInkscape(name, p); }));
    const bool effectSource = effect && (ns.isInkscape(name, "original-d") || ns.isInkscape(name, "path-effect"));
    if (shapeParameter || effectSource || ns.isSodipodi(name, "nodetypes")) stale.emplace_back(name);
  }
  return stale;
}

Affine transformOf(const pugi::xml_node& element) {
  const pugi::xml_attribute attr = element.attribute("transform");
  if (!attr) return {};
  try {
    return parseTransform(attr.value());
  } catch (const SvgError& e) {
    throw SvgError(std::string("bad transform: ") + e.what());
  }
}

// The root element of a document that is one svg element with nothing but markup around it.
pugi::xml_node svgRoot(const pugi::xml_document& doc, std::string_view text,
                       const std::string& source) {
  bool seenRoot = false;
  for (const pugi::xml_node& top : doc.children()) {
    if (top.type() != pugi::node_element) continue;
    if (seenRoot)
      throw SvgError(located(text, source, static_cast<size_t>(top.offset_debug()),
                             "malformed XML: more than one root element"));
    seenRoot = true;
  }
  const pugi::xml_node root = doc.document_element();
  const size_t offset = static_cast<size_t>(root.offset_debug()) - 1;
  // The parser passes over text outside the root element without a word.
  std::optional<size_t> stray;
  try {
    stray = strayTextOutside(text, offset, elementEnd(text, scanStartTag(text, offset)));
  } catch (const SvgError& e) {
    throw SvgError(located(text, source, offset, std::string("malformed XML: ") + e.what()));
  }
  if (stray)
    throw SvgError(located(text, source, *stray, "malformed XML: text outside the root element"));
  if (localName(root.name()) != "svg" || !Namespaces().within(root).isSvg(root.name())) {
    std::string fault = "not an SVG document: the root element <" + std::string(root.name()) + ">";
    fault += localName(root.name()) == "svg" ? " is not in the SVG namespace" : " is not svg";
    throw SvgError(located(text, source, offset, fault));
  }
  return root;
}

// Replaces the references in every attribute value of the document (ReferenceExpander, under
// its bounds for the whole text). The elements keep their places in the text: only values are
// set anew.
void expandAttributes(pugi::xml_document& doc, const Entities& entities, std::string_view text,
                      const std::string& source) {
  ReferenceExpander expander(entities, text.size());
  std::vector<pugi::xml_node> pending{doc.document_element()};
  while (!pending.empty()) {
    const pugi::xml_node node = pending.back();
    pending.pop_back();
    for (pugi::xml_attribute a : node.attributes()) {
      const std::string_view value = a.value();
      if (value.find('&') == std::string_view::npos) continue;
      try {
        a.set_value(expander.expand(value).c_str());
      } catch (const SvgError& e) {
        throw SvgError(located(text, source, static_cast<size_t>(node.offset_debug()) - 1,
                               std::string(a.name()) + ": " + e.what()));
      }
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element) pending.push_back(child);
    }
  }
}

}  // namespace

std::string describe(std::string_view tag, std::string_view id) {
  std::string s(tag);
  if (!id.empty()) s += " '" + std::string(id) + "'";
  return s;
}

namespace {
// A text that is no drawing at all, refused in words before it is parsed as XML: an empty
// file, one of blanks, and one that does not begin as XML text does (an image, a PDF).
void refuseWhatIsNoXml(std::string_view text, const std::string& source) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) throw SvgError(source + ": empty file" + (text.empty() ? "" : " (blanks only)"));
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"\x89PNG", "a PNG image"}, {"\xFF\xD8\xFF", "a JPEG image"}, {"GIF8", "a GIF image"}, {"%PDF", "a PDF document"},
      {"PK\x03\x04", "a ZIP archive"}, {"RIFF", "a RIFF file (such as a WebP image)"}};
  for (const auto& [magic, kind] : kKinds) {
    if (text.starts_with(magic)) throw SvgError(source + ": not an SVG drawing: it is " + std::string(kind));
  }
  // UTF-8's byte order mark may come first.
  const size_t start = text.starts_with("\xEF\xBB\xBF") ? text.find_first_not_of(" \t\r\n", 3) : first;
  if (start == std::string_view::npos || text[start] != '<')
    throw SvgError(source + ": not an SVG drawing: an SVG file is XML text, which begins with '<'");
}
}  // namespace

DocumentShapes readDocument(std::string_view text, const std::string& source) {
  const auto fail = [&](size_t offset, std::string_view fault) {
    return SvgError(located(text, source, offset, fault));
  };
  // The parser is given the bytes as UTF-8 so that its offsets are offsets of the text.
  if (text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE") ||
      text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    throw SvgError(source + ": not UTF-8 (only UTF-8 files are read)");
  refuseWhatIsNoXml(text, source);
  pugi::xml_document doc;
  // The parser replaces character references and the five predefined entities only; where the
  // document declares entities of its own, every reference in attribute values is replaced
  // here instead, in one pass, so that "&amp;ns;" stays the text "&ns;". Nothing outside the
  // text is fetched.
  const Entities entities = declaredEntities(text, source);
  const unsigned options = entities.empty() ? pugi::parse_default : pugi::parse_default & ~pugi::parse_escapes;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed)
    throw fail(static_cast<size_t>(parsed.offset), std::string("malformed XML: ") + parsed.description());
  if (!entities.empty()) expandAttributes(doc, entities, text, source);
  const pugi::xml_node root = svgRoot(doc, text, source);
  const size_t rootOffset = static_cast<size_t>(root.offset_debug()) - 1;

  DocumentShapes result;
  result.svgPrefix = prefixOf(root.name());
  // Room for every shape the walk can find: the vectors are not grown, copying, as it goes.
  const size_t candidates = shapeElements(root);
  result.shapes.reserve(candidates);
  result.origins.reserve(candidates);
  SegmentPool segments;

  // One level per open container: its map to the root's content space, the viewport that
  // percentages of its content refer to, the names SVG owns there, and the nearest element
  // with an id around its content.
  struct Level {
    pugi::xml_node element;
    Affine toRoot;
    Viewport viewport;
    Namespaces ns;
    uint32_t named;
  };
  std::vector<Level> levels;
  const auto named = [&](std::string_view id, uint32_t enclosing) {
    if (id.empty()) return enclosing;
    result.named.push_back({std::string(id), enclosing});
    return static_cast<uint32_t>(result.named.size() - 1);
  };
  // The index of a map in result.transforms, added unless it is the last one there.
  const auto transformIndex = [&](const Affine& m) {
    if (result.transforms.empty() || !same(result.transforms.back(), m)) result.transforms.push_back(m);
    return static_cast<uint32_t>(result.transforms.size() - 1);
  };
  try {
    // Document coordinates are points of the drawing's real size, y up.
    // The root's transform works in the pixels of its viewport: as a map of points it moves
    // three quarters as far.
    Affine transform = transformOf(root);
    transform.e *= kPointsPerPixel;
    transform.f *= kPointsPerPixel;
    const RootSpace space = readRootSpace(root);
    result.root = {rootOffset, transformIndex(Affine::flipY() * transform * space.toPoints), kNone, kNone};
    if (space.passedOver) result.warnings.push_back(source + ": " + *space.passedOver);
    result.unitKnown = space.sizeKnown;
    levels.push_back({root, Affine(), space.viewport, Namespaces().within(root), named(root.attribute("id").value(), kNone)});
  } catch (const SvgError& e) {
    throw fail(rootOffset, std::string("svg: ") + e.what());
  }
  const Affine rootToDocument = result.transforms.front();

  // Depth first without recursion: nesting depth is the file's to choose.
  pugi::xml_node cursor = root.first_child();
  while (!levels.empty()) {
    if (!cursor) {
      const pugi::xml_node done = levels.back().element;
      cursor = done.next_sibling();
      levels.pop_back();
      if (!levels.empty()) release(levels.back().element, done);
      continue;
    }
    const pugi::xml_node node = std::exchange(cursor, cursor.next_sibling());
    if (node.type() != pugi::node_element) continue;
    const Level& parent = levels.back();
    std::optional<Namespaces> declared;
    if (Namespaces::declaresAny(node)) declared = parent.ns.within(node);
    const Namespaces& ns = declared ? *declared : parent.ns;
    if (!ns.isSvg(node.name())) {
      release(parent.element, node);
      continue;
    }
    const std::string_view local = localName(node.name());
    const bool container = isContainerTag(local);
    const std::string_view tag = container ? std::string_view() : shapeTag(local);
    if (!container && tag.empty()) {
      release(parent.element, node);
      continue;
    }

    const size_t offset = static_cast<size_t>(node.offset_debug()) - 1;
    const std::string_view id = node.attribute("id").value();
    try {
      Affine toRoot = parent.toRoot * transformOf(node);
      if (container) {
        Viewport viewport = parent.viewport;
        if (local == "svg") {
          const std::optional<NestedViewport> nested = nestedViewport(node, parent.viewport);
          if (!nested) continue;  // a zero-sized viewport draws nothing
          toRoot = toRoot * nested->toParent;
          viewport = nested->viewport;
        }
        Level level{node, toRoot, viewport, ns, named(id, parent.named)};
        levels.push_back(std::move(level));  // parent is not used past this point
        cursor = node.first_child();
        continue;
      }
      const UserPath geometry = local == "path"
                                    ? parsePathData(node.attribute("d").value())
                                    : basicShapeGeometry(node, local, parent.viewport);
      const Affine toDocument = rootToDocument * toRoot;
      result.shapes.push_back({std::string(id), tag, svg::toDocument(geometry, toDocument, segments)});
      std::vector<std::string> stale = staleWhenEdited(node, ns);
      uint32_t staleIndex = kNone;
      if (!stale.empty()) {
        staleIndex = static_cast<uint32_t>(result.stale.size());
        result.stale.push_back(std::move(stale));
      }
      result.origins.push_back({offset, transformIndex(toDocument), parent.named, staleIndex, hasPathEffect(node, ns)});
    } catch (const SvgError& e) {
      throw fail(offset, describe(local, id) + ": " + e.what());
    }
    release(levels.back().element, node);
  }
  return result;
}

}  // namespace tarquel::svg
