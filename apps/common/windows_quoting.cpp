/*
 * Counts backslashes without writing them until the next character shows whether they must be
 * doubled.
 */
#include "apps/common/windows_quoting.h"

namespace tarquel::cli {

std::wstring quotedWord(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two for itself, one for the quote.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Doubled because the closing quote follows.
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

}  // namespace tarquel::cli
