// pf/framework/include/qvpf/preservation.h - the settings-store base and the concrete stores
// A store knows the features of one kind: it lays them out in a data block (12-byte layout
// entries, cached in printer data while the description's cache id is current), keeps one
// value object per feature, reads a value lazily from its current location and writes all
// values back to a location on request. The derived stores decide what a location means.
// Secrets ("*Security:" "Encrypt") are stored scrambled at every location; the private
// DEVMODE store keeps its text secrets scrambled in the DEVMODE too.
#pragma once

#include "qvpf/featureondevmode.h"
#include "qvpf/storekind.h"
#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

/// Value and store states.
inline constexpr int32_t kValueStateDefault = 0;
inline constexpr int32_t kValueStateLoaded = 1;
inline constexpr int32_t kValueStateChanged = 2;
inline constexpr int32_t kValueStateUnknown = 3;

/// Capacity of a store block until an older layout says otherwise.
inline constexpr uint32_t kStoreCapacity = 65536;

/// The one-byte mask of whole store blocks kept as binary printer data.
inline constexpr BYTE kStoreBlockMask = 0x5A;

/// The header of a feature data cache value: 0, u16 1, header size 8, 0.
inline constexpr uint32_t kFeatureDataCacheHeaderSize = 8;

/// Writes \p id to "FeatureDataCache_ID_Check", then to "FeatureDataCache_ID", unless the
/// latter already holds it. \returns false when the second write was needed and failed.
bool UpdateFeatureDataCacheId(HANDLE printer, DWORD id, bool* written = nullptr);

/// The settings-store base.
class CPreservation {
 public:
  explicit CPreservation(StoreIndex kind);
  CPreservation(const CPreservation&) = delete;
  CPreservation& operator=(const CPreservation&) = delete;
  virtual ~CPreservation();

