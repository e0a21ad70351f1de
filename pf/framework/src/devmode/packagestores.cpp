// pf/framework/src/devmode/packagestores.cpp - stores that keep their block as one package
// Stores 1, 7 and 8 write their whole data block, masked, as one binary value. A package
// means something only with the layout it was written in, so the feature-name list and
// the layout cache travel with it; after a description change the old package is
// decoded through its old layout and the values are written again in the new one.
// Secret texts stay scrambled inside the block, so no package carries them in clear.
#include "qvpf/preservation.h"

#include "store_access.h"

#include "qvpf/codepage.h"
#include "qvpf/deviceportal.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvpf/userreg.h"

#include "win/error.h"
#include "win/spooler.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace package_store {

// CPreservation_UserDriverSettings also falls back to this key, when a value is missing under its
// own subkey.
constexpr char16_t kDriverSettings[] = u"DriverSettings";
constexpr char16_t kUpdateTime[] = u"UpdateTime";
constexpr char kTrayComposition[] = "TrayComposition";
constexpr char kFourTrayHighCapacity[] = "4TrayHC";

// The tray settings that older model groups keep under other tray numbers.
constexpr const char* kTrayPrefixes[] = {"PaperColor_Tray",  "PaperDirection_Tray",
                                         "PaperLength_Tray", "PaperSize_Tray",
                                         "PaperType_Tray",   "PaperWidth_Tray"};

// Filled by position: subkey, package, older package, name list, older name list, layout cache,
// older layout cache. The members all take the same kind of text, so a swapped pair would still
// compile and would then read a package through the wrong layout.
constexpr PackageNames kDriverSettingsNames = {u"DriverSettings",
                                               u"PackageData_DriverSettings_Ex",
                                               u"PackageData_DriverSettings",
                                               u"DriverSettingsFeatureKeywordCache_Ex",
                                               u"DriverSettingsFeatureKeywordCache",
                                               u"FeatureDataCache_PrinterData_Ex",
                                               u"FeatureDataCache_PrinterData"};
constexpr PackageNames kDeviceOptionsNames = {
    u"DriverSettings\\DeviceOptions",     u"PackageData_DeviceOptions_Ex",
    u"PackageData_DeviceOptions",         u"DeviceOptionsFeatureKeywordCache_Ex",
    u"DeviceOptionsFeatureKeywordCache",  u"FeatureDataCache_UserDeviceOptions_Ex",
    u"FeatureDataCache_UserDeviceOptions"};
constexpr PackageNames kDeviceCommunicationNames = {
    u"DriverSettings\\DeviceCommunication",     u"PackageData_DeviceCommunication_Ex",
    u"PackageData_DeviceCommunication",         u"DeviceCommunicationFeatureKeywordCache_Ex",
    u"DeviceCommunicationFeatureKeywordCache",  u"FeatureDataCache_UserDeviceCommunication_Ex",
    u"FeatureDataCache_UserDeviceCommunication"};

std::vector<std::string> Narrow(const std::vector<std::u16string>& list) {
  std::vector<std::string> names;
  for (const std::u16string& name : list) names.push_back(WideToUtf8(name));
  return names;
}

// Hands the values over and empties the source map. The Flush methods test that map for emptiness,
// so migrated values are written once and a second flush finds nothing to do.
std::map<std::string, std::string> NarrowValues(std::map<std::string, std::u16string>& values) {
  std::map<std::string, std::string> narrow;
  for (const auto& [name, text] : values) narrow.emplace(name, WideToUtf8(text));
  values.clear();
  return narrow;
}

// XOR with a fixed mask is its own inverse, so the same operation masks on writing and unmasks on
// reading. Working on a copy leaves the live block readable.
std::vector<BYTE> Masked(const BYTE* data, DWORD length) {
  std::vector<BYTE> masked(data, data + length);
  for (BYTE& b : masked) b ^= kStoreBlockMask;
  return masked;
}

// The name list ("_Ex" first, else the older one) and the layout cache of the same
// generation, both at the root of printer data.
bool ReadPrinterDataLayout(HANDLE printer, const PackageNames& names,
                           std::vector<std::string>* list, std::vector<BYTE>* records,
                           bool* older) {
  // The older flag tells the caller which generation of package belongs to this layout. It fails
  // only when neither name list can be read; a missing layout cache just leaves the records empty.
  std::vector<std::u16string> wide;
  *older = false;
  if (!GetPrinterDataMultiString(printer, u"", names.nameList, wide)) {
    *older = true;
    if (!GetPrinterDataMultiString(printer, u"", names.olderNameList, wide)) return false;
  }
  *list = Narrow(wide);
  if (!GetPrinterDataBinary(printer, u"", *older ? names.olderLayoutCache : names.layoutCache,
                            *records))
    records->clear();
  return true;
}

