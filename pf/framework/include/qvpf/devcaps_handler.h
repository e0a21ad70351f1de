// pf/framework/include/qvpf/devcaps_handler.h - device-capability answers of one printer
// The handler answers the DeviceCapabilities indices the plug-in owns from the device
// model, one small capability object per index family, and keeps the answers in a store
// of three tiers (printer data, the user's stored copy, the user's recent answer).
// The settings interface, the property sheets and printer initialisation refresh the
// stored answers through it.
#pragma once

#include "win/error.h"
#include "win/spooler.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

/// The result code of an answer that replaces the core's completely.
inline constexpr HRESULT kDevCapsReplaceCore = static_cast<HRESULT>(0x0004DC01);

/// Device-capability answers kept between calls and processes.
class CDevCapsCache {
 public:
  /// \p stampPrinterEntries: printer entries written get this store's creation time.
  CDevCapsCache(HANDLE printer, bool stampPrinterEntries);
  virtual ~CDevCapsCache() = default;

  /// The user's recent (or with a "_LONGTIME" name, stored) entry; \p stamp writes the
  /// current UTC time as its "UpdateTime". False without the user's printer key.
  virtual bool WriteUserEntry(const std::u16string& name, const BYTE* data, DWORD size,
                              DWORD result, bool stamp);
  /// "Data" into \p buffer (exactly \p size bytes must be stored; else false) and
  /// "Result"; without a buffer "Result" only.
  virtual bool ReadUserEntry(const std::u16string& name, BYTE* buffer, DWORD size, DWORD* result);
  virtual bool WritePrinterEntry(const std::u16string& name, const BYTE* data, DWORD size,
                                 DWORD result, bool stamp);
  /// A stored "Data" of exactly \p size bytes is read into \p buffer, one of another size
  /// is a miss (false); without "Data" the buffer is left. Then "Result".
  virtual bool ReadPrinterEntry(const std::u16string& name, BYTE* buffer, DWORD size,
                                DWORD* result);
  /// Written within the same UTC hour, less than 11 seconds ago.
  virtual bool IsUserEntryRecent(const std::u16string& name);
  /// The user's stored copy carries the printer entry's stamp (and, with \p formsCheck,
  /// the forms key's current time).
  virtual bool IsUserCopyValid(const std::u16string& userKey, const std::u16string& name,
                               bool formsCheck);
  /// The printer's "FormDBTime" equals the forms key's last-write time, which lies before now.
  virtual bool IsFormsUnchanged();
  virtual std::u16string GetUserEntryPath(const std::u16string& userKey,
                                          const std::u16string& name);
  virtual std::u16string GetPrinterEntryPath(const std::u16string& name);
  virtual bool StampPrinterEntry(const std::u16string& name);
  virtual bool StampUserEntry(const std::u16string& name);
  virtual bool StampPrinterForms();
  virtual bool StampUserForms();
  virtual bool IsLocalPrinter();
  virtual bool IsFormsTimeUnusable() const { return m_formsTimeUnusable; }
  /// The user's printer key path; true when the key exists.
  virtual bool GetUserPrinterKey(std::u16string& path);
  virtual bool StampUserEntryNow(const std::u16string& name);

  HANDLE GetPrinter() const { return m_printer; }
  /// Whether the user's entry \p name holds a "Data" of exactly \p size bytes.
  bool UserDataFits(const std::u16string& name, DWORD size);
  /// Whether the printer entry \p name holds no "Data" or one of exactly \p size bytes.
  bool PrinterDataFits(const std::u16string& name, DWORD size);

 private:
  /// The forms key's last-write time; false when it cannot be read.
  bool ReadFormsTime(FILETIME& time);
  bool ReadPrinterTime(const std::u16string& key, const std::u16string& value, FILETIME& time);

  HANDLE m_printer;
  bool m_formsTimeUnusable = false;
  bool m_stampPrinterEntries;
  FILETIME m_printerStamp{};
  FILETIME m_formsTime{};
  FILETIME m_created{};
};

/// One capability object per DeviceCapabilities index family.
class CDevCaps {
 public:
  CDevCaps(IDeviceModelMgr* manager, CDevCapsCache* store, HRESULT resultCode)
      : m_manager(manager), m_store(store), m_resultCode(resultCode) {}
  virtual ~CDevCaps() = default;