  virtual void SetPrinterHandle(HANDLE printer);
  /// Takes the cached layout while it is current, else builds it (and with \p writeCache
  /// caches it); then makes the value objects. \returns false without a layout.
  virtual bool Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer, const char* oemDataType,
                          const char* featureType, const char* featureProperty, bool writeCache);
  /// One value object per entry, keyed by the feature's name; the first of a name stays.
  virtual void CreateEntries(const FeatureLayoutEntry* entries, size_t count);
  virtual void WriteKeywordCache() {}
  /// Value objects for \p names from an older layout's records (a cache blob or 32-byte
  /// records) into the second map.
  virtual bool CreateEntriesFromRecords(const std::vector<std::string>& names, const BYTE* records,
                                        uint32_t byteSize);
  /// Keeps the features of this store's kind, in order.
  virtual void SelectFeatures(std::vector<VnfNodeHandle>& features, const char* oemDataType,
                              const char* featureType, const char* featureProperty);
  virtual bool FillLayoutEntry(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual bool ParseDataType(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual bool ParseInputType(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual bool ParseSecurity(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual bool FindDefaultOption(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual bool FindDMOrder(const VnfNodeHandle& feature, FeatureLayoutEntry* entry);
  virtual const char16_t* GetCacheValueName(StoreIndex kind);
  /// The "_Ex" names for stores 1, 7 and 8.
  virtual const char16_t* GetCacheValueNameEx(StoreIndex kind);
  virtual bool BuildLayout(std::vector<FeatureLayoutEntry>& entries);
  /// Location 9 changes nothing; another location, or 2 again, forgets every value.
  virtual void SwitchLocation(StoreLocation location);
  virtual bool Cleanup();
  virtual void ClearRecordEntries();
  virtual uint32_t GetDataSize() const { return m_dataSize; }
  virtual uint32_t GetCapacity() const { return m_capacity; }
  /// Accepted only for a block of at least the data size.
  virtual bool SetDataBlock(BYTE* block, uint32_t size);
  /// Writes \p text into \p block (null: the store's own); the value becomes changed.
  virtual HRESULT SetValue(BYTE* block, const std::string& feature, const std::string& text);
  /// Reads the value from \p block (null: the store's own), fetching an unknown value
  /// from the current location first.
  virtual HRESULT GetValue(BYTE* block, const std::string& feature, std::string* text);
  /// Writes every readable value to \p location; secrets scrambled.
  virtual void SaveAll(HANDLE printer, StoreLocation location);
  virtual void LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind);
  virtual void SetSettingsKind(SettingsKind kind) { m_settingsKind = kind; }
  virtual SettingsKind GetSettingsKind() const { return m_settingsKind; }
  virtual int32_t GetFeatureState(const std::string& feature);
  virtual int32_t GetStoreState() const { return m_storeState; }
  virtual bool FlushPackageData() { return false; }
  /// The "*DataType:" words (default "DWORD").
  virtual std::vector<std::string> GetDataTypeText(const VnfNodeHandle& feature);
  virtual const char* GetKeywordValue(const VnfNodeHandle& feature, const char* keyword);
  virtual bool WriteEntryValue(BYTE* block, CFeatureOnDevmode* value, const std::string& text);
  virtual void ForgetValues();
  virtual void SetAllStates(int32_t state);
  virtual bool Write(StoreLocation location, const std::string& feature, const std::string& text);
  virtual bool Read(StoreLocation location, const std::string& feature, std::string* text);
  /// \p form 1: a 32-byte record; 0: a 12-byte layout entry.
  virtual bool FillEntryFromRecord(const VnfNodeHandle& node, const BYTE* record,
                                   FeatureLayoutEntry* entry, int form);
  virtual bool ReadIniThenUser(const std::u16string& section, const std::u16string& feature,
                               std::u16string* text);
  /// The document-property INI ("DocPropFileName"), else ReadUserThenPrinterData.
  virtual bool ReadDocPropIni(const std::u16string& section, const std::u16string& feature,
                              std::u16string* text);
  virtual bool ReadUserThenPrinterData(const std::u16string& subKey, const std::u16string& feature,
                                       std::u16string* text);
  virtual bool ReadUserThenDefault(const std::u16string& subKey, const std::u16string& feature,
                                   std::u16string* text);
  virtual bool ReadPrinterDataThenDefault(const std::u16string& subKey,
                                          const std::u16string& feature, std::u16string* text);
  /// The description default; the store state becomes 0.
  virtual bool ReadDefault(const std::u16string& feature, std::u16string* text);
  virtual bool Reserved() { return false; }
  virtual bool WriteDocPropIni(const std::u16string& section, const std::u16string& feature,
                               const std::u16string& text);
  virtual bool WriteUserValue(const std::u16string& subKey, const std::u16string& feature,
                              const std::u16string& text);
  virtual bool WriteMaskedBinary(const std::u16string& subKey, const std::u16string& name,
                                 const BYTE* data, DWORD length);
  /// Reads a masked value whose size is exactly \p *length.
  virtual bool ReadMaskedBinary(const std::u16string& subKey, const std::u16string& name,
                                DWORD* length, BYTE* buffer);
  virtual bool WritePrinterDataValue(const std::u16string& subKey, const std::u16string& feature,
                                     const std::u16string& text);
  virtual void SortEntries(std::vector<FeatureLayoutEntry>&) {}
  virtual uint32_t AssignOffsets(uint32_t total, std::vector<FeatureLayoutEntry>& entries);
  virtual bool FetchValue(StoreLocation location, const std::string& feature,
                          CFeatureOnDevmode* value);
  /// Writes each feature's text from \p values (else its default) into the block, then
  /// empties \p values.
  virtual void LoadValuesFromMap(std::map<std::string, std::string>& values);
  virtual bool DeleteOldPackage() { return false; }

  void SetLocationParam(const std::string& name, const std::u16string& value);
  bool GetLocationParam(const std::string& name, std::u16string* value) const;
  bool HasFeature(const std::string& feature) const { return m_features.count(feature) != 0; }
  StoreIndex Kind() const { return m_kind; }
  StoreLocation Location() const { return m_location; }
  /// The value objects made from an older layout's records.
  const std::map<std::string, std::unique_ptr<CFeatureOnDevmode>>& RecordEntries() const {
    return m_recordEntries;
  }

 protected:
  CFeatureOnDevmode* Find(const std::string& feature) const;
  /// The UTF-8 \p text of a scrambled-in-block secret in its stored form, and back.
  std::string ToBlockText(const CFeatureOnDevmode& value, const std::string& text) const;
  std::string FromBlockText(const CFeatureOnDevmode& value, const std::string& text) const;
  /// The value objects in layout order: by offset, then in description order.
  std::vector<CFeatureOnDevmode*> LayoutOrder() const;
  /// The feature names in layout order.
  std::vector<std::u16string> LayoutNames() const;
  /// The layout as a feature data cache value: header, then the 12-byte entries.
  std::vector<BYTE> LayoutCacheBlob() const;
  /// Record entries for \p names from \p records (CreateEntriesFromRecords), then the
  /// package of exactly that older layout's data size, read by \p read (in-out length,
  /// buffer), into \p block. False when the records or the package do not fit.
  bool ReadOlderPackage(const std::vector<std::string>& names, const std::vector<BYTE>& records,
                        const std::function<bool(DWORD*, BYTE*)>& read, std::vector<BYTE>* block);
  /// The text of every record entry that lies wholly inside the \p length bytes of
  /// \p block into \p values, as a location keeps it (secrets scrambled).
  void DecodeRecordEntries(const BYTE* block, DWORD length,
                           std::map<std::string, std::u16string>& values);

  StoreIndex m_kind;
  StoreLocation m_location = StoreLocation::Nothing;
  std::map<std::string, std::unique_ptr<CFeatureOnDevmode>> m_features;
  std::map<std::string, std::unique_ptr<CFeatureOnDevmode>> m_recordEntries;
  HANDLE m_printer = nullptr;
  CDeviceDescription_PlugIn* m_owner = nullptr;
  int32_t m_storeState = kValueStateUnknown;
  BYTE* m_block = nullptr;
  uint32_t m_blockSize = 0;
  uint32_t m_capacity = kStoreCapacity;
  uint32_t m_dataSize = 0;
  std::map<std::string, std::u16string> m_params;
  SettingsKind m_settingsKind = kSettingsKindNone;
  std::string m_oemDataType, m_featureType, m_featureProperty;
  /// Text secrets are kept scrambled in the block itself (the private DEVMODE).
  bool m_scrambleInBlock = false;
};

/// Store 0: the private DEVMODE; its only location is a favourite's sub-key.
class CPreservation_Devmode : public CPreservation {
 public:
  CPreservation_Devmode();
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
  void SortEntries(std::vector<FeatureLayoutEntry>& entries) override;
};

/// Store 5: "OEMDM" features in printer data, the user's "NonDev" key, a favourite or the
/// document-property INI.
class CPreservation_NonDev : public CPreservation {
 public:
  CPreservation_NonDev();
  ~CPreservation_NonDev() override;
  bool Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer, const char* oemDataType,
                  const char* featureType, const char* featureProperty, bool writeCache) override;
  void LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind) override;
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
  bool ReadUserThenPrinterData(const std::u16string& subKey, const std::u16string& feature,
                               std::u16string* text) override;
  bool ReadPrinterDataThenDefault(const std::u16string& subKey, const std::u16string& feature,
                                  std::u16string* text) override;
  bool WritePrinterDataValue(const std::u16string& subKey, const std::u16string& feature,
                             const std::u16string& text) override;
  /// Fills the preference map from the user's "NonDev" key.
  virtual void LoadPreferences();

 private:
  void MigrateSpecialPages();

  bool m_preferencesLoaded = false;
  std::map<std::u16string, std::u16string> m_preferences;
};

/// Store 6: never stores anything; location 7 reads the defaults.
class CPreservation_Temp : public CPreservation {
 public:
  CPreservation_Temp();
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
};

/// Store 2: "UserInfo" values in printer data or the user's key.
class CPreservation_UserInfo_DocProp : public CPreservation {
 public:
  CPreservation_UserInfo_DocProp();
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
};

/// Stores 3 and 4: "UserInfo" values read from the user's key.
class CPreservation_UserInfo_UserOnly : public CPreservation {
 public:
  explicit CPreservation_UserInfo_UserOnly(StoreIndex kind);
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
};

/// The model groups ("*ModelID:" & 0xFFF0) whose stores still read values under older
/// names: "MailNotify" among the "NonDev" values, tray settings under renumbered trays.
inline constexpr uint32_t kOlderNamingModelGroups[] = {0x7B0, 0x7C0, 0x7D0, 0x800,
                                                       0x810, 0x820, 0x830, 0x860};

/// Where a package and the layout it was written in are read from.
enum class PackageSource { PrinterData, UserCopy };

/// The value names of one package store: all under "PrinterDriverData" (the package in
/// the sub-key, the feature-name list and the layout cache at the root) and, for the
/// per-user copy, the same names under the sub-key of the user's printer key.
struct PackageNames {
  const char16_t* subKey;
  const char16_t* package;
  const char16_t* olderPackage;
  const char16_t* nameList;
  const char16_t* olderNameList;
  const char16_t* layoutCache;
  const char16_t* olderLayoutCache;
};

/// The names of store 1, 7 or 8; null for the other stores.
const PackageNames* PackageNamesOf(StoreIndex kind);

class CDevicePortal;

/// Store 1: printer-wide values kept as one masked package of the whole block in
/// "PrinterDriverData\DriverSettings", with the account features mirrored by a
/// CDevicePortal. Per-feature strings under "DriverSettings" are read only when no package
/// of the block's size can be read; they are never written.
class CPreservation_PrinterData_PS : public CPreservation {
 public:
  CPreservation_PrinterData_PS();
  ~CPreservation_PrinterData_PS() override;
  /// On a description change with consistent printer data, migrates the old package and
  /// deletes the older-generation values (through a PRINTER_ALL_ACCESS handle); then the
  /// base initialisation.
  bool Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer, const char* oemDataType,
                  const char* featureType, const char* featureProperty, bool writeCache) override;
  /// The feature names in layout order as the "_Ex" feature-name list.
  void WriteKeywordCache() override;
  HRESULT SetValue(BYTE* block, const std::string& feature, const std::string& text) override;
  HRESULT GetValue(BYTE* block, const std::string& feature, std::string* text) override;
  /// At location 0 the package, then the portal's two values.
  void SaveAll(HANDLE printer, StoreLocation location) override;
  /// At location 0 the portal loads first.
  void LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind) override;
  /// Writes the migrated values as the new package. \returns whether there were any.
  bool FlushPackageData() override;
  void ForgetValues() override;
  /// Answers true; the package holds the values.
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  /// Location 0: "DriverSettings"\feature, else the default; location 8: the default; at
  /// both the portal's value of an account feature wins.
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
  /// Deletes the older package name, layout cache and feature-name list.
  bool DeleteOldPackage() override;
  /// Reads the old layout and package from printer data into the migration map.
  virtual bool MigratePackage();

  CDevicePortal& Portal() { return *m_portal; }
  /// The migrated values waiting for FlushPackageData (texts as stored: secrets scrambled).
  const std::map<std::string, std::u16string>& MigrationMap() const { return m_migration; }

 private:
  bool LoadPackage();
  bool WritePackage();

  bool m_packageLoaded = false;
  std::map<std::string, std::u16string> m_migration;
  std::unique_ptr<CDevicePortal> m_portal;
};