// The older-generation layout cache and name list at the root of printer data.
bool DeleteOlderRootValues(HANDLE full, const PackageNames& names) {
  // Both deletions run before the results are combined. Joining the calls directly with && would
  // leave the name list behind whenever the cache could not be deleted.
  const bool cache = DeletePrinterDataValue(full, u"", names.olderLayoutCache);
  const bool list = DeletePrinterDataValue(full, u"", names.olderNameList);
  return cache && list;
}

// Each field goes out low byte first, in the member order of SYSTEMTIME, which gives 16 bytes
// whatever the machine's layout. The year 2024 is 0x07E8 and becomes E8 07.
std::vector<BYTE> SystemTimeBytes(const SYSTEMTIME& t) {
  const WORD fields[8] = {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
                          t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
  std::vector<BYTE> bytes;
  for (WORD f : fields) {
    bytes.push_back(static_cast<BYTE>(f & 0xFF));
    bytes.push_back(static_cast<BYTE>(f >> 8));
  }
  return bytes;
}

// A 16-byte value as a SYSTEMTIME; any other size counts as a zero time.
SYSTEMTIME SystemTimeOf(const std::vector<BYTE>& bytes) {
  SYSTEMTIME t{};
  // An absent or damaged value therefore ends up as the zero time, which ReadUpdateTimes takes to
  // mean that this copy has no time.
  if (bytes.size() != 16) return t;
  WORD fields[8];
  for (size_t i = 0; i < 8; ++i)
    fields[i] = static_cast<WORD>(bytes[2 * i] | static_cast<WORD>(bytes[2 * i + 1]) << 8);
  t = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
  return t;
}

bool IsZeroTime(const SYSTEMTIME& t) { return SystemTimeBytes(t) == std::vector<BYTE>(16, 0); }

// rfind with start position 0 can match only at the beginning, so this is a prefix test:
// PaperSize_Tray3 passes, while TrayComposition does not. RenumberTray depends on the latter.
bool IsTrayFeature(const std::string& feature) {
  return std::any_of(std::begin(kTrayPrefixes), std::end(kTrayPrefixes),
                     [&](const char* prefix) { return feature.rfind(prefix, 0) == 0; });
}

// On failure the caller's text is left untouched, and a null target counts as a failure even if
// the value was read.
bool ToText(bool ok, const std::u16string& wide, std::string* text) {
  if (!ok || text == nullptr) return false;
  *text = WideToUtf8(wide);
  return true;
}

}  // namespace package_store

// Only the three package stores have names; other kinds get null. The classes below use the result
// unchecked because their constructors pass only these three kinds.
const PackageNames* PackageNamesOf(StoreIndex kind) {
  switch (kind) {
    case StoreIndex::PrinterData: return &package_store::kDriverSettingsNames;
    case StoreIndex::UserDeviceOptions: return &package_store::kDeviceOptionsNames;
    case StoreIndex::UserDeviceCommunication: return &package_store::kDeviceCommunicationNames;
    default: return nullptr;
  }
}

// --- CPreservation_PrinterData_PS -----------------------------------------------------

CPreservation_PrinterData_PS::CPreservation_PrinterData_PS()
    : CPreservation(StoreIndex::PrinterData), m_portal(std::make_unique<CDevicePortal>()) {
  m_scrambleInBlock = true;
}

CPreservation_PrinterData_PS::~CPreservation_PrinterData_PS() = default;

bool CPreservation_PrinterData_PS::Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer,
                                              const char* oemDataType, const char* featureType,
                                              const char* featureProperty, bool writeCache) {
  CFeatureDataCache caches;
  // The cached id no longer matches this description, so the stored package was written in another
  // layout. The migration has to come before the base Initialize, while the old name list and
  // layout cache can still be read.
  if (owner != nullptr && !caches.IsFeatureDataCacheIdCurrent(printer, owner->GetKey())) {
    // MigratePackage and DeleteOldPackage work through m_printer, so the handle is set here, ahead
    // of the base Initialize.
    if (m_owner == nullptr) m_owner = owner;
    SetPrinterHandle(printer);
    if (caches.IsFeatureDataCacheConsistent(printer)) {
      // The old values are first held in m_migration, and only then is the older generation
      // deleted. They reach the new package later, through FlushPackageData.
      MigratePackage();
      DeleteOldPackage();
    }
  }
  return CPreservation::Initialize(owner, printer, oemDataType, featureType, featureProperty,
                                   writeCache);
}

