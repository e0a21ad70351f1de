// tests/pf/ui/entry/propsheet_test.cpp - the plug-in's sheets in the core's common property
// sheet: the sheet function that hands every call to CPropSheet::Dispatch, run through
// CommonPropertySheetUIW over owner windows like those of each origin; the pages made by
// name, what SET_RESULT applies and saves for each origin, the output-bin rule's refusal,
// the browser's protected mode and the bidi reference counter
#include "qvui/entry/propsheet.h"

#include "screen_bench.h"

#include "host/module.h"
#include "host/window.h"
#include "qvpf/bidiexe.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/qmbinfo.h"
#include "qvpf/userreg.h"
#include "qvpf/vnf_cache.h"
#include "qvui/docevent/docpropfile.h"
#include "qvui/screens/dspbase.h"
#include "win/compstui.h"
#include "win/error.h"
#include "win/file.h"
#include "win/prsht.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace propsheet_test {
namespace {

using namespace Qvpf;

// The sample's facade recording the stores' saves; the sheet's tab list can be replaced.
class EntryDataMgr : public pftest::ScreenDataMgr {
 public:
  // Each entry is the kind of one save, in call order; the same call adds to savedDuplex, so equal
  // indices in the two vectors belong to one save.
  std::vector<int32_t> saves;
  std::vector<std::string> savedDuplex;  ///< "Duplex" as each save found it
  std::list<std::string> tabs;           ///< answered for every group when not empty

  // The call is recorded before the base class saves, so a save the base refuses is counted too. A
  // Duplex value that cannot be read is noted as "(failed)", which keeps both vectors the same
  // length.
  HRESULT SaveSettingsOfKind(HANDLE target, int32_t kind) override {
    saves.push_back(kind);
    std::string duplex;
    savedDuplex.push_back(SUCCEEDED(GetOptionString("Duplex", duplex)) ? duplex : "(failed)");
    return ScreenDataMgr::SaveSettingsOfKind(target, kind);
  }
  // A filled list is answered whatever group is asked for, so a document and a device sheet would
  // get the same tabs from it.
  bool EnumTabs(const std::string& group, std::list<std::string>& names) override {
    if (tabs.empty()) return ScreenDataMgr::EnumTabs(group, names);
    names = tabs;
    return true;
  }
};

// A document sheet whose output-bin rule proposes two changes.
class TwoBinChangesSheet : public CDocumentPropSheet {
 public:
  using CDocumentPropSheet::CDocumentPropSheet;

 protected:
  // The base rule is not called, so the two proposals are there whatever the settings hold.
  // SET_RESULT is expected to answer E_FAIL for them.
  void ProposeOutputBin(CFinalSolutionsInfo& solutions) override {
    solutions.SetSolution("OutputBin", "Tray1");
    solutions.SetSolution("Staple", "None");
  }
};

// The caller of CommonPropertySheetUIW that plays the core: its sheet function makes the
// plug-in's sheet on the first call and hands it every call, recording the answers.
struct CoreCaller {
  // May be left empty: RunSheet then fills in a factory for its origin. A test that needs its own
  // sheet class sets this before RunSheet.
  std::function<std::unique_ptr<CPropSheet>(PPROPSHEETUI_INFO)> make;
  // Owned here and kept after DESTROY, so a test can still question the sheet once
  // CommonPropertySheetUIW has returned. SheetUI makes it only when it is null, so each sheet run
  // needs a CoreCaller of its own.
  std::unique_ptr<CPropSheet> sheet;
  std::vector<std::pair<WORD, LONG>> answers;  // reason, Dispatch's answer
  // The start value -1 tells an INIT that never came from one that added 0 pages.
  LONG_PTR pagesAfterInit = -1;
  WORD version = 0;         ///< when set, the block is handed on with this version
  DWORD initLastError = 0;  ///< the last error after INIT

