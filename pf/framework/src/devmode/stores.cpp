// pf/framework/src/devmode/stores.cpp - where each concrete store keeps its values
// The base reads lazily and saves on request; each store only maps a location code to
// printer data, the user's printer key, a favourite's sub-key, the document-property INI
// or the description defaults.
#include "qvpf/preservation.h"

#include "store_access.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "win/error.h"
#include "win/spooler.h"

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Maps location codes to the places where each store reads and writes its feature texts. A
// location a store does not serve is answered with false, and several reads fall back from a
// narrow place to a wider one, such as from the user's values to printer data. Texts are UTF-8 at
// the Read and Write interface and wide at the registry and spooler, so values are converted on
// the way in and out. The NonDev store also keeps one value as binary and moves its older text
// form over during Initialize, and it holds a cache of the user's values that LoadFrom drops.
constexpr char16_t kNonDev[] = u"NonDev";
constexpr char16_t kUserInfo[] = u"UserInfo";
constexpr char16_t kSpecialPages[] = u"SpecialPagesSummary";
constexpr char16_t kSpecialPagesEx[] = u"SpecialPagesSummary_Ex";
constexpr char kMailNotify[] = "MailNotify";

// Callers pass the read call as ok and its output as wide in the same argument list. This works
// because wide is a reference and is looked at only in here, after the read has finished. A null
// text turns even a successful read into false.
bool ToUtf8(bool ok, const std::u16string& wide, std::string* text) {
  if (ok && text != nullptr) *text = WideToUtf8(wide);
  return ok && text != nullptr;
}

// The favourite sub-key named by the location parameter "SettingName"; false without one.
bool FavoriteSubKey(const CPreservation& store, std::u16string* subKey) {
  std::u16string name;
  // A missing parameter and an empty name are treated alike, and subKey is then left untouched, so
  // callers must test the result before using it.
  if (!store.GetLocationParam("SettingName", &name) || name.empty()) return false;
  *subKey = GetFavoriteRegSubKey(name);
  return true;
}

bool WriteFavorite(const CPreservation& store, HANDLE printer, const std::string& feature,
                   const std::string& text) {
  std::u16string subKey;
  // The registry is written only once a sub-key is known; without a setting name the && stops here
  // and nothing is stored.
  return FavoriteSubKey(store, &subKey) &&
         WriteUserRegString(printer, subKey, Utf8ToWide(feature), Utf8ToWide(text));
}

// "UserInfo" values: printer data at location 0, the user's key at location 1.
bool WriteUserInfo(CPreservation& store, StoreLocation location, const std::string& feature,
                   const std::string& text) {
  const std::u16string f = Utf8ToWide(feature), t = Utf8ToWide(text);
  if (location == StoreLocation::PrinterData) return store.WritePrinterDataValue(kUserInfo, f, t);
  if (location == StoreLocation::UserRegistry) return store.WriteUserValue(kUserInfo, f, t);
  return false;
}

}  // namespace

HANDLE OpenPrinterFullAccess(HANDLE printer) {
  DWORD needed = 0;
  // The first call is made only to learn the buffer size, so its result is ignored and needed
  // alone decides whether to go on.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 4, info.data(), needed, &needed)) return nullptr;
  // pPrinterName points into the info buffer, so the buffer has to stay alive until OpenPrinterW
  // has returned.
  const auto* p4 = reinterpret_cast<const PRINTER_INFO_4W*>(info.data());
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE full = nullptr;
  if (p4->pPrinterName == nullptr || !OpenPrinterW(p4->pPrinterName, &full, &defaults))
    return nullptr;
  return full;
}

bool IsOlderNamingModelGroup(CDeviceDescription_PlugIn* owner) {
  // Without a description there is no model group to look up, and the answer is false, which keeps
  // the ordinary reading path in CPreservation_UserInfo_DocProp.
  if (owner == nullptr) return false;
  const uint32_t group = GetModelIdGroup(owner);
  return std::count(std::begin(kOlderNamingModelGroups), std::end(kOlderNamingModelGroups),
                    group) != 0;
}

// --- CPreservation_Devmode ------------------------------------------------------------

CPreservation_Devmode::CPreservation_Devmode() : CPreservation(StoreIndex::Devmode) {
  m_scrambleInBlock = true;
}

