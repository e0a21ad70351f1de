// pf/framework/include/qvpf/devmodehandler.h - the core driver's DEVMODE requests
// CDevmodeHandler answers OEMDM_SIZE, OEMDM_DEFAULT, OEMDM_CONVERT and OEMDM_MERGE for the
// plug-in's private part, keeps the printer-wide default part (printer data "Default OEM
// DevMode" and the driver's ".vnfm" file), brings the public DEVMODE and the core's options
// in line after a merge, applies the administrator's customised defaults and the DEVMODE
// emulation table. Virtual operations are declared in their slot order. Sizes inside the
// parts come from outside: every read is bounded by the bytes really at hand.
#pragma once

#include "qvpf/preservation.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDMLiteAccess;
class CDeviceModel;
class CDeviceDescription_PlugIn;
class CVNFSingleton;
class IDeviceModelMgr;
struct DmeTable;

/// Owner kinds: the rendering plug-in's OEM DEVMODE entry, and everything else.
inline constexpr int32_t kDevmodeOwnerRender = 1;
inline constexpr int32_t kDevmodeOwnerUi = 2;

/// The capacity of the cached default and the most a stored default may hold.
inline constexpr uint32_t kDefaultDevmodeCapacity = 65536;

/// Printer-data names of the stored default: read under the first, written under the
/// second (the spooler treats the two as one name).
inline constexpr char16_t kDefaultDevmodeValueRead[] = u"Default OEM DevMode";
inline constexpr char16_t kDefaultDevmodeValueWrite[] = u"Default OEM Devmode";

/// Whether the user's locale default paper is Letter: LOCALE_IPAPERSIZE is exactly "1".
bool IsLetterLocale();

/// The offsets of the flag bytes of the part.
inline constexpr size_t kFirstSyncOffset = 28;
inline constexpr size_t kLetterOffset = 29;

class CDevmodeHandler {
 public:
  /// Finds the ".cfg" dependent file, makes it the process's INI path when none is set and
  /// loads the emulation table from it. \p holder gives the description (null: the
  /// process's own CVNFSingleton).
  CDevmodeHandler(HANDLE printer, int32_t ownerKind, CVNFSingleton* holder = nullptr);
  CDevmodeHandler(const CDevmodeHandler&) = delete;
  CDevmodeHandler& operator=(const CDevmodeHandler&) = delete;
  virtual ~CDevmodeHandler();

  /// OEMDM_SIZE: the cached default's size, else the printer-data default's, else the
  /// ".vnfm" default's, else 32 + the private store's data size rounded up to 4; 0 when
  /// none can be had. \p param is not read.
  virtual DWORD GetPrivateDevmodeSize(const OEMDMPARAM* param = nullptr);
  /// OEMDM_DEFAULT, first try: copies the cached, printer-data or file default to
  /// pOEMDMOut. E_FAIL for none or a missing request; with \p refresh a default still
  /// marked for a first sync is refused (E_FAIL) when the locale's paper changed since it
  /// was built; E_OUTOFMEMORY when cbBufSize is smaller than the default.
  virtual HRESULT GetDefaultDevmode(OEMDMPARAM* param, bool refresh = false);
  /// OEMDM_DEFAULT when the first try failed: a new default from the description's
  /// defaults, kept in the cache, printer data and the ".vnfm" file.
  virtual HRESULT BuildDefaultDevmode(OEMDMPARAM* param, IDeviceModelMgr* manager);
  /// OEMDM_CONVERT: the input part brought into the current default in pOEMDMOut.
  virtual HRESULT ConvertDevmode(OEMDMPARAM* param);
  /// OEMDM_MERGE: convert, stamp; under Unidrv the paper fields and DM_NUP.
  virtual HRESULT MergeDevmode(OEMDMPARAM* param);
  /// The rendering plug-in's emulation of other drivers' DEVMODE values.
  virtual HRESULT ApplyDevmodeEmulation(OEMDMPARAM* param);
  /// After a merge: the first sync of a fresh part, the customised core options and the
  /// public-DEVMODE rules; byte 28 of \p privatePart cleared.
  virtual bool SyncPublicDevmode(DEVMODEW* devmode, BYTE* privatePart, IPrintCoreHelper* helper);
  /// Whether printer data holds a usable default; else a usable ".vnfm" default is copied
  /// into printer data and the answer is whether that write succeeded.
  virtual bool IsStoredDefaultUsable();
  /// The rendering plug-in's merge: the administrator's locked core options.
  virtual bool ApplyCustomizedDefaultsToCore(DEVMODEW* devmode, BYTE* privatePart,
                                             IPrintCoreHelper* helper);
  /// PScript5 on a customised driver: the twelve PostScript features set to their
  /// customised defaults through \p manager.
  virtual bool ApplyCustomizedDefaults(IDeviceModelMgr* manager);
  /// Reads "Default OEM DevMode" into the cache. \returns the cache when usable, else null.
  virtual const BYTE* LoadStoredDefault();

  // --- Header and flags ------------------------------------------------------------------

