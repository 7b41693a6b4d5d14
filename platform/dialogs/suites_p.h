// The C suites of the dialog manager and what their functions share: each function runs
// against the current Core and turns every exception into its return code.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "platform/dialogs/core_p.h"
#include "platform/dialogs/dialog_error.h"
#include "platform/sdk/adm_dialog_group_suite.h"
#include "platform/sdk/adm_dialog_suite.h"
#include "platform/sdk/adm_drawer_suite.h"
#include "platform/sdk/adm_entry_suite.h"
#include "platform/sdk/adm_icon_suite.h"
#include "platform/sdk/adm_item_suite.h"
#include "platform/sdk/adm_list_suite.h"
#include "platform/sdk/adm_notifier_suite.h"
#include "platform/sdk/adm_tracker_suite.h"

namespace tarquel::dialogs::detail {

extern const ADMDialogSuite kDialogSuite;
extern const ADMDialogGroupSuite kDialogGroupSuite;
extern const ADMDrawerSuite kDrawerSuite;
extern const ADMEntrySuite kEntrySuite;
extern const ADMIconSuite kIconSuite;
extern const ADMItemSuite kItemSuite;
extern const ADMListSuite kListSuite;
extern const ADMNotifierSuite kNotifierSuite;
extern const ADMTrackerSuite kTrackerSuite;

// Keeps text as the current Core's last error, when there is a Core; never throws.
void noteFailure(const char* text) noexcept;

// Runs body(core) on the current Core. Returns kNoErr, or the code of the DialogError it
// threw, kOutOfMemoryErr for std::bad_alloc and kBadParameterErr for anything else; the
// failure's text becomes the last error.
template <typename Body>
HostErr suiteCall(Body&& body) noexcept {
  try {
    body(Core::current());
    return kNoErr;
  } catch (const DialogError& error) {
    noteFailure(error.what());
    return error.code();
  } catch (const std::bad_alloc&) {
    noteFailure("the dialog manager ran out of memory");
    return kOutOfMemoryErr;
  } catch (const std::exception& error) {
    noteFailure(error.what());
    return kBadParameterErr;
  } catch (...) {
    noteFailure("the dialog manager failed");
    return kBadParameterErr;
  }
}

// *pointer, or DialogError (kBadParameterErr) for a null pointer.
template <typename T>
T& required(T* pointer) {
  if (pointer == nullptr) throw DialogError(kBadParameterErr, "a null pointer was passed");
  return *pointer;
}

// A zero-terminated text argument; DialogError (kBadParameterErr) for a null pointer.
inline const char* requiredText(const char* text) { return &required(text); }

// The largest coordinate the suites take, in pixels.
inline constexpr int32_t kMaxCoordinate = 1000000;

// A point or rectangle of the suites; DialogError (kBadParameterErr) beyond kMaxCoordinate.
Point pointFrom(const ADMPoint& point);
Rect rectFrom(const ADMRect& rect);
ADMRect toADM(const Rect& rect);
// A template or menu number; DialogError (kBadParameterErr) outside 1 to 65535.
int32_t resourceNumber(int32_t number);
// Copies text into buffer, cut to at most maxLength bytes, never inside a UTF-8 character,
// and zero-terminated; DialogError (kBadParameterErr) for a null buffer or a negative length.
void copyText(const std::string& text, char* buffer, int32_t maxLength);
HostBool32 toBool(bool value);

}  // namespace tarquel::dialogs::detail
