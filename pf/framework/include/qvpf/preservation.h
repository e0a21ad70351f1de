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

/// Store 1: printer-wide values. Stand-in until the package store is built: one REG_SZ
/// value per feature under "PrinterDriverData\DriverSettings".
class CPreservation_PrinterData_PS : public CPreservation {
 public:
  CPreservation_PrinterData_PS();
  bool Write(StoreLocation location, const std::string& feature, const std::string& text) override;
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
};

/// Stores 7 and 8 (flavour 1: device options, 0: device communication). Stand-in until the
/// package store is built: reads the defaults, writes nothing.
class CPreservation_UserDriverSettings : public CPreservation {
 public:
  explicit CPreservation_UserDriverSettings(int flavour);
  bool Read(StoreLocation location, const std::string& feature, std::string* text) override;
};

}  // namespace Qvpf