/// Stores 7 and 8 (flavour 1: device options, 0: device communication): the block as a
/// masked package in printer data ("DriverSettings\DeviceOptions" or
/// "DriverSettings\DeviceCommunication") and in the same sub-key of the user's printer key,
/// each with its "UpdateTime"; the newer copy wins at location 6.
class CPreservation_UserDriverSettings : public CPreservation {
 public:
  explicit CPreservation_UserDriverSettings(int flavour);
  ~CPreservation_UserDriverSettings() override;
  /// On a description change with consistent printer data, migrates the printer-data
  /// package and deletes its older-generation values; independently migrates a stale user
  /// copy; then the base initialisation.
  bool Initialize(CDeviceDescription_PlugIn* owner, HANDLE printer, const char* oemDataType,
                  const char* featureType, const char* featureProperty, bool writeCache) override;
  void WriteKeywordCache() override;
  HRESULT SetValue(BYTE* block, const std::string& feature, const std::string& text) override;
  HRESULT GetValue(BYTE* block, const std::string& feature, std::string* text) override;
  /// The package by location (0 printer data, 1 the user copy, 6 both as allowed), then
  /// "UpdateTime".
  void SaveAll(HANDLE printer, StoreLocation location) override;
  /// The base load, then the two "UpdateTime" values decide which copy is newer.
  void LoadFrom(HANDLE printer, StoreLocation location, SettingsKind kind) override;
  bool FlushPackageData() override;
  void ForgetValues() override;
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  /// Location 0: ReadPrinterValue; 6: ReadNewerValue; 8: the default.
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
  bool DeleteOldPackage() override;

