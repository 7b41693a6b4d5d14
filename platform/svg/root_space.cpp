#include "platform/svg/root_space.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/charconv/float_chars.h"
#include "platform/svg/numbers.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

// The font size of a root that sets none, in CSS pixels: CSS's initial "medium".
constexpr double kInitialFontSize = 16;

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// A value for a message on a terminal, in quotes: at most kShownBytes of it (then "..."),
// and its quotes, backslashes and control characters (C0, DEL and C1, which a terminal may
// take as commands) written as escapes.
std::string quoted(std::string_view value) {
  constexpr size_t kShownBytes = 40;
  const bool cut = value.size() > kShownBytes;
  if (cut) {
    size_t end = kShownBytes;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;  // within a UTF-8 character
    value = value.substr(0, end);
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const auto byte = static_cast<unsigned char>(c);
    const bool c1 = byte == 0xC2 && i + 1 < value.size() && (static_cast<unsigned char>(value[i + 1]) & 0xE0) == 0x80;
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20 || byte == 0x7F || c1) {
      const auto code = c1 ? static_cast<unsigned char>(value[++i]) : byte;
      text += c1 ? "\\u00" : "\\x";
      text += kHex[code >> 4];
      text += kHex[code & 0xF];
    } else {
      text += c;
    }
  }
  return text + (cut ? "...\"" : "\"");
}

// One thing ignored: the attribute as written, why (as one thing and as two that share it),
// and what it is read as instead.
struct Ignored {
  std::string subject;
  std::string_view fault;
  std::string_view faultOfTwo;
  std::string_view readAs;
};

struct Fault {
  std::string_view one;
  std::string_view two;
};
constexpr Fault kNotALength{"is not a length", "are not lengths"};
constexpr Fault kNegative{"is negative", "are negative"};
constexpr Fault kZero{"is zero", "are zero"};

class Reading {
 public:
  explicit Reading(pugi::xml_node root) : root_(root) {}

  void ignore(std::string_view name, std::string_view value, Fault fault, std::string_view readAs) {
    ignored_.push_back({std::string(name) + " " + quoted(value), fault.one, fault.two, readAs});
  }
  const std::vector<Ignored>& ignored() const { return ignored_; }

  // The root's font size in pixels, read once: the font-size of its style, else its
  // font-size attribute, of a parent at the initial size.
  double fontSize() {
    if (!fontSize_) fontSize_ = readFontSize();
    return *fontSize_;
  }

 private:
  double readFontSize() {
    std::optional<std::string_view> text;
    // The last declaration of the style wins, and the style wins over the attribute.
    const std::string_view style = root_.attribute("style").value();
    for (size_t at = 0; at < style.size();) {
      const size_t end = std::min(style.find(';', at), style.size());
      const std::string_view declaration = style.substr(at, end - at);
      const size_t colon = declaration.find(':');
      if (colon != std::string_view::npos && equalsIgnoringCase(trimmed(declaration.substr(0, colon)), "font-size"))
        text = declaration.substr(colon + 1);
      at = end + 1;
    }
    if (!text) {
      const pugi::xml_attribute attr = root_.attribute("font-size");
      if (!attr) return kInitialFontSize;
      text = attr.value();
    }
    const std::optional<WrittenLength> length = readLength(*text);
    std::optional<double> pixels;
    if (length) {
      pixels = inPixels(*length);
      const std::string& unit = length->unit;
      if (unit == "em" || unit == "rem") pixels = length->number * kInitialFontSize;
      if (unit == "ex" || unit == "ch") pixels = length->number * kInitialFontSize / 2;
      if (unit == "%") pixels = length->number / 100 * kInitialFontSize;
    }
    const std::string_view written = trimmed(*text);
    if (!pixels) {
      ignore("font-size", written, kNotALength, "read as 16 px");
    } else if (*pixels < 0) {
      ignore("font-size", written, kNegative, "read as 16 px");
    } else {
      return *pixels;
    }
    return kInitialFontSize;
  }

  pugi::xml_node root_;
  std::vector<Ignored> ignored_;
  std::optional<double> fontSize_;
};

// A width or height of the root: its size in pixels when it gives one (zero included), and
// the unit it was written in.
struct Side {
  std::optional<double> pixels;
  std::string unit;

  // The size that scales the viewBox: a zero side draws nothing, and scales nothing.
  std::optional<double> scaling() const { return pixels && *pixels > 0 ? pixels : std::nullopt; }
};

Side readSide(const pugi::xml_node& root, const char* name, Reading& reading) {
  const pugi::xml_attribute attr = root.attribute(name);
  if (!attr) return {};
  const std::string_view text = attr.value();
  if (equalsIgnoringCase(trimmed(text), "auto")) return {};
  const std::optional<WrittenLength> length = readLength(text);
  if (!length) {
    reading.ignore(name, text, kNotALength, "read as absent");
    return {};
  }
  if (length->number < 0) {
    reading.ignore(name, text, kNegative, "read as absent");
    return {};
  }
  const std::string& unit = length->unit;
  // Of the window the drawing is shown in, which the file does not know.
  if (unit == "%" || unit == "vw" || unit == "vh" || unit == "vmin" || unit == "vmax") return {};
  std::optional<double> pixels = inPixels(*length);
  if (unit == "em" || unit == "rem") pixels = length->number * reading.fontSize();
  if (unit == "ex" || unit == "ch") pixels = length->number * reading.fontSize() / 2;
  if (!pixels) {
    reading.ignore(name, text, kNotALength, "read as absent");
    return {};
  }
  if (*pixels == 0) reading.ignore(name, text, kZero, "read as absent");
  return {pixels, unit};
}

