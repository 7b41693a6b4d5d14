/*
 * Builds a Dialog and its items from a dialog template. buildDialog derives one set of base units
 * from the template's font and converts the dialog's and items' rectangles with it. Each control
 * then gets its kind from its class name and style, its flags and bounds, its radio group, and
 * last a starting value that depends on the kind and text set before. The first fault throws
 * DialogError, so a caller never receives a half-built dialog.
 */
#include "platform/dialogs/template_build_p.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>

#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/number_text.h"
#include "platform/sdk/adm_item_suite.h"

namespace tarquel::dialogs::detail {

namespace {

// Window and button styles of the templates.
constexpr uint32_t kStyleDisabled = 0x08000000;  // WS_DISABLED
constexpr uint32_t kStyleVisible = 0x10000000;   // WS_VISIBLE
constexpr uint32_t kStyleGroup = 0x00020000;     // WS_GROUP
constexpr uint32_t kButtonTypeMask = 0x0F;
enum ButtonType : uint32_t {
  kPushButton = 0, kDefPushButton = 1, kCheckBox = 2, kAutoCheckBox = 3, kRadioButton = 4,
  kGroupBox = 7, kAutoRadioButton = 9
};

// The sizes are compared first because std::equal reads b for as many characters as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, so a char above 127 has to pass
           // through unsigned char.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string where(int32_t templateId, const res::DialogItem& item) {
  return "dialog " + std::to_string(templateId) + ", item " + std::to_string(item.id);
}

// Kind and automatic flag of a "BUTTON" control from its style.
void setButtonKind(Item& item, const res::DialogItem& control, int32_t templateId) {
  // The low four bits hold one button type, not separate flags: a style of 0x50010003 leaves 3, an
  // automatic check box. Each fallthrough sets the extra flag and then shares the kind of the
  // plain button.
  switch (control.style & kButtonTypeMask) {
    case kDefPushButton:
      item.defaultButton = true;
      [[fallthrough]];
    case kPushButton:
      item.kind = ItemKind::PushButton;
      return;
    case kAutoCheckBox:
      item.automatic = true;
      [[fallthrough]];
    case kCheckBox:
      item.kind = ItemKind::CheckBox;
      return;
    case kAutoRadioButton:
      item.automatic = true;
      [[fallthrough]];
    case kRadioButton:
      item.kind = ItemKind::RadioButton;
      return;
    case kGroupBox:
      item.kind = ItemKind::GroupBox;
      return;
    default: {
      char style[16];
      std::snprintf(style, sizeof style, "0x%x", control.style & kButtonTypeMask);
      throw DialogError(kBadParameterErr, where(templateId, control) + ": the button style " +
                                              style + " is not offered");
    }
  }
}

void setKind(Item& item, const res::DialogItem& control, int32_t templateId) {
  const std::string_view name = control.className;
  if (equalsIgnoringCase(name, "BUTTON")) {
    setButtonKind(item, control, templateId);
  } else if (equalsIgnoringCase(name, "EDIT")) {
    item.kind = ItemKind::EditField;
  } else if (equalsIgnoringCase(name, "STATIC")) {
    item.kind = ItemKind::Label;
  } else if (equalsIgnoringCase(name, "msctls_trackbar32")) {
    item.kind = ItemKind::Slider;
  } else if (auto kind = itemKindOfType(name)) {
    // The dialog manager's own type names are tried after the window classes; a name that neither
    // knows is refused.
    item.kind = *kind;
  } else {
    throw DialogError(kBadParameterErr,
                      where(templateId, control) + ": unknown control class \"" + control.className + "\"");
  }
}

Rect pixelRect(int32_t x, int32_t y, int32_t cx, int32_t cy, BaseUnits base) {
  const int32_t left = unitsToPixelsX(x, base);
  // Position and size are converted separately and then added, so controls of equal units keep
  // equal pixel sizes wherever they stand. A negative size becomes an empty rectangle.
  const int32_t top = unitsToPixelsY(y, base);
  return {left, top, left + std::max(0, unitsToPixelsX(cx, base)),
          top + std::max(0, unitsToPixelsY(cy, base))};
}

}  // namespace

std::optional<ItemKind> itemKindOfType(std::string_view typeName) {
  if (equalsIgnoringCase(typeName, kADMPopupListType)) return ItemKind::PopupList;
  if (equalsIgnoringCase(typeName, kADMPictureStaticType)) return ItemKind::PictureStatic;
  if (equalsIgnoringCase(typeName, kADMTextPushButtonType)) return ItemKind::TextPushButton;
  return std::nullopt;
}

void setStartingValue(Item& item) {
  item.value = 0;
  if (item.kind == ItemKind::Slider) {
    item.minimum = 0;
    item.maximum = 100;
  } else if (item.kind == ItemKind::EditField) {
    item.minimum = -FLT_MAX;
    item.maximum = FLT_MAX;
    // Text that is no number counts as 0, and the text is then rewritten from the value, so that
    // both agree from the start.
    item.value = parseNumber(item.text).value_or(0.0f);
    item.text = formatNumber(item.value, item.decimals);
  }
}

std::unique_ptr<Dialog> buildDialog(const res::DialogTemplate& dialogTemplate, int32_t templateId) {
  const bool namesFont = !dialogTemplate.fontName.empty();
  // The size is checked here only when a font is named; otherwise it goes to baseUnitsFor as it
  // is.
  if (namesFont && (dialogTemplate.fontSize < 1 || dialogTemplate.fontSize > 72)) {
    throw DialogError(kBadParameterErr, "dialog " + std::to_string(templateId) + ": the font size " +
                                            std::to_string(dialogTemplate.fontSize) +
                                            " lies outside 1 to 72");
  }
  const BaseUnits base = baseUnitsFor(dialogTemplate.fontName, dialogTemplate.fontSize);

  auto dialog = std::make_unique<Dialog>();
  dialog->templateId = templateId;
  dialog->caption = dialogTemplate.caption;
  dialog->bounds = pixelRect(0, 0, dialogTemplate.cx, dialogTemplate.cy, base);

  int32_t radioGroups = 0;
  bool inRadioRun = false;
  for (const res::DialogItem& control : dialogTemplate.items) {
    auto item = std::make_unique<Item>();
    // A plain back pointer: the Dialog lives on the heap, so it stays valid when the unique_ptr is
    // handed on.
    item->dialog = dialog.get();
    item->id = control.id;
    item->text = control.text;
    setKind(*item, control, templateId);
    item->enabled = (control.style & kStyleDisabled) == 0;
    item->visible = (control.style & kStyleVisible) != 0;
    item->bounds = pixelRect(control.x, control.y, control.cx, control.cy, base);
    if (item->kind == ItemKind::RadioButton) {
      // A group is an unbroken run of radio buttons, split further by the group style. Radio,
      // radio, check box, radio gives groups 1, 1 and 2. Numbers start at 1.
      if (!inRadioRun || (control.style & kStyleGroup) != 0) ++radioGroups;
      item->radioGroup = radioGroups;
      inRadioRun = true;
    } else {
      inRadioRun = false;
    }
    // Must follow setKind and the text, as it reads both.
    setStartingValue(*item);
    // The first default button wins; 0 stands for none.
    if (item->defaultButton && dialog->defaultItem == 0) dialog->defaultItem = item->id;
    dialog->items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace tarquel::dialogs::detail
