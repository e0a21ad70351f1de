// pf/framework/include/qvpf/driversettings.h - the settings router of the plug-in model
// CPrinterDriverSettings owns the nine settings stores of one plug-in device model, gives
// each its data block (block 0 is the private DEVMODE's feature data), routes value reads
// and writes to the first store that knows the feature, and moves all stores at once to
// the locations of one settings kind.
#pragma once

#include "qvpf/storekind.h"
#include "qvpf/vnf_desc.h"
#include "win/devmode.h"
#include "win/types.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Qvpf {

class CPreservation;

/// Where store \p store saves to (SaveSettingsOfKind) or loads from (LoadSettingsOfKind)
/// for settings kind \p kind; kinds above 9 use StoreLocation::Nothing everywhere.
StoreLocation SaveLocation(SettingsKind kind, StoreIndex store);
StoreLocation LoadLocation(SettingsKind kind, StoreIndex store);

/// One store's data block; owned blocks are zero-filled buffers freed by Release.
class CPreservingMemory {
 public:
  CPreservingMemory() = default;
  CPreservingMemory(const CPreservingMemory&) = delete;
  CPreservingMemory& operator=(const CPreservingMemory&) = delete;
  virtual ~CPreservingMemory() { Release(); }
  /// Frees the buffer when owned; forgets it in any case.
  virtual void Release();

  /// A new owned zero-filled buffer of \p size bytes (at least one byte is allocated).
  void Allocate(uint32_t size);
  /// Points at \p buffer of \p size bytes, not owned.
  void Borrow(BYTE* buffer, uint32_t size);

  BYTE* buffer = nullptr;
  uint32_t size = 0;
  bool owned = false;
};

/// The settings router.
class CPrinterDriverSettings {
 public:
  /// Creates the nine stores; with an \p owner initialises them over its layout and
  /// printer data; then attaches \p privatePart (may be null).
  CPrinterDriverSettings(CDeviceDescription_PlugIn* owner, HANDLE printer, BYTE* privatePart);
  CPrinterDriverSettings(const CPrinterDriverSettings&) = delete;
  CPrinterDriverSettings& operator=(const CPrinterDriverSettings&) = delete;
  virtual ~CPrinterDriverSettings();

  /// Block 0 becomes the feature data 32 bytes into \p privatePart; null changes nothing.
  virtual void AttachPrivateDevmode(BYTE* privatePart);
  /// The value text of the first store that has it, decoded as hexadecimal pairs.
  /// \returns S_OK; E_OUTOFMEMORY with \p *size set to the bytes needed when the buffer is
  /// missing or too small; E_FAIL when no store has it or a pair is not hexadecimal.
  virtual HRESULT GetFeatureValueBytes(const std::string& feature, BYTE* buffer, DWORD* size);
  /// The value text of the first store, in store order, that answers. With a DEVMODE,
  /// store 0 reads the private part inside it (skipped when there is none).
  virtual HRESULT GetFeatureValue(DEVMODEW* devmode, DWORD bytes, const std::string& feature,
                                  std::string& value);
  /// Stores \p data as lower-case hexadecimal text in the first store that accepts it.
  virtual HRESULT SetFeatureValueBytes(const std::string& feature, const BYTE* data, DWORD size);
  /// As GetFeatureValue, with a set.
  virtual HRESULT SetFeatureValue(DEVMODEW* devmode, DWORD bytes, const std::string& feature,
                                  const std::string& value);
  /// Writes every store's values to its location for \p kind.
  virtual HRESULT SaveSettingsOfKind(HANDLE printer, SettingsKind kind);
  /// Switches every store to its location for \p kind; values are then read lazily.
  virtual HRESULT LoadSettingsOfKind(HANDLE printer, SettingsKind kind);
  /// The store's state of the feature: 0 default, 1 loaded, 2 changed, 3 unknown (also for
  /// an index above 8 or a feature the store does not hold).
  virtual int32_t GetFeatureState(StoreIndex index, const std::string& feature);
  /// For store 0 with a DEVMODE: the private part's feature data inside \p devmode of
  /// \p bytes bytes; false when it is not there or does not fit. Any other store, or no
  /// DEVMODE: true with \p data unchanged.
  virtual bool FindPrivateData(DEVMODEW* devmode, DWORD bytes, StoreIndex index, BYTE** data);

  /// The store of \p index; null above 8.
  CPreservation* Store(StoreIndex index);

 protected:
  /// Initialises the stores over \p owner, gives stores 1 to 8 their blocks and keeps the
  /// cache id in printer data current.
  void InitStores(CDeviceDescription_PlugIn* owner, HANDLE printer);

 private:
  /// Hands the settings name and the file settings to the stores that need them.
  void PassLocationParams(bool loading);
  /// Asks the stores in store order; the first answer that is not a failure ends it.
  /// \returns that answer, or the failure of the last store asked (E_FAIL for none).
  HRESULT Route(DEVMODEW* devmode, DWORD bytes,
                const std::function<HRESULT(CPreservation&, BYTE*)>& ask);

  std::array<std::unique_ptr<CPreservation>, kStoreCount> m_stores;
  std::array<CPreservingMemory, kStoreCount> m_blocks;
  [[maybe_unused]] CDeviceDescription_PlugIn* m_owner = nullptr;
  [[maybe_unused]] HANDLE m_printer = nullptr;
};

}  // namespace Qvpf
