// gzip files (RFC 1952, DEFLATE of RFC 1951), as .svgz drawings are stored: read whole, and
// written with LZ77 matches in the fixed Huffman codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarquel::svg {

// Whether data begins as a gzip file does (the bytes 1f 8b).
bool isGzip(std::string_view data);

// The data of a gzip file, its members one after the other. Throws SvgError naming the fault
// ("not a gzip file", "corrupt data", "checksum mismatch", "ends early") for data that is not
// sound, and for data that would unpack to more than limit bytes.
std::string gunzip(std::string_view data, size_t limit = size_t{1} << 30);

// data as a gzip file of one member.
std::string gzip(std::string_view data);

}  // namespace tarquel::svg