  // The system calls back with a plain function pointer, so the CoreCaller travels as the lParam
  // of CommonPropertySheetUIW and comes back in lParamInit.
  static LONG CALLBACK SheetUI(PPROPSHEETUI_INFO info, LPARAM lParam) {
    auto* self = reinterpret_cast<CoreCaller*>(info->lParamInit);
    if (!self->sheet) self->sheet = self->make(info);
    const WORD given = info->Version;
    // Only Dispatch sees the changed version. The given one is put back afterwards, because the
    // block belongs to the core, which goes on using it.
    if (self->version != 0) info->Version = self->version;
    // Cleared first so that an error found after INIT was set by this Dispatch and is not left
    // over from earlier calls. It has to be read before any other call can change it.
    SetLastError(0);
    const LONG answer = self->sheet->Dispatch(info, lParam);
    if (info->Reason == PROPSHEETUI_REASON_INIT) self->initLastError = GetLastError();
    info->Version = given;
    self->answers.emplace_back(info->Reason, answer);
    if (info->Reason == PROPSHEETUI_REASON_INIT)
      self->pagesAfterInit =
          info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0);
    // Dispatch answers in the manner of an HRESULT, while the core takes a value above zero as
    // success. An answer of 0 must therefore become 1, and E_FAIL becomes -1; handing on the 0
    // would read as a failure.
    return SUCCEEDED(answer) ? 1 : -1;
  }
  // Gives the first answer recorded for the reason. SET_RESULT can come several times in one run,
  // and the later answers are not looked at.
  LONG Answer(WORD reason) const {
    for (const auto& [r, a] : answers)
      if (r == reason) return a;
    // Stands for a reason that never came. The tests expect 0 or E_FAIL, so a missing call fails
    // the comparison instead of passing as success.
    return 12345;
  }
};