bool CPreservation_Devmode::Write(StoreLocation location, const std::string& feature,
                                  const std::string& text) {
  // These two names are refused before the location is looked at, here and in Read, so they are
  // neither stored in a favourite nor read from one. For other features the favourite sub-key is
  // the one location served.
  if (feature == "DocPropFileName" || feature == "PrinterPreference") return false;
  return location == StoreLocation::FavoriteSubKey &&
         WriteFavorite(*this, m_printer, feature, text);
}

bool CPreservation_Devmode::Read(StoreLocation location, const std::string& feature,
                                 std::string* text) {
  if (feature == "DocPropFileName" || feature == "PrinterPreference") return false;
  std::u16string subKey, wide;
  // The sub-key is resolved as part of the test, so a favourite read without a setting name fails
  // here instead of reading from an empty sub-key.
  if (location != StoreLocation::FavoriteSubKey || !FavoriteSubKey(*this, &subKey)) return false;
  return ToUtf8(ReadUserThenDefault(subKey, Utf8ToWide(feature), &wide), wide, text);
}

void CPreservation_Devmode::SortEntries(std::vector<FeatureLayoutEntry>& entries) {
  // The order comes from the description; without an owner the entries keep the order they came
  // in.
  if (m_owner != nullptr) SortLayoutByDMOrder(*m_owner, entries);
}

// --- CPreservation_NonDev -------------------------------------------------------------

CPreservation_NonDev::CPreservation_NonDev() : CPreservation(StoreIndex::NonDev) {}

CPreservation_NonDev::~CPreservation_NonDev() = default;

bool CPreservation_NonDev::Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer,
                                      const char* oemDataType, const char* featureType,
                                      const char* featureProperty, bool writeCache) {
  // The migration is tried only when the feature data cache id is not current for this printer and
  // key, which spares the printer data lookups on other starts.
  if (owner != nullptr &&
      !CFeatureDataCache().IsFeatureDataCacheIdCurrent(printer, owner->GetKey())) {
    // MigrateSpecialPages works on m_printer, so the handle must be set here, ahead of the base
    // Initialize that follows.
    SetPrinterHandle(printer);
    MigrateSpecialPages();
  }
  return CPreservation::Initialize(owner, printer, oemDataType, featureType, featureProperty,
                                   writeCache);
}

void CPreservation_NonDev::MigrateSpecialPages() {
  std::vector<BYTE> binary;
  std::u16string old;
  // Work is needed only if the binary value cannot be read and the old text can. A binary value
  // already present is never overwritten from the old text.
  if (GetPrinterDataBinary(m_printer, kNonDev, kSpecialPagesEx, binary) ||
      !GetPrinterDataString(m_printer, kNonDev, kSpecialPages, old))
    return;
  // This goes through this class's own WritePrinterDataValue, which turns the hex text into bytes
  // and stores them under the "_Ex" name, not under the name passed in.
  WritePrinterDataValue(kNonDev, kSpecialPages, old);
  // Deletion needs more rights than m_printer may have, so a second handle is opened and closed
  // again here. If it is refused the old text stays; once the binary value exists, reads prefer
  // it.
  if (HANDLE full = OpenPrinterFullAccess(m_printer)) {
    DeletePrinterDataValue(full, kNonDev, kSpecialPages);
    ClosePrinter(full);
  }
}

void CPreservation_NonDev::LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind) {
  // The cached user values belong to the previous load. Clearing the flag too makes the next read
  // in printer-preference mode fetch them again, perhaps from another printer.
  m_preferences.clear();
  m_preferencesLoaded = false;
  // For this kind the values already held are forgotten and the state set back to unknown before
  // the base loads, so nothing from an earlier load remains in place.
  if (ToNumber(kind) == 6) {
    ForgetValues();
    m_storeState = kValueStateUnknown;
  }
  CPreservation::LoadFrom(printer, location, kind);
}

