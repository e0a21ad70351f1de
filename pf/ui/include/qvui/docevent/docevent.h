// pf/ui/include/qvui/docevent/docevent.h - the document-event object of one printer handle
// CDocEvent carries the jobs of a printer handle's device context through the document
// events: it keeps a copy of the job's DEVMODE, a device-model manager bound to the
// printer and to that copy, and the job-information record. At the start of a document it
// talks to the rendering plug-in through private escapes on the application's DC and
// hands it the escape container. CDocEventPS (PScript5) and CDocEventPCLPLW (Unidrv)
// say where the plug-in's part of a DEVMODE lies and how the job's DEVMODE is asked for.
#pragma once

#include "qvpf/ddmif.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "qvui/entry/dfaxproxy.h"
#include "win/devmode.h"
#include "win/docevent.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CVNFSingleton;
class CDeviceDescription_PlugIn;
class CRenderSendData;
class IDataMgr;

/// PDL kinds of the document-event object.
inline constexpr int kDocEventPdlPScript = 1;
inline constexpr int kDocEventPdlUnidrv = 3;

/// The largest DEVMODE taken from an application (public part and driver data).
inline constexpr uint32_t kDocEventMaxDevmode = 65536;
/// The largest answer of the rendering plug-in's QPDm that is taken.
inline constexpr uint32_t kDocEventMaxRendererAnswer = 1024 * 1024;

/// Renderer states of the object.
inline constexpr uint8_t kRendererInitial = 0;
inline constexpr uint8_t kRendererStarted = 1;
inline constexpr uint8_t kRendererDirect = 2;
/// The rendering plug-in of this DC got the stream-mode switch of the job.
inline constexpr uint8_t kRendererStreamed = 3;

/// What the accounting tool's prompt delivered.
struct DocEventCredentials {
  WCHAR userId[33];
  WCHAR password[17];
  WCHAR accountId[33];
};

class CDocEvent {
 public:
  /// \p printer is not owned; \p holder gives the description (null: the process's own).
  CDocEvent(HANDLE printer, int pdlKind, CVNFSingleton* holder = nullptr);
  CDocEvent(const CDocEvent&) = delete;
  CDocEvent& operator=(const CDocEvent&) = delete;
  virtual ~CDocEvent();