// Overwrites the list that MigratePackage reads to interpret an old package, so it must not run
// before the migration.
void CPreservation_PrinterData_PS::WriteKeywordCache() {
  SetPrinterDataMultiString(m_printer, u"", PackageNamesOf(m_kind)->nameList, LayoutNames());
}

HRESULT CPreservation_PrinterData_PS::SetValue(BYTE* block, const std::string& feature,
                                               const std::string& text) {
  // The package fills the whole block at once. Loading it after the new text had been set would
  // overwrite that text with the stored one, so it is loaded first.
  if (!m_packageLoaded && HasFeature(feature)) LoadPackage();
  return CPreservation::SetValue(block, feature, text);
}

HRESULT CPreservation_PrinterData_PS::GetValue(BYTE* block, const std::string& feature,
                                               std::string* text) {
  if (!m_packageLoaded && HasFeature(feature)) LoadPackage();
  return CPreservation::GetValue(block, feature, text);
}

void CPreservation_PrinterData_PS::SaveAll(HANDLE printer, StoreLocation location) {
  CPreservation::SaveAll(printer, location);
  if (location != StoreLocation::PrinterData) return;
  // One write covers all the features, since the block is the package. The portal is saved last
  // because Write has by then handed it the account values.
  WritePackage();
  m_portal->Save(printer);
}

void CPreservation_PrinterData_PS::LoadFrom(HANDLE printer, StoreLocation location,
                                            SettingsKind kind) {
  // Read lets portal values override the stored ones, so the portal must be filled before the base
  // class starts loading.
  if (location == StoreLocation::PrinterData) m_portal->Load(printer);
  CPreservation::LoadFrom(printer, location, kind);
}

bool CPreservation_PrinterData_PS::FlushPackageData() {
  if (m_migration.empty()) return false;
  // The migrated texts are put into the block by feature name, which places them in the current
  // layout, and the whole block is then written as a new package.
  std::map<std::string, std::string> values = package_store::NarrowValues(m_migration);
  LoadValuesFromMap(values);
  return WritePackage();
}

void CPreservation_PrinterData_PS::ForgetValues() {
  CPreservation::ForgetValues();
  // Without this reset the next GetValue or SetValue would take the package for loaded and never
  // read it again.
  m_packageLoaded = false;
}

bool CPreservation_PrinterData_PS::Write(StoreLocation location, const std::string& feature,
                                         const std::string& text) {
  // The values live in the package; the account features are also the portal's, which
  // SaveAll writes after them. A value the portal never held stays out while it is empty.
  if (location != StoreLocation::PrinterData) return true;
  const std::u16string f = Utf8ToWide(feature);
  std::u16string held;
  if (!text.empty() || m_portal->Get(f, &held)) m_portal->Set(f, Utf8ToWide(text));
  return true;
}

bool CPreservation_PrinterData_PS::Read(StoreLocation location, const std::string& feature,
                                        std::string* text) {
  const std::u16string f = Utf8ToWide(feature);
  std::u16string wide;
  bool ok = false;
  if (location == StoreLocation::PrinterData)
    ok = ReadPrinterDataThenDefault(package_store::kDriverSettings, f, &wide);
  else if (location == StoreLocation::Defaults)
    ok = ReadDefault(f, &wide);
  else
    return false;
  // Fetched into a separate string so that a failed lookup cannot disturb the value already read.
  // A portal value wins over both printer data and the default, and it makes the read succeed even
  // when both were missing.
  std::u16string portal;
  if (m_portal->Get(f, &portal)) {
    wide = portal;
    ok = true;
  }
  return package_store::ToText(ok, wide, text);
}

