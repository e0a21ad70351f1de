// pf/ui/src/favorites/favorite_inifile.cpp - the favourite export file
// Every read is bounded: the section list and each section are refused when they pass
// their 2048 characters rather than cut, and "Model Name" is read whole, so a longer
// driver name never matches on its first 41 characters. Only sections named by a
// favourite feature of this device become settings.
#include "qvui/favorites/favorite_inifile.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvui/favorites/favorite_cache.h"
#include "win/error.h"
#include "win/file.h"
#include "win/profile.h"
#include "win/spooler.h"
#include "win/system.h"

#include <algorithm>

namespace Qvpf {

namespace {

constexpr char16_t kHeader[] = u"Header";
constexpr char16_t kComment[] = u"Sel Comment";
constexpr char16_t kKeyword[] = u"Keyword";
constexpr DWORD kListLimit = 2048;
constexpr size_t kCustomizeIdLimit = 256;
/// A favourite name without "*MaxLength:": the longest whose sub-key name stays within
/// the registry's 255 characters.
constexpr size_t kFallbackNameLength = 63;
/// The longest value read whole.
constexpr size_t kLongestValue = 32767;

std::u16string Hex(std::u16string_view text) { return Utf8ToWide(WStringToHex(text)); }

/// A section list or section within \p limit characters, terminators included.
/// \returns false when it is empty or does not fit.
bool ReadList(const char16_t* section, const std::u16string& path, std::u16string& list) {
  // Two more than the limit: a result that would not fit the limit shows as one that
  // reaches it.
  std::u16string buffer(kListLimit + 2, u'\0');
  const DWORD n =
      section == nullptr
          ? GetPrivateProfileSectionNamesW(buffer.data(), DWORD(buffer.size()), path.c_str())
          : GetPrivateProfileSectionW(section, buffer.data(), DWORD(buffer.size()), path.c_str());
  if (n == 0 || n + 1 > kListLimit) return false;
  list.assign(buffer.data(), n);
  return true;
}

/// The NUL-terminated strings of \p list in order.
std::vector<std::u16string_view> Strings(std::u16string_view list) {
  std::vector<std::u16string_view> strings;
  while (!list.empty()) {
    const size_t end = std::min(list.find(u'\0'), list.size());
    if (end == 0) break;
    strings.push_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return strings;
}

}  // namespace

void ParseIniSection(std::u16string_view buffer, IniPairs& pairs) {
  for (std::u16string_view line : Strings(buffer)) {
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) break;
    pairs.emplace_back(WideToUtf8(std::u16string(line.substr(0, equals))),
                       std::u16string(line.substr(equals + 1)));
  }
}

std::u16string CFavoriteINIFileInfo::DriverName() {
  HANDLE printer = m_data->GetPrinterHandle();
  DWORD needed = 0;
  if (printer == nullptr) return {};
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pDriverName != nullptr ? std::u16string(info->pDriverName) : std::u16string();
}

std::u16string CFavoriteINIFileInfo::ReadString(const char16_t* section, const char16_t* key,
                                                size_t limit) {
  size_t size = limit != 0 ? limit : 64;
  for (;;) {
    std::u16string buffer(size, u'\0');
    const DWORD n =
        GetPrivateProfileStringW(section, key, u"", buffer.data(), DWORD(size), m_path.c_str());
    // A full buffer may hold a cut value: read again with more room.
    if (limit != 0 || n + 1 < size || size > kLongestValue) return buffer.substr(0, n);
    size *= 2;
  }
}

bool CFavoriteINIFileInfo::GetCustomizeId(std::u16string& id) {
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  if (manager == nullptr || !manager->IsDriverCustomized()) return false;
  std::string text;
  if (SUCCEEDED(manager->GetKeywordString("*PDCTID:", text)) && !text.empty()) {
    id = Utf8ToWide(text);
    return true;
  }
  std::u16string unique;
  if (!GetPrinterUniqueId(m_data->GetPrinterHandle(), &unique) || unique.empty()) return false;
  id = unique;
  return true;
}

bool CFavoriteINIFileInfo::WriteComment(const std::u16string& comment) {
  size_t start = 0;
  for (int n = 1;; ++n) {
    const size_t end = comment.find(u"\r\n", start);
    const std::u16string line =
        comment.substr(start, end == std::u16string::npos ? end : end - start);
    const std::u16string key = u"String" + Utf8ToWide(std::to_string(n));
    if (!WritePrivateProfileStringW(kComment, key.c_str(), Hex(line).c_str(), m_path.c_str()))
      return false;
    if (end == std::u16string::npos) return true;
    start = end + 2;
  }
}

bool CFavoriteINIFileInfo::Write(const FavoriteEntry& entry) {
  if (GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(m_path.c_str());
  HANDLE printer = m_data->GetPrinterHandle();
  DWORD needed = 0;
  if (printer == nullptr) return false;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pDriverName == nullptr || info->pDriverName[0] == 0) return false;
  // Without a DEVMODE the version is written as 0.
  const int version = info->pDevMode != nullptr ? info->pDevMode->dmDriverVersion : 0;
  auto header = [&](const char16_t* key, const std::u16string& value) {
    return WritePrivateProfileStringW(kHeader, key, value.c_str(), m_path.c_str()) != FALSE;
  };
  if (!header(u"Model Name", info->pDriverName) ||
      !header(u"DRVVersion", Utf8ToWide(std::to_string(version))) ||
      !header(u"Lang", Utf8ToWide(std::to_string(GetUserDefaultLangID()))))
    return false;
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  std::u16string id;
  if (manager != nullptr && manager->IsDriverCustomized() && GetCustomizeId(id))
    header(u"CustomizeID", id);
  if (!header(u"Sel Name", Hex(entry.name)) || !WriteComment(entry.comment)) return false;
  for (const auto& [feature, value] : entry.values) {
    const std::u16string section = Utf8ToWide(feature);
    if (!WritePrivateProfileStringW(section.c_str(), kKeyword, value.c_str(), m_path.c_str()))
      return false;
  }
  return true;
}

bool CFavoriteINIFileInfo::IsForThisPrinter() {
  std::u16string expected;
  if (!GetCustomizeId(expected)) expected.clear();
  const std::u16string stored = ReadString(kHeader, u"CustomizeID", kCustomizeIdLimit);
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  const bool customized = manager != nullptr && manager->IsDriverCustomized();
  if (customized ? (expected.empty() || stored != expected) : !stored.empty()) return false;
  const std::u16string driver = DriverName();
  if (driver.empty()) return false;
  const std::u16string model = ReadString(kHeader, u"Model Name", 0);
  return !model.empty() && model == driver;
}

bool CFavoriteINIFileInfo::Read(FavoriteEntry& entry) {
  std::vector<std::string> lengths;
  size_t length = kFallbackNameLength;
  if (SUCCEEDED(m_data->GetFeatureKeywordValue("FavoriteNameEdit", "*MaxLength:", lengths)) &&
      !lengths.empty() && StringToLong(lengths.front()) > 0)
    length = size_t(StringToLong(lengths.front()));

  std::u16string name = HexToWString(ReadString(kHeader, u"Sel Name", 4 * length + 1));
  if (name.empty()) return false;  // missing, or nothing that decodes
  TruncateToByteLength(name, GetDeviceCodePage(m_data->GetDeviceModelMgr()), length);
  if (name.empty()) return false;

  std::u16string list;
  if (!ReadList(nullptr, m_path, list)) return false;
  CUICmd_Favorite store(m_data);
  const FeatureList& scope = store.GetFeatureScope();
  std::u16string comment;
  std::map<std::string, std::u16string> values;
  for (std::u16string_view sectionName : Strings(list)) {
    const std::u16string section(sectionName);
    if (section == kHeader) continue;
    const bool isComment = section == kComment;
    const std::string feature = WideToUtf8(section);
    // Only this device's favourite features: "Order", "Comment" or a secret never reach
    // the store through an imported file.
    if (!isComment && std::find(scope.begin(), scope.end(), feature) == scope.end()) continue;
    std::u16string text;
    if (!ReadList(section.c_str(), m_path, text)) return false;
    IniPairs pairs;
    ParseIniSection(text, pairs);
    if (isComment) {
      comment.clear();
      for (size_t i = 0; i < pairs.size(); ++i) {
        if (i != 0) comment += u"\r\n";
        comment += HexToWString(pairs[i].second);
      }
    } else if (!pairs.empty()) {
      values[feature] = pairs.front().second;
    }
  }
  entry.name = name;
  entry.loadName = name;
  entry.comment = comment;
  entry.values = std::move(values);
  return true;
}

}  // namespace Qvpf
