// platform/src/module/module_ansi.cpp - the ANSI forms of the module calls
// Each converts its name from the ANSI code page and calls the wide form.

#include "win/module.h"
#include "win/text.h"

#include <string>

namespace {

std::u16string fromAnsi(LPCSTR text) {
  if (text == nullptr) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(static_cast<size_t>(n - 1));
  return wide;
}

}  // namespace

HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  const std::u16string name = fromAnsi(lpLibFileName);
  return LoadLibraryExW(name.c_str(), hFile, dwFlags);
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return GetModuleHandleW(nullptr);
  const std::u16string name = fromAnsi(lpModuleName);
  return GetModuleHandleW(name.c_str());
}
