// platform/outside/jobowner/jobowner_helper.cpp - stand-in of the job-owner helper library
// Answers (narrow text, the library's own form):
//   DHGetBJCLStringOfJobOwnerStringFromUserHostName  "JO:<user>@<computer>"
//   DHGetBJCLStringOfJobOwnerFromInputW              "JO:<owner>"
//   DHGetBJCLStringOfHostAddress                     "HA:<address of the script>"
//   DHGetBJCLStringOfNup                             "NU:<n>"
//   DHIsValidJobOwnerStringCodeAndLengthW            1 for a non-empty text
// An answer that does not fit the buffer (with its terminator) gives 0. A real shared
// library: built as tvjobowner, and as tvjobowner_noaddress without the host address.

#include "host/jobowner.h"

#include "win/module.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

host::JobOwnerHelperScript& script() { return host::jobOwnerHelper(); }

std::string ansiOf(const std::u16string& text) {
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Records the call, then copies \p text as the script says.
BOOL answer(const char* name, const std::string& text, LPSTR out, WORD* size) {
  auto& s = script();
  s.calls.emplace_back(name);
  s.sizes.push_back(size != nullptr ? *size : 0);
  if (std::find(s.failingCalls.begin(), s.failingCalls.end(), name) != s.failingCalls.end())
    return FALSE;
  if (out == nullptr || size == nullptr || *size == 0) return FALSE;
  if (s.unterminated) {
    for (WORD i = 0; i < *size; ++i) out[i] = text.empty() ? 'X' : text[i % text.size()];
    return TRUE;
  }
  if (text.size() + 1 > *size) return FALSE;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return TRUE;
}

std::u16string userName() {
  WCHAR b[UNLEN + 1] = {};
  DWORD n = UNLEN + 1;
  return GetUserNameW(b, &n) ? std::u16string(b) : std::u16string();
}

std::u16string computerName() {
  WCHAR b[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(b, &n) ? std::u16string(b) : std::u16string();
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

QV_DLLEXPORT BOOL DHGetBJCLStringOfJobOwnerStringFromUserHostName(WORD, WORD, DWORD, LPSTR out,
                                                                  WORD* size, WORD*) {
  return answer("DHGetBJCLStringOfJobOwnerStringFromUserHostName",
                "JO:" + ansiOf(userName()) + "@" + ansiOf(computerName()), out, size);
}

QV_DLLEXPORT BOOL DHGetBJCLStringOfJobOwnerFromInputW(WORD, LPCWSTR owner, WORD, DWORD, LPSTR out,
                                                      WORD* size, WORD*) {
  std::u16string name = owner != nullptr ? std::u16string(owner) : std::u16string();
  script().lastOwner = name;
  return answer("DHGetBJCLStringOfJobOwnerFromInputW", "JO:" + ansiOf(name), out, size);
}

#ifndef QV_JOBOWNER_NO_ADDRESS
QV_DLLEXPORT BOOL DHGetBJCLStringOfHostAddress(LPSTR out, WORD* size, WORD*) {
  return answer("DHGetBJCLStringOfHostAddress", "HA:" + script().hostAddress, out, size);
}
#endif

QV_DLLEXPORT BOOL DHGetBJCLStringOfNup(WORD count, LPSTR out, WORD* size, WORD*) {
  return answer("DHGetBJCLStringOfNup", "NU:" + std::to_string(count), out, size);
}

QV_DLLEXPORT BOOL DHIsValidJobOwnerStringCodeAndLengthW(LPCWSTR text, WORD, WORD*) {
  script().calls.emplace_back("DHIsValidJobOwnerStringCodeAndLengthW");
  return text != nullptr && text[0] != 0;
}

}  // extern "C"