bool CPreservation_PrinterData_PS::DeleteOldPackage() {
  const PackageNames& names = *PackageNamesOf(m_kind);
  // The deletions use a handle opened with full access instead of m_printer. It belongs to this
  // method and is closed on the single path after it has been opened.
  HANDLE full = OpenPrinterFullAccess(m_printer);
  if (full == nullptr) return false;
  const bool package = DeletePrinterDataValue(full, names.subKey, names.olderPackage);
  const bool root = package_store::DeleteOlderRootValues(full, names);
  ClosePrinter(full);
  return package && root;
}

bool CPreservation_PrinterData_PS::MigratePackage() {
  const PackageNames& names = *PackageNamesOf(m_kind);
  m_migration.clear();
  std::vector<std::string> list;
  std::vector<BYTE> records, block;
  bool older = false;
  if (!package_store::ReadPrinterDataLayout(m_printer, names, &list, &records, &older))
    return false;
  // The package must come from the same generation as the layout just read. If only the older name
  // list exists, the older package is fetched; pairing it with the other layout would decode the
  // wrong bytes.
  const bool read = ReadOlderPackage(
      list, records,
      [&](DWORD* length, BYTE* buffer) {
        return ReadMaskedBinary(names.subKey, older ? names.olderPackage : names.package, length,
                                buffer);
      },
      &block);
  if (read) DecodeRecordEntries(block.data(), static_cast<DWORD>(block.size()), m_migration);
  // Cleared after decoding, which still needs the entries, and also after a failed read, so that
  // the old layout does not stay behind in the object.
  ClearRecordEntries();
  return !m_migration.empty();
}

bool CPreservation_PrinterData_PS::LoadPackage() {
  // The description defaults are not in the package.
  if (m_block == nullptr || m_dataSize == 0 || m_location == StoreLocation::Defaults) return false;
  // The expected size is that of the current layout, and the bytes go straight into the live
  // block.
  DWORD length = m_dataSize;
  if (!ReadMaskedBinary(PackageNamesOf(m_kind)->subKey, PackageNamesOf(m_kind)->package, &length,
                        m_block))
    return false;
  // A single read supplies every value, so all states change together and later accesses skip the
  // load.
  SetAllStates(kValueStateLoaded);
  m_packageLoaded = true;
  return true;
}

bool CPreservation_PrinterData_PS::WritePackage() {
  return m_block != nullptr &&
         WriteMaskedBinary(PackageNamesOf(m_kind)->subKey, PackageNamesOf(m_kind)->package, m_block,
                           m_dataSize);
}

// --- CPreservation_UserDriverSettings -------------------------------------------------

CPreservation_UserDriverSettings::CPreservation_UserDriverSettings(int flavour)
    : CPreservation(flavour == 1 ? StoreIndex::UserDeviceOptions
                                 : StoreIndex::UserDeviceCommunication),
      m_flavour(flavour),
      m_names(PackageNamesOf(m_kind)) {
  // Flavour 1 selects UserDeviceOptions and any other number UserDeviceCommunication. Both kinds
  // have package names, so m_names is never null in this class.
  m_scrambleInBlock = true;
}

CPreservation_UserDriverSettings::~CPreservation_UserDriverSettings() = default;

bool CPreservation_UserDriverSettings::Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer,
                                                  const char* oemDataType, const char* featureType,
                                                  const char* featureProperty, bool writeCache) {
  if (owner != nullptr) {
    if (m_owner == nullptr) m_owner = owner;
    SetPrinterHandle(printer);
    CFeatureDataCache caches;
    // Printer data and the user's copy are checked separately, each against its own id. Printer
    // data may already be in the new layout while this user's copy still has the old one.
    if (!caches.IsFeatureDataCacheIdCurrent(printer, owner->GetKey()) &&
        caches.IsFeatureDataCacheConsistent(printer)) {
      MigratePackage(PackageSource::PrinterData);
      DeleteOldPackage();
    }
    if (IsUserCopyStale()) {
      MigratePackage(PackageSource::UserCopy);
      // For the user copy this also removes the stored id. The next WriteUserPackage then finds no
      // id and writes the new layout next to the new package.
      DeleteValues(printer, m_names->olderPackage, m_names->olderNameList,
                   m_names->olderLayoutCache, PackageSource::UserCopy);
    }
  }
  return CPreservation::Initialize(owner, printer, oemDataType, featureType, featureProperty,
                                   writeCache);
}

void CPreservation_UserDriverSettings::WriteKeywordCache() {
  SetPrinterDataMultiString(m_printer, u"", m_names->nameList, LayoutNames());
}

