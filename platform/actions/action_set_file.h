// Action sets as JSON files that people can read and edit:
//   {"name": "Tidy up",
//    "actions": [{"event": "ai_plugin_tarquel_straighten", "dialog": 3,
//                 "values": [{"key": "fltr", "type": "long", "value": 7},
//                            {"key": "stdg", "type": "real", "unit": "#Ang", "value": 50.0}]}]}
// Keys and units are written as their four characters; "type" is "long", "real" or "bool";
// "unit" is given for reals only, and only when the real was set with one ("#Nne" or "#Ang").
// A long is a JSON integer, a real a JSON number, a bool true or false. Every float is
// written so that it reads back as exactly the same 32-bit value.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/actions/action_set.h"
#include "platform/svg/bounded_read.h"

namespace tarquel::actions {

// Reads and validates an action set. Throws ActionError naming the file and the fault: the
// file cannot be read, holds more than kActionSetLimit bytes or is not JSON; a field is
// missing, of the wrong kind or not expected; a key is not four printable ASCII characters or
// appears twice in one event; a type or unit is unknown, or a unit is given for a value that
// is not a real; a long or the dialog status is not an integer in the 32-bit range; a real
// is out of float range; a bool is not true or false.
ActionSet loadActionSet(const std::filesystem::path& file);
// The most an action file may hold, far more than any set of recorded actions: a file of more
// is refused as such, and a stream that never ends is read no further.
inline constexpr size_t kActionSetLimit = 8 * svg::kMegabyte;
// Validates the text of an action file as loadActionSet does; file names it in messages.
ActionSet parseActionSet(std::string_view text, const std::filesystem::path& file);

// The text saveActionSet writes, one line per value. Throws ActionError naming file, as
// saveActionSet does for a set that a file cannot hold.
std::string actionSetText(const ActionSet& set, const std::filesystem::path& file);

// Writes the set to file as writeFileAtomically does (platform/svg/atomic_write.h): a regular
// file is replaced whole or not at all, a FIFO or device is written into. Throws ActionError naming
// the file and the fault, the file left as it was: a key or unit that is not four printable
// ASCII characters, an unknown unit, a unit on a value that is not a real, a real that is
// not finite, a text that is not UTF-8, or a failure to write.
void saveActionSet(const ActionSet& set, const std::filesystem::path& file);

}  // namespace tarquel::actions
