// pf/framework/include/qvpf/ddmif.h - the settings interface on escape 4608
// Applications read and change the printer's settings through ExtEscape 4608 on their
// device context: the input is a request record {i32 result, u16 class, u16 code, u32
// flags, u32 size, data}, little-endian, answered in place. One CDdmIfHandler per device
// context serves the requests over a DEVMODE-mapped device-model manager of its own.
//
// Every read of the record stays inside the escape's input length: a record whose data
// area reaches past it, a text without its NUL inside the data area and an item entry
// past the value area are refused (-10) before anything is read from beyond.
#pragma once

#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/watermark.h"
#include "win/docevent.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDevCaps_Handler;
class CFontSubstitute;
class CVNFSingleton;
class IDataMgr;

inline constexpr int kDdmIfEscape = 4608;

/// Offsets of the request record.
inline constexpr size_t kDdmIfResultOffset = 0;
inline constexpr size_t kDdmIfClassOffset = 4;
inline constexpr size_t kDdmIfCodeOffset = 6;
inline constexpr size_t kDdmIfFlagsOffset = 8;
inline constexpr size_t kDdmIfSizeOffset = 12;
inline constexpr size_t kDdmIfHeaderSize = 16;

/// Result codes.
inline constexpr int32_t kDdmIfOk = 1;
inline constexpr int32_t kDdmIfBadFlags = -4;
inline constexpr int32_t kDdmIfTooSmall = -5;
inline constexpr int32_t kDdmIfBadDevmodeSize = -8;
inline constexpr int32_t kDdmIfFailed = -10;
inline constexpr int32_t kDdmIfBadListFlags = -12;
inline constexpr int32_t kDdmIfNoPaper = -21;
inline constexpr int32_t kDdmIfNoWatermark = -22;
inline constexpr int32_t kDdmIfNoFullAccess = -26;
inline constexpr int32_t kDdmIfNotSupported = -35;

/// Item block: header, entries and wire types.
inline constexpr size_t kDdmIfBlockHeader = 8;
inline constexpr size_t kDdmIfEntrySize = 12;
inline constexpr uint16_t kDdmIfTypeInt = 1;
inline constexpr uint16_t kDdmIfTypeText = 2;
inline constexpr uint16_t kDdmIfTypeFont = 3;
inline constexpr size_t kDdmIfFontSize = 60;

/// One pair of the id table.
struct DdmIfIdPair {
  uint16_t publicId;
  uint16_t itemId;
};

/// One block of the id table: its public-id range and its pairs in table order.
struct DdmIfIdBlock {
  uint16_t low;
  uint16_t high;
  std::vector<DdmIfIdPair> pairs;
};

/// The public-id to item-id table (`DdmIfIdTable`).
class DdmIfIdTable {
 public:
  /// The 16 blocks in table order.
  static const std::vector<DdmIfIdBlock>& Blocks();
  /// The first block whose range holds \p publicId is searched; 0 when none has it.
  static uint16_t PublicIdToItemId(uint16_t publicId);
  /// Searched over all blocks; 0 when no pair has \p itemId.
  static uint16_t ItemIdToPublicId(uint16_t itemId);
};

/// The feature-list queries' public ids (flags 2 and flags 4).
inline constexpr uint16_t kDdmIfFeatureList2[] = {297, 299, 300, 301, 302, 303, 304, 455, 456};
inline constexpr uint16_t kDdmIfFeatureList4[] = {545, 546, 547, 548};

/// Public and item ids the set operation treats specially.
inline constexpr uint16_t kDdmIfPublicPaperSource = 8;
inline constexpr uint16_t kDdmIfPublicColorMode = 270;
inline constexpr uint16_t kDdmIfPublicMemory = 803;
inline constexpr uint16_t kDdmIfPublicBypass = 1428;
inline constexpr uint16_t kDdmIfPublicColorSwitch = 9490;
inline constexpr uint16_t kDdmIfItemMemory = 4355;
inline constexpr uint16_t kDdmIfItemBypass = 8210;
inline constexpr uint16_t kDdmIfItemColorLevel = 29259;