HRESULT CPreservation_UserDriverSettings::SetValue(BYTE* block, const std::string& feature,
                                                   const std::string& text) {
  if (!m_packageLoaded && HasFeature(feature)) LoadPackage();
  const HRESULT hr = CPreservation::SetValue(block, feature, text);
  // Only an exact S_OK moves the time; other success codes leave it alone. WriteUpdateTime stores
  // this time, and it later decides which copy is newer.
  if (hr == S_OK) GetSystemTime(&m_lastChange);
  return hr;
}

HRESULT CPreservation_UserDriverSettings::GetValue(BYTE* block, const std::string& feature,
                                                   std::string* text) {
  if (!m_packageLoaded && HasFeature(feature)) LoadPackage();
  return CPreservation::GetValue(block, feature, text);
}

void CPreservation_UserDriverSettings::SaveAll(HANDLE printer, StoreLocation location) {
  // An earlier write failure says nothing about a different handle, so writing is tried again. The
  // comparison needs the previous handle and so precedes the base call.
  if (printer != m_printer) m_printerDataWritable = true;
  CPreservation::SaveAll(printer, location);
  // The package goes before the time. If the printer-data write fails here, m_printerDataWritable
  // turns false and the time there is not advanced either, so the old package never carries a new
  // time.
  WritePackage(location);
  if (!m_features.empty() &&
      (location == StoreLocation::PrinterData || location == StoreLocation::UserDriverSettings))
    WriteUpdateTime(location);
}

void CPreservation_UserDriverSettings::LoadFrom(HANDLE printer, StoreLocation location,
                                                SettingsKind kind) {
  CPreservation::LoadFrom(printer, location, kind);
  // Settles m_userCopyNewer, which LoadPackage and ReadNewerValue consult when they choose between
  // the two copies.
  ReadUpdateTimes();
}

bool CPreservation_UserDriverSettings::FlushPackageData() {
  bool any = false;
  // Both sources pass through the same block, so the printer-data values are written out before
  // the user's values are loaded over them.
  if (!m_printerMigration.empty()) {
    std::map<std::string, std::string> values = package_store::NarrowValues(m_printerMigration);
    LoadValuesFromMap(values);
    WritePrinterPackage();
    any = true;
  }
  if (!m_userMigration.empty()) {
    std::map<std::string, std::string> values = package_store::NarrowValues(m_userMigration);
    LoadValuesFromMap(values);
    WriteUserPackage();
    any = true;
  }
  return any;
}

void CPreservation_UserDriverSettings::ForgetValues() {
  CPreservation::ForgetValues();
  m_packageLoaded = false;
}

bool CPreservation_UserDriverSettings::Write(StoreLocation, const std::string&,
                                             const std::string&) {
  // Nothing is stored for a single feature. SaveAll writes the whole block afterwards, and success
  // here lets the base class carry on.
  return true;
}

bool CPreservation_UserDriverSettings::Read(StoreLocation location, const std::string& feature,
                                            std::string* text) {
  std::u16string wide;
  // PrinterData ignores the user's copy, whereas UserDriverSettings weighs the two copies against
  // each other. UserRegistry has no reading of single values and returns false.
  switch (location) {
    case StoreLocation::PrinterData:
      return package_store::ToText(ReadPrinterValue(feature, &wide), wide, text);
    case StoreLocation::UserDriverSettings:
      return package_store::ToText(ReadNewerValue(feature, &wide), wide, text);
    case StoreLocation::Defaults:
      return package_store::ToText(ReadDefault(Utf8ToWide(feature), &wide), wide, text);
    default: return false;
  }
}

bool CPreservation_UserDriverSettings::DeleteOldPackage() {
  HANDLE full = OpenPrinterFullAccess(m_printer);
  if (full == nullptr) return false;
  // For printer data DeleteValues removes just the first name, so the other two are empty. The
  // name list and layout cache lie at the root and are removed by the next call.
  const bool package =
      DeleteValues(full, m_names->olderPackage, {}, {}, PackageSource::PrinterData);
  const bool root = package_store::DeleteOlderRootValues(full, *m_names);
  ClosePrinter(full);
  return package && root;
}

