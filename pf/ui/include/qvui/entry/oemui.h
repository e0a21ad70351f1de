// pf/ui/include/qvui/entry/oemui.h - the OEM UI object of pdui
// IOemUI is what the Unidrv and PScript5 core UIs drive: the private DEVMODE, the
// property sheets, device capabilities, job attributes, printer events, the driver
// upgrade and the document events. It embeds the device-model manager and the data
// manager, keeps the core's interfaces and makes the framework objects on first use.
// The seams (sheets, capability answers, the device-configuration run) are virtual, so
// that their subsystems and the tests plug in.
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "win/printcore.h"
#include "win/printoemui.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {
class CDeviceDescription_PlugIn;
class CDevCaps_Handler;
class CDevmodeHandler;
class CLayoutHandler;
class CPropSheet;
class CResourceHandler;
class CVNFSingleton;
class ICstHandler;
}  // namespace Qvpf

/// The last comma-separated entry of \p list (the whole text without a comma), blanks
/// around it removed.
std::u16string LastListEntry(const std::u16string& list);

class IOemUI : public IPrintOemUI2 {
 public:
  /// \p holder gives the description (null: the process's own CVNFSingleton).
  explicit IOemUI(Qvpf::CVNFSingleton* holder = nullptr);
  IOemUI(const IOemUI&) = delete;
  IOemUI& operator=(const IOemUI&) = delete;
  /// Releases the core interfaces, deletes the sheet, the DEVMODE handler, the layout,
  /// constraint, resource and capability handlers, then the data manager and the
  /// device-model manager; lowers the live-object count.
  virtual ~IOemUI();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override;
  HRESULT PublishDriverInterface(IUnknown* unknown) override;
  HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM param) override;
  HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) override;
  HRESULT DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) override;
  HRESULT DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) override;
  HRESULT DeviceCapabilities(POEMUIOBJ object, HANDLE printer, PWSTR deviceName, WORD index,
                             PVOID output, PDEVMODEW publicDm, PVOID privateDm, DWORD old,
                             DWORD* result) override;
  HRESULT UpgradePrinter(DWORD level, PBYTE info) override;
  HRESULT PrinterEvent(PWSTR printerName, INT event, DWORD flags, LPARAM lParam) override;
  HRESULT DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) override;
  HRESULT QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, PVOID, ULONG*,
                            FLONG*) override;
  HRESULT FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) override;
  HRESULT UpdateExternalFonts(HANDLE, HANDLE, PWSTR) override;
  HRESULT QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level,
                             LPBYTE info) override;
  HRESULT HideStandardUI(DWORD mode) override;
  HRESULT DocumentEvent(HANDLE printer, HDC dc, INT event, ULONG cbIn, PVOID in, ULONG cbOut,
                        PVOID out, PINT result) override;

  // Wiring steps, in this order when several are used.
  /// Keeps the first description the description singleton gives for \p printer.
  void BindDescription(HANDLE printer);
  /// The manager over \p privateDevmode and the description, initialised.
  /// \returns E_FAIL without a description, else the manager's Initialize.
  HRESULT InitDeviceModel(BYTE* privateDevmode);
  /// The layout, constraint and resource handlers (each made when missing) handed to
  /// the data manager with the manager.
  void WireDataManager();

  /// The copies decision of a job: dwDrvNumberOfCopies 1 when the host must make the
  /// copies. \returns S_OK, or E_NOTIMPL when "Collate" cannot be read.
  HRESULT DecideDriverCopies(ATTRIBUTE_INFO_4* info);
  /// The silent device configuration of a printer on a "USB..." port; scenario 9 saved
  /// when it succeeds.
  void SetUpDeviceConfiguration(HANDLE printer);
  /// The stored answers of the eight capabilities the device configuration changes.
  void RefreshCapabilityCache(HANDLE printer);
  /// The plug-in's answer of one capability; E_NOTIMPL lets the core answer.
  HRESULT AnswerDeviceCapability(HANDLE printer, WORD index, PVOID output, PDEVMODEW publicDm,
                                 PVOID privateDm, DWORD old, DWORD* result);

  bool IsPostScript() const { return m_postScript; }
  Qvpf::CDeviceModelMgr& Manager() { return m_manager; }
  Qvpf::CDataMgr& DataManager() { return m_dataMgr; }
  Qvpf::CDevmodeHandler* DevmodeHandler() { return m_devmode.get(); }
  Qvpf::CDeviceDescription_PlugIn* Description() { return m_description; }

 protected:
  /// The document sheet (a CDocumentPropSheet) and the device sheet (a CDevicePropSheet)
  /// over the core's sheet handle, its parameter block and its sheet function, with the
  /// embedded data manager.
  virtual std::unique_ptr<Qvpf::CPropSheet> CreateDocumentSheet(PPROPSHEETUI_INFO info,
                                                                OEMUIPSPARAM* param);
  virtual std::unique_ptr<Qvpf::CPropSheet> CreateDeviceSheet(PPROPSHEETUI_INFO info,
                                                              OEMUIPSPARAM* param);
  /// One silent device-configuration run through \p dm. \returns its result (0 success).
  virtual int32_t RunDeviceConfiguration(Qvpf::IDataMgr* dm);
  /// The capability handler made on first need.
  virtual std::unique_ptr<Qvpf::CDevCaps_Handler> CreateCapabilityHandler(HANDLE printer);

 private:
  HRESULT DevModeLocked(DWORD mode, POEMDMPARAM param);
  void InitializePrinter(HANDLE printer);
  void MakeDevmodeHandler(HANDLE printer);

  // Destroyed last, after the handlers that refer to them.
  Qvpf::CDeviceModelMgr m_manager;
  Qvpf::CDataMgr m_dataMgr;

  Qvpf::CVNFSingleton* m_holder;
  LONG volatile m_refs = 1;
  IUnknown* m_coreHelper = nullptr;
  IPrintCoreHelperPS* m_coreHelperPS = nullptr;
  IPrintCoreHelperUni* m_coreHelperUni = nullptr;
  IPrintCoreUI2* m_coreUI = nullptr;
  std::unique_ptr<Qvpf::CPropSheet> m_sheet;
  std::unique_ptr<Qvpf::CDevmodeHandler> m_devmode;
  Qvpf::CDeviceDescription_PlugIn* m_description = nullptr;
  std::unique_ptr<Qvpf::CLayoutHandler> m_layout;
  std::unique_ptr<Qvpf::ICstHandler> m_cst;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  bool m_postScript = false;
  std::unique_ptr<Qvpf::CDevCaps_Handler> m_caps;
  /// A converted plug-in part a capability is computed over, when the core's was short.
  std::vector<BYTE> m_capsPart;
};

/// The DDI trace switch (bit 28 of the log word, read when the process's first DEVMODE
/// handler was made) and the count of handlers made; for hosts and tests, forgotten by
/// ResetOemUIProcessState as in a new process.
bool IsOemUITraceOn();
void ResetOemUIProcessState();
