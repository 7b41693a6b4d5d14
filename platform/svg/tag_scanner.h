// Positions of an element's tags and attributes in the text of a well-formed XML document,
// so that a file can be changed by splicing without writing the rest of it anew.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarquel::svg {

// The prefix of a qualified name with its colon ("svg:" of "svg:rect"), empty when none.
inline std::string_view prefixOf(std::string_view qualified) {
  const size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon + 1);
}

// The name without its prefix ("rect" of "svg:rect").
inline std::string_view localName(std::string_view qualified) {
  return qualified.substr(prefixOf(qualified).size());
}

struct AttributeSpan {
  size_t begin;       // the white space before the name
  size_t nameBegin;
  size_t nameEnd;
  size_t valueBegin;  // inside the quotes
  size_t valueEnd;
  size_t end;         // after the closing quote

  std::string_view name(std::string_view text) const {
    return text.substr(nameBegin, nameEnd - nameBegin);
  }
};

struct StartTag {
  size_t begin;           // the '<'
  size_t nameBegin;
  size_t nameEnd;
  std::vector<AttributeSpan> attributes;
  size_t attributesEnd;   // after the last attribute (or the name)
  size_t end;             // after the '>'
  bool selfClosing;       // ends with "/>"
};

// The start tag whose '<' is at offset lt. Requires a well-formed document (as the XML parser
// has checked); throws SvgError("malformed start tag") when the text is not a start tag there.
StartTag scanStartTag(std::string_view text, size_t lt);

// Offset of the '<' of the end tag that closes the element of tag, skipping nested elements,
// comments, CDATA sections and processing instructions. Requires !tag.selfClosing; throws
// SvgError("missing end tag") when the text ends first.
size_t findEndTag(std::string_view text, const StartTag& tag);

// Offset after the end of the element whose start tag is given: after its "/>" or its end tag.
size_t elementEnd(std::string_view text, const StartTag& tag);

// Offset of the first character data outside the root element, which starts at rootBegin and
// ends at rootEnd; nullopt when there is none. Only white space, a byte order mark, the XML
// declaration, processing instructions, comments and the document type declaration may
// stand there.
std::optional<size_t> strayTextOutside(std::string_view text, size_t rootBegin, size_t rootEnd);

}  // namespace tarquel::svg
