/*
 * Checks and converts values passing between the C suites and the dialog manager's own types, and
 * records failure texts. Bad input is thrown as a DialogError, so the checking functions belong
 * inside a suiteCall body, which turns the exception into a return code and hands its text to
 * noteFailure.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

void noteFailure(const char* text) noexcept {
  try {
    // suiteCall is noexcept and calls this from its handlers, so an exception escaping here would
    // end the program.
    Core::current().setLastError(text);
  } catch (...) {
    // No Core to keep it, or no memory for it: the code alone tells.
  }
}

namespace {

int32_t coordinate(int32_t value) {
  // Widened first because the absolute value of the smallest int32_t does not fit 32 bits. The
  // limit itself passes.
  if (std::abs(static_cast<int64_t>(value)) > kMaxCoordinate) {
    throw DialogError(kBadParameterErr, "the coordinate " + std::to_string(value) + " lies beyond +-" +
                                            std::to_string(kMaxCoordinate));
  }
  return value;
}

}  // namespace

Point pointFrom(const ADMPoint& point) { return {coordinate(point.x), coordinate(point.y)}; }

Rect rectFrom(const ADMRect& rect) {
  // Each edge is checked alone; their order is not, so a left beyond the right passes through
  // unchanged.
  return {coordinate(rect.left), coordinate(rect.top), coordinate(rect.right), coordinate(rect.bottom)};
}

ADMRect toADM(const Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

int32_t resourceNumber(int32_t number) {
  if (number < 1 || number > 65535) {
    throw DialogError(kBadParameterErr, "the resource number " + std::to_string(number) + " lies outside 1 to 65535");
  }
  return number;
}

void copyText(const std::string& text, char* buffer, int32_t maxLength) {
  required(buffer);
  if (maxLength < 0) throw DialogError(kBadParameterErr, "a negative maximum length");
  // The cast needs the negative test above. With "né", three bytes in UTF-8, and maxLength 2, the
  // cut falls inside the second character and backs off to 1, leaving "n".
  size_t length = std::min(text.size(), static_cast<size_t>(maxLength));
  // Back off continuation bytes (10xxxxxx) so that no character is cut.
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

HostBool32 toBool(bool value) { return value ? 1 : 0; }

}  // namespace tarquel::dialogs::detail
