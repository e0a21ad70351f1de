// tests/platform/testlib/core/event_log.cpp - the test library's registry log

#include "event_log.h"

#include "win/error.h"
#include "win/registry.h"

#include <vector>

namespace qvtestlib {
namespace {

// Creates the key when it is absent, so the first event needs no setup. The result is null on
// failure, and a non-null key is the caller's to close.
HKEY openLogKey() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

std::u16string readText(HKEY key, const char16_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  // The extra zeroed element ends the text even when the stored data has no terminator: 10 bytes
  // give 5 + 1 = 6 elements.
  std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, u'\0');
  RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
  return std::u16string(text.data());
}

void setText(HKEY key, const char16_t* name, const std::u16string& text) {
  // REG_SZ data includes its terminator, so "ab" is stored as 3 characters.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

}  // namespace

void logEvent(std::u16string_view event) {
  HKEY key = openLogKey();
  if (key == nullptr) return;
  // An absent or non-text value reads as empty, so "attach" and then "detach" leave
  // "attach;detach;".
  setText(key, u"Events", readText(key, u"Events") + std::u16string(event) + u";");
  RegCloseKey(key);
}

DWORD readDword(const char16_t* name, DWORD fallback) {
  HKEY key = openLogKey();
  if (key == nullptr) return fallback;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  LSTATUS status =
      RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // The type counts as well as the status: text that happens to fit four bytes still gives the
  // fallback.
  return status == ERROR_SUCCESS && type == REG_DWORD ? value : fallback;
}

void writeText(const char16_t* name, std::u16string_view text) {
  HKEY key = openLogKey();
  if (key == nullptr) return;
  setText(key, name, std::u16string(text));
  RegCloseKey(key);
}

}  // namespace qvtestlib
