// pf/framework/src/paperinfo/paperdefaults.cpp - country paper defaults, default folders,
// the path-length test

#include "qvpf/paperinfo.h"

#include "win/error.h"
#include "win/file.h"
#include "win/system.h"
#include "win/text.h"

#include <cstdarg>

namespace Qvpf {

namespace {

// Supplies paper defaults by the user's country, the names and paths of the default folders, and a
// test whether a formatted path fits the Windows limit. The country comes from the user's locale
// and is looked up in a fixed table. CDefaultFolder joins the common documents path with two names
// read from the description's string resources. Failures show as a null pointer, an empty text or
// false.
constexpr UINT kRootFolderNameId = 20836;
constexpr size_t kMaxPathChars = 260;
// Slightly larger than the limit, so a text of 260 to 263 characters is still formatted whole and
// then refused by its length; a longer one already fails in the formatting.
constexpr size_t kFormatBufferChars = 264;

// By telephone country code, ascending.
constexpr CountryPaperDefaults kCountryDefaults[] = {
    {1, "Inch", "Taiwan"},      {2, "Inch", "Taiwan"},      {7, "Legal13", "Taiwan"},
    {20, "Legal13", "Taiwan"},  {27, "Legal13", "Taiwan"},  {30, "Legal13", "Taiwan"},
    {31, "Legal13", "Taiwan"},  {32, "Legal13", "Taiwan"},  {33, "Legal13", "Taiwan"},
    {34, "Legal13", "Taiwan"},  {36, "Legal13", "Taiwan"},  {39, "Legal13", "Taiwan"},
    {40, "Legal13", "Taiwan"},  {41, "Legal13", "Taiwan"},  {43, "Legal13", "Taiwan"},
    {44, "Legal13", "Taiwan"},  {45, "Legal13", "Taiwan"},  {46, "Legal13", "Taiwan"},
    {47, "Legal13", "Taiwan"},  {48, "Legal13", "Taiwan"},  {49, "Legal13", "Taiwan"},
    {51, "Legal", "Taiwan"},    {52, "Legal", "Taiwan"},    {54, "Legal", "Taiwan"},
    {55, "Legal", "Taiwan"},    {56, "Legal", "Taiwan"},    {57, "Legal", "Taiwan"},
    {58, "Legal", "Taiwan"},    {60, "Kai", "Taiwan"},      {61, "Legal13", "Taiwan"},
    {62, "Kai", "Taiwan"},      {63, "Kai", "Taiwan"},      {64, "Legal13", "Taiwan"},
    {65, "Kai", "Taiwan"},      {66, "Kai", "Taiwan"},      {81, "Mm", "Taiwan"},
    {82, "Kai", "Taiwan"},      {84, "Kai", "Taiwan"},      {86, "Kai", "GCO"},
    {90, "Legal13", "Taiwan"},  {91, "Legal13", "Taiwan"},  {92, "Legal13", "Taiwan"},
    {212, "Legal13", "Taiwan"}, {213, "Legal13", "Taiwan"}, {216, "Legal13", "Taiwan"},
    {254, "Legal13", "Taiwan"}, {263, "Legal13", "Taiwan"}, {351, "Legal13", "Taiwan"},
    {353, "Legal13", "Taiwan"}, {358, "Legal13", "Taiwan"}, {359, "Legal13", "Taiwan"},
    {420, "Legal13", "Taiwan"}, {421, "Legal13", "Taiwan"}, {593, "Legal", "Taiwan"},
    {852, "Kai", "GCO"},        {886, "Kai", "Taiwan"},     {961, "Legal13", "Taiwan"},
    {962, "Legal13", "Taiwan"}, {963, "Legal13", "Taiwan"}, {965, "Legal13", "Taiwan"},
    {966, "Legal13", "Taiwan"}, {967, "Legal13", "Taiwan"}, {968, "Legal13", "Taiwan"},
    {971, "Legal13", "Taiwan"}, {972, "Legal13", "Taiwan"}, {973, "Legal13", "Taiwan"},
    {974, "Legal13", "Taiwan"}, {981, "Legal13", "Taiwan"},
};
// Fails the build when a row is added or removed without changing this count.
static_assert(std::size(kCountryDefaults) == 68);

std::u16string ShellFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  // Only S_OK counts. S_FALSE, which the shell returns for a folder that does not exist, also
  // gives an empty text.
  if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return path;
}

}  // namespace

std::span<const CountryPaperDefaults> CountryPaperDefaultsTable() { return kCountryDefaults; }

const CountryPaperDefaults* FindCountryPaperDefaults() {
  DWORD country = 0;
  // LOCALE_RETURN_NUMBER makes the call write a binary number into the buffer instead of digits.
  // The buffer size is still counted in WCHARs, so the four-byte DWORD is passed as 2.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<LPWSTR>(&country), sizeof(country) / sizeof(WCHAR)) == 0)
    return nullptr;
  // The match is exact: code 1 finds the "Inch" row, while 3 has no row and gives null, which
  // callers must handle.
  for (const CountryPaperDefaults& entry : kCountryDefaults)
    if (entry.country == static_cast<int32_t>(country)) return &entry;
  return nullptr;
}

// ---- CDefaultFolder ---------------------------------------------------------------------

CDefaultFolder::CDefaultFolder(CDeviceDescription_PlugIn* description, UINT folderId)
    : CResourceHandler(description != nullptr ? description->GetFolder() : std::u16string()),
      m_description(description),
      m_folderId(folderId) {}

std::u16string CDefaultFolder::GetCommonDocumentsPath() {
  return ShellFolder(CSIDL_COMMON_DOCUMENTS);
}

std::u16string CDefaultFolder::GetUserDocumentsPath() { return ShellFolder(CSIDL_PERSONAL); }

std::u16string CDefaultFolder::GetRootFolderName() {
  std::u16string text;
  // Without a description there is no source for the string, so the name is empty, as it is when
  // the resource cannot be read.
  if (m_description == nullptr || !GetString(m_description, kRootFolderNameId, &text)) return {};
  return text;
}

std::u16string CDefaultFolder::GetFolderName() {
  std::u16string text;
  // A folder id of 0 means that no folder name is wanted, and the resources are not asked.
  if (m_folderId == 0 || m_description == nullptr || !GetString(m_description, m_folderId, &text))
    return {};
  return text;
}

std::u16string CDefaultFolder::GetSharedFolderPath() {
  std::u16string path = GetCommonDocumentsPath();
  // The root folder comes before the single folder. An empty name is left out together with its
  // backslash, so a missing root name does not leave a doubled separator.
  for (const std::u16string& part : {GetRootFolderName(), GetFolderName()})
    if (!part.empty()) path += u"\\" + part;
  return path;
}

// ---- path length ------------------------------------------------------------------------

bool FitsMaxPath(const WCHAR* format, ...) {
  if (format == nullptr) return false;
  WCHAR text[kFormatBufferChars] = {};
  va_list args;
  va_start(args, format);
  // A text that does not fit the buffer makes this call return an error instead of a shortened
  // success, so an overlong path is refused here.
  HRESULT hr = StringCchVPrintfW(text, kFormatBufferChars, format, args);
  va_end(args);
  if (hr != S_OK) return false;
  size_t length = 0;
  // The limit includes the terminating 0, so 259 characters pass and 260 do not.
  return StringCchLengthW(text, kFormatBufferChars, &length) == S_OK && length < kMaxPathChars;
}

}  // namespace Qvpf
