// Dialogs and items made from dialog templates and item type names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/dialogs/model_p.h"
#include "platform/resources/dialog_template.h"

namespace tarquel::dialogs::detail {

// The dialog of template templateId, its bounds at (0, 0) in pixels, with its items in
// template order; no references are given yet. Throws DialogError (kBadParameterErr) naming
// the template, the item and the fault for an unknown control class, a button style that is
// not offered, or a font size outside 1 to 72.
std::unique_ptr<Dialog> buildDialog(const res::DialogTemplate& dialogTemplate, int32_t templateId);

// The kind of one of the dialog manager's own item types, named as in the item suite (without
// regard to case); nullopt for another name.
std::optional<ItemKind> itemKindOfType(std::string_view typeName);

// Gives a new item of its kind its starting value and range: a slider 0 to 100, an edit
// field the float range with the text of its value, every other kind 0.
void setStartingValue(Item& item);

}  // namespace tarquel::dialogs::detail
