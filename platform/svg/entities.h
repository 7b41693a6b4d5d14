// The general entities that an XML document declares in the internal subset of its document
// type declaration, as drawing programs export them:
//   <!DOCTYPE svg PUBLIC "..." "..." [ <!ENTITY ns_svg "http://www.w3.org/2000/svg"> ]>
//   <svg xmlns="&ns_svg;" ...>
// Only entities whose value stands in the declaration are read; external ones (SYSTEM,
// PUBLIC) and parameter entities are never fetched, and their references stay as written.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tarquel::svg {

using Entities = std::map<std::string, std::string, std::less<>>;

// The internal general entities declared in the document type declaration that precedes the
// root element of text, by name; empty when there is none. A later declaration of a name does
// not replace the first, as XML has it. Throws SvgError("<source>:<line>: ...") for a
// declaration that does not end.
Entities declaredEntities(std::string_view text, const std::string& source);

// An attribute value as written (its references not yet replaced) with the character
// references, the five predefined entities and the entities declared replaced, those inside
// entity values too. An unknown reference stays as written. Throws SvgError for an entity that
// refers to itself, nesting deeper than 16 or a value that grows beyond 1 MB.
std::string expandReferences(std::string_view value, const Entities& entities);

}  // namespace tarquel::svg