std::optional<ViewBox> readViewBox(const pugi::xml_node& root, Reading& reading) {
  const pugi::xml_attribute attr = root.attribute("viewBox");
  if (!attr) return std::nullopt;
  ViewBox box{};
  try {
    box = parseViewBox(attr.value());
  } catch (const SvgError&) {
    reading.ignore("viewBox", attr.value(), {"is not four numbers", ""}, "ignored");
    return std::nullopt;
  }
  if (box[2] <= 0 || box[3] <= 0) {
    reading.ignore("viewBox", attr.value(), {"has a width or height that is not positive", ""}, "ignored");
    return std::nullopt;
  }
  return box;
}

std::string shortNumber(double value) {
  char text[32];
  return std::string(text, chars::toChars(text, text + sizeof text, value, std::chars_format::general, 4).ptr);
}

// "1 px", "0.2646 mm", or "2 px across and 1 px down": a user unit of the page, in the unit of
// sized, the side that scales the viewBox, where that is absolute, else in pixels.
std::string userUnitText(const Affine& toPoints, const Side* sized) {
  std::string unit = "px";
  double pixelsPerUnit = 1;
  if (sized && !sized->unit.empty()) {
    if (const std::optional<double> one = inPixels({1, sized->unit})) {
      unit = sized->unit == "q" ? "Q" : sized->unit;
      pixelsPerUnit = *one;
    }
  }
  const auto inUnit = [&](double points) { return shortNumber(points / kPointsPerPixel / pixelsPerUnit) + " " + unit; };
  const std::string across = inUnit(toPoints.a), down = inUnit(toPoints.d);
  return across == down ? across : across + " across and " + down + " down";
}

// The ignored things in one text, two with the same fault and reading as one:
// "width \"\" and height \"\" are not lengths; read as absent".
std::string ignoredText(const std::vector<Ignored>& ignored) {
  std::string text;
  for (size_t i = 0; i < ignored.size(); ++i) {
    const Ignored& item = ignored[i];
    if (!text.empty()) text += "; ";
    const bool paired = i + 1 < ignored.size() && !item.faultOfTwo.empty() &&
                        ignored[i + 1].fault == item.fault && ignored[i + 1].readAs == item.readAs;
    if (paired) {
      text += item.subject + " and " + ignored[++i].subject + " " + std::string(item.faultOfTwo);
    } else {
      text += item.subject + " " + std::string(item.fault);
    }
    text += "; " + std::string(item.readAs);
  }
  return text;
}

}  // namespace

RootSpace readRootSpace(const pugi::xml_node& root) {
  Reading reading(root);
  const Side width = readSide(root, "width", reading);
  const Side height = readSide(root, "height", reading);
  const std::optional<ViewBox> box = readViewBox(root, reading);

  RootSpace space;
  space.sizeKnown = width.scaling() || height.scaling();
  space.toPoints = Affine::scale(kPointsPerPixel, kPointsPerPixel);
  if (box) {
    space.viewport = {(*box)[2], (*box)[3]};
    AspectRatio ratio;
    if (const pugi::xml_attribute attr = root.attribute("preserveAspectRatio")) {
      try {
        ratio = parseAspectRatio(attr.value());
      } catch (const SvgError&) {
        reading.ignore("preserveAspectRatio", attr.value(), {"does not read", ""}, "read as xMidYMid meet");
      }
    }
    std::optional<double> w = width.scaling(), h = height.scaling();
    const double boxWidth = (*box)[2], boxHeight = (*box)[3];
    // One known side scales the viewBox evenly, as the other side then follows the aspect ratio.
    if (w && !h) h = *w / boxWidth * boxHeight;
    if (h && !w) w = *h / boxHeight * boxWidth;
    // Neither: the viewBox is the page, a user unit to a pixel.
    if (!w) {
      w = boxWidth;
      h = boxHeight;
    }
    // The sides in points before the fit, so that a size in points fits exactly.
    space.toPoints = fitViewBox(*box, *w * kPointsPerPixel, *h * kPointsPerPixel, ratio);
  } else {
    space.viewport = {width.pixels, height.pixels};
  }
  if (!reading.ignored().empty()) {
    const Side* sized = !box ? nullptr : width.scaling() ? &width : height.scaling() ? &height : nullptr;
    space.passedOver = ignoredText(reading.ignored()) + ", so 1 user unit = " + userUnitText(space.toPoints, sized);
  }
  return space;
}

}  // namespace tarquel::svg