bool CPreservation_NonDev::Write(StoreLocation location, const std::string& feature,
                                 const std::string& text) {
  const std::u16string f = Utf8ToWide(feature), t = Utf8ToWide(text);
  switch (location) {
    // The override of WritePrinterDataValue is reached here, so the special pages value is stored
    // as binary while other features stay text.
    case StoreLocation::PrinterData: return WritePrinterDataValue(kNonDev, f, t);
    case StoreLocation::UserRegistry: return WriteUserValue(kNonDev, f, t);
    case StoreLocation::FavoriteSubKey: return WriteFavorite(*this, m_printer, feature, text);
    case StoreLocation::DocPropIni: return WriteDocPropIni(kNonDev, f, t);
    default: return false;
  }
}

bool CPreservation_NonDev::Read(StoreLocation location, const std::string& feature,
                                std::string* text) {
  const std::u16string f = Utf8ToWide(feature);
  std::u16string wide, subKey;
  switch (location) {
    case StoreLocation::PrinterData:
      return ToUtf8(ReadPrinterDataThenDefault(kNonDev, f, &wide), wide, text);
    // The user's values are consulted only in printer-preference mode; otherwise this gives the
    // same answer as the printer data location.
    case StoreLocation::UserRegistry:
      return ToUtf8(ReadUserThenPrinterData(kNonDev, f, &wide), wide, text);
    case StoreLocation::FavoriteSubKey:
      return FavoriteSubKey(*this, &subKey) &&
             ToUtf8(ReadUserThenDefault(subKey, f, &wide), wide, text);
    case StoreLocation::DocPropIni: return ToUtf8(ReadDocPropIni(kNonDev, f, &wide), wide, text);
    case StoreLocation::Defaults: return ToUtf8(ReadDefault(f, &wide), wide, text);
    default: return false;
  }
}

bool CPreservation_NonDev::ReadUserThenPrinterData(const std::u16string& subKey,
                                                   const std::u16string& feature,
                                                   std::u16string* text) {
  // The user's "NonDev" values count only in printer-preference mode.
  std::u16string mode;
  // The mode must be exactly "True", capital letter included. In any other case, or when the user
  // has no value for the feature, the read goes on to printer data and then the default.
  if (text != nullptr && GetLocationParam("PrinterPreference", &mode) && mode == u"True") {
    if (!m_preferencesLoaded) LoadPreferences();
    const auto found = m_preferences.find(feature);
    if (found != m_preferences.end()) {
      *text = found->second;
      return true;
    }
  }
  return ReadPrinterDataThenDefault(subKey, feature, text);
}

bool CPreservation_NonDev::ReadPrinterDataThenDefault(const std::u16string& subKey,
                                                      const std::u16string& feature,
                                                      std::u16string* text) {
  if (text != nullptr && feature == kSpecialPages) {
    std::vector<BYTE> bytes;
    // The bytes are handed out as hex text, so callers see the same form as the old string value:
    // two bytes give four digits. A missing or empty binary value falls through to the base read.
    if (GetPrinterDataBinary(m_printer, subKey, kSpecialPagesEx, bytes) && !bytes.empty()) {
      *text = Utf8ToWide(BytesToHex(bytes.data(), static_cast<uint32_t>(bytes.size())));
      return true;
    }
  }
  return CPreservation::ReadPrinterDataThenDefault(subKey, feature, text);
}

bool CPreservation_NonDev::WritePrinterDataValue(const std::u16string& subKey,
                                                 const std::u16string& feature,
                                                 const std::u16string& text) {
  if (feature != kSpecialPages) return CPreservation::WritePrinterDataValue(subKey, feature, text);
  const std::string hex = WideToUtf8(text);
  // Two hex digits make one byte, rounded up: "0A1F" needs 2 bytes, and three digits also reserve
  // 2. Empty text gives 0 and is refused, so it cannot be used to clear the value.
  uint32_t size = static_cast<uint32_t>((hex.size() + 1) / 2);
  if (size == 0) return false;
  std::vector<BYTE> bytes(size);
  if (HexToBytes(hex, bytes.data(), &size) != S_OK) return false;
  return SetPrinterDataBuffer(m_printer, subKey, kSpecialPagesEx, bytes.data(),
                              static_cast<DWORD>(bytes.size()));
}