/// The margins record: left, top, right, bottom.
struct DdmIfMargins {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
};

class CDdmIfHandler {
 public:
  /// A handler for \p printer (not owned) in \p mode (0 user, 1 printer default); \p holder
  /// gives the description (null: the process's own CVNFSingleton).
  CDdmIfHandler(HANDLE printer, IPrintCoreHelper* core, int32_t mode,
                CVNFSingleton* holder = nullptr);
  CDdmIfHandler(const CDdmIfHandler&) = delete;
  CDdmIfHandler& operator=(const CDdmIfHandler&) = delete;
  /// Deletes the settings file when one was made.
  virtual ~CDdmIfHandler();

  /// The open request: escape 4608, class 0, code 1000 on a whole record header. Writes 1
  /// and gives a handler in the mode of flags bit 0; else writes nothing and gives null.
  static std::unique_ptr<CDdmIfHandler> Create(HANDLE printer, IPrintCoreHelper* core,
                                               const DOCEVENT_ESCAPE* escape,
                                               CVNFSingleton* holder = nullptr);

  /// Every later escape event. \returns false (the record untouched) for another escape,
  /// a record shorter than its header, and a class or code the interface does not serve.
  bool Dispatch(IPrintCoreHelper* core, const DOCEVENT_ESCAPE* escape, bool isPS);

  // Operations behind the requests; each returns a result code.
  int32_t LoadSettings(bool isPS);
  int32_t WriteBack(uint32_t flags, bool isPS);
  int32_t ListItems(uint32_t* blockSize, std::vector<uint16_t>* ids = nullptr,
                    uint32_t* valueSize = nullptr);
  int32_t GetItems(BYTE* buffer, uint32_t size);
  int32_t SetItems(const BYTE* block, uint32_t size, bool isPS);
  int32_t GetDevmode(BYTE* buffer, uint32_t size, uint32_t flags);
  int32_t SetDevmode(const BYTE* devmode, uint32_t size, uint32_t flags, bool isPS);
  int32_t QuerySoftwareSupport(uint32_t flags);
  int32_t GetFeatureListSize(uint32_t flags, uint32_t* size);
  int32_t GetFeatureList(uint32_t flags, BYTE* buffer, uint32_t size);

  int32_t GetFontSubstSize(uint32_t* size) const;
  int32_t GetFontSubst(BYTE* buffer, uint32_t size) const;
  int32_t SetFontSubst(const BYTE* pairs, uint32_t size);
  int32_t SetMarkingData(const BYTE* data, uint32_t count);
  int32_t GetWatermarkNamesSize(uint32_t* size) const;
  int32_t GetWatermarkNames(BYTE* buffer, uint32_t size) const;
  /// The watermark \p name (ANSI) made current: the predefined one before the user's.
  int32_t SelectWatermark(const std::string& name);
  /// The current watermark settings kept as the user watermark \p name; -10 for a
  /// predefined name.
  int32_t StoreWatermarkAs(const std::string& name);
  int32_t DeleteUserWatermark(const std::string& name);
  int32_t GetMarginEntriesSize(uint32_t* size);
  int32_t GetMarginEntries(BYTE* buffer, uint32_t size);
  int32_t SelectMarginEntry(const std::string& paper);
  int32_t StoreMarginEntry(const std::string& paper);
  int32_t FreeMarginEntry(const std::string& paper);
  /// Device configuration for the network address at offset 0 of \p data and the SNMP
  /// community at offset 512; \p size is at least 513 and both texts end inside it.
  int32_t RunDeviceConfiguration(const BYTE* data, uint32_t size, bool isPS);

  /// The settings file made for GetDevmode, as UTF-8; made on first use, empty on failure.
  std::string GetSettingsFilePath();

