// tests/platform/testuiplugin/qvtestuiplugin.cpp - a UI plug-in for the core printer UI's
// tests
// A real shared library with the COM exports of a UI plug-in. Each call the core makes is
// logged as an event (key Software\QvTestLib, value "Events"), so that a test reads the
// core's order. DWORD values of the same key steer its answers:
//   UiFailEvent     the document event that answers -1
//   UiFilterMask    QUERYFILTER lists the events whose bit (1 << code) is set and answers 1
//   UiFilterClaim   when set, the count it claims to have returned, whatever it wrote
//   UiFilterRoom    when set, what it writes over the filter's cElementsAllocated
//   UiNestedEvent   the document event during which it prints a side job on its own DC
//                   (not again inside the side job)
//   UiCapsAnswer    DeviceCapabilities: 0 E_NOTIMPL, 1 S_OK, else that HRESULT; result 42
//   UiDevmodeSize   the DevMode SIZE it asks for (its part's size when 0)
// Its sheets log the flags the core gave at INIT ("...PropertySheets:0:flags=N", also the
// REG_SZ value "SheetFlags"). Its sheet adds page 1000 of the sample's resource library
// and, on the way, sets three copies in the public DEVMODE and 0x5A in its own part. The document
// sheet also has a tree page of job options that write the public DEVMODE as they change: copies
// (with a collate check box), two-sided printing, the media and a push item that restores them.
// Two-sided printing on transparencies conflicts: a box asks to turn two-sided printing
// off (OK) or to take the choice back (Cancel).

#include "core/event_log.h"

#include "win/docevent.h"
#include "win/compstui.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/printoemui.h"
#include "win/prsht.h"
#include "win/resource.h"
#include "win/spooler.h"
#include "win/user.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qvtestlib::logEvent;
using qvtestlib::readDword;

// In memory the little-endian bytes read Q, V, T, U. GetInfo reports this value, and MERGE and
// DeviceCapabilities compare a part's header with it to recognise the plug-in's own data.
constexpr DWORD kSignature = 0x55545651;  // "QVTU"
constexpr DWORD kPartVersion = 0x00010000;
constexpr char16_t kResourceLibrary[] =
    u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tq7140res.dll";

// Live TestUi objects, raised by the constructor and lowered by the destructor. DllCanUnloadNow
// allows unloading when this and g_locks are both zero.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
// True while printSideJob runs. The side job's DC and document raise document events of their own,
// and without this flag a nested event would start another side job without end.
bool g_inSideJob = false;

/// The plug-in's DEVMODE part.
struct TestUiDevmode {
  // Has to stay the first member: the size, signature and version at the front are what identify
  // the part before its own fields can be trusted to be there.
  OEM_DMEXTRAHEADER header;
  // The plug-in's own payload: 0x11 from DEFAULT, 0x5A once the document sheet has opened, and
  // carried over by CONVERT and MERGE. The two values differ so that a reader can tell which step
  // wrote last.
  DWORD marks;
};

// Widens char by char with no code page involved, which suits the plain ASCII text logged here.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
void log(const std::string& s) { logEvent(u16(s)); }

// A sheet's INIT with the flags the core gave (also kept as "SheetFlags").
void logSheetFlags(const std::string& call, const OEMUIPSPARAM* param) {
  // A null parameter block is logged as flags=0 and does not stop the log entry.
  const std::string flags = std::to_string(param != nullptr ? param->dwFlags : 0);
  log(call + ":0:flags=" + flags);
  qvtestlib::writeText(u"SheetFlags", u16(flags));
}

// FALSE leaves the messages to the dialog manager's default handling, which is enough for a page
// that merely has to appear.
INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

