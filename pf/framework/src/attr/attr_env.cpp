// pf/framework/src/attr/attr_env.cpp - model groups, locale, process and registry questions
#include "qvpf/attrquery.h"

#include "qvpf/textutil.h"
#include "qvpf/vnf_access.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/registry.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Qvpf {
namespace {

// Answers questions about the surroundings the driver runs in: the model group from the device
// description, the user's country code, a temporary folder, the host process and the logon name in
// the registry. The functions are independent and share no state. Those that return text give
// false on failure and fill their output only on success, while the yes-or-no questions treat a
// failed read as no.
constexpr int kCountryBufferChars = 64;
constexpr int kExpandBufferChars = 260;
constexpr DWORD kMaxUserNameBytes = 256;
constexpr char16_t kWinlogonKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\";

/// The user's country code; false when the locale cannot be read.
bool GetCountryCode(int* code) {
  WCHAR buffer[kCountryBufferChars] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, kCountryBufferChars) == 0)
    return false;
  *code = 0;
  // Reads leading digits only: "81" goes 8, then 8 * 10 + 1 = 81. Text without a leading digit
  // gives 0.
  for (const WCHAR* p = buffer; *p >= u'0' && *p <= u'9'; ++p) *code = *code * 10 + (*p - u'0');
  return true;
}

}  // namespace

// Clearing the low four bits puts models into groups of sixteen, so 0x7B3 gives 0x7B0. The result
// is 0 when the node or its text is missing.
uint16_t GetModelIdGroup(CDeviceDescription_PlugIn* description) {
  CVNFAccess access(description);
  VnfNodeHandle node;
  std::string text;
  if (!access.FindChild(nullptr, "*ModelID:", 0, &node) || !access.GetNodeText(&node, &text))
    return 0;
  return static_cast<uint16_t>(StringToLong(text) & 0xFFF0);
}

// Expects a value already masked as GetModelIdGroup does; 0x7B3 itself is not found. The list has
// gaps, for example 0x7E0 and 0x7F0, so it cannot be turned into a range test.
bool IsModelGroupInSet(int16_t group) {
  static constexpr int16_t kGroups[] = {0x7B0, 0x7C0, 0x7D0, 0x800, 0x810,
                                        0x820, 0x830, 0x840, 0x850, 0x860};
  return std::find(std::begin(kGroups), std::end(kGroups), group) != std::end(kGroups);
}

bool IsLetterRegion() {
  int c = 0;
  if (!GetCountryCode(&c)) return false;
  // The gaps are deliberate parts of the test: 55 and 593 fall between the ranges and give false.
  return c == 1 || c == 2 || (c >= 50 && c <= 54) || (c >= 56 && c <= 59) ||
         (c >= 500 && c <= 592) || (c >= 594 && c <= 599);
}

bool IsTrueTypeAsBitmapLocale() {
  int c = 0;
  return GetCountryCode(&c) && (c == 7 || c == 30 || c == 359);
}

bool GetUserTempFolder(std::u16string* folder) {
  // Tried in this order, and the first that expands wins. Each candidate ends in a backslash, so a
  // file name can be appended directly.
  for (const char16_t* candidate : {u"%TMP%\\", u"%TEMP%\\", u"%windir%\\"}) {
    WCHAR buffer[kExpandBufferChars] = {};
    if (!ExpandEnvironmentStringsForUserW(nullptr, candidate, buffer, kExpandBufferChars)) continue;
    // Expansion leaves an unknown variable as it stands, so unchanged text means there was nothing
    // to put in.
    if (std::u16string_view(buffer) == candidate) continue;  // not set
    *folder = buffer;
    return true;
  }
  return false;
}

bool GetProcessExeName(std::u16string* name) {
  LPCWSTR line = GetCommandLineW();
  if (line == nullptr) return false;
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(line, &count);
  if (args == nullptr) return false;
  if (count < 1) {
    LocalFree(args);
    return false;
  }
  // Copied before the release, because the argument strings lie in the one block that LocalFree
  // gives back.
  const std::u16string first = args[0];
  LocalFree(args);
  const size_t slash = first.rfind(u'\\');
  *name = slash == std::u16string::npos ? first : first.substr(slash + 1);
  return true;
}

bool IsSplwow64Process() {
  std::u16string name;
  if (!GetProcessExeName(&name)) return false;
  // The name comes from the command line, which may leave out the extension, so both forms are
  // compared, ignoring case.
  return lstrcmpiW(name.c_str(), u"splwow64") == 0 || lstrcmpiW(name.c_str(), u"splwow64.exe") == 0;
}

bool GetWinlogonDefaultUserName(std::u16string* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWinlogonKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  WCHAR buffer[kMaxUserNameBytes / sizeof(WCHAR)] = {};
  DWORD size = kMaxUserNameBytes;
  const LSTATUS status = RegQueryValueExW(key, u"DefaultUserName", nullptr, nullptr,
                                          reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  // On success size holds the bytes stored. The buffer takes 128 characters, and a longer value
  // makes the query fail.
  if (status != ERROR_SUCCESS || size < 1 || size > kMaxUserNameBytes) return false;
  const size_t units = size / sizeof(WCHAR);
  *name = std::u16string(buffer, std::find(buffer, buffer + units, u'\0'));
  return true;
}

}  // namespace Qvpf
