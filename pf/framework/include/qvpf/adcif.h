// pf/framework/include/qvpf/adcif.h - the device channels of the device configuration
// A channel asks the device over the network library of the device's software set
// (CADCIFNet, exports "QVZADC_...") or emulates the same operations over the local
// library of a device on an LPT or USB port (CADCIFLocal, seven "PiI..." exports). Results:
// 0 success, 8 success with reservations, any other value failure; a binding that cannot
// reach its library or export answers 1.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

inline constexpr int32_t kAdcOk = 0;
inline constexpr int32_t kAdcFailed = 1;
inline constexpr int32_t kAdcReserved = 8;

/// Whether a channel result counts as answered (0 or 8).
inline bool AdcAnswered(int32_t result) { return result == kAdcOk || result == kAdcReserved; }

/// A tray record of GetInputTrayInfo, 552 bytes, little-endian.
struct TrayInfoRecord {
  uint32_t kind;  ///< 5 bypass tray, 3 ordinary tray
  uint32_t unread1;
  uint32_t ScanSize;  ///< thousandths of a millimetre
  uint32_t FeedSize;
  uint8_t unread2[408];
  char mediaType[64];  ///< device name of the loaded media type
  char colour[64];     ///< device name of the paper colour
};
static_assert(sizeof(TrayInfoRecord) == 552);

/// The Ex record of GetInputTrayInfoEx in the 576-byte buffer the caller offers.
struct TrayInfoRecordEx {
  TrayInfoRecord base;
  uint32_t MediumSizeCode;
  uint8_t unread[20];
};
static_assert(sizeof(TrayInfoRecordEx) == 576);

class CADCInterface {
 public:
  virtual ~CADCInterface() = default;
  /// Binds the library at \p path (narrow). \returns false when it cannot be bound.
  virtual bool SetLibrary(const char* path) = 0;
  /// \returns the device handle, null on failure.
  virtual void* OpenDevice(const char* addReso, const char* deviceDll, int32_t flags) = 0;
  virtual int32_t CloseDevice(void* handle) = 0;
  virtual int32_t SelectDevice(void* handle, HWND owner, const char* port, const char* driver,
                               const char* sysObjectId) = 0;
  virtual int32_t SetAttribute(void* handle, const char* name, const void* value) = 0;
  virtual int32_t GetValueBoolean(void* handle, const char* name, WORD index, WORD* value) = 0;
  virtual int32_t GetValueInteger(void* handle, const char* name, WORD index,
                                  int32_t* value) = 0;
  virtual int32_t GetValueUInteger(void* handle, const char* name, WORD index,
                                   uint32_t* value) = 0;
  /// The text in \p buffer of \p size bytes, always terminated inside it when answered.
  virtual int32_t GetValueString(void* handle, const char* name, WORD index, char* buffer,
                                 uint32_t size) = 0;
  virtual int32_t GetNumberOfInputTrayInfo(void* handle, uint32_t* count) = 0;
  virtual int32_t GetNumberOfInputTrayInfoEx(void* handle, uint32_t* count) = 0;
  virtual int32_t GetInputTrayInfo(void* handle, WORD index, TrayInfoRecord* record) = 0;
  virtual int32_t GetInputTrayInfoEx(void* handle, WORD index, TrayInfoRecordEx* record) = 0;
};

/// The network library: its path is process-wide (the first non-empty path stays; a
/// different one is refused), and it is loaded and freed around every single export call.
class CADCIFNet : public CADCInterface {
 public:
  bool SetLibrary(const char* path) override;
  void* OpenDevice(const char* addReso, const char* deviceDll, int32_t flags) override;
  int32_t CloseDevice(void* handle) override;
  int32_t SelectDevice(void* handle, HWND owner, const char* port, const char* driver,
                       const char* sysObjectId) override;
  int32_t SetAttribute(void* handle, const char* name, const void* value) override;
  int32_t GetValueBoolean(void* handle, const char* name, WORD index, WORD* value) override;
  int32_t GetValueInteger(void* handle, const char* name, WORD index, int32_t* value) override;
  int32_t GetValueUInteger(void* handle, const char* name, WORD index, uint32_t* value) override;
  int32_t GetValueString(void* handle, const char* name, WORD index, char* buffer,
                         uint32_t size) override;
  int32_t GetNumberOfInputTrayInfo(void* handle, uint32_t* count) override;
  int32_t GetNumberOfInputTrayInfoEx(void* handle, uint32_t* count) override;
  int32_t GetInputTrayInfo(void* handle, WORD index, TrayInfoRecord* record) override;
  int32_t GetInputTrayInfoEx(void* handle, WORD index, TrayInfoRecordEx* record) override;
};

/// The local library, loaded from SetLibrary until CloseDevice. The device is the target
/// whose port number matches the printer's port and whose "MDL" the driver name holds.
class CADCIFLocal : public CADCInterface {
 public:
  CADCIFLocal(IDataMgr* dm, HANDLE printer) : m_dm(dm), m_printer(printer) {}
  ~CADCIFLocal() override;

  bool SetLibrary(const char* path) override;
  void* OpenDevice(const char* addReso, const char* deviceDll, int32_t flags) override;
  int32_t CloseDevice(void* handle) override;
  int32_t SelectDevice(void* handle, HWND owner, const char* port, const char* driver,
                       const char* sysObjectId) override;
  int32_t SetAttribute(void* handle, const char* name, const void* value) override;
  int32_t GetValueBoolean(void* handle, const char* name, WORD index, WORD* value) override;
  int32_t GetValueInteger(void* handle, const char* name, WORD index, int32_t* value) override;
  int32_t GetValueUInteger(void* handle, const char* name, WORD index, uint32_t* value) override;
  int32_t GetValueString(void* handle, const char* name, WORD index, char* buffer,
                         uint32_t size) override;
  int32_t GetNumberOfInputTrayInfo(void* handle, uint32_t* count) override;
  int32_t GetNumberOfInputTrayInfoEx(void* handle, uint32_t* count) override;
  int32_t GetInputTrayInfo(void* handle, WORD index, TrayInfoRecord* record) override;
  int32_t GetInputTrayInfoEx(void* handle, WORD index, TrayInfoRecordEx* record) override;

  /// Feed, scan (tenths of a millimetre) and media name of a local tray's codes, from the
  /// description's "LocalADCTraySize" and "LocalADCTrayType" options, with the 16K/8K
  /// switch when the device answered "PaperSize8KSetting".
  void GetLocalTraySize(uint32_t sizeCode, uint32_t mediaCode, uint32_t* feed, uint32_t* scan,
                        std::string* mediaName);


 private:
  struct Entries;
  struct LocalTray {
    uint32_t index = 0;
    uint32_t kind = 0;
    std::string mediaName;
    uint32_t scan = 0;
    uint32_t feed = 0;
  };
  bool CollectLocalTrays(std::vector<LocalTray>* trays);
  bool ReadSts(const char* name, uint32_t* value);
  void Free();

  IDataMgr* m_dm;
  HANDLE m_printer;
  HMODULE m_module = nullptr;
  bool m_8kAnswered = false;
  Entries* m_entries = nullptr;
};

/// The local value table: section and key of \p name for PiIGetSTSData. \returns false for
/// a name the local device does not answer.
bool LookupLocalValue(const std::string& name, std::u16string* section, std::u16string* key);

/// The number at the start of the last three of the first seven characters of \p port
/// ("USB001" 1, "LPT1:" 0). \returns false for a port shorter than 3 characters.
bool LocalPortNumber(const std::string& port, uint32_t* number);

}  // namespace Qvpf