/// The tree page of the document sheet and the DEVMODE it writes.
struct JobOptions {
  // Indexes into items, in the order the tree shows them. buildJobOptions puts the heading at
  // level 0 and the rest at level 1, so they become its children; a new entry belongs before
  // kCount.
  enum { kHeading, kCopies, kDuplex, kMedia, kDefaults, kCount };
  // Writable arrays rather than literals, because the option structures take non-const LPWSTR.
  // Each size counts the terminator: "Copies" needs 6 + 1 = 7.
  char16_t heading[12] = u"Job Options", copies[7] = u"Copies", collate[8] = u"Collate",
           comma[3] = u", ", duplex[10] = u"Two-Sided", off[4] = u"Off",
           longEdge[10] = u"Long Edge", shortEdge[11] = u"Short Edge", media[6] = u"Media",
           plain[6] = u"Plain", film[13] = u"Transparency", defaults[17] = u"Restore Defaults",
           tab[5] = u"Jobs";
  OPTPARAM range[2]{}, sides[3]{}, medias[2]{}, push[1]{};
  OPTTYPE updown{}, sideList{}, mediaList{}, pushType{};
  EXTCHKBOX check{};
  OPTITEM items[kCount]{};
  DLGPAGE page{};
  COMPROPSHEETUI ui{};
  // Borrowed from the sheet's parameters, not owned. It is null until buildJobOptions runs, and
  // writeJobOptions does nothing in that state.
  PDEVMODEW dm = nullptr;
};
// Static because the page is used after DocumentPropertySheets has returned, and because its
// structures point at one another inside this object. It holds the page built last.
JobOptions g_jobs;

// Compares list positions: two-sided entry 0 is Off and media entry 1 is Transparency. Long Edge
// (1) with Transparency (1) conflicts; Off (0) with Transparency does not.
bool conflicts(const JobOptions& j) {
  return j.items[JobOptions::kDuplex].Sel != 0 && j.items[JobOptions::kMedia].Sel == 1;
}

// The page's values into the public DEVMODE.
void writeJobOptions(JobOptions& j) {
  if (j.dm == nullptr) return;
  // For the up/down control Sel is the number itself, not a list position. The range 1 to 999 fits
  // a short.
  j.dm->dmCopies = static_cast<short>(j.items[JobOptions::kCopies].Sel);
  // The collate box has no item of its own; its state is a flag on the copies item.
  j.dm->dmCollate = (j.items[JobOptions::kCopies].Flags & OPTIF_ECB_CHECKED) != 0 ? DMCOLLATE_TRUE
                                                                                  : DMCOLLATE_FALSE;
  // Indexed by the two-sided selection, so the order must match the sides list: Off, Long Edge,
  // Short Edge. Sel 2 gives DMDUP_HORIZONTAL. buildJobOptions holds the reverse mapping, and both
  // must change together.
  constexpr short kDuplex[] = {DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL};
  j.dm->dmDuplex = kDuplex[j.items[JobOptions::kDuplex].Sel];
  // The field bits declare the three members valid; a reader of the DEVMODE may ignore a member
  // whose bit is clear.
  j.dm->dmFields |= DM_COPIES | DM_COLLATE | DM_DUPLEX;
}

// Settles conflicts first, then the restore button, and copies the result to the DEVMODE last, so
// a choice that was just taken back does not stay there. The returned action asks the UI to redraw
// the items marked OPTIF_CHANGED.
LONG CALLBACK JobOptionsCallback(PCPSUICBPARAM p) {
  JobOptions& j = g_jobs;
  if (p == nullptr || p->pCurItem == nullptr) return CPSUICB_ACTION_NONE;
  // pCurItem points into the items array given to the UI, so the pointer difference is the enum
  // index.
  const auto index = p->pCurItem - j.items;
  LONG action = CPSUICB_ACTION_NONE;
  // Sel already has the new value at this point and OldSel the one before. The check covers both
  // ways into the conflict: choosing a two-sided entry or choosing the film.
  if (p->Reason == CPSUICB_REASON_SEL_CHANGED && conflicts(j)) {
    log("conflict:" + std::to_string(index));
    const int answer = MessageBoxW(p->hDlg,
                                   u"Transparencies print on one side only. Turn two-sided "
                                   u"printing off?",
                                   u"Conflicting Settings", MB_OKCANCEL | MB_ICONWARNING);
    // Say Long Edge is set and the media goes from Plain to Transparency. OK sets two-sided to 0
    // and keeps media 1; any other answer puts media back to 0 and keeps Long Edge. Either way the
    // conflict is gone.
    if (answer == IDOK) {
      j.items[JobOptions::kDuplex].Sel = 0;
      j.items[JobOptions::kDuplex].Flags |= OPTIF_CHANGED;
    } else {
      // Undoes the item the user just changed, whichever of the two it was.
      p->pCurItem->Sel = p->OldSel;
      p->pCurItem->Flags |= OPTIF_CHANGED;
    }
    action = CPSUICB_ACTION_OPTIF_CHANGED;
  }
  // The index test keeps the reset tied to the restore item, should another push button be added.
  if (p->Reason == CPSUICB_REASON_PUSHBUTTON && index == JobOptions::kDefaults) {
    j.items[JobOptions::kCopies].Sel = 1;
    j.items[JobOptions::kCopies].Flags &= ~OPTIF_ECB_CHECKED;
    j.items[JobOptions::kDuplex].Sel = 0;
    j.items[JobOptions::kMedia].Sel = 0;
    // Changing Sel in memory does not repaint the tree; the flag marks which items to refresh. The
    // heading and the button carry no value and are left out.
    for (int i : {JobOptions::kCopies, JobOptions::kDuplex, JobOptions::kMedia})
      j.items[i].Flags |= OPTIF_CHANGED;
    action = CPSUICB_ACTION_OPTIF_CHANGED;
  }
  // Runs for whatever reason the callback came, so the DEVMODE follows the items even when no
  // branch above applied.
  writeJobOptions(j);
  return action;
}

