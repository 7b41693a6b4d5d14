#include "platform/svg/entities.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/svg/svg_error.h"

namespace tarquel::svg {

namespace {
// Bounds on what a few declarations can make: an entity that names another ten times, nested,
// would otherwise grow without end ("billion laughs"). A drawing program's entities are a
// namespace or a style named in a few places, far below each bound; the replacement text of
// a document is bounded by a multiple of its size so that a large drawing of many styles is
// read, and by a floor so that a small one always is.
constexpr size_t kMaxDepth = 16;
constexpr size_t kMaxValueText = size_t{1} << 20;
constexpr size_t kTextPerByte = 4;
constexpr size_t kMinText = size_t{16} << 20;
constexpr size_t kReferencesPerByte = 1;
constexpr size_t kMinReferences = size_t{1} << 20;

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

// The name of the reference whose '&' is at value[amp] ("#38", "ns_svg"), nullopt when no name
// and ';' follow. Names hold no '&', so the scans from every '&' of a value cover it once.
std::optional<std::string_view> referenceAt(std::string_view value, size_t amp) {
  size_t end = amp + 1;
  if (end < value.size() && value[end] == '#') ++end;
  while (end < value.size() && isNameChar(value[end])) ++end;
  if (end == amp + 1 || end >= value.size() || value[end] != ';') return std::nullopt;
  return value.substr(amp + 1, end - amp - 1);
}

// An entity's replacement text: its literal value with the character references replaced.
std::string replacementText(std::string_view literal) {
  std::string out;
  for (size_t i = 0; i < literal.size();) {
    const size_t amp = literal.find('&', i);
    out.append(literal.substr(i, amp - i));
    if (amp == std::string_view::npos) break;
    const std::optional<std::string_view> name = referenceAt(literal, amp);
    const std::optional<uint32_t> code = name ? characterCode(*name) : std::nullopt;
    if (code) {
      appendUtf8(out, *code);
      i = amp + name->size() + 2;
    } else {
      out += '&';
      i = amp + 1;
    }
  }
  return out;
}

size_t atLeast(size_t floor, size_t perByte, size_t size) {
  const size_t most = std::numeric_limits<size_t>::max();
  return std::max(floor, size > most / perByte ? most : size * perByte);
}

// Reads the internal subset of a document type declaration and collects its general entities.
class SubsetReader {
 public:
  SubsetReader(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  // The entities of the document type declaration whose "<!DOCTYPE" is at doctype.
  Entities read(size_t doctype) {
    for (size_t i = doctype + 9; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' || c == '\'') {
        i = closingQuote(i);
        if (i == std::string_view::npos) break;
      } else if (c == '[') {
        subset(i + 1, doctype);
        return std::move(entities_);
      } else if (c == '>') {
        break;  // no internal subset
      }
    }
    return {};
  }

 private:
  [[noreturn]] void fail(size_t at, const std::string& fault) const {
    throw SvgError(located(text_, source_, at, "malformed XML: " + fault));
  }

  size_t closingQuote(size_t quote) const { return text_.find(text_[quote], quote + 1); }

  // Offset after marker at or after i; npos when there is none.
  size_t after(size_t i, std::string_view marker) const {
    const size_t at = text_.find(marker, i);
    return at == std::string_view::npos ? at : at + marker.size();
  }

  // Offset after the '>' that ends the declaration that goes on at i, quoted values passed over;
  // npos when it does not end.
  size_t afterDeclaration(size_t i) const {
    for (; i < text_.size(); ++i) {
      if (text_[i] == '"' || text_[i] == '\'') {
        i = closingQuote(i);
        if (i == std::string_view::npos) return i;
      } else if (text_[i] == '>') {
        return i + 1;
      }
    }
    return std::string_view::npos;
  }

  // The markup of the subset from i up to its ']'.
  void subset(size_t i, size_t doctype) {
    while (true) {
      while (i < text_.size() && isSpace(text_[i])) ++i;
      if (i >= text_.size()) fail(doctype, "the document type declaration does not end");
      const std::string_view rest = text_.substr(i);
      size_t next = std::string_view::npos;
      if (rest.starts_with(']')) {
        return;
      } else if (rest.starts_with("<!--")) {
        if ((next = after(i + 4, "-->")) == std::string_view::npos) fail(i, "a comment does not end");
      } else if (rest.starts_with("<?")) {
        if ((next = after(i + 2, "?>")) == std::string_view::npos) fail(i, "a processing instruction does not end");
      } else if (rest.starts_with("<!ENTITY")) {
        next = entity(i);
      } else if (rest.starts_with("<!")) {  // an element, attribute list or notation declaration
        if ((next = afterDeclaration(i + 2)) == std::string_view::npos) fail(i, "a declaration does not end");
      } else if (const std::optional<std::string_view> name = rest[0] == '%' ? referenceAt(text_, i) : std::nullopt) {
        next = i + name->size() + 2;  // a parameter entity's reference, never fetched
      } else {
        fail(i, "unexpected text in the document type declaration");
      }
      i = next;
    }
  }

