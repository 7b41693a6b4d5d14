// gzip files (RFC 1952, DEFLATE of RFC 1951), as .svgz drawings are stored: read whole, and
// written with LZ77 matches in the fixed Huffman codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarquel::svg {

// Whether data begins as a gzip file does (the bytes 1f 8b).
bool isGzip(std::string_view data);

// The most that a gzip file of packedSize bytes is unpacked to: 256 bytes for each packed one,
// at least 16 MiB and at most 1 GiB.
size_t unpackLimit(size_t packedSize);

// The data of a gzip file, its members one after the other, unpacked to at most limit bytes
// (unpackLimit of the file's size when not given). Throws SvgError naming the fault ("no gzip
// header", "a code is not in its table", "its checksum does not match", "it ends early") for
// data that is not sound, and naming the limit for data that unpacks to more: refused once it
// passes the limit, having held no more than the limit, and no more than 64 KiB when its
// trailer gives a size past the limit. The text is held once, room made for the size that the
// trailer gives.
std::string gunzip(std::string_view data);
std::string gunzip(std::string_view data, size_t limit);

// data as a gzip file of one member.
std::string gzip(std::string_view data);

}  // namespace tarquel::svg
