#include <windows.h>

#include <shellapi.h>

#include <string>

#include "apps/studio/browser.h"

namespace tarquel::studio {

std::string openInBrowser(const std::string& url) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), nullptr, 0);
  std::wstring address(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), address.data(), size);
  // The program that the system has for http addresses, as a click on a link would start it.
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return {};
  return "the system has no web browser for it (error " + std::to_string(result) + ")";
}

}  // namespace tarquel::studio