// The sheets work on m_ed, a facade over the bench's m_mgr. An option set through m_mgr is
// therefore visible through m_ed, which is how a test plants CapsOtherChanged in one and reads it
// back from the other.
class PropSheetTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function. Without this check the lines
    // below would go on with bench objects that may not have been made.
    if (HasFatalFailure()) return;
    m_ed.SetDeviceModelMgr(&m_mgr);
    m_ed.SetLayoutHandler(&m_layout);
    m_ed.SetCstHandler(m_cst.get());
    m_ed.SetResourceHandler(m_resources.get());
    m_ed.description = m_desc.get();
  }
  void TearDown() override {
    // Owners are recorded parent first, so going backwards destroys a dialog before the window
    // that owns it. In the other order Windows would destroy the owned dialog along with its
    // owner, and its handle here would be stale.
    for (auto it = m_owners.rbegin(); it != m_owners.rend(); ++it) DestroyWindow(*it);
    ScreenBenchTest::TearDown();
  }

  // The owner windows a sheet of \p origin is shown over, as the system opens it.
  HWND OwnerOf(int origin) {
    auto add = [this](const char16_t* cls, std::u16string title, DWORD style, HWND parent) {
      HWND w = host::makeForeignWindow(cls, title, style, parent);
      m_owners.push_back(w);
      return w;
    };
    const std::u16string printer(host::kSamplePrinterName);
    // Origin 3 is the only one with an application window at the top; the others start from a
    // CabinetWClass folder window.
    if (origin == 3) {
      HWND app = add(u"QvApplication", u"Untitled - Application", WS_OVERLAPPEDWINDOW, nullptr);
      return add(u"#32770", u"Print", WS_POPUP | WS_CAPTION, app);
    }
    HWND folder = add(u"CabinetWClass", u"Devices and Printers", WS_OVERLAPPEDWINDOW, nullptr);
    // Origins 1 and 2 have the same owner chain and window classes and differ only in the caption,
    // so the text after the printer name is what tells them apart. Origin 0 has the folder itself
    // as its owner.
    if (origin == 1)
      return add(u"#32770", printer + u" Printing Defaults", WS_POPUP | WS_CAPTION, folder);
    if (origin == 2)
      return add(u"#32770", printer + u" Printing Preferences", WS_POPUP | WS_CAPTION, folder);
    return folder;
  }

  // Runs the plug-in's sheet of \p origin (0 the device sheet) with \p script.
  LONG RunSheet(CoreCaller& caller, int origin, host::SheetScript script, bool mayChange = true) {
    // The parameter block belongs to the fixture and one test runs two sheets, so flags of an
    // earlier run must not stay.
    m_params.dwFlags = 0;
    if (origin == 1 || origin == 2) m_params.dwFlags |= 0x40;  // DM_USER_DEFAULT
    // Device and document sheets each have their own no-permission flag, so the origin decides
    // which one is set.
    if (!mayChange) m_params.dwFlags |= origin == 0 ? DPS_NOPERMISSION : DM_NOPERMISSION;
    // A factory the test has set is kept. The default one runs later, inside SheetUI, because the
    // core's handle and page function are known only from the block it passes there.
    if (!caller.make)
      caller.make = [this, origin](PPROPSHEETUI_INFO info) -> std::unique_ptr<CPropSheet> {
        if (origin == 0)
          return std::make_unique<CDevicePropSheet>(info->hComPropSheet, &m_params,
                                                    info->pfnComPropSheet, &m_ed);
        return std::make_unique<CDocumentPropSheet>(info->hComPropSheet, &m_params,
                                                    info->pfnComPropSheet, &m_ed);
      };
    // The script must be in place before the next call, which returns only when the sheet has been
    // closed.
    host::scriptSheet(std::move(script));
    DWORD result = 0;
    return CommonPropertySheetUIW(OwnerOf(origin), &CoreCaller::SheetUI,
                                  reinterpret_cast<LPARAM>(&caller), &result);
  }
  static void ClickOk(HWND sheet) { host::clickSheetButton(sheet, IDOK); }

  // The text "(failed)" keeps an unreadable option apart from an empty one; an empty
  // DocPropFileName is a valid result for the sheets that hand over no file.
  std::string Value(const char* feature) {
    std::string value;
    return SUCCEEDED(m_ed.GetOptionString(feature, value)) ? value : "(failed)";
  }
  // GetTempPathW returns the length without the terminator, and the path ends with a backslash, so
  // a file name can be appended directly.
  static std::u16string TempFolder() {
    WCHAR buffer[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, buffer);
    return std::u16string(buffer, n);
  }
  static bool Exists(const std::u16string& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // An existing file is emptied by CREATE_ALWAYS. A failed assertion leaves only this function, so
  // the calling test goes on.
  static void Touch(const std::u16string& file) {
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  // An unreadable counter becomes 0xFFFF, so a missing value cannot pass for one of the small
  // counts the tests compare with.
  DWORD BidiCounter() {
    DWORD value = 0;
    return ReadUserRegDword(m_printer, u"Printer Bidi", u"ReferenceCounter", value) ? value
                                                                                    : 0xFFFF;
  }
  // Tells only whether the entry can be read; its number is dropped. The buffer takes 4 bytes, so
  // a larger value would count as missing.
  bool HasPrinterCapsEntry(const std::u16string& entry) {
    const std::u16string key = u"PrinterDriverData\\DriverSettings\\Capabilities\\" + entry;
    DWORD type = 0, value = 0, needed = 0;
    return GetPrinterDataExW(m_printer, key.c_str(), u"Result", &type,
                             reinterpret_cast<BYTE*>(&value), 4, &needed) == ERROR_SUCCESS;
  }
  // Looks for the same entry among the user's copies, where the path has no PrinterDriverData
  // part. The two stores are asked separately, so an entry written to the wrong one is noticed.
  bool HasUserCapsEntry(const std::u16string& entry) {
    DWORD value = 0;
    return ReadUserRegDword(m_printer, u"DriverSettings\\Capabilities\\" + entry, u"Result", value);
  }

  EntryDataMgr m_ed;
  std::vector<HWND> m_owners;
};

// Dispatch is called directly with one block that is used again throughout. Result is planted as
// 77, so a block that was refused (still 77) differs from one that was handled (0).
TEST_F(PropSheetTest, RefusesABlockOfAnotherVersionOrWithoutItsRecord) {
  CDocumentPropSheet sheet(nullptr, &m_params, nullptr, &m_ed);
  SetLastError(0);
  EXPECT_EQ(sheet.Dispatch(nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = 0x0200;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.Result = 77;
  SetLastError(0);
  EXPECT_EQ(sheet.Dispatch(&info, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(info.Result, 77u) << "the block is not touched";
  EXPECT_TRUE(sheet.GetPages().empty());
  EXPECT_FALSE(sheet.HoldsBidiReference());

  // The version is right from here on. These two reasons need a record in lParam, and a null one
  // is refused just as a wrong version is.
  info.Version = PROPSHEETUI_INFO_VERSION;
  for (WORD reason : {PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_SET_RESULT}) {
    info.Reason = reason;
    SetLastError(0);
    EXPECT_EQ(sheet.Dispatch(&info, 0), 0) << reason;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << reason;
    EXPECT_EQ(info.Result, 77u) << reason;
  }
  EXPECT_TRUE(m_ed.saves.empty());

  // The same reason with a record is accepted and Result drops from 77 to 0, which shows that the
  // missing record alone caused the refusal above.
  PROPSHEETUI_INFO_HEADER header{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(sheet.Dispatch(&info, reinterpret_cast<LPARAM>(&header)), 0);
  ASSERT_NE(header.pTitle, nullptr);
  EXPECT_EQ(std::u16string(header.pTitle), u"OEM UI Page");
  EXPECT_EQ(info.Result, 0u);
  // An unknown reason is not refused: Result is cleared as for a handled one. The 77 is planted
  // again because the header call has just set it to 0.
  info.Reason = 9;  // no such reason
  info.Result = 77;
  EXPECT_EQ(sheet.Dispatch(&info, 0), 0);
  EXPECT_EQ(info.Result, 0u);
}

TEST_F(PropSheetTest, ABlockOfAnotherVersionFromTheCoreMakesNoPages) {
  // A refused INIT still answers 0, which SheetUI turns into success for the core. The refusal
  // therefore shows in the last error and in the page count of 0, not in the answer.
  CoreCaller caller;
  caller.version = 0x0200;
  RunSheet(caller, 3, [](HWND sheet) { host::clickSheetButton(sheet, IDCANCEL); });
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_INIT), 0);
  EXPECT_EQ(caller.initLastError, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(caller.pagesAfterInit, 0);
  ASSERT_NE(caller.sheet, nullptr);
  EXPECT_TRUE(caller.sheet->GetPages().empty());
  EXPECT_FALSE(dynamic_cast<CDocumentPropSheet&>(*caller.sheet).HoldsBidiReference());
  EXPECT_TRUE(m_ed.saves.empty());
}

TEST_F(PropSheetTest, TabsTheFactoryKnowsBecomePagesOfTheCoreSheet) {
  // The middle name is a dialog's template: the tab factory makes nothing of it.
  m_ed.tabs = {"TAB_T900_Plain", "DLG_D901_Screen", "TAB_T012_Fax"};
  CoreCaller caller;
  int shown = 0;
  const LONG answer = RunSheet(caller, 3, [&](HWND sheet) {
    // One tab more than expected is tried: indices 0 and 1 each give a page, and index 2 must not,
    // so a page made from the middle name would raise the count to 3.
    for (int i = 0; i < 3; ++i)
      if (host::clickSheetTab(sheet, i) && host::sheetPage(sheet, i) != nullptr) ++shown;
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(answer, CPSUI_CANCEL);
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_INIT), 0);
  EXPECT_EQ(caller.pagesAfterInit, 2);
  EXPECT_EQ(shown, 2);
  // DESTROY deleted the page objects; before that the sheet kept both.
  ASSERT_NE(caller.sheet, nullptr);
  EXPECT_TRUE(caller.sheet->GetPages().empty());
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_DESTROY), 0);
}

TEST_F(PropSheetTest, KeepsEveryTabItMadeEvenWhenNoPageWasAdded) {
  // Without the core's sheet function no page is added; the objects are kept.
  m_ed.tabs = {"TAB_T900_Plain", "NoSuchTemplate", "TAB_T012_Fax"};
  CDocumentPropSheet sheet(nullptr, &m_params, nullptr, &m_ed);
  EXPECT_EQ(sheet.Init(), 0);
  // A name that gives no page is skipped without ending the list, so the first and third names
  // become pages 0 and 1.
  ASSERT_EQ(sheet.GetPages().size(), 2u);
  EXPECT_EQ(sheet.GetPages()[0]->GetTemplateName(), "TAB_T900_Plain");
  EXPECT_EQ(sheet.GetPages()[1]->GetTemplateName(), "TAB_T012_Fax");
  EXPECT_EQ(sheet.GetPages()[0]->GetPageHandle(), 0);
  EXPECT_EQ(sheet.Destroy(), 0);
  EXPECT_TRUE(sheet.GetPages().empty());
}

TEST_F(PropSheetTest, DocumentAndDeviceSheetsTakeTheirLayoutGroups) {
  // The facade's own tab list stays empty here, so the sample answers for the group each sheet
  // asks for. The comparison is by order as well as by name.
  CDocumentPropSheet document(nullptr, &m_params, nullptr, &m_ed);
  document.CreatePages();
  std::vector<std::string> names;
  for (const auto& page : document.GetPages()) names.push_back(page->GetTemplateName());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "TAB_T920_Basics", "Paper", "Finishing", "TAB_T018_PerfectBinding",
                       "TAB_T013_Basic", "TAB_T006_LayoutWatermark", "TAB_T014_WatermarkForm",
                       "TAB_T010_SpecialPages"}));
  CDevicePropSheet device(nullptr, &m_params, nullptr, &m_ed);
  device.CreatePages();
  ASSERT_EQ(device.GetPages().size(), 1u);
  EXPECT_EQ(device.GetPages()[0]->GetTemplateName(), "TAB_T016_TrayOutput");
}

