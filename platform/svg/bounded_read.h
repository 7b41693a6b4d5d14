// Reading a whole input that may come from anywhere (standard input, a FIFO, a file), with a
// bound on what is held of it.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace tarquel::svg {

// One mebibyte, the unit in which the bounds of inputs are given and told.
inline constexpr size_t kMegabyte = size_t{1} << 20;

// The bytes of in up to its end, or none when it holds more than limit bytes: no more than
// limit are held, and the byte after them only looked at. A read error leaves in bad, as
// reading does.
std::optional<std::string> readAtMost(std::istream& in, size_t limit);

// "<source> holds more than N MB, the most <what> may hold": the refusal of an input over
// limit (a number of kMegabyte).
std::string tooLargeText(const std::string& source, size_t limit, const std::string& what);

}  // namespace tarquel::svg
