// The general entities that an XML document declares in the internal subset of its document
// type declaration, as drawing programs export them:
//   <!DOCTYPE svg PUBLIC "..." "..." [ <!ENTITY ns_svg "http://www.w3.org/2000/svg"> ]>
//   <svg xmlns="&ns_svg;" ...>
// Only entities whose value stands in the declaration are read; external ones (SYSTEM,
// PUBLIC) and parameter entities are never fetched, and their references stay as written.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarquel::svg {

// Entity names with their replacement text: the value as declared, its character references
// replaced.
using Entities = std::map<std::string, std::string, std::less<>>;

// The internal general entities declared in the document type declaration that precedes the
// root element of text, by name; empty when there is none. The subset is read as XML reads it:
// comments, processing instructions and quoted values are passed over, so a declaration inside
// a comment declares nothing and a value may hold '>', ']' or '<'. A later declaration of a name
// does not replace the first, as XML has it. Throws SvgError("<source>:<line>: ...") for a
// declaration, comment, instruction or subset that does not end, and for text in the subset
// that is none of these.
Entities declaredEntities(std::string_view text, const std::string& source);

// Replaces the references in the attribute values of one document, under bounds for the whole
// document: a drawing made to expand without end ("billion laughs", nested or spread over many
// attributes) is refused early, having cost little time and memory.
class ReferenceExpander {
 public:
  // The entities of a document of documentSize bytes. Over the whole document at most
  // max(documentSize, 1 Mi) references to declared entities are expanded, and their
  // replacement texts add up to at most max(4 * documentSize, 16 MiB) bytes; within one value
  // at most 1 MiB. Each bound is checked before an entity is expanded, so what expand returns
  // over the document adds up to at most the document's own size and that text bound.
  ReferenceExpander(const Entities& entities, size_t documentSize);

  // value as written (its references not yet replaced) with the character references, the
  // five predefined entities and the entities declared replaced, those inside entity values
  // too, found in one pass: a '&' that a name and ';' do not follow, or a reference to an
  // unknown entity, stays as written. Throws SvgError naming the bound for an entity that
  // refers to itself, nesting deeper than 16, or a bound above passed.
  std::string expand(std::string_view value);

 private:
  void expandInto(std::string& out, std::string_view value, size_t& valueText);

  const Entities& entities_;
  size_t documentSize_;
  size_t referenceLimit_;
  size_t textLimit_;
  size_t references_ = 0;  // expanded so far in the document
  size_t text_ = 0;        // bytes of replacement text expanded so far in the document
  std::vector<std::string_view> open_;  // the entities being expanded, outermost first
};

}  // namespace tarquel::svg