// What a confirmed sheet of each origin saves.
struct ResultCase {
  // Becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of letters
  // and digits only.
  const char* name;
  int origin;
  bool mayChange;
  // A "listed" file comes from CDocPropFile::Create, and a "vanished" one is then deleted while
  // its entry stays. A "foreign" file is registered but lies outside the temporary folder, and an
  // "unlisted" one lies inside it without being registered.
  const char* handOver;  // "none", "listed", "vanished", "foreign", "unlisted" (origin 3)
  bool newFile;          // a new hand-over file replaces the name
  bool printerCaps;      // the printer's capability entries refreshed
  bool userCaps;         // the user's copies refreshed
  int qmbStore;          // where the marking data went: 1 printer data, 2 user, 3 file, 0 none
};
// A given hand-over file is kept only when it is listed, still there and in the temporary folder;
// each other row of origin 3 expects a new one. Origins 1 to 3 put the marking data in the store
// of the same number. Origin 1 and a device sheet that may change refresh the printer's entries,
// origin 2 the user's copies, origin 3 neither.
const ResultCase kResults[] = {
    {"PrinterProperties", 0, true, "none", false, true, false, 0},
    {"PrinterPropertiesReadOnly", 0, false, "none", false, false, false, 0},
    {"PrintingDefaults", 1, true, "none", false, true, false, 1},
    {"PrintingPreferences", 2, true, "none", false, false, true, 2},
    {"ApplicationWithoutFile", 3, true, "none", true, false, false, 3},
    {"ApplicationWithItsListedFile", 3, true, "listed", false, false, false, 3},
    {"ApplicationWithAVanishedFile", 3, true, "vanished", true, false, false, 3},
    {"ApplicationWithAFileOutsideTheTemporaryFolder", 3, true, "foreign", true, false, false, 3},
    {"ApplicationWithAnUnlistedFile", 3, true, "unlisted", true, false, false, 3},
};

