/*
 * Turns a DialogState into the text of an SVG document. dialogPicture writes the caption bar and
 * the dialog's area, then goes through the items in their order; for each visible one standardLook
 * builds the plain look of its kind, and painted puts that look wherever a display list asks for
 * it. The helpers keep no state and return fragments that are joined as strings, so the order of
 * joining is the order of painting: what comes later covers what came before.
 */
#include "platform/dialogs/dialog_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/charconv/float_chars.h"

namespace tarquel::dialogs {

namespace {

// The look of a plain dialog of the drawing program's time: a light grey face, dark text.
constexpr const char* kFace = "#f0f0f0";      // the dialog background, drawer colour 5
constexpr const char* kShadow = "#a0a0a0";    // separators and frames
constexpr const char* kBorder = "#7a7a7a";    // the edges of buttons and fields
constexpr const char* kButtonFace = "#e1e1e1";
constexpr const char* kAccent = "#2b6cc4";    // a slider's thumb, the default button's edge
constexpr int32_t kCaptionHeight = 22;
constexpr int32_t kFontSize = 11;             // "MS Sans Serif" 8 on a 96 dpi screen
constexpr int32_t kCheckSize = 13;

// Builds the string from the range toChars reports, so no terminating zero is needed. A failed
// conversion shows as "?".
std::string number(float value) {
  char text[64];
  auto [end, error] = chars::toChars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string px(int32_t value) { return std::to_string(value); }

// Makes text fit for both element content and quoted attributes. It works in a single pass, so the
// "&" of an entity it has just written is not escaped again: "a<b" becomes "a&lt;b".
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters cannot stand in XML 1.0 at all.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
          // The test above compares as unsigned because char may be signed: the bytes of a
          // multi-byte UTF-8 character would otherwise be negative, count as below 0x20 and turn
          // into spaces.
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Only 1 and 5 have a colour of their own here; every other number is painted black.
const char* colourOf(int32_t colour) {
  switch (colour) {
    case 1:
      return "#ffffff";
    case 5:
      return kFace;
    default:
      return "#000000";
  }
}

// Text with its baseline at y; anchor "start" or "middle".
std::string text(int32_t x, int32_t y, std::string_view content, const char* anchor = "start") {
  // Empty text gives no element at all, so callers can append the result without checking.
  if (content.empty()) return {};
  return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + anchor + "\">" + escaped(content) +
         "</text>";
}

// The baseline of one line of text centred on a height.
int32_t middleBaseline(int32_t height) { return height / 2 + kFontSize * 4 / 11; }

// A negative width or height is not allowed in SVG, so both are raised to 0.
std::string rect(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& style) {
  return "<rect x=\"" + px(x) + "\" y=\"" + px(y) + "\" width=\"" + px(std::max(w, 0)) + "\" height=\"" +
         px(std::max(h, 0)) + "\" " + style + "/>";
}

// A one-pixel outline inside the rectangle, on the pixel centres.
std::string frame(int32_t x, int32_t y, int32_t w, int32_t h, const char* stroke, const char* fill = "none",
                  int32_t width = 1) {
  // SVG centres a stroke on its path, half to each side. Moving the path in by half the stroke and
  // shrinking it by a whole one keeps the outline inside: 80 wide with a stroke of 1 gives x 0.5
  // and width 79, which covers 0 to 80.
  const double inset = width / 2.0;
  auto d = [](double v) { return number(static_cast<float>(v)); };
  return "<rect x=\"" + d(x + inset) + "\" y=\"" + d(y + inset) + "\" width=\"" + d(std::max(w - width, 0)) +
         "\" height=\"" + d(std::max(h - width, 0)) + "\" fill=\"" + fill + "\" stroke=\"" + stroke +
         "\" stroke-width=\"" + px(width) + "\"/>";
}

std::string line(double x1, double y1, double x2, double y2, const char* stroke) {
  auto d = [](double v) { return number(static_cast<float>(v)); };
  return "<line x1=\"" + d(x1) + "\" y1=\"" + d(y1) + "\" x2=\"" + d(x2) + "\" y2=\"" + d(y2) + "\" stroke=\"" +
         stroke + "\"/>";
}

// activeEntry counts from 1. Values outside the list, 0 among them, give empty text, which text()
// then leaves out.
std::string activeEntryText(const ItemState& item) {
  if (item.activeEntry < 1 || item.activeEntry > static_cast<int32_t>(item.entries.size())) return {};
  return item.entries[static_cast<size_t>(item.activeEntry - 1)].text;
}

// The kind's own look, in the item's coordinates (0, 0 at its top-left corner).
std::string standardLook(const ItemState& item, bool isDefault) {
  const int32_t w = item.bounds.width();
  const int32_t h = item.bounds.height();
  switch (item.kind) {
    case ItemKind::PushButton:
    case ItemKind::TextPushButton:
      return frame(0, 0, w, h, isDefault ? kAccent : kBorder, kButtonFace, isDefault ? 2 : 1) +
             text(w / 2, middleBaseline(h), item.text, "middle");
    case ItemKind::CheckBox: {
      // Centres the box in height, and the tick moves with it: with h 21 the top is 4 and the tick
      // runs through (3,11), (5.5,14) and (10,7).
      const int32_t top = (h - kCheckSize) / 2;
      std::string out = frame(0, top, kCheckSize, kCheckSize, kBorder, "#ffffff");
      if (item.value != 0) {
        out += "<polyline points=\"3," + px(top + 7) + " 5.5," + px(top + 10) + " 10," + px(top + 3) +
               "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>";
      }
      return out + text(kCheckSize + 4, middleBaseline(h), item.text);
    }
    case ItemKind::RadioButton: {
      const std::string cy = px(h / 2);
      // Radius 6 plus half of the default one-pixel stroke around 6.5 covers 0 to 13, the width of
      // a check box, so the captions of both kinds start at the same x.
      std::string out = "<circle cx=\"6.5\" cy=\"" + cy + "\" r=\"6\" fill=\"#ffffff\" stroke=\"" + kBorder + "\"/>";
      if (item.value != 0) out += "<circle cx=\"6.5\" cy=\"" + cy + "\" r=\"2.5\" fill=\"#000000\"/>";
      return out + text(kCheckSize + 4, middleBaseline(h), item.text);
    }
    case ItemKind::GroupBox:
      // Reshaped to a line: a separator.
      if (w <= 2) return line(0.5, 0, 0.5, h, kShadow);
      // Has to be decided before the frames below: they start at y 5 and take that off the height,
      // which would leave nothing of a box this flat.
      if (h <= 2) return line(0, 0.5, w, 0.5, kShadow);
      if (item.text.empty()) return frame(0, kFontSize / 2, w, h - kFontSize / 2, kShadow);
      // The order matters. The frame's top edge lies at y 5, behind the middle of the caption; a
      // patch in the face colour then covers that stretch of it, and the text goes on top. The
      // patch's width is an estimate of 6 pixels per char plus 4, so "Size" gets 28.
      return frame(0, kFontSize / 2, w, h - kFontSize / 2, kShadow) +
             rect(6, 0, static_cast<int32_t>(item.text.size()) * 6 + 4, kFontSize, std::string("fill=\"") + kFace + "\"") +
             text(8, kFontSize - 1, item.text);
    case ItemKind::Label:
      return text(0, kFontSize - 1, item.text);
    case ItemKind::EditField:
      return frame(0, 0, w, h, kBorder, "#ffffff") + text(3, middleBaseline(h), item.text);
    case ItemKind::Slider: {
      const double span = static_cast<double>(item.maximum) - item.minimum;
      // An empty or reversed range puts the thumb at the left end instead of dividing by it, and a
      // value outside the range stops at the nearer end.
      const double share = span > 0 ? std::clamp((item.value - static_cast<double>(item.minimum)) / span, 0.0, 1.0) : 0;
      // The thumb is 6 wide, so its centre stays 3 away from both ends. With w 106, range 0 to 100
      // and value 25, x is 3 + 0.25 * 100 = 28 and the thumb covers 25 to 31.
      const double x = 3 + share * std::max(w - 6, 0);
      return line(0, h / 2.0, w, h / 2.0, kShadow) +
             rect(static_cast<int32_t>(std::lround(x)) - 3, 0, 6, h, std::string("fill=\"") + kAccent + "\" rx=\"1\"");
    }
    case ItemKind::PopupList: {
      // A triangle pointing down, 4 pixels from the right edge: for 100 by 20 its corners are
      // (88,8), (96,8) and (92,12).
      const std::string arrow = "<polygon points=\"" + px(w - 12) + "," + px(h / 2 - 2) + " " + px(w - 4) + "," +
                                px(h / 2 - 2) + " " + px(w - 8) + "," + px(h / 2 + 2) + "\" fill=\"#000000\"/>";
      return frame(0, 0, w, h, kBorder, "#ffffff") + text(4, middleBaseline(h), activeEntryText(item)) + arrow;
    }
    case ItemKind::PictureStatic:
      return {};  // a picture is all its draw procedure's
  }
  return {};
}

std::string points(const std::vector<Point>& list) {
  std::string out;
  for (const Point& p : list) out += (out.empty() ? "" : " ") + px(p.x) + "," + px(p.y);
  return out;
}

// A display list, with "draw standard" painted as standard.
std::string painted(const DisplayList& drawing, const std::string& standard) {
  // The standard look appears only where a Standard step stands, so a list without one replaces it
  // entirely, and steps before or after it lie under or over it.
  std::string out;
  for (const DrawCommand& command : drawing) {
    const char* colour = colourOf(command.colour);
    const Rect& r = command.rect;
    switch (command.step) {
      case DrawStep::Standard:
        out += standard;
        break;
      case DrawStep::FillRect:
        out += rect(r.left, r.top, r.width(), r.height(), std::string("fill=\"") + colour + "\"");
        break;
      case DrawStep::FrameRect:
        out += frame(r.left, r.top, r.width(), r.height(), colour);
        break;
      case DrawStep::Line:
        // A line without exactly two points is left out. The added 0.5 moves its ends from pixel
        // corners to pixel centres.
        if (command.points.size() == 2) {
          out += line(command.points[0].x + 0.5, command.points[0].y + 0.5, command.points[1].x + 0.5,
                      command.points[1].y + 0.5, colour);
        }
        break;
      case DrawStep::FillPolygon:
        out += "<polygon points=\"" + points(command.points) + "\" fill=\"" + colour + "\"/>";
        break;
    }
  }
  return out;
}

// Returns raw text such as: item 13, check box "Wrap", on. The caller must escape it, since the
// item's text goes in unchanged.
std::string title(const ItemState& item) {
  std::string out = "item " + std::to_string(item.id) + ", " + kindName(item.kind);
  if (!item.text.empty()) out += " \"" + item.text + "\"";
  switch (item.kind) {
    case ItemKind::Slider:
    case ItemKind::EditField:
      out += ", value " + number(item.value) + " (" + number(item.minimum) + " to " + number(item.maximum) + ")";
      break;
    case ItemKind::CheckBox:
    case ItemKind::RadioButton:
      out += item.value != 0 ? ", on" : ", off";
      break;
    case ItemKind::PopupList:
      out += ", entry " + std::to_string(item.activeEntry);
      // The entry's text follows its number only when there is some; with no active entry the
      // title just says "entry 0".
      if (const std::string active = activeEntryText(item); !active.empty()) out += " \"" + active + "\"";
      break;
    default:
      break;
  }
  if (!item.enabled) out += ", disabled";
  return out;
}

}  // namespace

std::string dialogPicture(const DialogState& state) {
  const int32_t width = state.bounds.width();
  const int32_t height = state.bounds.height();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    px(width) + "\" height=\"" + px(height + kCaptionHeight) + "\" viewBox=\"0 0 " + px(width) + " " +
                    px(height + kCaptionHeight) + "\" font-family=\"Tahoma, Arial, 'Nimbus Sans', 'Liberation Sans', sans-serif\"" +
                    " font-size=\"" + px(kFontSize) + "\">\n";
  out += "<title>" + escaped("dialog " + std::to_string(state.templateId) + " \"" + state.caption + "\"") + "</title>\n";
  out += rect(0, 0, width, kCaptionHeight, "fill=\"#3a5f9a\"") + "\n";
  // The baseline 15 is what middleBaseline gives for the bar's height: 22 / 2 + 4. It has to move
  // along if kCaptionHeight changes.
  out += "<text x=\"8\" y=\"15\" fill=\"#ffffff\" font-weight=\"bold\">" + escaped(state.caption) + "</text>\n";
  // A nested svg has its own origin, so the dialog's and the items' coordinates are used as they
  // are below the caption bar, and its clipping cuts off what lies outside the dialog.
  out += "<svg x=\"0\" y=\"" + px(kCaptionHeight) + "\" width=\"" + px(width) + "\" height=\"" + px(height) +
         "\" overflow=\"hidden\">\n";
  const std::string face = rect(0, 0, width, height, std::string("fill=\"") + kFace + "\"");
  // The plain face plays the part of the standard look for the dialog's own display list; a list
  // that does not ask for it gets no background.
  out += state.drawing.empty() ? face : painted(state.drawing, face);
  out += "\n";
  for (const ItemState& item : state.items) {
    if (!item.visible) continue;
    // An item with id 0 is never drawn as the default button, even when defaultItem is 0 too.
    const std::string standard = standardLook(item, item.id != 0 && item.id == state.defaultItem);
    const std::string id = "item-" + std::to_string(item.id);
    const std::string inside = "<title>" + escaped(title(item)) + "</title>" +
                               (item.drawing.empty() ? standard : painted(item.drawing, standard));
    // Set on the element around the whole item, so it also fades what a draw procedure drew.
    const std::string greyed = item.enabled ? "" : " opacity=\"0.4\"";
    const Rect& b = item.bounds;
    if (b.width() > 0 && b.height() > 0) {
      // Cut off at the item's bounds, as the screen clips what an item draws.
      out += "<svg id=\"" + id + "\" x=\"" + px(b.left) + "\" y=\"" + px(b.top) + "\" width=\"" + px(b.width()) +
             "\" height=\"" + px(b.height()) + "\" overflow=\"hidden\"" + greyed + ">" + inside + "</svg>\n";
    } else {
      // A line of no width or height (a separator): nothing to clip to.
      out += "<g id=\"" + id + "\" transform=\"translate(" + px(b.left) + "," + px(b.top) + ")\"" + greyed + ">" +
             inside + "</g>\n";
    }
  }
  out += "</svg>\n</svg>\n";
  return out;
}

}  // namespace tarquel::dialogs
