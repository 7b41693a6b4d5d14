/*
 * Collects the entities a document declares in its DOCTYPE and replaces references to them in a
 * value, together with character references and the predefined names. declaredEntities scans the
 * raw text and stores each quoted value unexpanded; expandReferences later resolves a value
 * through expandInto, which calls itself on an entity's text. Circular or overly deep declarations
 * therefore raise an error only when a value uses them. The recursion shares one output string and
 * one stack of open names, so the size limit covers the whole result.
 */
#include "platform/svg/entities.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/svg/document_reader.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {

namespace {
// Bounds on what a few declarations can make: an entity that names another ten times, nested,
// would otherwise grow without end ("billion laughs").
constexpr int kMaxDepth = 16;
constexpr size_t kMaxValue = size_t{1} << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up are accepted undecoded, which keeps UTF-8 names whole. The unsigned copy
// matters because char may be signed, and such bytes would then compare as negative.
bool isNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':' || u >= 0x80;
}

// The first byte carries the top bits and each further byte six more: 0xE9 becomes 0xC3 0xA9. The
// caller has already checked the range of code.
void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A character reference's code ("#38", "#x26"); nullopt when it is none or not a character.
std::optional<uint32_t> characterCode(std::string_view reference) {
  if (!reference.starts_with('#')) return std::nullopt;
  reference.remove_prefix(1);
  int base = 10;
  if (reference.starts_with('x')) {
    base = 16;
    reference.remove_prefix(1);
  }
  uint32_t code = 0;
  const auto [end, error] = std::from_chars(reference.data(), reference.data() + reference.size(), code, base);
  // from_chars stops at the first character that is not a digit, so comparing end refuses "#38a";
  // a number too large for 32 bits arrives as an error.
  if (reference.empty() || error != std::errc() || end != reference.data() + reference.size()) return std::nullopt;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// An empty result means the name is not predefined; expandInto tests for that.
std::string_view predefined(std::string_view name) {
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "amp") return "&";
  if (name == "apos") return "'";
  if (name == "quot") return "\"";
  return {};
}

void expandInto(std::string& out, std::string_view value, const Entities& entities, std::vector<std::string_view>& open) {
  // The outermost value has an empty stack, so sixteen nested entities pass and the seventeenth
  // throws.
  if (open.size() > kMaxDepth) throw SvgError("entities nest deeper than " + std::to_string(kMaxDepth));
  for (size_t i = 0; i < value.size();) {
    const size_t semicolon = value[i] == '&' ? value.find(';', i) : std::string_view::npos;
    if (semicolon == std::string_view::npos) {
      out += value[i++];
    } else {
      const std::string_view name = value.substr(i + 1, semicolon - i - 1);
      // Character and predefined references are tried first, so a document cannot redefine "amp".
      // Their text goes straight to out and is not scanned again.
      if (const std::optional<uint32_t> code = characterCode(name)) {
        appendUtf8(out, *code);
      } else if (const std::string_view text = predefined(name); !text.empty()) {
        out += text;
      } else if (const auto it = entities.find(name); it != entities.end()) {
        for (const std::string_view outer : open) {
          if (outer == name) throw SvgError("the entity '" + std::string(name) + "' refers to itself");
        }
        // The name is on the stack only while its own text is expanded, so using an entity twice
        // side by side is allowed and only a cycle is refused.
        open.push_back(it->first);
        expandInto(out, it->second, entities, open);
        open.pop_back();
      } else {
        // An unknown reference is kept exactly as written.
        out += value.substr(i, semicolon + 1 - i);
      }
      i = semicolon + 1;
    }
    // Tested after every step at every depth, which stops the growth soon after the limit rather
    // than at the end.
    if (out.size() > kMaxValue) throw SvgError("entities make a value of more than 1 MB");
  }
}
}  // namespace

Entities declaredEntities(std::string_view text, const std::string& source) {
  Entities entities;
  const size_t doctype = text.find("<!DOCTYPE");
  // The declaration comes before the root element; one further on is text of the document.
  const size_t firstElement = [&] {
    // The first '<' not followed by '?' or '!' is taken as the start of the root element.
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
      if (at + 1 < text.size() && text[at + 1] != '?' && text[at + 1] != '!') return at;
    }
    return std::string_view::npos;
  }();
  if (doctype == std::string_view::npos || doctype > firstElement) return entities;
  const size_t subset = text.find('[', doctype);
  const size_t close = text.find('>', doctype);
  // A '>' before any '[' means the DOCTYPE has no declarations of its own, and the bracket belongs
  // to later text.
  if (subset == std::string_view::npos || subset > close) return entities;
  for (size_t at = text.find("<!ENTITY", subset); at != std::string_view::npos && at < firstElement;
       at = text.find("<!ENTITY", at + 1)) {
    size_t i = at + 8;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i < text.size() && text[i] == '%') continue;  // a parameter entity
    const size_t nameBegin = i;
    while (i < text.size() && isNameChar(text[i])) ++i;
    const std::string name(text.substr(nameBegin, i - nameBegin));
    while (i < text.size() && isSpace(text[i])) ++i;
    // An external entity has a keyword here instead of a quote, so it is not stored and references
    // to it stay as written.
    if (name.empty() || i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;  // external
    // Only the same kind of quote ends the value, so a double-quoted value may contain an
    // apostrophe.
    const size_t end = text.find(text[i], i + 1);
    if (end == std::string_view::npos) throw SvgError(located(text, source, at, "entity '" + name + "' does not end"));
    // emplace leaves an existing entry alone: the first declaration of a name wins, as XML
    // requires.
    entities.emplace(name, std::string(text.substr(i + 1, end - i - 1)));
  }
  return entities;
}

std::string expandReferences(std::string_view value, const Entities& entities) {
  std::string out;
  std::vector<std::string_view> open;
  expandInto(out, value, entities, open);
  return out;
}

}  // namespace tarquel::svg