class PropSheetResultTest : public PropSheetTest,
                            public ::testing::WithParamInterface<ResultCase> {};

TEST_P(PropSheetResultTest, ConfirmedSheetSavesForItsOrigin) {
  const ResultCase& c = GetParam();
  // A device configuration changed the capabilities; the forms time is stored, so that
  // only the flag decides.
  for (const char* flag :
       {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged", "CapsPapersChanged"})
    ASSERT_EQ(m_mgr.SetOptionString(flag, "On"), S_OK) << flag;
  ASSERT_TRUE(CDevCapsCache(m_printer, true).StampPrinterForms());
  CQmbInfo* qmb = m_mgr.GetQmbInfo();
  ASSERT_NE(qmb, nullptr);

  // Copied into a string so that the comparisons below compare text and not pointers.
  const std::string kind = c.handOver;
  std::u16string given;
  CDocPropFile list(m_printer);
  if (kind == "listed" || kind == "vanished") {
    // Create also enters the file in the printer's list. Deleting it afterwards with DeleteFileW
    // does not touch the list, which leaves an entry without a file.
    given = list.Create(nullptr);
    ASSERT_FALSE(given.empty());
    if (kind == "vanished") DeleteFileW(given.c_str());
  } else if (kind == "unlisted") {
    given = TempFolder() + u"qvF00D.tmp";
    Touch(given);
  } else if (kind == "foreign") {
    // Listed, but not in the temporary folder: an application's DEVMODE names it.
    given = u"C:\\Windows\\win.ini";
    Touch(given);
    ASSERT_TRUE(list.Register(given, nullptr));
  }
  if (!given.empty()) {
    ASSERT_EQ(m_ed.SetOptionString("DocPropFileName", WideToUtf8(given)), S_OK);
  }

  CoreCaller caller;
  // The marking data changes once the sheet has loaded the store of its origin.
  const LONG answer = RunSheet(
      caller, c.origin,
      [qmb](HWND sheet) {
        qmb->SetData({0x51, 0x4D, 0x42});
        ClickOk(sheet);
      },
      c.mayChange);
  EXPECT_EQ(answer, CPSUI_OK);
  ASSERT_NE(caller.sheet, nullptr);
  EXPECT_EQ(caller.sheet->GetUIInfo().GetStoredSheetOrigin(), c.origin);
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_SET_RESULT), 0);
  // The page's apply reports the result once more; each report saves the same.
  ASSERT_FALSE(m_ed.saves.empty());
  // The kind of a save is the number of the origin. This holds for the read-only device sheet too:
  // it still reports saves of kind 0, and only the capability refresh is left out.
  for (int32_t kind : m_ed.saves) EXPECT_EQ(kind, c.origin);
  // Origins 1 and 2 run with the same DM_USER_DEFAULT flag but differ here, so the flag alone does
  // not decide the value.
  EXPECT_EQ(Value("PrinterPreference"), c.origin == 2 ? "True" : "False");

  const std::u16string name = Utf8ToWide(Value("DocPropFileName"));
  if (c.origin == 3) {
    if (c.newFile) {
      // For the "none" row the given name is empty, so this also demands that a name has been
      // filled in.
      EXPECT_NE(name, given);
      EXPECT_TRUE(list.IsListedHandOverFile(name)) << "a listed file in the temporary folder";
    } else {
      EXPECT_EQ(name, given);
    }
    if (kind == "foreign") {
      EXPECT_TRUE(Exists(given)) << "the other file stays as it was";
    }
  } else {
    EXPECT_TRUE(name.empty());
  }

  // The indices the sheet refreshes, in the printer's entries or the user's copies (the
  // capability handler keeps no stored collate answer for the sample).
  for (const char16_t* entry :
       {u"DC_PAPERS_LONGTIME", u"DC_BINS_LONGTIME", u"DC_MAXEXTENT_LONGTIME", u"DC_DUPLEX_LONGTIME",
        u"DC_STAPLE_LONGTIME"}) {
    const std::string name(entry, entry + std::char_traits<char16_t>::length(entry));
    // Both stores are checked in each row, so an entry that appears in the wrong store fails as
    // well as one that is missing.
    EXPECT_EQ(HasPrinterCapsEntry(entry), c.printerCaps) << name;
    EXPECT_EQ(HasUserCapsEntry(entry), c.userCaps) << name;
  }
  DWORD type = 0, needed = 0;
  BYTE data[8] = {};
  // Only the success of the read counts. For the store numbers 0 and 3 this check and the next one
  // both expect nothing to be found.
  EXPECT_EQ(GetPrinterDataExW(m_printer, u"PrinterDriverData\\QMBInfo", u"QMBInfo", &type, data,
                              sizeof data, &needed) == ERROR_SUCCESS,
            c.qmbStore == 1);
  std::vector<BYTE> user;
  EXPECT_EQ(ReadUserRegBinary(m_printer, u"QMBInfo", u"QMBInfo", user), c.qmbStore == 2);
}
INSTANTIATE_TEST_SUITE_P(Origins, PropSheetResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& i) { return std::string(i.param.name); });