  /// One event: the DC kept, a changed core helper kept and bound, then the operation of
  /// \p event. \returns 1, 0 (not handled) or -1 (the job fails).
  virtual int DocumentEvent(int event, HDC dc, ULONG cbIn, PVOID in, ULONG cbOut, PVOID out,
                            IPrintCoreHelper* core);
  virtual int OnCreateDCPre(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnCreateDCPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnResetDCPre(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnResetDCPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnStartDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnStartDocPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnStartPage(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnEndPage(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  /// The settings interface of escape 4608: the first accepted open request makes the
  /// handler, later escapes go to it. \returns 1 handled, 0 not handled.
  virtual int OnEscape(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnAbortDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnEndDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnEndDocPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);
  virtual int OnDeleteDC(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out);

  /// Points the private DEVMODE reference at the plug-in's part of the held copy.
  virtual void LocatePrivateDevmode() = 0;
  /// The size of the core driver's own part of \p devmode (0 when it holds none).
  virtual uint32_t GetCorePrivateSize(const DEVMODEW* devmode) = 0;
  /// Builds the escape container and sends it. \returns 1.
  virtual int SendJobData();
  /// The QPDm sub-function that asks for the job's DEVMODE.
  virtual int GetDevmodeRequestCode() = 0;
  virtual int AddSettingPairsItem(CRenderSendData& container);
  virtual int AddJobInfoItem(CRenderSendData& container);
  /// The settings the rendering plug-in takes: feature, NUL, option, NUL for each feature
  /// kept in the plug-in's DEVMODE part or naming a device option, closed by one more NUL.
  /// \returns false when there is none or the names cannot be read.
  virtual bool CollectSettingPairs(std::vector<BYTE>& pairs);
  virtual int AddCoverSheetItem(CRenderSendData& container);
  /// The container to the rendering plug-in: as QPDj, or in the print host for 32-bit
  /// applications through the job-information file or a side job. \returns 1.
  virtual int SendRenderData(CRenderSendData& container);
  /// The start-of-document checks and pop-ups. \returns 1 or -1 (63 as the last error
  /// after a user's cancel).
  virtual int CheckJobAtStart();

  /// Binds the manager to the description, printer, core and DEVMODE copy. -1 or 1.
  int BindModel();
  /// Copies \p devmode when its public part is complete and it lies within \p available
  /// bytes; \p keep carries the old copy's driver data over. \returns the copied size, 0
  /// when nothing was taken.
  uint32_t TakeDevmode(const DEVMODEW* devmode, bool keep, uint32_t available);
  /// The job's DEVMODE from the rendering plug-in (QPDm) into the held copy.
  void RequestDevmodeFromRenderer(bool keep);
  /// The rendering plug-in's setting pairs into the manager, once per document.
  void RefreshSettingsFromRenderer();
  /// The job-information record of the job \p jobId.
  void FillJobInfo(DWORD jobId);
  /// The output method's display text into the record.
  void SetOutputMethodText();
  /// Whether the events run in the 64-bit print host of 32-bit applications (asked once).
  bool IsSplwow64Host();
  /// Whether the container may travel in the job-information file.
  bool UseJobInfoFile();
  /// The container into the job's job-information file, owner-only; a failed write
  /// leaves no file. \returns true when every byte was written.
  bool WriteJobInfoFile(uint32_t size, const BYTE* data);

  /// The core driver interface as published again.
  void SetCoreHelper(IPrintCoreHelper* core) { m_core = core; }
  CDdmIfHandler* GetDdmIfHandler() { return m_ddmIf.get(); }
  CDeviceModelMgr& GetDeviceModelMgr() { return m_manager; }
  JobInfoRecord& GetJobInfo() { return m_jobInfo; }
  const DEVMODEW* GetDevmode() const { return reinterpret_cast<const DEVMODEW*>(m_devmode); }
  const BYTE* GetPrivateDevmode() const { return m_private; }
  int GetPdlKind() const { return m_pdlKind; }
  uint8_t GetRendererState() const { return m_rendererState; }
  DWORD GetJobId() const { return m_jobId; }
  bool IsDocumentStarted() const { return m_documentStarted != 0; }
  bool IsJobTypeFixed() const { return m_jobTypeFixed != 0; }
  const DocEventCredentials& GetCredentials() const { return m_credentials; }
  bool IsCredentialAccepted() const { return m_credentialAccepted != 0; }

  /// The job's "DocEventCreateJobType" (0 when it cannot be read).
  int32_t GetCreateJobType();

 protected:
  /// The handler an accepted open request makes.
  virtual std::unique_ptr<CDdmIfHandler> CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape);
  /// A private escape on the event's DC. \returns the escape's answer.
  int SendEscape(DWORD code, const void* in, uint32_t inSize, void* out = nullptr,
                 uint32_t outSize = 0);
  /// QPDm \p subFunction with an 8-byte answer; its first word, 0 without one.
  DWORD QueryRendererWord(DWORD subFunction);
  /// An answer of QPDm \p subFunction of the size the rendering plug-in first gives, at
  /// least \p minimum and at most 1 MB; empty when refused or of another size.
  std::vector<BYTE> QueryRendererBuffer(DWORD subFunction, uint32_t minimum);

  // The job checks of the start of document (docevent_jobchecks.cpp).
  /// The job-type field: DetermineJobType's answer, else "NormalPrint".
  virtual void SetJobType();
  /// The job type from the pre-configuration, the lock or the setting and what the device
  /// can store. \returns false when "JobType" cannot be read.
  bool DetermineJobType(std::string& jobType);
  bool CheckMailboxJobType(std::string& jobType);
  bool CheckStoredJobType(std::string& jobType);
  bool CheckFaxJobType(std::string& jobType);
  /// User id and passcode of a secure, sample or mailbox job; messages 107, 78, 79.
  /// \returns false when the job must stop.
  bool CheckSecureJob(IDataMgr* data, HWND owner);
  /// The settings a job type and the accounting need; messages 108, 109, 110, 75, 55.
  /// \returns 1 or -1.
  virtual int CheckJobSettings();
  bool IsBillingPasswordTooShort();
  /// "MinDigitPasscode" as a decimal number, 0 when it is none.
  int GetMinDigitPasscode();
  /// The Form message of a shared network printer, escape 20523 after OK. \returns false
  /// when the job must stop.
  virtual bool CheckFormOnSharedPrinter();
  virtual bool IsFormJobOnSharedPrinter();
  virtual bool IsFaxJob();
  /// The fax data of "FileNameOneTime" into field 22: only a regular file directly in the
  /// user's temporary folder, 1 to 25711 bytes, deleted after it was read.
  bool ReadOneTimeFaxData(JobInfoRecord& record);
  /// The direct-fax library's dialog; its answer into fields 23, 24, 22. \returns false
  /// when it gave none, \p cancelled when the user cancelled.
  virtual bool RunDirectFaxDialog(IDataMgr* data, HWND owner, JobInfoRecord& record,
                                  bool& cancelled);
  bool UsesAioFax();
  bool NeedsAccountPopup();

  // The hand-over and helper programs after the job started (docevent_helpers.cpp).
  /// Announces the job to the job-management library when it can be bound, the job
  /// qualifies and "UseTobrin" is "On"; any failure ends it silently.
  virtual void SendToJobManagement();
  /// False for a "Form" job on the Unidrv kind, true for every other job.
  virtual bool IsJobManagementJob();
  /// Starts the manual-duplex helper ("*MDupPopupEXE:", a bare file name in the folder
  /// of the first dependent file) with the job's id, locale, tray, printer, duplex and
  /// tray option. \returns 1, or -1 when no program is known or the printer name could
  /// not stand in its command line (nothing started).
  virtual int RunManualDuplexProgram();
  /// Starts the fax pop-up helper ("*DFaxPopupEXE:") with the locale text. \returns 1, or
  /// -1 when no program is known.
  virtual int RunFaxPopupProgram();
  /// Opens "SpecifyURL" + "?qvid=" + the job owner in the browser, before the document
  /// started and only for an http or https address. \returns true when it was opened.
  virtual bool OpenAccountingWebPage();
  /// Whether the wide text of \p feature passes its text rules (false when unreadable).
  virtual bool IsTextSettingValid(const char* feature);
  /// Prints the container through a side job on the same printer.
  virtual HRESULT SendThroughSideJobOf(uint32_t size, const BYTE* data);

  HANDLE GetPrinter() const { return m_printer; }
  HDC GetDC() const { return m_dc; }
  IPrintCoreHelper* GetCoreHelper() const { return m_core; }
  CVNFSingleton* GetHolder() const { return m_holder; }
  /// The plug-in's part of the held copy: \p coreKind 0 Unidrv, 1 PScript5.
  void LocatePrivatePart(int32_t coreKind);

  // Members in the order of the object.
  BYTE* m_private = nullptr;
  BYTE* m_devmode = nullptr;
  HANDLE m_printer;
  HDC m_dc = nullptr;
  CDeviceDescription_PlugIn* m_description = nullptr;
  CDeviceModelMgr m_manager;
  IPrintCoreHelper* m_core = nullptr;
  uint8_t m_documentStarted = 0;
  uint8_t m_rendererModeKnown = 0;
  uint8_t m_resetPending = 0;
  uint8_t m_jobTypeFixed = 0;
  uint8_t m_faxSheetLimitExceeded = 0;
  uint8_t m_rendererState = kRendererInitial;
  uint8_t m_printHost = 0;  ///< 0 not asked, 1 no, 2 yes
  int m_pdlKind;
  JobInfoRecord m_jobInfo;
  DocEventCredentials m_credentials{};
  uint8_t m_credentialAccepted = 0;
  std::vector<BYTE> m_coverSheet;
  DFaxPackedSlot m_faxInfo;  ///< the fax library's record of a cover-sheet fax job
  DWORD m_jobId = 0;
  uint8_t m_modelBound = 0;
  uint8_t m_settingPairsApplied = 0;
  std::unique_ptr<CDdmIfHandler> m_ddmIf;
  uint32_t m_pageCount = 0;

 private:
  CVNFSingleton* m_holder;
  uint32_t m_depth = 0;  ///< events running on this object, nested ones included
};

/// Private escapes of the PostScript and Unidrv kinds.
inline constexpr DWORD kEscapeQPDo = 0x5150446Fu;
inline constexpr int kPlwEscGetPageInfo = 0x5001;      ///< PLWESC_GETPAGEINFO
inline constexpr int kPlwEscStampMode = 0x5003;        ///< PLWESC_GETSETSTAMPMODE
inline constexpr int kPlwEscSetHeaderFooter = 0x5007;  ///< PLWESC_SETHEADERFOOTER
inline constexpr int kPlwEscGetPescStatus = 0x5028;    ///< PLWESC_GETPESC_STATUS
inline constexpr int kPlwEscGetQmbData = 0x502E;       ///< PLWESC_GET_QMBDATA
inline constexpr int kPlwEscGetJobOwnerInfo = 0x5034;  ///< PLWESC_GET_JOBOWNERINFO
inline constexpr int kPlwEscCallStartPage = 0x5044;    ///< PLWESC_GETSETCALLSTARTPAGE

/// Items the Unidrv kind adds to the container.
inline constexpr uint32_t kSendItemHeaderFooter = 8196;
inline constexpr uint32_t kSendItemRendererStatus = 8200;
inline constexpr uint32_t kSendItemMarkingData = 8201;

/// The QPDo record: first-piece flag, 0x00010000, injection point, page index, text.
inline constexpr uint32_t kPsInjectionRecordSize = 65548;
inline constexpr uint32_t kPsInjectionPieceSize = 65535;
/// PScript5's injection points of the watermark texts.
inline constexpr uint16_t kPsInjectEndPageSetup = 102;
inline constexpr uint16_t kPsInjectEndSetup = 17;
inline constexpr uint16_t kPsInjectShowPage = 105;

/// The object of the PScript5 core.
class CDocEventPS : public CDocEvent {
 public:
  explicit CDocEventPS(HANDLE printer, CVNFSingleton* holder = nullptr)
      : CDocEvent(printer, kDocEventPdlPScript, holder) {}
  ~CDocEventPS() override;
  /// The page index starts again with each document.
  int OnStartDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  /// The watermark's texts at points 102, 17 (first page of the document) and 105, when a
  /// watermark is named; the page is counted either way.
  int OnStartPage(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  void LocatePrivateDevmode() override;
  /// 0 below 117 bytes of driver data, else the 16-bit value 114 bytes into the core part.
  uint32_t GetCorePrivateSize(const DEVMODEW* devmode) override;
  int GetDevmodeRequestCode() override { return 4; }

  /// \p text as QPDo records at \p point: pieces of at most 65535 bytes, one empty piece for
  /// an empty text.
  void SendPSInjection(uint16_t point, const std::string& text);
  uint16_t GetPageIndex() const { return m_pageIndex; }

 private:
  uint16_t m_pageIndex = 0;
  std::unique_ptr<BYTE[]> m_transfer;
};

class HeaderFooterGenerator;

/// The object of the Unidrv core (PCL XL, PLW, HBPL).
class CDocEventPCLPLW : public CDocEvent {
 public:
  explicit CDocEventPCLPLW(HANDLE printer, CVNFSingleton* holder = nullptr);
  ~CDocEventPCLPLW() override;
  /// After the base: the header/footer block again (0x5007) once the job started.
  int OnResetDCPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  /// After the base: the document name kept, the renderer's status block (0x5028).
  int OnStartDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  /// The marking data, the base, then the refusal check of the print host for 32-bit
  /// applications (message 111).
  int OnStartDocPost(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  int OnEndPage(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  int OnEndDoc(ULONG cbIn, PVOID in, ULONG cbOut, PVOID out) override;
  void LocatePrivateDevmode() override;
  /// 0 below 11 bytes of driver data, else the 16-bit value 8 bytes into the core part.
  uint32_t GetCorePrivateSize(const DEVMODEW* devmode) override;
  /// The base's items, then the header/footer block, the status block and marking data B.
  int SendJobData() override;
  int GetDevmodeRequestCode() override { return 3; }

  /// Watermark and header/footer of a page end (\p phase 0) or of the document's end (1),
  /// the latter on an extra page. \returns the last drawing's result, 1 when none.
  int DrawPageExtras(uint32_t phase);

  const BYTE* GetRendererStatus() const { return m_status; }
  const std::vector<BYTE>& GetMarkingDataA() const { return m_markingA; }
  const std::vector<BYTE>& GetMarkingDataB() const { return m_markingB; }
  const std::u16string& GetDocumentName() const { return m_documentName; }

 private:
  HeaderFooterGenerator& HeaderFooter();
  /// The generator made again over the object's current manager, description, DEVMODE
  /// copy and printer, its block kept.
  void RefreshHeaderFooter();
  /// Escape \p code asked for its size (0), then its data (1), appended to \p data.
  void CollectMarkingData(int code, std::vector<BYTE>& data);
  bool OpenExtraPage();
  void CloseExtraPage();
  int DrawWatermark(const BYTE* pageInfo);

  std::unique_ptr<HeaderFooterGenerator> m_headerFooter;
  std::u16string m_documentName;  ///< at most 260 characters
  BYTE m_status[12] = {};
  std::vector<BYTE> m_markingA;
  std::vector<BYTE> m_markingB;
  /// While the extra page at the document's end is open: its own EndPage comes back as a
  /// page end, whose extras are already on it.
  bool m_extraPageOpen = false;
};

/// Whether the accounting pop-up is needed for \p jobType by the settings of \p manager.
bool NeedsAccountPopupFor(IDeviceModelMgr* manager, const std::string& jobType);
/// The direct-fax dialog's reply into \p record: before the first line feed field 23,
/// up to the second field 24, the rest field 22.
void SplitFaxReply(const std::string& reply, JobInfoRecord& record);
/// The user-details dialog for \p data's printer; kind-4 settings saved after OK, message
/// 76 when it was not confirmed. \returns the dialog's result (2 when it cannot be made);
/// \p shown tells whether it was made, so that a cancel is the user's.
INT_PTR ShowEnterUserDetailsDialog(IDataMgr* data, HWND owner, bool* shown = nullptr);

/// The object of \p pdlKind, null for any other kind.
std::unique_ptr<CDocEvent> MakeDocEvent(HANDLE printer, int pdlKind,
                                        CVNFSingleton* holder = nullptr);

}  // namespace Qvpf