// A fresh tree page over \p dm, its values taken from it.
COMPROPSHEETUI* buildJobOptions(PDEVMODEW dm) {
  JobOptions& j = g_jobs;
  // Must come before the assignments below: it clears selections and flags of an earlier page, and
  // would also wipe pointers set before it.
  j = JobOptions{};
  // Kept for the callback, so the DEVMODE has to outlive the page.
  j.dm = dm;
  for (OPTPARAM& o : j.range) o.cbSize = sizeof(OPTPARAM);
  // An up/down control takes its limits from the second parameter: IconID is the lowest value,
  // lParam the highest.
  j.range[1].IconID = 1;
  j.range[1].lParam = 999;
  auto entry = [](OPTPARAM& o, LPWSTR name) {
    o.cbSize = sizeof(OPTPARAM);
    o.pData = name;
  };
  entry(j.sides[0], j.off);
  entry(j.sides[1], j.longEdge);
  entry(j.sides[2], j.shortEdge);
  entry(j.medias[0], j.plain);
  entry(j.medias[1], j.film);
  j.push[0].cbSize = sizeof(OPTPARAM);
  // The fourth value in each of these types is the entry count and must match the array behind it:
  // 2 for the range pair, 3 for sides, 2 for medias, 1 for push.
  j.updown = {sizeof(OPTTYPE), TVOT_UDARROW, 0, 2, 0, j.range, 0, {}, {}};
  j.sideList = {sizeof(OPTTYPE), TVOT_LISTBOX, 0, 3, 0, j.sides, 0, {}, {}};
  j.mediaList = {sizeof(OPTTYPE), TVOT_LISTBOX, 0, 2, 0, j.medias, 0, {}, {}};
  j.pushType = {sizeof(OPTTYPE), TVOT_PUSHBUTTON, 0, 1, 0, j.push, 0, {}, {}};
  j.check.cbSize = sizeof(EXTCHKBOX);
  j.check.pTitle = j.check.pCheckedName = j.collate;
  j.check.pSeparator = j.comma;
  auto item = [](OPTITEM& it, BYTE level, LPWSTR name, POPTTYPE type, LONG sel) {
    it.cbSize = sizeof(OPTITEM);
    it.Level = level;
    // Requests the callback for the item. This assigns Flags outright, so extra flags such as the
    // collate check have to be added after item() has run.
    it.Flags = OPTIF_CALLBACK;
    it.pName = name;
    it.pOptType = type;
    it.Sel = sel;
  };
  // Clamps to the control's range: 0 becomes 1, 1500 becomes 999, 3 stays 3.
  const LONG copies = dm->dmCopies < 1 ? 1 : (dm->dmCopies > 999 ? 999 : dm->dmCopies);
  // The reverse of the table in writeJobOptions; a value other than vertical or horizontal shows
  // as Off.
  const LONG sides =
      dm->dmDuplex == DMDUP_VERTICAL ? 1 : (dm->dmDuplex == DMDUP_HORIZONTAL ? 2 : 0);
  // No option type, so the heading is a label without a value.
  item(j.items[JobOptions::kHeading], 0, j.heading, nullptr, 0);
  item(j.items[JobOptions::kCopies], 1, j.copies, &j.updown, copies);
  j.items[JobOptions::kCopies].pExtChkBox = &j.check;
  if (dm->dmCollate == DMCOLLATE_TRUE) j.items[JobOptions::kCopies].Flags |= OPTIF_ECB_CHECKED;
  item(j.items[JobOptions::kDuplex], 1, j.duplex, &j.sideList, sides);
  // Starts at Plain whatever the DEVMODE says, so a new page opens without a conflict.
  item(j.items[JobOptions::kMedia], 1, j.media, &j.mediaList, 0);
  item(j.items[JobOptions::kDefaults], 1, j.defaults, &j.pushType, 0);
  j.page.cbSize = sizeof(DLGPAGE);
  j.page.pTabName = j.tab;
  j.page.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  j.ui.cbSize = sizeof(COMPROPSHEETUI);
  j.ui.pfnCallBack = JobOptionsCallback;
  j.ui.pOptItem = j.items;
  j.ui.cOptItem = JobOptions::kCount;
  j.ui.pDlgPage = &j.page;
  j.ui.cDlgPage = 1;
  j.ui.CallerVersion = j.ui.OptItemVersion = 0x100;
  // Points into g_jobs: the caller must not free it, and the next build overwrites it.
  return &j.ui;
}