// Every page's apply and the sheet's end report a result; each report saves what the
// settings are then, and an application's sheet keeps the one hand-over file it made.
TEST_F(PropSheetTest, EachReportedResultSavesTheSettingsOfThatMoment) {
  ASSERT_EQ(m_ed.SetOptionString("Duplex", "DuplexLongEdge"), S_OK);
  CoreCaller caller;
  std::string firstFile;
  size_t savesAtApply = 0;
  RunSheet(caller, 3, [&](HWND sheet) {
    // Property pages are created when they are first shown, and only created pages are told to
    // apply, so the visits bring more than one page into the Apply.
    for (int i = 0; i < 4; ++i) host::clickSheetTab(sheet, i);
    // A page has to report a change before the sheet enables its Apply button; without this
    // message the click below would have no effect.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(host::sheetPage(sheet, 0)), 0);
    host::clickSheetButton(sheet, IDC_PSAPPLYNOW);
    savesAtApply = m_ed.saves.size();
    firstFile = Value("DocPropFileName");
    // Changed between Apply and OK, so savesAtApply divides the records: entries below that index
    // must have seen DuplexLongEdge and the rest DuplexShortEdge. With 2 saves at Apply, indices 0
    // and 1 are long and index 2 onwards is short.
    ASSERT_EQ(m_ed.SetOptionString("Duplex", "DuplexShortEdge"), S_OK);
    ClickOk(sheet);
  });
  ASSERT_GT(savesAtApply, 0u) << "Apply saved";
  ASSERT_GT(m_ed.saves.size(), savesAtApply) << "OK saved again";
  for (size_t i = 0; i < m_ed.savedDuplex.size(); ++i)
    EXPECT_EQ(m_ed.savedDuplex[i], i < savesAtApply ? "DuplexLongEdge" : "DuplexShortEdge") << i;
  EXPECT_FALSE(firstFile.empty());
  EXPECT_EQ(Value("DocPropFileName"), firstFile) << "the later reports keep the file";
  std::map<std::u16string, CDocPropFile::Entry> files;
  ASSERT_TRUE(CDocPropFile(m_printer).ReadEntries(&files));
  EXPECT_EQ(files.size(), 1u) << "one hand-over file for the sheet";
}