bool CPreservation_UserDriverSettings::MigratePackage(PackageSource source) {
  std::map<std::string, std::u16string>& map =
      source == PackageSource::PrinterData ? m_printerMigration : m_userMigration;
  map.clear();
  std::vector<std::string> names;
  std::vector<BYTE> records, block;
  bool older = false;
  // The user's copy keeps its name list and layout cache under the store's subkey, while printer
  // data keeps them at the root. ReadOldLayout hides that difference.
  if (!ReadOldLayout(source, &names, &records, &older)) return false;
  const std::u16string package = older ? m_names->olderPackage : m_names->package;
  const bool read = ReadOlderPackage(
      names, records,
      [&](DWORD* length, BYTE* buffer) { return ReadPackage(source, package, length, buffer); },
      &block);
  if (read) DecodePackage(source, block.data(), static_cast<DWORD>(block.size()));
  ClearRecordEntries();
  return !map.empty();
}

bool CPreservation_UserDriverSettings::ReadOldLayout(PackageSource source,
                                                     std::vector<std::string>* names,
                                                     std::vector<BYTE>* records, bool* older) {
  if (names == nullptr || records == nullptr || older == nullptr) return false;
  if (source == PackageSource::PrinterData)
    return package_store::ReadPrinterDataLayout(m_printer, *m_names, names, records, older);
  std::vector<std::u16string> wide;
  *older = false;
  if (!ReadUserRegMultiString(m_printer, m_names->subKey, m_names->nameList, wide)) {
    *older = true;
    if (!ReadUserRegMultiString(m_printer, m_names->subKey, m_names->olderNameList, wide))
      return false;
  }
  *names = package_store::Narrow(wide);
  records->clear();
  if (!ReadUserRegBinary(m_printer, m_names->subKey,
                         *older ? m_names->olderLayoutCache : m_names->layoutCache, *records))
    records->clear();
  return true;
}

bool CPreservation_UserDriverSettings::ReadPackage(PackageSource source, const std::u16string& name,
                                                   DWORD* length, BYTE* buffer) {
  if (source == PackageSource::PrinterData)
    return ReadMaskedBinary(m_names->subKey, name, length, buffer);
  if (length == nullptr || buffer == nullptr || *length == 0) return false;
  std::vector<BYTE> stored;
  // The stored size must match exactly, because a package of another length was written in another
  // layout. The buffer is not touched before this check, so LoadPackage can go on to printer data
  // with the same block.
  if (!ReadUserRegBinary(m_printer, m_names->subKey, name, stored) || stored.size() != *length)
    return false;
  for (DWORD i = 0; i < *length; ++i) buffer[i] = stored[i] ^ kStoreBlockMask;
  return true;
}

bool CPreservation_UserDriverSettings::DeleteValues(HANDLE printer, const std::u16string& name,
                                                    const std::u16string& second,
                                                    const std::u16string& third,
                                                    PackageSource source) {
  if (source == PackageSource::PrinterData)
    return DeletePrinterDataValue(printer, m_names->subKey, name);
  bool ok = true;
  // The call stands before "&& ok", so the remaining values are still deleted after one has
  // failed. Empty names are skipped.
  for (const std::u16string& value :
       {name, second, third, std::u16string(kFeatureDataCacheIdValue)})
    if (!value.empty()) ok = DeleteUserRegValue(printer, m_names->subKey, value) && ok;
  return ok;
}

void CPreservation_UserDriverSettings::DecodePackage(PackageSource source, const BYTE* block,
                                                     DWORD length) {
  std::map<std::string, std::u16string>& map =
      source == PackageSource::PrinterData ? m_printerMigration : m_userMigration;
  map.clear();
  DecodeRecordEntries(block, length, map);
}

bool CPreservation_UserDriverSettings::IsUserCopyStale() {
  if (m_owner == nullptr) return false;
  std::vector<BYTE> id;
  // A copy with no id, or one shorter than four bytes, does not count as stale, so no migration is
  // tried. WriteUserPackage adds the id at its next write.
  if (!ReadUserRegBinary(m_printer, m_names->subKey, kFeatureDataCacheIdValue, id) || id.size() < 4)
    return false;
  DWORD stored = 0;
  std::memcpy(&stored, id.data(), sizeof stored);
  return stored != m_owner->GetKey();
}

bool CPreservation_UserDriverSettings::CanWritePrinterData() const {
  const uint32_t kind = ToNumber(m_settingsKind);
  // The flag is cleared when a package write from WritePackage fails, and it stays so until
  // SaveAll is given another handle. The kind of settings must allow the write as well.
  return m_printerDataWritable && (kind == 0 || kind == 7 || kind == 8 || kind == 9);
}