  CDeviceModelMgrDdm* GetManager() { return m_mgr.get(); }
  const std::vector<BYTE>& GetDevmodeCopy() const { return m_devmode; }
  int32_t GetMode() const { return m_mode; }
  const std::map<std::string, std::string>& GetFontSubstitutions() const { return m_fontSubst; }
  const std::vector<BYTE>& GetMarkingData() const { return m_marking; }
  const DdmIfMargins& GetMargins() const { return m_margins; }
  const std::map<std::string, WatermarkRecord>& GetPredefinedWatermarks() const {
    return m_preWatermarks;
  }
  const std::map<std::string, WatermarkRecord>& GetUserWatermarks() const {
    return m_userWatermarks;
  }

  /// The capability indices a refresh asks for, in order (papers, bins, maximum extent,
  /// collate, duplex, staple).
  static constexpr WORD kRefreshIndices[6] = {2, 6, 5, 22, 7, 30};

 protected:
  /// The manager a load makes.
  virtual std::unique_ptr<CDeviceModelMgrDdm> CreateManager();

  bool CopyDevmode(const DEVMODEW* devmode);
  bool StoreDevmode(HANDLE target);
  int32_t LoadMargins(const std::string& prefix);
  int32_t StoreMargins(const std::string& prefix);
  /// Runs the device configuration itself through \p facade: 0 success, 1 to 8 its
  /// failure codes, other values other failures.
  virtual int32_t ConfigureByAddress(IDataMgr* facade, const std::string& address,
                                     const std::string& community);
  /// The printer's font-substitution object for \p target; null when none.
  virtual std::unique_ptr<CFontSubstitute> CreateFontSubstitute(IDataMgr* facade, HANDLE target);
  /// The capability answers of \p target that a refresh goes through.
  virtual std::unique_ptr<CDevCaps_Handler> CreateCapsHandler(HANDLE target, bool isPS);
  /// The process-wide watermark lists, made with \p facade on first use.
  virtual CWaterMarkPreDef* PredefinedWatermarks(IDataMgr* facade);
  virtual CWaterMarkUserDef* UserWatermarks(IDataMgr* facade);
  /// Fills the map from \p target's table. \returns false when no object serves.
  bool LoadFontSubstitution(HANDLE target);
  bool WriteFontSubstitution(HANDLE target);
  /// Every watermark of both lists read as a record, the current one put back.
  bool LoadWatermarkLists();
  /// The user map made the stored user watermarks.
  bool WriteUserWatermarks();
  /// Cached capability answers refreshed: mode 1 with bit 0 of \p flags, else 2.
  void RefreshCapabilityCache(HANDLE target, bool isPS, uint32_t flags);
  /// The printer's default DEVMODE brought in line and stored again; failures are silent.
  void ResyncDefaultDevmode(bool isPS);
  bool LoadMarkingData();
  bool SaveMarkingData();

 private:
  DEVMODEW* Dm() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  DWORD DmSize() const { return static_cast<DWORD>(m_devmode.size()); }
  BYTE* PrivatePart(bool isPS);
  void SetCoreHelper(bool isPS);
  bool IsServed(uint16_t publicId);
  /// The paper number each margin entry stands for, in entry order; false when a
  /// paper-size entry's value cannot be read.
  bool WalkMarginEntries(const std::string& paper, std::string* prefix, bool* found);
  int32_t Serve(uint16_t cls, uint16_t code, uint32_t flags, BYTE* data, uint32_t* size,
                bool isPS, bool* handled);

  HANDLE m_printer;
  IPrintCoreHelper* m_core;
  int32_t m_mode;
  CVNFSingleton* m_holder;
  std::unique_ptr<CDeviceModelMgrDdm> m_mgr;
  std::vector<BYTE> m_devmode;
  std::map<std::string, std::string> m_fontSubst;
  std::u16string m_settingsFile;
  DdmIfMargins m_margins;
  std::vector<std::string> m_marginEntries;
  std::vector<BYTE> m_marking;
  std::map<std::string, WatermarkRecord> m_preWatermarks;
  std::map<std::string, WatermarkRecord> m_userWatermarks;
};

}  // namespace Qvpf
