#include "platform/svg/tag_scanner.h"

#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool endsName(char c) { return isSpace(c) || c == '=' || c == '>' || c == '/'; }

size_t skipSpace(std::string_view text, size_t i) {
  while (i < text.size() && isSpace(text[i])) ++i;
  return i;
}

size_t skipName(std::string_view text, size_t i) {
  while (i < text.size() && !endsName(text[i])) ++i;
  return i;
}

// Offset after the first occurrence of marker at or after i; npos when there is none.
size_t after(std::string_view text, size_t i, std::string_view marker) {
  const size_t at = text.find(marker, i);
  return at == std::string_view::npos ? at : at + marker.size();
}

[[noreturn]] void malformed() { throw SvgError("malformed start tag"); }

}  // namespace

StartTag scanStartTag(std::string_view text, size_t lt) {
  if (lt >= text.size() || text[lt] != '<') malformed();
  StartTag tag{};
  tag.begin = lt;
  tag.nameBegin = lt + 1;
  tag.nameEnd = skipName(text, tag.nameBegin);
  if (tag.nameEnd == tag.nameBegin) malformed();
  size_t i = tag.nameEnd;
  tag.attributesEnd = i;
  while (true) {
    const size_t spaceBegin = i;
    i = skipSpace(text, i);
    if (i >= text.size()) malformed();
    if (text[i] == '>') {
      tag.end = i + 1;
      tag.selfClosing = false;
      return tag;
    }
    if (text[i] == '/') {
      if (i + 1 >= text.size() || text[i + 1] != '>') malformed();
      tag.end = i + 2;
      tag.selfClosing = true;
      return tag;
    }
    if (i == spaceBegin) malformed();  // attributes are separated by white space
    AttributeSpan attr{};
    attr.begin = spaceBegin;
    attr.nameBegin = i;
    attr.nameEnd = skipName(text, i);
    if (attr.nameEnd == attr.nameBegin) malformed();
    i = skipSpace(text, attr.nameEnd);
    if (i >= text.size() || text[i] != '=') malformed();
    i = skipSpace(text, i + 1);
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) malformed();
    const char quote = text[i];
    attr.valueBegin = i + 1;
    const size_t close = text.find(quote, attr.valueBegin);
    if (close == std::string_view::npos) malformed();
    attr.valueEnd = close;
    attr.end = i = close + 1;
    tag.attributes.push_back(attr);
    tag.attributesEnd = i;
  }
}

size_t findEndTag(std::string_view text, const StartTag& tag) {
  size_t depth = 0;
  size_t i = tag.end;
  while (true) {
    i = text.find('<', i);
    if (i == std::string_view::npos || i + 1 >= text.size()) break;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = after(text, i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = after(text, i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = after(text, i + 2, "?>");
    } else if (rest.starts_with("</")) {
      if (depth == 0) return i;
      --depth;
      i = after(text, i + 2, ">");
    } else {
      const StartTag inner = scanStartTag(text, i);
      if (!inner.selfClosing) ++depth;
      i = inner.end;
    }
    if (i == std::string_view::npos) break;
  }
  throw SvgError("missing end tag");
}

size_t elementEnd(std::string_view text, const StartTag& tag) {
  if (tag.selfClosing) return tag.end;
  const size_t close = after(text, findEndTag(text, tag), ">");
  if (close == std::string_view::npos) throw SvgError("missing end tag");
  return close;
}

namespace {

// Offset after a document type declaration starting at i, its internal subset included;
// npos when it does not end.
size_t afterDoctype(std::string_view text, size_t i) {
  int depth = 0;
  for (i += 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (text.substr(i).starts_with("<!--")) {
      i = text.find("-->", i + 4);
      if (i == std::string_view::npos) return i;
      i += 2;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Offset after the markup outside the root element that starts at i (a comment, processing
// instruction or, when doctype allows it, a document type declaration); i when there is none
// there, npos when it does not end.
size_t afterMisc(std::string_view text, size_t i, bool doctype) {
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("<!--")) return after(text, i + 4, "-->");
  if (rest.starts_with("<?")) return after(text, i + 2, "?>");
  if (doctype && rest.starts_with("<!DOCTYPE")) return afterDoctype(text, i);
  return i;
}

}  // namespace

std::optional<size_t> strayTextOutside(std::string_view text, size_t rootBegin, size_t rootEnd) {
  size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Before the root: a declaration the scan cannot follow is left to the XML parser.
  while (i < rootBegin) {
    i = skipSpace(text, i);
    if (i >= rootBegin) break;
    const size_t next = afterMisc(text, i, true);
    if (next == i) return i;
    if (next == std::string_view::npos || next > rootBegin) break;
    i = next;
  }
  for (i = rootEnd;;) {
    i = skipSpace(text, i);
    if (i >= text.size()) return std::nullopt;
    const size_t next = afterMisc(text, i, false);
    if (next == i || next == std::string_view::npos) return i;
    i = next;
  }
}

}  // namespace tarquel::svg
