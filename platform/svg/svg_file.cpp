#include "platform/svg/svg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "platform/svg/document_path.h"
#include "platform/svg/gzip.h"
#include "platform/svg/tag_scanner.h"

namespace tarquel::svg {
namespace {

// The geometry attributes of the basic shapes, removed when a shape becomes a path.
constexpr std::string_view kGeometryAttributes[] = {"x",  "y",  "width", "height", "rx",
                                                    "ry", "cx", "cy",    "r",      "x1",
                                                    "y1", "x2", "y2",    "points"};

// Attribute text for a value of ours: the markup characters written as references.
std::string escapeAttribute(std::string_view value) {
  // One pass over the source characters, so the ampersand of a reference just written is not
  // escaped again. A single quote stays as it is, since write puts the value in double quotes.
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Without the cast, a signed char would make UTF-8 bytes above 0x7F negative and reject
        // them here.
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

// The tags at an offset of a well-formed text; a fault names the file and the line.
StartTag startTagAt(std::string_view text, const std::string& source, size_t offset) {
  try {
    return scanStartTag(text, offset);
  } catch (const SvgError& e) {
    throw SvgError(located(text, source, offset, e.what()));
  }
}

size_t endTagOf(std::string_view text, const std::string& source, const StartTag& tag) {
  try {
    return findEndTag(text, tag);
  } catch (const SvgError& e) {
    throw SvgError(located(text, source, tag.begin, e.what()));
  }
}

// The changes that give an element new path data d: a path's d replaced (or added); another
// shape renamed to path in both its tags, its geometry attributes removed and d put in the
// place of the first of them; the attributes named in stale removed.
void spliceGeometry(std::string_view text, const std::string& source, const StartTag& tag,
                    std::string_view localTag, const std::string& d,
                    std::span<const std::string> stale, std::vector<Splice>& out) {
  const std::string dAttribute = " d=\"" + d + "\"";
  for (const AttributeSpan& a : tag.attributes) {
    if (std::find(stale.begin(), stale.end(), a.name(text)) != stale.end()) out.push_back({a.begin, a.end, ""});
  }
  bool written = false;
  for (const AttributeSpan& a : tag.attributes) {
    if (a.name(text) == "d") {
      out.push_back({a.valueBegin, a.valueEnd, d});
      written = true;
      break;
    }
  }
  if (localTag != "path") {
    const std::string_view name = text.substr(tag.nameBegin, tag.nameEnd - tag.nameBegin);
    out.push_back({tag.nameBegin + prefixOf(name).size(), tag.nameEnd, "path"});
    for (const AttributeSpan& a : tag.attributes) {
      if (std::find(std::begin(kGeometryAttributes), std::end(kGeometryAttributes),
                    a.name(text)) == std::end(kGeometryAttributes))
        continue;
      out.push_back({a.begin, a.end, written ? std::string() : dAttribute});
      written = true;
    }
    if (!tag.selfClosing) {
      // The end tag holds the same qualified name as the start tag.
      const size_t endName = endTagOf(text, source, tag) + 2;
      out.push_back({endName + prefixOf(name).size(), endName + name.size(), "path"});
    }
  }
  if (!written) out.push_back({tag.attributesEnd, tag.attributesEnd, dAttribute});
}

}  // namespace

SvgFile SvgFile::load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // A stream may open a directory on some systems and fail only later. The error_code form does
  // not throw, and a missing file falls through to the open below.
  if (std::filesystem::is_directory(file, ec)) throw SvgError("cannot read " + name + ": is a directory");
  // Opened at the end so that tellg gives the size.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) throw SvgError("cannot read " + name + ": " + std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) throw SvgError("cannot read " + name + ": cannot tell its size");
  std::string contents(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(contents.data(), size)) throw SvgError("cannot read " + name + ": read error");
  return parse(std::move(contents), name);
}

SvgFile SvgFile::parse(std::string text, std::string sourceName) {
  SvgFile file;
  if (isGzip(text)) {
    try {
      text = gunzip(text);
    } catch (const SvgError& e) {
      throw SvgError(sourceName + ": " + e.what());
    }
    file.packed_ = true;
  }
  // Both strings are moved into the file before reading, so the document's offsets refer to the
  // text that write will cut, and the calls below must use the members.
  file.text_ = std::move(text);
  file.sourceName_ = std::move(sourceName);
  file.document_ = readDocument(file.text_, file.sourceName_);
  return file;
}

std::vector<size_t> SvgFile::shapesNamed(const std::vector<std::string>& ids,
                                         std::vector<std::string>& unmatched) const {
  const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
  const std::vector<NamedElement>& named = document_.named;
  // Each element with an id comes after the one around it: whether it has or lies within a
  // wanted id is known from that one's answer.
  std::vector<char> within(named.size(), 0);
  for (size_t e = 0; e < named.size(); ++e) {
    const uint32_t around = named[e].enclosing;
    within[e] = wanted.contains(named[e].id) || (around != kNone && within[around] != 0);
  }
  std::unordered_set<std::string_view> found;
  std::vector<char> holdsShape(named.size(), 0);
  std::vector<size_t> result;
  for (size_t s = 0; s < document_.shapes.size(); ++s) {
    const std::string& id = document_.shapes[s].id;
    const uint32_t around = document_.origins[s].enclosing;
    if (around != kNone) holdsShape[around] = 1;
    const bool own = wanted.contains(id);
    if (own) found.insert(id);
    if (own || (around != kNone && within[around] != 0)) result.push_back(s);
  }
  // An element holds a shape when one of the elements it encloses does: those come after it.
  for (size_t e = named.size(); e-- > 0;) {
    if (holdsShape[e] == 0) continue;
    if (named[e].enclosing != kNone) holdsShape[named[e].enclosing] = 1;
    if (wanted.contains(named[e].id)) found.insert(named[e].id);
  }
  for (const std::string& id : ids) {
    if (!found.contains(id)) unmatched.push_back(id);
  }
  return result;
}

std::string SvgFile::pathDataFor(const std::vector<Subpath>& subpaths, const ShapeOrigin& origin,
                                 std::string_view what) const {
  const std::optional<Affine> toUser = document_.toDocument(origin).inverse();
  if (!toUser)
    throw SvgError(located(text_, sourceName_, origin.tagOffset,
                           std::string(what) + ": transform cannot be inverted"));
  try {
    return formatPathData(subpaths, *toUser);
  } catch (const SvgError& e) {
    throw SvgError(located(text_, sourceName_, origin.tagOffset, std::string(what) + ": " + e.what()));
  }
}

std::string SvgFile::write(const std::vector<ShapeEdit>& edits,
                           const std::vector<NewPath>& added) const {
  if (edits.empty() && added.empty()) return text_;
  std::vector<const ShapeEdit*> byShape(document_.shapes.size(), nullptr);
  for (const ShapeEdit& edit : edits) {
    if (edit.shape >= document_.shapes.size())
      throw SvgError(sourceName_ + ": edit of shape " + std::to_string(edit.shape) +
                     ", which does not exist (the file has " + std::to_string(document_.shapes.size()) +
                     " shapes)");
    if (byShape[edit.shape])
      throw SvgError(sourceName_ + ": shape " + std::to_string(edit.shape) + " edited twice");
    byShape[edit.shape] = &edit;
  }
  return writeEach([&](size_t shape) { return byShape[shape] ? &byShape[shape]->subpaths : nullptr; }, added);
}

std::string SvgFile::writeEach(const ShapeEdits& edits, const std::vector<NewPath>& added) const {
  // The text is copied up to each change and the change written, in the order of the text:
  // the shapes come in document order, and each one's changes lie within its own element,
  // before the next shape begins and before the end of the root, where new paths go.
  std::string out;
  size_t at = 0;
  // The result is first given room for a part of it, then, when that is full, for what the
  // whole text makes at the rate seen so far (at least twice the room it had, at most twice
  // the text more than it needs): a large result is copied to a larger room once, early,
  // rather than when it is nearly made, which would hold it twice.
  constexpr size_t kFirstRoom = size_t{1} << 20;
  out.reserve(std::min(text_.size(), kFirstRoom));
  const auto room = [&](size_t more) {
    const size_t needed = out.size() + more;
    if (needed <= out.capacity()) return;
    const double rate = double(out.size()) / double(std::max<size_t>(at, 1));
    const size_t expected = needed + static_cast<size_t>(rate * double(text_.size() - std::min(at, text_.size())));
    out.reserve(std::max(2 * out.capacity(), std::min(expected + expected / 16, needed + 2 * text_.size())));
  };
  std::vector<Splice> splices;  // of one element
  const auto apply = [&] {
    std::sort(splices.begin(), splices.end(), [](const Splice& l, const Splice& r) { return l.begin < r.begin; });
    for (const Splice& s : splices) {
      if (s.begin < at) throw std::logic_error("svg write: changes out of the order of the text");
      room(s.begin - at + s.with.size());
      out.append(text_, at, s.begin - at);
      out += s.with;
      at = s.end;
    }
    splices.clear();
  };
  for (size_t i = 0; i < document_.shapes.size(); ++i) {
    const std::vector<Subpath>* subpaths = edits(i);
    if (subpaths == nullptr) continue;
    const Shape& shape = document_.shapes[i];
    const ShapeOrigin& origin = document_.origins[i];
    const std::string d = pathDataFor(*subpaths, origin, "edit of " + describe(shape.tag, shape.id));
    spliceGeometry(text_, sourceName_, startTagAt(text_, sourceName_, origin.tagOffset),
                   shape.tag, d, document_.staleWhenEdited(origin), splices);
    apply();
  }

  if (!added.empty()) {
    std::string elements;
    for (const NewPath& path : added) {
      const std::string d = pathDataFor(path.subpaths, document_.root, "new path");
      elements += "<" + document_.svgPrefix + "path";
      if (!path.style.empty()) {
        try {
          elements += " style=\"" + escapeAttribute(path.style) + "\"";
        } catch (const SvgError& e) {
          throw SvgError(sourceName_ + ": new path: " + e.what());
        }
      }
      elements += " d=\"" + d + "\"/>\n";
    }
    const StartTag rootTag = startTagAt(text_, sourceName_, document_.root.tagOffset);
    if (rootTag.selfClosing) {
      const std::string rootName = text_.substr(rootTag.nameBegin, rootTag.nameEnd - rootTag.nameBegin);
      splices.push_back({rootTag.end - 2, rootTag.end, ">\n" + elements + "</" + rootName + ">"});
    } else {
      const size_t endLt = endTagOf(text_, sourceName_, rootTag);
      splices.push_back({endLt, endLt, elements});
    }
    apply();
  }
  room(text_.size() - at);
  out.append(text_, at);
  return out;
}

}  // namespace tarquel::svg
