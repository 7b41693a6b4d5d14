// Texts of the plug-in's string table: the text used is the one with id list + index.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdk/types.h"

inline constexpr int32_t kMenuStrings = 30000;    // menu texts and messages
inline constexpr int32_t kActionStrings = 17000;  // action and key names

inline constexpr int32_t kCategoryString = 1;       // "Tarquel"
inline constexpr int32_t kStartupString = 9;        // "Initialising Tarquel"
inline constexpr int32_t kErrorString = 11;         // "Error in Tarquel"
inline constexpr int32_t kNoSelectionString = 12;   // "This filter requires a selection"
inline constexpr int32_t kPathTooLongString = 13;   // a result too long to write back
inline constexpr int32_t kBadParameterString = 14;  // a parameter no dialog produces
inline constexpr int32_t kAboutNameString = 15;
inline constexpr int32_t kAboutTextString = 16;
inline constexpr int32_t kTooMuchWorkString = 17;   // paths too large for the settings
inline constexpr int32_t kLoopTooSmallString = 18;  // a closed path too short to roll on

// Longest texts loaded, in bytes: menu texts, action texts, alerts and item texts.
inline constexpr int32_t kMenuTextMax = 63;
inline constexpr int32_t kActionTextMax = 31;
inline constexpr int32_t kAlertTextMax = 255;

// The text of string list + index, at most maxLength bytes. Throws a host error.
std::string loadString(HostPlugin plugin, int32_t list, int32_t index, int32_t maxLength);

// The alerts; anything failing inside them is swallowed.
void showMessageAlert(HostPlugin plugin, int32_t list, int32_t index);
void showErrorAlert(HostPlugin plugin, int32_t list, int32_t index);