  /// Size (the size rule), signature and packed version at 0, 4, 8 and 12, 16, 20.
  void StampHeader(BYTE* part);
  /// Byte 28 = 1, byte 29 = IsLetterLocale(), and with \p manager the "*ModelID:" at 24.
  void InitDefaultFlags(BYTE* part, IDeviceModelMgr* manager);
  /// ConvertOlderVersion over the bounded input and output. \returns 0.
  int ConvertOlderVersion(const BYTE* in, size_t inSize, BYTE* out, size_t outSize);
  /// The part the device model may read whole for \p part of \p devmode: \p part itself
  /// when the bytes at hand (InputPartSize) hold the current layout and the layout under
  /// either core (the model lays its part out under the core it finds), else \p room, the
  /// default part (built with \p manager when none is stored and \p manager is given; the
  /// build sets the manager's defaults) with \p part converted into it. Null when no default
  /// part can be had.
  BYTE* PartForModel(const DEVMODEW* devmode, BYTE* part, IDeviceModelMgr* manager,
                     std::vector<BYTE>& room);

  /// Whether \p data (\p size bytes read) is a usable stored default: at least 33 bytes,
  /// the version's first three numbers those of this driver, and a size field between 32
  /// and \p size.
  static bool IsUsableDefault(const BYTE* data, size_t size);
  /// How many bytes of the part at \p part may be read: its size field when that is at
  /// least 12, at most kDefaultDevmodeCapacity and, for a part inside the driver-extra
  /// area of \p publicDevmode, within that area; else 0. Nothing is read beyond the area.
  static size_t InputPartSize(const DEVMODEW* publicDevmode, const BYTE* part);

  int32_t GetOwnerKind() const { return m_ownerKind; }
  const DmeTable* GetEmulationTable() const { return m_dme; }
  bool IsDefaultCached() const { return m_cached; }

 protected:
  CDeviceDescription_PlugIn* EnsureDescription();
  CPreservation* EnsureMustStore();
  /// The ".vnfm" default read into the cache; null when none is usable.
  const BYTE* LoadDefaultFromFile();
  bool SaveDefaultToPrinterData(const BYTE* part);
  /// Replaces the ".vnfm" file whole (a temporary file moved into place), its last-write
  /// time kept.
  bool SaveDefaultToFile(const BYTE* part);
  bool IsLetterLocaleChanged(const BYTE* part);
  /// Sets every description default in the temporary whole DEVMODE.
  bool ApplyDescriptionDefaults(DEVMODEW* devmode, DWORD size, IDeviceModelMgr* manager);
  /// The cached default when filled, else a stored one. Null when none.
  const BYTE* FindDefault();
  DWORD CachedSize() const;

  // Merge.
  void HandlePaperInfo(OEMDMPARAM* param);
  void MatchUserPaper(const DEVMODEW* in, DEVMODEW* out);
  /// The form of paper size \p paperSize in tenths of a millimetre, width and length.
  bool GetFormSize(int32_t paperSize, int32_t* width, int32_t* length);

  // Sync.
  /// The feature access made or re-pointed at these DEVMODEs.
  CDMLiteAccess* EnsureLiteAccess(DEVMODEW* devmode, BYTE* privatePart, IPrintCoreHelper* helper,
                                  bool withUserData);
  bool FirstSync(DEVMODEW* devmode, BYTE* privatePart, IPrintCoreHelper* helper);
  bool SyncDuplexFromPreConfig(DEVMODEW* devmode, IPrintCoreHelper* helper);
  bool ApplyTolvarTrueTypeDefault(DEVMODEW* devmode, BYTE* privatePart, IPrintCoreHelper* helper,
                                  bool firstSync);
  bool ApplyCustomizedCoreOptions(DEVMODEW* devmode, IPrintCoreHelper* helper, bool flag);
  bool SetCoreOptionFromCustomized(const std::string& feature, DEVMODEW* devmode,
                                   IPrintCoreHelper* helper, bool flag, bool postScript);
  bool SyncResolution(bool flag);
  bool SyncTraySelection(DEVMODEW* devmode, IPrintCoreHelper* helper, bool flag);
  bool IsFeatureCustomized(const std::string& feature, bool flag);
  /// One pair set on the whole \p devmode by the core, conflicts resolved.
  static HRESULT SetCorePair(IPrintCoreHelper* helper, DEVMODEW* devmode, const char* feature,
                             const char* option);

  // Emulation.
  HRESULT CopyUserPrintQuality(DEVMODEW* devmode);
  HRESULT SyncOutputColor(const DEVMODEW* in, CDeviceModel& model);
  void SyncBypassPaperType(const DEVMODEW* out, CDeviceModel& model);

  HANDLE m_printer;
  int32_t m_ownerKind;
  CVNFSingleton* m_holder;
  CDeviceDescription_PlugIn* m_description = nullptr;
  CPreservation_Devmode m_mustStore;
  bool m_mustStoreReady = false;
  bool m_cached = false;
  std::vector<BYTE> m_cache;
  DmeTable* m_dme = nullptr;
  std::unique_ptr<CDMLiteAccess> m_lite;
};

}  // namespace Qvpf