TEST_F(PropSheetTest, SeveralOutputBinChangesRefuseTheResultAndSaveNothing) {
  ASSERT_EQ(m_mgr.SetOptionString("CapsOtherChanged", "On"), S_OK);
  CoreCaller caller;
  caller.make = [this](PPROPSHEETUI_INFO info) -> std::unique_ptr<CPropSheet> {
    return std::make_unique<TwoBinChangesSheet>(info->hComPropSheet, &m_params,
                                                info->pfnComPropSheet, &m_ed);
  };
  RunSheet(caller, 2, &PropSheetTest::ClickOk);
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_SET_RESULT), E_FAIL);
  EXPECT_TRUE(m_ed.saves.empty());
  EXPECT_FALSE(HasUserCapsEntry(u"DC_DUPLEX_LONGTIME"));
  // The flag still being "On" means the capability change remains pending after the refusal, ready
  // for a later result that is accepted.
  EXPECT_EQ(Value("CapsOtherChanged"), "On");
}

TEST_F(PropSheetTest, CancelledSheetSavesNothing) {
  ASSERT_EQ(m_mgr.SetOptionString("CapsOtherChanged", "On"), S_OK);
  CoreCaller caller;
  const LONG answer =
      RunSheet(caller, 2, [](HWND sheet) { host::clickSheetButton(sheet, IDCANCEL); });
  EXPECT_EQ(answer, CPSUI_CANCEL);
  // SET_RESULT reaches the sheet even after Cancel and is answered with success. Saving must
  // therefore depend on the result that is passed, not on whether the call comes.
  EXPECT_EQ(caller.Answer(PROPSHEETUI_REASON_SET_RESULT), 0);
  EXPECT_TRUE(m_ed.saves.empty());
  EXPECT_EQ(Value("PrinterPreference"), "False");
  EXPECT_FALSE(HasUserCapsEntry(u"DC_DUPLEX_LONGTIME"));
}

