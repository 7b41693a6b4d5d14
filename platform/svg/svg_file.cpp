#include "platform/svg/svg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include <pugixml.hpp>

#include "platform/svg/basic_shapes.h"
#include "platform/svg/document_path.h"
#include "platform/svg/path_data.h"
#include "platform/svg/tag_scanner.h"
#include "platform/svg/viewport.h"

namespace tarquel::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The geometry attributes of the basic shapes, removed when a shape becomes a path.
constexpr std::string_view kGeometryAttributes[] = {"x",  "y",  "width", "height", "rx",
                                                    "ry", "cx", "cy",    "r",      "x1",
                                                    "y1", "x2", "y2",    "points"};

std::string_view prefixOf(std::string_view qualified) {
  const size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon + 1);
}

std::string_view localName(std::string_view qualified) {
  return qualified.substr(prefixOf(qualified).size());
}

bool isShapeTag(std::string_view local) {
  return local == "path" || local == "rect" || local == "circle" || local == "ellipse" ||
         local == "line" || local == "polyline" || local == "polygon";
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
  std::vector<std::string> svgPrefixes;  // with their colon: "svg:"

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
        std::erase(ns.svgPrefixes, prefix);
        if (svg) ns.svgPrefixes.push_back(prefix);
      }
    }
    return ns;
  }

  bool isSvg(std::string_view qualified) const {
    const std::string_view prefix = prefixOf(qualified);
    if (prefix.empty()) return defaultIsSvg;
    return std::find(svgPrefixes.begin(), svgPrefixes.end(), prefix) != svgPrefixes.end();
  }
};

Affine transformOf(const pugi::xml_node& element) {
  const pugi::xml_attribute attr = element.attribute("transform");
  if (!attr) return {};
  try {
    return parseTransform(attr.value());
  } catch (const SvgError& e) {
    throw SvgError(std::string("bad transform: ") + e.what());
  }
}

std::string describe(std::string_view tag, std::string_view id) {
  std::string s(tag);
  if (!id.empty()) s += " '" + std::string(id) + "'";
  return s;
}

// Attribute text for a value of ours: the markup characters written as references.
std::string escapeAttribute(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          throw SvgError("style holds a control character");
        out += c;
    }
  }
  return out;
}

// One replacement of the text [begin, end) by with; an insertion when begin == end.
struct Splice {
  size_t begin;
  size_t end;
  std::string with;
};

std::string applySplices(std::string_view text, std::vector<Splice> splices) {
  std::sort(splices.begin(), splices.end(),
            [](const Splice& l, const Splice& r) { return l.begin < r.begin; });
  size_t size = text.size();
  for (const Splice& s : splices) size += s.with.size();
  std::string out;
  out.reserve(size);
  size_t at = 0;
  for (const Splice& s : splices) {
    out.append(text.substr(at, s.begin - at));
    out += s.with;
    at = s.end;
  }
  out.append(text.substr(at));
  return out;
}

size_t nameEndAt(std::string_view text, size_t i) {
  while (i < text.size() && text[i] != '>' && text[i] != ' ' && text[i] != '\t' &&
         text[i] != '\n' && text[i] != '\r')
    ++i;
  return i;
}

}  // namespace

SvgFile SvgFile::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw SvgError("cannot read " + name + ": is a directory");
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw SvgError("cannot read " + name + ": " + std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) throw SvgError("cannot read " + name + ": cannot tell its size");
  std::string contents(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(contents.data(), size)) throw SvgError("cannot read " + name + ": read error");
  return parse(std::move(contents), name);
}

std::string SvgFile::errorAt(size_t offset, std::string_view fault) const {
  const size_t end = std::min(offset, text_.size());
  const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<ptrdiff_t>(end), '\n');
  return sourceName_ + ":" + std::to_string(line) + ": " + std::string(fault);
}