// The side job: a DC of the same printer made inside an event.
void printSideJob(const WCHAR* printer) {
  HDC dc = CreateDCW(u"WINSPOOL", printer, nullptr, nullptr);
  if (dc == nullptr) return;
  DOCINFOW di{sizeof di, u"side job", nullptr, nullptr, 0};
  // A positive result means the document started, so it has to be ended. The job has no pages; its
  // events are what matter.
  if (StartDocW(dc, &di) > 0) EndDoc(dc);
  DeleteDC(dc);
}

// Counts its own references and deletes itself when the last one goes. The private destructor
// keeps other code from deleting it or placing it on the stack.
class TestUi final : public IPrintOemUI2 {
 public:
  TestUi() { ++g_objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // One pointer serves the three interfaces, since IPrintOemUI2 extends the others. For an
    // unknown interface the output stays null.
    if (riid == IID_IUnknown || riid == IID_IPrintOemUI || riid == IID_IPrintOemUI2) {
      *ppv = static_cast<IPrintOemUI2*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // Kept in a local because m_refs no longer exists after delete this.
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }

  // Stores the needed size before it checks the buffer, so a probe with a null buffer learns that
  // 4 bytes are needed although the call returns E_FAIL. An unknown mode also ends in E_FAIL, with
  // the size set.
  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override {
    log("GetInfo:" + std::to_string(mode));
    if (needed == nullptr) return E_FAIL;
    *needed = sizeof(DWORD);
    if (buffer == nullptr || size < sizeof(DWORD)) return E_FAIL;
    switch (mode) {
      case OEMGI_GETSIGNATURE: *static_cast<DWORD*>(buffer) = kSignature; return S_OK;
      case OEMGI_GETVERSION: *static_cast<DWORD*>(buffer) = kPartVersion; return S_OK;
      case OEMGI_GETREQUESTEDHELPERINTERFACES:
        *static_cast<DWORD*>(buffer) = OEMPUBLISH_IPRINTCOREHELPER;
        return S_OK;
    }
    return E_FAIL;
  }

  HRESULT DevMode(DWORD mode, POEMDMPARAM p) override {
    log("DevMode:" + std::to_string(mode));
    if (p == nullptr) return E_POINTER;
    // These are casts without access, so a SIZE call works with no buffers; the modes that follow
    // SIZE do need them.
    auto* out = static_cast<TestUiDevmode*>(p->pOEMDMOut);
    const auto* in = static_cast<const TestUiDevmode*>(p->pOEMDMIn);
    switch (mode) {
      case OEMDM_SIZE:
        // A steered value can differ from the real structure, which shows how the core copes with
        // an odd size.
        p->cbBufSize = readDword(u"UiDevmodeSize", sizeof(TestUiDevmode));
        return S_OK;
      case OEMDM_DEFAULT:
        out->header = {sizeof(TestUiDevmode), kSignature, kPartVersion};
        out->marks = 0x11;
        return S_OK;
      case OEMDM_CONVERT:
        // An older part: its marks are taken when they are there.
        out->header = {sizeof(TestUiDevmode), kSignature, kPartVersion};
        // The header takes 12 bytes and the whole part 16. An input of size 12 has no marks to
        // read, so the output keeps the marks it already had.
        if (in->header.dwSize >= sizeof(TestUiDevmode)) out->marks = in->marks;
        log("convert-from:" + std::to_string(in->header.dwSize));
        return S_OK;
      case OEMDM_MERGE:
        // A part with a foreign signature is skipped and the output's marks stand, still with
        // S_OK.
        if (in->header.dwSignature == kSignature) out->marks = in->marks;
        return S_OK;
    }
    return E_NOTIMPL;
  }

  // Finds out what was offered by asking for the Unidrv helper, then the PostScript helper, then
  // the core UI interface. It logs the first match and keeps no pointer.
  HRESULT PublishDriverInterface(IUnknown* unknown) override {
    if (unknown == nullptr) return E_POINTER;
    IUnknown* asked = nullptr;
    // The || stops at the first success, so one reference at most is taken and the single Release
    // balances it.
    if (SUCCEEDED(
            unknown->QueryInterface(IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&asked))) ||
        SUCCEEDED(
            unknown->QueryInterface(IID_IPrintCoreHelperPS, reinterpret_cast<void**>(&asked)))) {
      asked->Release();
      log("Publish:helper");
      return S_OK;
    }
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreUI2, reinterpret_cast<void**>(&asked)))) {
      asked->Release();
      log("Publish:coreui");
      return S_OK;
    }
    log("Publish:other");
    return E_FAIL;
  }

  HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM) override {
    log("CommonUIProp:" + std::to_string(mode));
    return S_OK;
  }

  HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM) override {
    auto* param = reinterpret_cast<POEMUIPSPARAM>(info->lParamInit);
    // Reasons other than INIT are logged by number and accepted; pages are added at INIT alone.
    if (info->Reason != PROPSHEETUI_REASON_INIT) {
      log("DocumentPropertySheets:" + std::to_string(info->Reason));
      return S_OK;
    }
    logSheetFlags("DocumentPropertySheets", param);
    if (param == nullptr || param->pPublicDM == nullptr || param->pOEMDM == nullptr) return E_FAIL;
    // Set before buildJobOptions reads the same DEVMODE, so the tree page opens showing 3 copies.
    param->pPublicDM->dmCopies = 3;
    static_cast<TestUiDevmode*>(param->pOEMDM)->marks = 0x5A;
    if (!addPage(info)) return E_FAIL;
    LONG added = 0;
    const LONG_PTR tree =
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                              reinterpret_cast<LPARAM>(buildJobOptions(param->pPublicDM)),
                              reinterpret_cast<LPARAM>(&added));
    // Two results are checked: the returned handle must be non-zero and the separate code in added
    // must be CPSUI_OK.
    return tree != 0 && added == CPSUI_OK ? S_OK : E_FAIL;
  }

  HRESULT DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM) override {
    if (info->Reason != PROPSHEETUI_REASON_INIT) {
      log("DevicePropertySheets:" + std::to_string(info->Reason));
      return S_OK;
    }
    logSheetFlags("DevicePropertySheets", reinterpret_cast<POEMUIPSPARAM>(info->lParamInit));
    // Adds the resource page but no tree, and touches no DEVMODE, so a null parameter block does
    // no harm here.
    return addPage(info) ? S_OK : E_FAIL;
  }

  HRESULT DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) override {
    return E_NOTIMPL;
  }

  HRESULT DeviceCapabilities(POEMUIOBJ, HANDLE, PWSTR, WORD capability, PVOID, PDEVMODEW, PVOID oem,
                             DWORD old, DWORD* result) override {
    const auto* part = static_cast<const TestUiDevmode*>(oem);
    // The cast to int makes an old value of 0xFFFFFFFF appear as old=-1. ":part" appears when the
    // private data passed in carries this plug-in's signature.
    log("DeviceCapabilities:" + std::to_string(capability) +
        ":old=" + std::to_string(static_cast<int>(old)) +
        (part != nullptr && part->header.dwSignature == kSignature ? ":part" : ""));
    const DWORD knob = readDword(u"UiCapsAnswer", 0);
    if (knob == 0) return E_NOTIMPL;
    // S_OK is itself 0, and 0 already selects E_NOTIMPL, so 1 stands for success. Any other value
    // is returned bit for bit: 0x80004005 becomes E_FAIL, and the result is then not written.
    const HRESULT answer = knob == 1 ? S_OK : static_cast<HRESULT>(knob);
    if (SUCCEEDED(answer) && result != nullptr) *result = 42;
    return answer;
  }

  HRESULT UpgradePrinter(DWORD level, PBYTE info) override {
    const auto* u = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
    // Logs whether a printer name came along, not the name, so the entry does not depend on the
    // printer.
    log("UpgradePrinter:" + std::to_string(level) +
        (u != nullptr && u->pPrinterName != nullptr ? ":named" : ""));
    return E_NOTIMPL;
  }
  HRESULT PrinterEvent(PWSTR, INT event, DWORD, LPARAM) override {
    log("PrinterEvent:" + std::to_string(event));
    return S_OK;
  }
  HRESULT DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) override { return E_NOTIMPL; }
  HRESULT QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, PVOID, ULONG*,
                            FLONG*) override {
    return E_NOTIMPL;
  }
  HRESULT FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
  HRESULT UpdateExternalFonts(HANDLE, HANDLE, PWSTR) override { return E_NOTIMPL; }

  // The device makes no copies and prints duplex without extra pages.
  HRESULT QueryJobAttributes(HANDLE, PDEVMODEW dm, DWORD level, LPBYTE info) override {
    // A null DEVMODE is logged as copies=-1, distinct from a real count.
    log("QueryJobAttributes:" + std::to_string(level) +
        ":copies=" + std::to_string(dm != nullptr ? dm->dmCopies : -1));
    if (level != 4 || info == nullptr) return E_NOTIMPL;
    auto* a = reinterpret_cast<ATTRIBUTE_INFO_4*>(info);
    // Adds its bit to the flags already present, whereas the copy count below replaces what was
    // there.
    a->dwDuplexFlags |= DONT_SEND_EXTRA_PAGES_FOR_DUPLEX;
    a->dwDrvNumberOfCopies = 1;
    return S_OK;
  }
  HRESULT HideStandardUI(DWORD mode) override {
    log("HideStandardUI:" + std::to_string(mode));
    return S_OK;
  }

  // Logs the event, presets success, answers the filter query, then applies the steering values:
  // the side job first, the failure answer last. An event may have both, and its own log entry
  // comes before those of the side job.
  HRESULT DocumentEvent(HANDLE printer, HDC, INT event, ULONG cbIn, PVOID in, ULONG cbOut,
                        PVOID out, PINT result) override {
    std::string line = "DocumentEvent:" + std::to_string(event);
    // The size is checked before the cast, so a short or absent input is logged without the
    // suffix.
    if (event == DOCUMENTEVENT_CREATEDCPRE && in != nullptr && cbIn >= sizeof(DOCEVENT_CREATEDCPRE))
      line += static_cast<const DOCEVENT_CREATEDCPRE*>(in)->bIC ? ":ic" : ":dc";
    if (event == DOCUMENTEVENT_STARTDOCPOST && in != nullptr && cbIn >= sizeof(LONG))
      line += ":job=" + std::to_string(*static_cast<const LONG*>(in));
    if (event == DOCUMENTEVENT_ESCAPE && in != nullptr)
      line += ":" + std::to_string(static_cast<const DOCEVENT_ESCAPE*>(in)->iEscape);
    log(line);
    if (result == nullptr) return S_OK;
    *result = DOCUMENTEVENT_SUCCESS;
    // Returns ahead of the steering below, so the filter query neither starts a side job nor gets
    // the failure answer.
    if (event == DOCUMENTEVENT_QUERYFILTER) return queryFilter(cbOut, out, result);
    // Event codes start at 1, so the default 0 matches none of them.
    if (static_cast<DWORD>(event) == readDword(u"UiNestedEvent", 0) && !g_inSideJob) {
      DWORD needed = 0;
      std::vector<BYTE> buf(4096);
      // The buffer is fixed at 4096 bytes; if the printer's data does not fit or the call fails,
      // no side job is printed.
      if (GetPrinterW(printer, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed)) {
        g_inSideJob = true;
        // The name points into buf, which therefore has to live until the side job is done.
        printSideJob(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPrinterName);
        g_inSideJob = false;
      }
    }
    if (static_cast<DWORD>(event) == readDword(u"UiFailEvent", 0)) *result = DOCUMENTEVENT_FAILURE;
    return S_OK;
  }

 private:
  ~TestUi() { --g_objects; }

  bool addPage(PPROPSHEETUI_INFO info) {
    // Opened as data: the resources can be read but no code of the library runs. The page template
    // comes from this module, so it must remain loaded while the page can be created.
    HMODULE lib = LoadLibraryExW(kResourceLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (lib == nullptr) return false;
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.hInstance = lib;
    p.pszTemplate = MAKEINTRESOURCEW(1000);
    p.pfnDlgProc = PageProc;
    const LONG_PTR page = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                reinterpret_cast<LPARAM>(&p), 0);
    return page != 0;
  }

  // With no mask, or with a buffer too small for the structure, it reports the query as
  // unsupported yet returns S_OK. Otherwise the success preset by DocumentEvent stands.
  HRESULT queryFilter(ULONG cbOut, PVOID out, PINT result) {
    const DWORD mask = readDword(u"UiFilterMask", 0);
    if (mask == 0 || out == nullptr || cbOut < sizeof(DOCEVENT_FILTER)) {
      *result = DOCUMENTEVENT_UNSUPPORTED;
      return S_OK;
    }
    auto* f = static_cast<DOCEVENT_FILTER*>(out);
    UINT n = 0;
    for (DWORD code = 1; code <= 14; ++code) {
      if ((mask & (1u << code)) == 0) continue;
      // Writes within the caller's room but goes on counting. Mask 0x0A selects codes 1 and 3;
      // with room for one, code 1 is stored, needed is 2 and returned is 1.
      if (n < f->cElementsAllocated) f->aDocEventCall[n] = code;
      ++n;
    }
    f->cElementsNeeded = n;
    const DWORD claim = readDword(u"UiFilterClaim", 0);
    f->cElementsReturned =
        claim != 0 ? claim : (n < f->cElementsAllocated ? n : f->cElementsAllocated);
    // Comes last because the loop and the returned count rely on the caller's true allocation.
    if (const DWORD room = readDword(u"UiFilterRoom", 0); room != 0) f->cElementsAllocated = room;
    return S_OK;
  }

  // Starts at 1: the creator holds the first reference and gives it up with Release.
  std::atomic<ULONG> m_refs{1};
};

class TestFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The new object holds one reference. If QueryInterface succeeds the count is 2 and Release
    // leaves the caller's 1; if it fails, Release drops it to 0 and the object is deleted.
    auto* ui = new TestUi;
    const HRESULT hr = ui->QueryInterface(riid, ppv);
    ui->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    // A lock keeps DllCanUnloadNow at S_FALSE even when no TestUi object is alive.
    lock ? ++g_locks : --g_locks;
    return S_OK;
  }

 private:
  ~TestFactory() = default;
  std::atomic<ULONG> m_refs{1};
};

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Load and unload are logged as events too, so their place in the order of calls can be read;
  // thread notifications are ignored.
  if (reason == DLL_PROCESS_ATTACH) logEvent(u"attach");
  if (reason == DLL_PROCESS_DETACH) logEvent(u"detach");
  return TRUE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_OEMUI) return CLASS_E_CLASSNOTAVAILABLE;
  // The same ownership pattern as CreateInstance: Release drops the creator's reference, which
  // deletes the factory when the interface was refused.
  auto* f = new TestFactory;
  const HRESULT hr = f->QueryInterface(riid, ppv);
  f->Release();
  return hr;
}

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

}  // extern "C"