  /// Reads the old layout and package of \p source into that source's migration map.
  virtual bool MigratePackage(PackageSource source);
  /// The feature-name list ("_Ex" name first, else the older one) and the layout cache of
  /// the same generation. \p older tells which generation was found. \returns false
  /// without a name list.
  virtual bool ReadOldLayout(PackageSource source, std::vector<std::string>* names,
                             std::vector<BYTE>* records, bool* older);
  /// A masked package of exactly \p *length bytes into \p buffer.
  virtual bool ReadPackage(PackageSource source, const std::u16string& name, DWORD* length,
                           BYTE* buffer);
  /// Source printer data: \p name from the printer-data sub-key. Source user copy: the
  /// three names and "FeatureDataCache_ID" from the user copy.
  virtual bool DeleteValues(HANDLE printer, const std::u16string& name,
                            const std::u16string& second, const std::u16string& third,
                            PackageSource source);
  /// Every old entry that lies inside the \p length bytes of \p block into the migration
  /// map of \p source, secrets scrambled as stored.
  virtual void DecodePackage(PackageSource source, const BYTE* block, DWORD length);
  /// The user copy has a "FeatureDataCache_ID" other than the description's.
  virtual bool IsUserCopyStale();

  int Flavour() const { return m_flavour; }
  bool IsUserCopyNewer() const { return m_userCopyNewer; }
  bool IsPrinterDataWritable() const { return m_printerDataWritable; }
  /// Printer data may be written: the writable flag is set and the settings kind is 0, 7,
  /// 8 or 9.
  bool CanWritePrinterData() const;
  /// Tray features of the older model groups: "DriverSettings" holds them under another
  /// number. \returns \p name with its number renumbered by "TrayComposition".
  std::string RenumberTray(const std::string& name);
  const std::map<std::string, std::u16string>& MigrationMap(PackageSource source) const {
    return source == PackageSource::PrinterData ? m_printerMigration : m_userMigration;
  }

 private:
  bool LoadPackage();
  bool WritePackage(StoreLocation location);
  bool WritePrinterPackage();
  bool WriteUserPackage();
  void CopyLayoutToUser();
  bool ReadPrinterValue(const std::string& feature, std::u16string* text);
  bool ReadNewerValue(const std::string& feature, std::u16string* text);
  bool ReadDriverSettingsValue(const std::string& feature, const std::string& driverSettingsName,
                               std::u16string* text);
  void WriteUpdateTime(StoreLocation location);
  void ReadUpdateTimes();

  int m_flavour;
  const PackageNames* m_names;
  bool m_packageLoaded = false;
  bool m_printerDataWritable = true;
  bool m_userCopyNewer = false;
  SYSTEMTIME m_lastChange{};
  std::map<std::string, std::u16string> m_printerMigration;
  std::map<std::string, std::u16string> m_userMigration;
};

}  // namespace Qvpf