void CPreservation_NonDev::LoadPreferences() {
  // The flag is set before anything can fail, so a user without a registry path is looked up once
  // and not on each read; LoadFrom resets it.
  m_preferencesLoaded = true;
  std::u16string path;
  if (!GetUserPrinterRegPath(m_printer, path)) return;
  CCurrentUserRegAccess key(path + u"\\" + kNonDev);
  key.EnumValues(m_preferences);
}

// --- CPreservation_Temp ---------------------------------------------------------------

CPreservation_Temp::CPreservation_Temp() : CPreservation(StoreIndex::Temp) {}

bool CPreservation_Temp::Write(StoreLocation location, const std::string&, const std::string&) {
  return location == StoreLocation::PrinterData;  // accepted, nothing kept
}

bool CPreservation_Temp::Read(StoreLocation location, const std::string& feature,
                              std::string* text) {
  std::u16string wide;
  // Reading works at the location Nothing and always gives the description's default, so a value
  // passed to Write never comes back from here.
  return location == StoreLocation::Nothing &&
         ToUtf8(ReadDefault(Utf8ToWide(feature), &wide), wide, text);
}

// --- CPreservation_UserInfo_DocProp ---------------------------------------------------

CPreservation_UserInfo_DocProp::CPreservation_UserInfo_DocProp()
    : CPreservation(StoreIndex::UserInfoDocProp) {}

bool CPreservation_UserInfo_DocProp::Write(StoreLocation location, const std::string& feature,
                                           const std::string& text) {
  // Printer data and the user's key are the two places written; the older "NonDev" place that Read
  // may consult is not updated.
  return WriteUserInfo(*this, location, feature, text);
}

bool CPreservation_UserInfo_DocProp::Read(StoreLocation location, const std::string& feature,
                                          std::string* text) {
  const std::u16string f = Utf8ToWide(feature);
  std::u16string wide;
  // For this one feature on older-naming model groups the value may also sit under "NonDev", so
  // both sub-keys are searched, "UserInfo" first.
  const bool widened = feature == kMailNotify && IsOlderNamingModelGroup(m_owner);
  switch (location) {
    case StoreLocation::PrinterData:
      if (widened && (GetPrinterDataString(m_printer, kUserInfo, f, wide) ||
                      GetPrinterDataString(m_printer, kNonDev, f, wide)))
        return ToUtf8(true, wide, text);
      return ToUtf8(ReadPrinterDataThenDefault(kUserInfo, f, &wide), wide, text);
    case StoreLocation::UserRegistry:
      if (widened && (ReadUserRegString(m_printer, kUserInfo, f, wide) ||
                      ReadUserRegString(m_printer, kNonDev, f, wide)))
        return ToUtf8(true, wide, text);
      // The full order for a widened user read is user "UserInfo", user "NonDev", printer
      // "UserInfo", printer "NonDev", and last the ordinary printer data read with its default.
      // The call to Read supplies the last three steps.
      if (widened) return Read(StoreLocation::PrinterData, feature, text);
      return ToUtf8(ReadUserThenPrinterData(kUserInfo, f, &wide), wide, text);
    case StoreLocation::Defaults: return ToUtf8(ReadDefault(f, &wide), wide, text);
    default: return false;
  }
}

// --- CPreservation_UserInfo_UserOnly --------------------------------------------------

CPreservation_UserInfo_UserOnly::CPreservation_UserInfo_UserOnly(StoreIndex kind)
    : CPreservation(kind) {}

bool CPreservation_UserInfo_UserOnly::Write(StoreLocation location, const std::string& feature,
                                            const std::string& text) {
  // Both printer data and the user's key can be written, although Read below does not answer for
  // the printer data location.
  return WriteUserInfo(*this, location, feature, text);
}

bool CPreservation_UserInfo_UserOnly::Read(StoreLocation location, const std::string& feature,
                                           std::string* text) {
  const std::u16string f = Utf8ToWide(feature);
  std::u16string wide;
  // Printer data is reached here only as the fallback behind the user's value; asking for that
  // location directly gives false.
  if (location == StoreLocation::UserRegistry)
    return ToUtf8(ReadUserThenPrinterData(kUserInfo, f, &wide), wide, text);
  if (location == StoreLocation::Defaults) return ToUtf8(ReadDefault(f, &wide), wide, text);
  return false;
}

}  // namespace Qvpf