  // The entity declared at at; the offset after its declaration.
  size_t entity(size_t at) {
    size_t i = at + 8;
    const auto skipSpace = [&] {
      while (i < text_.size() && isSpace(text_[i])) ++i;
    };
    skipSpace();
    const bool parameter = i < text_.size() && text_[i] == '%';
    if (parameter) ++i;
    skipSpace();
    const size_t nameBegin = i;
    while (i < text_.size() && isNameChar(text_[i])) ++i;
    const std::string name(text_.substr(nameBegin, i - nameBegin));
    skipSpace();
    std::string_view literal;
    bool internal = false;
    if (i < text_.size() && (text_[i] == '"' || text_[i] == '\'')) {
      const size_t close = closingQuote(i);
      if (close == std::string_view::npos) fail(at, "entity '" + name + "' does not end");
      literal = text_.substr(i + 1, close - i - 1);
      internal = true;
      i = close + 1;
    }
    const size_t end = afterDeclaration(i);  // an external entity's identifiers, or the '>'
    if (end == std::string_view::npos) fail(at, "entity '" + name + "' does not end");
    if (internal && !parameter && !name.empty()) entities_.emplace(name, replacementText(literal));
    return end;
  }

  std::string_view text_;
  const std::string& source_;
  Entities entities_;
};

}  // namespace

Entities declaredEntities(std::string_view text, const std::string& source) {
  // The prolog: the XML declaration, comments and processing instructions, then perhaps the
  // document type declaration. What does not read as such is left to the XML parser.
  size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (true) {
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::string_view rest = text.substr(i);
    std::string_view end;
    if (rest.starts_with("<!DOCTYPE")) return SubsetReader(text, source).read(i);
    if (rest.starts_with("<?")) end = "?>";
    else if (rest.starts_with("<!--")) end = "-->";
    else return {};
    const size_t at = text.find(end, i + 2);
    if (at == std::string_view::npos) return {};
    i = at + end.size();
  }
}

ReferenceExpander::ReferenceExpander(const Entities& entities, size_t documentSize)
    : entities_(entities),
      documentSize_(documentSize),
      referenceLimit_(atLeast(kMinReferences, kReferencesPerByte, documentSize)),
      textLimit_(atLeast(kMinText, kTextPerByte, documentSize)) {}

std::string ReferenceExpander::expand(std::string_view value) {
  std::string out;
  size_t valueText = 0;
  open_.clear();
  expandInto(out, value, valueText);
  return out;
}

void ReferenceExpander::expandInto(std::string& out, std::string_view value, size_t& valueText) {
  for (size_t i = 0; i < value.size();) {
    const size_t amp = value.find('&', i);
    out.append(value.substr(i, amp - i));
    if (amp == std::string_view::npos) return;
    const std::optional<std::string_view> name = referenceAt(value, amp);
    if (!name) {
      out += '&';
      i = amp + 1;
      continue;
    }
    i = amp + name->size() + 2;
    if (const std::optional<uint32_t> code = characterCode(*name)) {
      appendUtf8(out, *code);
      continue;
    }
    if (const std::string_view text = predefined(*name); !text.empty()) {
      out += text;
      continue;
    }
    const auto it = entities_.find(*name);
    if (it == entities_.end()) {
      out.append(value.substr(amp, i - amp));
      continue;
    }
    if (std::find(open_.begin(), open_.end(), *name) != open_.end())
      throw SvgError("the entity '" + std::string(*name) + "' refers to itself");
    if (open_.size() >= kMaxDepth) throw SvgError("entities nest deeper than " + std::to_string(kMaxDepth));
    const std::string& replacement = it->second;
    if (++references_ > referenceLimit_)
      throw SvgError("entities expand more than " + std::to_string(referenceLimit_) +
                     " references in the document, the most read in a document of " + sizeText(documentSize_) +
                     " (one for each byte, at least " + std::to_string(kMinReferences) + ")");
    valueText += replacement.size();
    if (valueText > kMaxValueText)
      throw SvgError("entities expand to more than " + sizeText(kMaxValueText) + " of text in one value");
    text_ += replacement.size();
    if (text_ > textLimit_)
      throw SvgError("entities expand to more than " + sizeText(textLimit_) +
                     " of text in the document, the most read in a document of " + sizeText(documentSize_) + " (" +
                     std::to_string(kTextPerByte) + " times its size, at least " + sizeText(kMinText) + ")");
    open_.push_back(it->first);
    expandInto(out, replacement, valueText);
    open_.pop_back();
  }
}

}  // namespace tarquel::svg
