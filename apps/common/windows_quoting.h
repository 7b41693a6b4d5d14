// Command lines as Windows passes them to a new process: one string, which the C runtime of
// the program started splits into its words again.
#pragma once

#include <string>

namespace tarquel::cli {

// One word of a command line, quoted so that the C runtime's parser gives it back as it is:
// backslashes are literal except before a quote, where they and the quote are escaped.
std::wstring quotedWord(const std::wstring& word);

}  // namespace tarquel::cli