std::string CPreservation_UserDriverSettings::RenumberTray(const std::string& name) {
  const size_t digit = name.find_first_of("0123456789");
  if (digit == std::string::npos) return name;
  uint32_t number = 0;
  // The cap keeps a long run of digits from overflowing: at most 100000000 * 10 + 9 is formed,
  // which fits in 32 bits.
  for (size_t i = digit; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    number = std::min<uint32_t>(number * 10 + static_cast<uint32_t>(name[i] - '0'), 100000000);
  std::u16string composition;
  // This lookup leads back into ReadPrinterValue, but TrayComposition is not a tray feature, so it
  // is not renumbered and the recursion ends there.
  if (ReadNewerValue(package_store::kTrayComposition, &composition)) {
    const bool highCapacity = WideToUtf8(composition) == package_store::kFourTrayHighCapacity;
    // Tray 0 becomes 1, and 5 and above move up by one. With 4TrayHC, trays 3 and 4 move up by
    // two, so PaperSize_Tray3 is looked up as PaperSize_Tray5. Trays 1 and 2 keep their numbers,
    // as do 3 and 4 with any other composition. If no composition can be read, nothing is shifted.
    if (number == 0)
      number = 1;
    else if (number >= 5)
      number += 1;
    else if (highCapacity && number >= 3)
      number += 2;
  }
  return name.substr(0, digit) + std::to_string(number);
}

bool CPreservation_UserDriverSettings::LoadPackage() {
  if (m_block == nullptr || m_dataSize == 0) return false;
  DWORD length = m_dataSize;
  bool read = false;
  if (m_location == StoreLocation::PrinterData) {
    read = ReadPackage(PackageSource::PrinterData, m_names->package, &length, m_block);
  } else if (m_location == StoreLocation::UserDriverSettings) {
    // The user's package is tried only when its time is newer. If it is missing or has the wrong
    // size, the printer-data package is used. At other locations nothing is loaded, and
    // m_packageLoaded stays false.
    read = (m_userCopyNewer &&
            ReadPackage(PackageSource::UserCopy, m_names->package, &length, m_block)) ||
           ReadPackage(PackageSource::PrinterData, m_names->package, &length, m_block);
  }
  if (!read) return false;
  SetAllStates(kValueStateLoaded);
  m_packageLoaded = true;
  return true;
}

bool CPreservation_UserDriverSettings::WritePackage(StoreLocation location) {
  switch (location) {
    case StoreLocation::PrinterData: return WritePrinterPackage();
    case StoreLocation::UserRegistry: return WriteUserPackage();
    case StoreLocation::UserDriverSettings:
      // A failed write to printer data is not reported; it only stops further attempts through
      // this path. The result is that of the user's copy, which then has the newer time and is
      // preferred on the next load.
      if (CanWritePrinterData() && !WritePrinterPackage()) m_printerDataWritable = false;
      return WriteUserPackage();
    default: return false;
  }
}

bool CPreservation_UserDriverSettings::WritePrinterPackage() {
  return m_block != nullptr &&
         WriteMaskedBinary(m_names->subKey, m_names->package, m_block, m_dataSize);
}

bool CPreservation_UserDriverSettings::WriteUserPackage() {
  if (m_block == nullptr || m_dataSize == 0) return false;
  const std::vector<BYTE> masked = package_store::Masked(m_block, m_dataSize);
  if (!WriteUserRegBinary(m_printer, m_names->subKey, m_names->package, masked)) return false;
  std::vector<BYTE> id;
  DWORD stored = 0;
  if (ReadUserRegBinary(m_printer, m_names->subKey, kFeatureDataCacheIdValue, id) && id.size() >= 4)
    std::memcpy(&stored, id.data(), sizeof stored);
  // The layout is copied only if the stored id is missing, too short or different. With a matching
  // id, the name list and cache beside the package already describe it.
  if (id.size() < 4 || m_owner == nullptr || stored != m_owner->GetKey()) CopyLayoutToUser();
  return true;
}

void CPreservation_UserDriverSettings::CopyLayoutToUser() {
  // The copy is tagged with the layout it was written in: this store's own, which is the
  // one printer data caches whenever its id is current.
  if (m_owner == nullptr) return;
  const DWORD key = m_owner->GetKey();
  // Stored as the four raw bytes of the key, the form in which IsUserCopyStale and
  // WriteUserPackage read it back.
  BYTE id[4];
  std::memcpy(id, &key, sizeof id);
  WriteUserRegBytes(m_printer, m_names->subKey, kFeatureDataCacheIdValue, id, sizeof id);
  WriteUserRegMultiString(m_printer, m_names->subKey, m_names->nameList, LayoutNames());
  WriteUserRegBinary(m_printer, m_names->subKey, m_names->layoutCache, LayoutCacheBlob());
}

bool CPreservation_UserDriverSettings::ReadPrinterValue(const std::string& feature,
                                                        std::u16string* text) {
  // Only the lookup in the shared DriverSettings key uses the older tray number. The store's own
  // subkey and the defaults are still asked for the original name.
  if (package_store::IsTrayFeature(feature) && IsOlderNamingModelGroup(m_owner))
    return ReadDriverSettingsValue(feature, RenumberTray(feature), text);
  return ReadDriverSettingsValue(feature, feature, text);
}

bool CPreservation_UserDriverSettings::ReadNewerValue(const std::string& feature,
                                                      std::u16string* text) {
  std::u16string printerValue, userValue;
  const bool read = ReadPrinterValue(feature, &printerValue);
  // The user's value wins if its copy is newer or if printer data gave nothing. A description
  // default counts as a printer value here, so an older user value is used only when there is no
  // default either.
  if (ReadUserRegString(m_printer, m_names->subKey, Utf8ToWide(feature), userValue) &&
      (m_userCopyNewer || !read)) {
    *text = userValue;
    return true;
  }
  if (read) *text = printerValue;
  return read;
}

bool CPreservation_UserDriverSettings::ReadDriverSettingsValue(
    const std::string& feature, const std::string& driverSettingsName, std::u16string* text) {
  if (text == nullptr) return false;
  const std::u16string f = Utf8ToWide(feature);
  // The store's own subkey comes first, then the shared DriverSettings key, and last the
  // description default, so a stored value always hides the default.
  if (GetPrinterDataString(m_printer, m_names->subKey, f, *text)) return true;
  if (GetPrinterDataString(m_printer, package_store::kDriverSettings,
                           Utf8ToWide(driverSettingsName), *text))
    return true;
  return ReadDefault(f, text);
}

void CPreservation_UserDriverSettings::WriteUpdateTime(StoreLocation location) {
  const std::vector<BYTE> bytes = package_store::SystemTimeBytes(m_lastChange);
  // When both copies are written they get identical bytes, and ReadUpdateTimes settles the tie in
  // favour of printer data. If printer data cannot be written, it keeps its earlier time.
  if (CanWritePrinterData())
    SetPrinterDataBuffer(m_printer, m_names->subKey, package_store::kUpdateTime, bytes.data(),
                         static_cast<DWORD>(bytes.size()));
  if (location == StoreLocation::UserDriverSettings)
    WriteUserRegBinary(m_printer, m_names->subKey, package_store::kUpdateTime, bytes);
}

void CPreservation_UserDriverSettings::ReadUpdateTimes() {
  std::vector<BYTE> printerBytes, userBytes;
  GetPrinterDataBinary(m_printer, m_names->subKey, package_store::kUpdateTime, printerBytes);
  ReadUserRegBinary(m_printer, m_names->subKey, package_store::kUpdateTime, userBytes);
  const SYSTEMTIME printerTime = package_store::SystemTimeOf(printerBytes);
  const SYSTEMTIME userTime = package_store::SystemTimeOf(userBytes);
  FILETIME printerFile{}, userFile{};
  // A time that cannot be converted, such as one with month 13, is treated like a missing one. The
  // zero test comes first, so a missing time is not converted at all.
  const bool printerZero =
      package_store::IsZeroTime(printerTime) || !SystemTimeToFileTime(&printerTime, &printerFile);
  const bool userZero =
      package_store::IsZeroTime(userTime) || !SystemTimeToFileTime(&userTime, &userFile);
  // The user's copy must be strictly newer. With 10:05 for the user and 10:00 in printer data the
  // user's copy is chosen; with equal times, or with no usable user time, printer data is. A
  // usable user time also wins when printer data has none.
  if (userZero || (!printerZero && CompareFileTime(&userFile, &printerFile) <= 0)) {
    m_lastChange = printerTime;
    m_userCopyNewer = false;
  } else {
    m_lastChange = userTime;
    m_userCopyNewer = true;
  }
}

}  // namespace Qvpf
