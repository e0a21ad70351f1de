// pf/render/include/qvrender/oem_pdev.h - the plug-in's per-PDEV objects
// One COemPDEVUni per PDEV the core enables (the DEVOBJ's pdevOEM): the printer, a copy of
// the private DEVMODE part, the description and a DEVMODE-mapped manager over the job's
// settings. Virtual operations are declared in their slot order.
#pragma once

#include "qvpf/qvfile.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/printoem.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CDeviceModelMgr;
class CDeviceModelMgrDdm;

/// STATUS_NOT_IMPLEMENTED, raised by the base's manager slots.
inline constexpr DWORD kStatusNotImplemented = 0xC0000002u;

/// Job information received from the UI plug-in (document_info.h).
class DocumentInfoUni;

class COemPDEVBase {
 public:
  COemPDEVBase() = default;
  COemPDEVBase(const COemPDEVBase&) = delete;
  COemPDEVBase& operator=(const COemPDEVBase&) = delete;
  virtual ~COemPDEVBase();

  virtual const BYTE* GetPrivateDevmode() const {
    return m_private.empty() ? nullptr : m_private.data();
  }
  virtual DocumentInfoUni* GetDocumentInfo() const { return m_docInfo; }
  /// Replaces the document information by \p info (owned from now on; null: none).
  void SetDocumentInfo(DocumentInfoUni* info);
  /// Takes the old object's document information and, with it, its settings state.
  virtual bool TakeOverState(COemPDEVBase* old);
  /// Copies the private part of \p devmode (the DEVMODE handler's private size) under
  /// the process-wide private-DEVMODE lock. false when no whole part lies inside the
  /// DEVMODE's driver data; the old copy is then kept.
  virtual bool SetPrivateDevmode(DEVMODEW* devmode);
  /// Raises STATUS_NOT_IMPLEMENTED here.
  virtual CDeviceModelMgr* GetDeviceModelMgr();
  /// Raises STATUS_NOT_IMPLEMENTED here.
  virtual bool TakeOverConstraintHandler(COemPDEVBase* old);
  /// Whether both parts carry "QVPF", this version and the private size, and are equal.
  virtual bool IsSamePrivateDevmode(const BYTE* other) const;

  /// The size of the private copy (0 without one).
  DWORD GetPrivateDevmodeSize() const { return static_cast<DWORD>(m_private.size()); }

  HANDLE m_printer = nullptr;
  CDeviceDescription_PlugIn* m_description = nullptr;
  PVOID m_renderContext = nullptr;
  DWORD m_streamState = 0;
  /// 1 when the application creates the job itself ("DocEventCreateJobType" 1).
  DWORD m_applicationJob = 0;
  /// The application job's stream file, opened by the escape that names it.
  std::unique_ptr<CQvFile> m_streamFile;

 protected:
  DocumentInfoUni* m_docInfo = nullptr;
  std::vector<BYTE> m_private;
};

class COemPDEVUni : public COemPDEVBase {
 public:
  COemPDEVUni() = default;
  ~COemPDEVUni() override;

  CDeviceModelMgr* GetDeviceModelMgr() override;
  bool TakeOverConstraintHandler(COemPDEVBase* old) override;

  /// Builds the object for \p devobj: printer, description, private copy and the manager
  /// set up over the DEVOBJ's DEVMODEs with settings kind 4. Null when \p devobj is null.
  static std::unique_ptr<COemPDEVUni> Build(DEVOBJ* devobj, IPrintCoreHelperUni* core);

  /// A setting of the job, read from and written into the PDEV's whole DEVMODE.
  bool GetSetting(const char* feature, std::string& value);
  bool SetSetting(const char* feature, const char* value);

  DEVMODEW* m_publicDevmode = nullptr;

  std::unique_ptr<CDeviceModelMgrDdm> m_manager;
  std::string m_savedOutputColor;
  bool m_hasSavedOutputColor = false;
};

/// The object of a DEVOBJ, or null.
COemPDEVUni* PdevObjectOf(DEVOBJ* devobj);

}  // namespace Qvpf