// The function below is registered as a plain address and cannot carry state of its own, so its
// answer is held at namespace scope. The test sets it back to FALSE right after use.
BOOL g_propSheetProtected = FALSE;
HRESULT PropSheetIsProtected(BOOL* isProtected) {
  *isProtected = g_propSheetProtected;
  return S_OK;
}

TEST_F(PropSheetTest, ProtectedBrowserRemovesTheUsersKeys) {
  const std::u16string driverKey = GetDriverRegKeyPath(m_printer);
  // Each key gets a subkey, because RegDeleteKey refuses a key that still has subkeys; the removal
  // has to take the whole tree.
  for (const char16_t* sub : {u"\\WaterMark\\One", u"\\CustomForms\\Two"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (driverKey + sub).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The user's own data of the printer (its key below the driver key).
  ASSERT_TRUE(WriteUserRegString(m_printer, u"Favorite\\Mine", u"PaperSize", u"A4"));
  auto userData = [&] {
    std::u16string text;
    return ReadUserRegString(m_printer, u"Favorite\\Mine", u"PaperSize", text);
  };
  auto exists = [&](const char16_t* sub) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (driverKey + sub).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  };
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Reason = PROPSHEETUI_REASON_INIT;
  {
    // Not protected: nothing removed.
    CDocumentPropSheet sheet(nullptr, &m_params, nullptr, &m_ed);
    // This sheet runs before the test registers ieframe.dll, so it covers the case where the
    // browser's function is not provided.
    EXPECT_EQ(sheet.Dispatch(&info, 0), 0);
    EXPECT_EQ(Value("IsIEProtectedProcess"), "False");
    EXPECT_TRUE(exists(u"\\WaterMark"));
    EXPECT_TRUE(userData());
  }
  host::registerModule(
      {u"ieframe.dll", u"", {host::entry("IEIsProtectedModeProcess", &PropSheetIsProtected)}, u""});
  g_propSheetProtected = TRUE;
  CDocumentPropSheet sheet(nullptr, &m_params, nullptr, &m_ed);
  // The same INIT block is used again with a new sheet; what has changed is the registered module
  // and its TRUE answer.
  EXPECT_EQ(sheet.Dispatch(&info, 0), 0);
  g_propSheetProtected = FALSE;
  EXPECT_EQ(Value("IsIEProtectedProcess"), "True");
  EXPECT_FALSE(exists(u"\\WaterMark"));
  EXPECT_FALSE(exists(u"\\CustomForms"));
  EXPECT_FALSE(userData()) << "the user's data of the printer is removed";
  EXPECT_TRUE(exists(u"")) << "the driver key itself stays";
}

TEST_F(PropSheetTest, InitAndDestroyMoveTheBidiCounterByOne) {
  // Starting at 2 shows that the counter is moved and not simply set: it must read 3 while the
  // sheet is open and 2 again afterwards.
  ASSERT_TRUE(WriteUserRegDword(m_printer, u"Printer Bidi", u"ReferenceCounter", 2));
  CoreCaller caller;
  DWORD during = 0;
  RunSheet(caller, 3, [&](HWND sheet) {
    during = BidiCounter();
    host::clickSheetButton(sheet, IDCANCEL);
  });
  EXPECT_EQ(during, 3u);
  EXPECT_EQ(BidiCounter(), 2u);
  ASSERT_NE(caller.sheet, nullptr);
  auto* document = dynamic_cast<CDocumentPropSheet*>(caller.sheet.get());
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->HoldsBidiReference());

  // A sheet deleted without DESTROY drops its reference too; the device sheet has none.
  {
    // The braces end the sheet's life without a Destroy call, so the step from 3 back to 2 comes
    // from its destructor.
    CDocumentPropSheet sheet(nullptr, &m_params, nullptr, &m_ed);
    sheet.Init();
    EXPECT_EQ(BidiCounter(), 3u);
  }
  EXPECT_EQ(BidiCounter(), 2u);
  CoreCaller device;
  RunSheet(device, 0, [&](HWND sheet) {
    during = BidiCounter();
    host::clickSheetButton(sheet, IDCANCEL);
  });
  // The variable still held 3 from the first run, so a value of 2 also proves that this script
  // ran.
  EXPECT_EQ(during, 2u);
}

}  // namespace
}  // namespace propsheet_test