  /// Unbound (\p bound false): from the store or not at all; bound: computed.
  virtual bool Answer(WORD index, bool bound, void* output, DWORD old, DWORD* result);
  virtual bool Refresh(WORD index, int kind, bool onlyIfChanged);
  virtual bool IsIndex(WORD index) const = 0;
  virtual HRESULT GetResultCode() const { return m_resultCode; }
  virtual bool Compute(WORD index, void* output, DWORD old, DWORD* result) = 0;
  virtual bool ComputeAndStore(WORD index, void* output, DWORD old, DWORD* result, int kind);
  virtual bool GetStoreName(WORD index, std::u16string& name) const;
  /// Bytes of \p count entries of the index's output; 0 for a single value.
  virtual DWORD GetDataSize(WORD index, DWORD count) const;
  virtual bool ReadRecent(WORD index, void* output, DWORD* result);
  virtual bool TryStored(WORD index, void* output, DWORD old, DWORD* result, bool bound);
  virtual bool WriteRecent(WORD index, const void* output, DWORD result);
  virtual bool WriteStored(WORD index, const void* data, DWORD count, int kind);
  virtual bool NeedsRefresh(WORD index, int kind);
  virtual bool UseCache(bool bound) const { return !bound && m_store != nullptr; }

 protected:
  /// Whether the feature's current option is "On".
  bool IsFlagOn(const char* feature);

  IDeviceModelMgr* m_manager;
  CDevCapsCache* m_store;
  HRESULT m_resultCode;
};

/// The handler of one printer: the capability objects and their store.
class CDevCaps_Handler {
 public:
  /// \p stampPrinterEntries nonzero: printer entries written get the store's stamp.
  CDevCaps_Handler(IDeviceModelMgr* manager, bool isPS, HANDLE printer, int stampPrinterEntries);
  virtual ~CDevCaps_Handler();
  CDevCaps_Handler(const CDevCaps_Handler&) = delete;
  CDevCaps_Handler& operator=(const CDevCaps_Handler&) = delete;

  /// The object answering \p index, made on first need; null when the index has none.
  virtual CDevCaps* FindOrCreate(WORD index);
  /// False when no object answers or it could not answer.
  virtual bool Answer(bool bound, WORD index, void* output, DWORD old, DWORD* result);
  /// Refreshes the stored answer of each of the \p count \p indices the plug-in answers
  /// under the current core; \p kind 1 the printer's entries, 2 the user's copies. With
  /// \p onlyIfChanged only what the change flags mark, then the flags go "Off". S_OK.
  virtual HRESULT Refresh(const WORD* indices, DWORD count, int kind, int onlyIfChanged);
  virtual void ResetChangeFlags();
  /// Any change flag "On", or the forms database changed since the papers were stored.
  static bool IsDeviceChanged(HANDLE printer, IDeviceModelMgr* manager);

  IDeviceModelMgr* GetManager() const { return m_manager; }

 protected:
  IDeviceModelMgr* m_manager;
  bool m_isPS;
  HANDLE m_printer;
  std::unique_ptr<CDevCapsCache> m_store;
  std::vector<std::unique_ptr<CDevCaps>> m_caps;
};

/// Answers that describe the printer's defaults: its own model over a copy of the
/// printer's default DEVMODE (the caller's model when there is none).
class CDevCaps_HandlerForDevice : public CDevCaps_Handler {
 public:
  CDevCaps_HandlerForDevice(IDeviceModelMgr* manager, bool isPS, HANDLE printer);
  ~CDevCaps_HandlerForDevice() override;

 private:
  std::vector<BYTE> m_devmode;
  std::vector<BYTE> m_part;  ///< the converted plug-in part, when the stored one was short
  std::unique_ptr<IDeviceModelMgr> m_ownManager;
};

/// The refresh when a property sheet of \p origin is confirmed: origin 0 (the device sheet,
/// only with \p mayChange and when the device changed) and 1 refresh the printer's entries,
/// 2 the user's copies, through a handler made for it; any other origin nothing. Only what
/// the change flags mark is refreshed, then the flags go "Off".
void RefreshCapabilitiesAfterSheet(IDeviceModelMgr* manager, bool isPS, HANDLE printer, int origin,
                                   bool mayChange);

}  // namespace Qvpf