SvgFile SvgFile::parse(std::string text, std::string sourceName) {
  SvgFile file;
  file.text_ = std::move(text);
  file.sourceName_ = std::move(sourceName);
  const std::string_view t = file.text_;

  // The parser is given the bytes as UTF-8 so that its offsets are offsets of the text.
  if (t.starts_with("\xFE\xFF") || t.starts_with("\xFF\xFE") || t.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    throw SvgError(file.sourceName_ + ": not UTF-8 (only UTF-8 files are read)");
  pugi::xml_document doc;
  // Default options: character references and the five predefined entities only; entities
  // declared in a DOCTYPE stay unexpanded and nothing outside the text is fetched.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(t.data(), t.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    throw SvgError(file.errorAt(static_cast<size_t>(parsed.offset),
                                std::string("malformed XML: ") + parsed.description()));
  bool seenRoot = false;
  for (const pugi::xml_node& top : doc.children()) {
    if (top.type() == pugi::node_element) {
      if (seenRoot)
        throw SvgError(file.errorAt(static_cast<size_t>(top.offset_debug()),
                                    "malformed XML: more than one root element"));
      seenRoot = true;
    }
  }
  const pugi::xml_node root = doc.document_element();
  const size_t rootOffset = static_cast<size_t>(root.offset_debug()) - 1;
  // The parser passes over text outside the root element without a word.
  std::optional<size_t> stray;
  try {
    stray = strayTextOutside(t, rootOffset, elementEnd(t, scanStartTag(t, rootOffset)));
  } catch (const SvgError& e) {
    throw SvgError(file.errorAt(rootOffset, std::string("malformed XML: ") + e.what()));
  }
  if (stray) throw SvgError(file.errorAt(*stray, "malformed XML: text outside the root element"));
  const Namespaces rootNs = Namespaces().within(root);
  if (localName(root.name()) != "svg" || !rootNs.isSvg(root.name())) {
    std::string fault = "not an SVG document: the root element <" + std::string(root.name()) + ">";
    fault += localName(root.name()) == "svg" ? " is not in the SVG namespace" : " is not svg";
    throw SvgError(file.errorAt(rootOffset, fault));
  }
  file.svgPrefix_ = prefixOf(root.name());

  // One level per open container: its map to the root's user space, the viewport that
  // percentages of its content refer to, and the names SVG owns there.
  struct Level {
    pugi::xml_node element;
    Affine toRoot;
    Viewport viewport;
    Namespaces ns;
    bool hasId;
  };
  std::vector<Level> levels;
  std::vector<std::string> ids;  // of the open containers that have one, outermost first
  try {
    const Affine rootTransform = transformOf(root);
    file.root_ = {rootOffset, Affine::flipY() * rootTransform};
    const std::string rootId = root.attribute("id").value();
    if (!rootId.empty()) ids.push_back(rootId);
    levels.push_back({root, Affine(), rootViewport(root), rootNs, !rootId.empty()});
  } catch (const SvgError& e) {
    throw SvgError(file.errorAt(rootOffset, std::string("svg: ") + e.what()));
  }

  pugi::xml_node cursor = root.first_child();
  while (!levels.empty()) {
    if (!cursor) {
      cursor = levels.back().element.next_sibling();
      if (levels.back().hasId) ids.pop_back();
      levels.pop_back();
      continue;
    }
    const pugi::xml_node node = std::exchange(cursor, cursor.next_sibling());
    if (node.type() != pugi::node_element) continue;
    const Level& parent = levels.back();
    std::optional<Namespaces> declared;
    if (Namespaces::declaresAny(node)) declared = parent.ns.within(node);
    const Namespaces& ns = declared ? *declared : parent.ns;
    if (!ns.isSvg(node.name())) continue;
    const std::string_view local = localName(node.name());
    const bool container = isContainerTag(local);
    if (!container && !isShapeTag(local)) continue;

    const size_t offset = static_cast<size_t>(node.offset_debug()) - 1;
    const std::string id = node.attribute("id").value();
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
        Level level{node, toRoot, viewport, ns, !id.empty()};
        levels.push_back(std::move(level));
        if (!id.empty()) ids.push_back(id);
        cursor = node.first_child();
        continue;
      }
      const UserPath geometry = local == "path"
                                    ? parsePathData(node.attribute("d").value())
                                    : basicShapeGeometry(node, local, parent.viewport);
      const Affine toDocument = file.root_.toDocument * toRoot;
      Shape shape{id, std::vector<std::string>(ids.rbegin(), ids.rend()), std::string(local),
                  svg::toDocument(geometry, toDocument)};
      file.shapes_.push_back(std::move(shape));
      file.origins_.push_back({offset, toDocument});
    } catch (const SvgError& e) {
      throw SvgError(file.errorAt(offset, describe(local, id) + ": " + e.what()));
    }
  }
  return file;
}

std::string SvgFile::pathDataFor(const std::vector<Subpath>& subpaths, const Affine& toDocument,
                                 size_t tagOffset, std::string_view what) const {
  const std::optional<Affine> toUser = toDocument.inverse();
  if (!toUser) throw SvgError(errorAt(tagOffset, std::string(what) + ": transform cannot be inverted"));
  try {
    return formatPathData(subpaths, *toUser);
  } catch (const SvgError& e) {
    throw SvgError(errorAt(tagOffset, std::string(what) + ": " + e.what()));
  }
}

StartTag SvgFile::startTagAt(size_t offset) const {
  try {
    return scanStartTag(text_, offset);
  } catch (const SvgError& e) {
    throw SvgError(errorAt(offset, e.what()));
  }
}

size_t SvgFile::endTagOf(const StartTag& tag) const {
  try {
    return findEndTag(text_, tag);
  } catch (const SvgError& e) {
    throw SvgError(errorAt(tag.begin, e.what()));
  }
}

std::string SvgFile::write(const std::vector<ShapeEdit>& edits,
                           const std::vector<NewPath>& added) const {
  if (edits.empty() && added.empty()) return text_;
  std::vector<const ShapeEdit*> byShape(shapes_.size(), nullptr);
  for (const ShapeEdit& edit : edits) {
    if (edit.shape >= shapes_.size())
      throw SvgError(sourceName_ + ": edit of shape " + std::to_string(edit.shape) +
                     ", which does not exist (the file has " + std::to_string(shapes_.size()) +
                     " shapes)");
    if (byShape[edit.shape])
      throw SvgError(sourceName_ + ": shape " + std::to_string(edit.shape) + " edited twice");
    byShape[edit.shape] = &edit;
  }

  std::vector<Splice> splices;
  for (size_t i = 0; i < shapes_.size(); ++i) {
    if (!byShape[i]) continue;
    const Shape& shape = shapes_[i];
    const Origin& origin = origins_[i];
    const std::string what = "edit of " + describe(shape.tag, shape.id);
    const std::string d = pathDataFor(byShape[i]->subpaths, origin.toDocument, origin.tagOffset, what);
    const StartTag tag = startTagAt(origin.tagOffset);
    const std::string dAttribute = " d=\"" + d + "\"";
    const auto existingD = std::find_if(tag.attributes.begin(), tag.attributes.end(),
                                        [&](const AttributeSpan& a) { return a.name(text_) == "d"; });
    bool dWritten = false;
    if (existingD != tag.attributes.end()) {
      splices.push_back({existingD->valueBegin, existingD->valueEnd, d});
      dWritten = true;
    }
    if (shape.tag != "path") {
      const size_t localBegin = tag.nameBegin + prefixOf(text_.substr(tag.nameBegin, tag.nameEnd - tag.nameBegin)).size();
      splices.push_back({localBegin, tag.nameEnd, "path"});
      for (const AttributeSpan& a : tag.attributes) {
        if (std::find(std::begin(kGeometryAttributes), std::end(kGeometryAttributes),
                      a.name(text_)) == std::end(kGeometryAttributes))
          continue;
        // The first geometry attribute gives its place to d.
        splices.push_back({a.begin, a.end, dWritten ? std::string() : dAttribute});
        dWritten = true;
      }
      if (!tag.selfClosing) {
        const size_t endLt = endTagOf(tag);
        const size_t endName = endLt + 2;
        const size_t endLocal = endName + prefixOf(text_.substr(endName, nameEndAt(text_, endName) - endName)).size();
        splices.push_back({endLocal, nameEndAt(text_, endName), "path"});
      }
    }
    if (!dWritten) splices.push_back({tag.attributesEnd, tag.attributesEnd, dAttribute});
  }

  if (!added.empty()) {
    std::string elements;
    for (const NewPath& path : added) {
      const std::string d = pathDataFor(path.subpaths, root_.toDocument, root_.tagOffset, "new path");
      elements += "<" + svgPrefix_ + "path";
      if (!path.style.empty()) {
        try {
          elements += " style=\"" + escapeAttribute(path.style) + "\"";
        } catch (const SvgError& e) {
          throw SvgError(sourceName_ + ": new path: " + e.what());
        }
      }
      elements += " d=\"" + d + "\"/>\n";
    }
    const StartTag rootTag = startTagAt(root_.tagOffset);
    if (rootTag.selfClosing) {
      const std::string rootName = text_.substr(rootTag.nameBegin, rootTag.nameEnd - rootTag.nameBegin);
      splices.push_back({rootTag.end - 2, rootTag.end, ">\n" + elements + "</" + rootName + ">"});
    } else {
      const size_t endLt = endTagOf(rootTag);
      splices.push_back({endLt, endLt, elements});
    }
  }
  return applySplices(text_, std::move(splices));
}

}  // namespace tarquel::svg
