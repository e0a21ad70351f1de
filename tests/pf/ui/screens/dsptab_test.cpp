// tests/pf/ui/screens/dsptab_test.cpp - tab pages in the core UI's sheet, run through
// CommonPropertySheetUIW by a scripted user: activation, leaving with an invalid control,
// apply and its result, the private messages, the fax tab's flag; the modal sheet of the
// plug-in: its pages, start page and run
#include "qvui/screens/dsptab.h"

#include "screen_bench.h"

#include "qvui/screens/dspcreator.h"

#include <gtest/gtest.h>

#include "win/actctx.h"
#include "win/module.h"

#include "host/host.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dsptab_test {
namespace {

using namespace Qvpf;

// The name is the template the tab is built from and also the value the page writes to
// "CurrentDisplay" when it is shown, so the tests compare that setting with it.
constexpr char kPlain[] = "TAB_T900_Plain";
constexpr char kFax[] = "TAB_T012_Fax";

// A tab that gets a test's controls after its own.
template <class Base>
class Scripted : public Base {
 public:
  using Base::Base;
  // Left empty by default, and checked before the call because calling an empty std::function
  // throws.
  std::function<void(Scripted&)> extra;
  void CreateControls() override {
    // The base goes first, so that the extra controls are added after the tab's own.
    Base::CreateControls();
    if (extra) extra(*this);
  }
};

// Logs both its run and its destruction, so that a test can read their number and order. The log
// is borrowed and must outlive the object, since the destructor still writes to it.
struct Deferred : IDspOwnedObject {
  std::vector<std::string>* log;
  explicit Deferred(std::vector<std::string>* l) : log(l) {}
  ~Deferred() override { log->push_back("delete deferred"); }
  void Run(HWND) override { log->push_back("run deferred"); }
};

class DspTabTest : public pftest::ScreenBenchTest {
 protected:
  // A core sheet of \p kind with the plain tab and the fax tab; each gets a recording
  // control ("plain", "fax") that a script can make invalid.
  std::unique_ptr<pftest::CoreSheet> MakeSheet(int32_t kind) {
    // The order of the two push_back calls gives the page indexes that the tests use: 0 is the
    // plain tab, 1 the fax tab.
    return std::make_unique<pftest::CoreSheet>(
        kind, &m_params, [this](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          auto plain = std::make_unique<Scripted<CDspTab>>(info, &m_sd, kPlain, true);
          // Runs when the page makes its controls, not when the tab is built, so m_plain is set
          // only once the sheet is up. The fixture keeps the pointer just to script the control
          // and does not delete it.
          plain->extra = [this, info](CDspBasic& s) {
            m_plain = new pftest::RecordingControl(info, &m_sd, s.GetWindow(), "TXT_T900_Duplex",
                                                   "plain", &m_log);
            s.AddControl(m_plain);
            // Called while the page is still being made, which lets a test look at the thread's
            // state at that moment, such as the current activation context.
            if (m_onPlainControls) m_onPlainControls();
          };
          auto fax = std::make_unique<Scripted<CTabFax>>(info, &m_sd, kFax, true);
          // A property sheet makes a page when it is first shown, so m_fax stays null until a
          // script has opened tab 1.
          fax->extra = [this, info](CDspBasic& s) {
            m_fax = new pftest::RecordingControl(info, &m_sd, s.GetWindow(), "TXT_T012_PrintAsGray",
                                                 "fax", &m_log);
            s.AddControl(m_fax);
          };
          tabs.push_back(std::move(plain));
          tabs.push_back(std::move(fax));
        });
  }
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  // Sends a page the notification as its sheet would, with the sheet as sender. A dialog procedure
  // leaves its real answer in DWLP_MSGRESULT, so that is read rather than the value SendMessageW
  // returns.
  static LRESULT Notify(HWND page, UINT code) {
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = GetParent(page);
    notify.hdr.code = code;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  }

  // The description's default unit, and the other one.
  std::string DefaultUnit() {
    std::vector<std::string> values;
    m_sd.GetFeatureKeywordValue("Units", "DefaultOption", values);
    return values.empty() ? "(none)" : values.front();
  }
  // Gives a value that differs from the default, so that a reset of "Units" can be told from a
  // value left alone. With "Inches" as default it gives "Millimeter", with anything else "Inches".
  std::string OtherUnit() { return DefaultUnit() == "Inches" ? "Millimeter" : "Inches"; }

  pftest::RecordingControl* m_plain = nullptr;
  pftest::RecordingControl* m_fax = nullptr;
  std::function<void()> m_onPlainControls;  ///< runs while the plain page makes its controls
};

// The test program holds the tab code: its image (a resource library under the root, as
// the stand-in keeps a program's resources) gets manifest resource 2.
void GiveTheProgramAManifest() {
  WCHAR program[260] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, program, 260), 0u);
  const std::filesystem::path image = host::hostPath(program);
  // An ofstream makes no directories, so without this the two files below would silently not be
  // written.
  std::filesystem::create_directories(image.parent_path());
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // on disk when the function returns.
  std::ofstream(image.parent_path() / "program.manifest")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
         "  <assemblyIdentity type=\"win32\" name=\"Qv.ScreenTests\" version=\"1.0.0.0\"/>\n"
         "</assembly>\n";
  // Resource type 24 is RT_MANIFEST; the entry names the file written just above, which lies in
  // the same directory.
  std::ofstream(image) << "QVRES 1\nRESOURCE 24 2 \"program.manifest\"\n";
}

TEST_F(DspTabTest, PagesAreAddedAndApplyReportsTheirResult) {
  // The document sheet has to come first: both sheets share one data manager, and the branch at
  // the end expects a recorded window from the sheet that prepared it.
  for (int32_t kind : {kSheetKindDocument, kSheetKindDevice}) {
    auto sheet = MakeSheet(kind);
    std::string display;
    EXPECT_EQ(sheet->Run([&](HWND s) {
      // Read while the sheet is still up, because the click on OK ends the run.
      display = Setting("CurrentDisplay");
      host::clickSheetButton(s, IDOK);
    }),
              CPSUI_OK);
    // Fatal on purpose, since the lines below index both handles.
    ASSERT_EQ(sheet->PageHandles().size(), 2u);
    EXPECT_NE(sheet->PageHandles()[0], 0);
    EXPECT_EQ(display, kPlain) << "the page shown first";
    // The plain tab was left, then both pages applied: each tells its own result.
    EXPECT_EQ(sheet->ResultsOf(sheet->PageHandles()[0]), std::vector<LRESULT>{CPSUI_OK}) << kind;
    EXPECT_EQ(sheet->ResultsOf(sheet->PageHandles()[1]).size(), 0u) << "never shown, never asked";
    // Without a manifest of the module the pages run without an activation context.
    EXPECT_EQ(sheet->Tabs()[0]->GetActivationContext(), INVALID_HANDLE_VALUE);
    // The first sheet prepares the data manager and records its first page's window; the
    // second finds the settings prepared and records none.
    if (kind == kSheetKindDocument)
      ASSERT_NE(sheet->Info()->GetSheetWindow(), nullptr) << "the first page's window";
    else
      EXPECT_EQ(sheet->Info()->GetSheetWindow(), nullptr);
  }
}

TEST_F(DspTabTest, PagesRunInTheManifestContextOfTheirModule) {
  // Written before the sheet is made, so that the manifest is there whenever a tab looks for it.
  GiveTheProgramAManifest();
  auto sheet = MakeSheet(kSheetKindDocument);
  HANDLE during = INVALID_HANDLE_VALUE;
  // Must be set before Run, because the sheet makes its first page while it opens.
  m_onPlainControls = [&] { GetCurrentActCtx(&during); };
  sheet->Run([&](HWND s) { host::clickSheetButton(s, IDCANCEL); });
  ASSERT_EQ(sheet->Tabs().size(), 2u);
  const HANDLE own = sheet->Tabs()[0]->GetActivationContext();
  ASSERT_NE(own, INVALID_HANDLE_VALUE) << "made from the program's manifest 2";
  EXPECT_EQ(during, own) << "the sheet made the page inside it: PSP_USEFUSIONCONTEXT";
  // GetCurrentActCtx adds a reference to the handle it gives, so it is released here. The starting
  // value INVALID_HANDLE_VALUE means that the hook did not run.
  if (during != INVALID_HANDLE_VALUE) ReleaseActCtx(during);
  EXPECT_NE(sheet->Tabs()[1]->GetActivationContext(), INVALID_HANDLE_VALUE);
}

TEST_F(DspTabTest, OnlyADocumentSheetsApplyMakesAMarkingHandler) {
  // The handler is made over the data manager's device model: a device sheet asks none.
  struct Case {
    int32_t kind;
    int asks;
  };
  for (const Case& c : {Case{kSheetKindDocument, 1}, Case{kSheetKindDevice, 0}}) {
    auto sheet = MakeSheet(c.kind);
    int asks = -1;
    LRESULT answer = -1;
    sheet->Run([&](HWND s) {
      // The counter also holds asks made by the earlier sheet and by opening this one, so only the
      // difference across the notification counts.
      const int before = m_sd.deviceModelAsks;
      answer = Notify(host::sheetPage(s, 0), PSN_APPLY);
      asks = m_sd.deviceModelAsks - before;
      // Cancel rather than OK, because OK would apply once more and add a second result to the one
      // checked below.
      host::clickSheetButton(s, IDCANCEL);
    });
    EXPECT_EQ(asks, c.asks) << c.kind;
    EXPECT_EQ(answer, PSNRET_INVALID) << "the marking check lets both go on";
    // The recorded result shows that the apply went through; the answer alone does not, since a
    // refused apply gives PSNRET_INVALID as well.
    EXPECT_EQ(sheet->ResultsOf(sheet->PageHandles()[0]), std::vector<LRESULT>{CPSUI_OK}) << c.kind;
  }
}

TEST_F(DspTabTest, InvalidControlKeepsThePageAndTheUnits) {
  auto sheet = MakeSheet(kSheetKindDocument);
  std::string unitsKept, unitsReset, faxOpen, faxKept, faxClosed;
  bool stayed = false, moved = false, faxStayed = false;
  sheet->Run([&](HWND s) {
    HWND first = host::sheetPage(s, 0);
    // A value other than the default is needed: leaving the page puts "Units" back to its default,
    // which could not be seen if it were there already.
    ASSERT_EQ(m_sd.SetOptionString("Units", OtherUnit()), S_OK);
    m_plain->valid = false;
    m_log.clear();
    // With the control invalid the page refuses PSN_KILLACTIVE, so the sheet stays on page 0 and
    // neither the commit nor the reset of "Units" takes place.
    host::clickSheetTab(s, 1);
    stayed = CurrentPage(s) == first;
    unitsKept = Setting("Units");
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "commit plain"), 0);
    m_plain->valid = true;
    host::clickSheetTab(s, 1);
    moved = CurrentPage(s) == host::sheetPage(s, 1);
    unitsReset = Setting("Units");
    faxOpen = Setting("IsOpenFaxTab");
    // The same refusal from the other side: the flag "IsOpenFaxTab" goes back to "False" only when
    // the fax page is really left.
    m_fax->valid = false;
    host::clickSheetTab(s, 0);
    faxStayed = CurrentPage(s) == host::sheetPage(s, 1);
    faxKept = Setting("IsOpenFaxTab");
    m_fax->valid = true;
    host::clickSheetTab(s, 0);
    faxClosed = Setting("IsOpenFaxTab");
    host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_TRUE(stayed);
  bool kept = false;
  const std::vector<host::SheetRecord> sheets = host::sheets();
  ASSERT_FALSE(sheets.empty());
  // Looks through the notices of the latest sheet for the refused leave of page 0.
  for (const host::SheetNotice& n : sheets.back().notices)
    if (n.page == 0 && n.code == PSN_KILLACTIVE && n.answer == TRUE) kept = true;
  EXPECT_TRUE(kept) << "the refused leave answers TRUE";
  EXPECT_EQ(unitsKept, OtherUnit()) << "an invalid page leaves \"Units\" alone";
  EXPECT_TRUE(moved);
  EXPECT_EQ(unitsReset, DefaultUnit());
  EXPECT_EQ(faxOpen, "True");
  EXPECT_TRUE(faxStayed);
  EXPECT_EQ(faxKept, "True") << "leaving refused: the fax tab is still open";
  EXPECT_EQ(faxClosed, "False");
  // The log was cleared before the first click and held no commit after it, so the commit found
  // here belongs to the leave with a valid control.
  EXPECT_NE(std::find(m_log.begin(), m_log.end(), "commit plain"), m_log.end());
}

TEST_F(DspTabTest, ApplyWithAnInvalidControlIsRefusedUnreported) {
  auto sheet = MakeSheet(kSheetKindDocument);
  LRESULT refused = 0, cancel = -1;
  sheet->Run([&](HWND s) {
    HWND page = host::sheetPage(s, 0);
    m_plain->valid = false;
    refused = Notify(page, PSN_APPLY);
    m_plain->valid = true;
    // Cleared between the two applies, so that the count below covers the accepted one alone.
    m_log.clear();
    Notify(page, PSN_APPLY);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "commit plain"), 0) << "apply commits nothing";
    // A query for cancel commits the controls, which an apply does not. No commit was logged up to
    // here, so the one found next comes from this call.
    cancel = Notify(page, PSN_QUERYCANCEL);
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "commit plain"), m_log.end());
    host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_EQ(refused, PSNRET_INVALID);
  EXPECT_EQ(sheet->ResultsOf(sheet->PageHandles()[0]), std::vector<LRESULT>{CPSUI_OK})
      << "only the accepted apply";
  // Zero lets the sheet go on with the cancel.
  EXPECT_EQ(cancel, 0);
}

TEST_F(DspTabTest, SettingsChangedEnablesApplyAndDeferredObjectsRunOnce) {
  auto sheet = MakeSheet(kSheetKindDocument);
  bool applyBefore = true, applyAfter = false;
  std::string display;
  std::vector<std::string> runs;
  sheet->Run([&](HWND s) {
    HWND page = host::sheetPage(s, 0);
    HWND apply = GetDlgItem(s, IDC_PSAPPLYNOW);
    applyBefore = IsWindowEnabled(apply) != FALSE;
    // A foreign value, so that the page must write its own name again for the check on the display
    // to hold.
    m_sd.SetOptionString("CurrentDisplay", "elsewhere");
    m_log.clear();
    SendMessageW(page, kSettingsChangedMessage, 0, 0);
    applyAfter = IsWindowEnabled(apply) != FALSE;
    display = Setting("CurrentDisplay");
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "update plain"), m_log.end());
    CDspBasic::FromWindow(page)->AddOwnedObject(new Deferred(&runs));
    // The message is posted, so the object runs during the pump. The second post finds the object
    // gone: it was run and deleted by the first.
    PostMessageW(page, kRunDeferredMessage, 0, 0);
    host::pump();
    PostMessageW(page, kRunDeferredMessage, 0, 0);
    host::pump();
    host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_FALSE(applyBefore);
  EXPECT_TRUE(applyAfter) << "even though no control changed";
  EXPECT_EQ(display, kPlain);
  EXPECT_EQ(runs, (std::vector<std::string>{"run deferred", "delete deferred"}));
}

TEST_F(DspTabTest, NoCallbackAddsNoPage) {
  CDspTab tab(m_info.get(), &m_sd, kPlain, true);  // parameters, but no callback
  EXPECT_EQ(tab.Create(), 0);
  EXPECT_EQ(tab.GetPageHandle(), 0);
  CMsgInfo apply(WM_NULL, 0, 0, nullptr);
  // With no controls nothing can be invalid, and without a callback there is no one to report a
  // result to.
  EXPECT_EQ(tab.OnApply(apply), 0) << "valid; nothing reported";
}

// --- The plug-in's modal sheet ------------------------------------------------------------

constexpr char kSheet[] = "PS_D902_Sheet";

TEST_F(DspTabTest, ModalSheetMakesItsPagesAndFindsTheStartPage) {
  CDspPropSheet sheet(m_info.get(), &m_sd, kSheet, true);
  sheet.CreatePages();
  std::vector<std::string> names;
  for (CDspPropPage* page : sheet.GetPages()) names.push_back(page->GetTemplateName());
  EXPECT_EQ(names, (std::vector<std::string>{"PP_D902_First", "PP_D902_Second"}));
  EXPECT_EQ(sheet.GetStartPage(), 0);
  struct Case {
    const char* name;
    int32_t index;
  };
  // The start page is the position of the name in the page list. A name that is not found gives
  // the number of pages, here 2, which is one past the last index.
  for (const Case& c :
       {Case{"PP_D902_Second", 1}, Case{"PP_D902_First", 0}, Case{"PP_D999_Unknown", 2}}) {
    sheet.SetStartPage(c.name);
    EXPECT_EQ(sheet.GetStartPage(), c.index) << c.name;
  }
  EXPECT_EQ(CDspCreator().CreatePropPage(m_info.get(), &m_sd, true, kPlain), nullptr)
      << "a tab is no page";
}

TEST_F(DspTabTest, ModalSheetRunsFromItsStartPage) {
  struct Case {
    int button;
    INT_PTR result;
  };
  for (const Case& c : {Case{IDCANCEL, IDCANCEL}, Case{IDOK, IDOK}}) {
    CDspPropSheet sheet(m_info.get(), &m_sd, kSheet, true);
    sheet.CreatePages();
    sheet.SetStartPage("PP_D902_Second");
    bool firstUnseen = false;
    std::string display;
    LRESULT refused = 0;
    // Registered before Open, because the modal sheet does not return until the script has closed
    // it.
    host::scriptSheet([&](HWND s) {
      // Only the start page has been made at this point; page 0 has no window as it was not shown.
      firstUnseen = host::sheetPage(s, 0) == nullptr;
      HWND page = host::sheetPage(s, 1);
      m_sd.SetOptionString("CurrentDisplay", "kept");
      SendMessageW(page, kSettingsChangedMessage, 0, 0);
      display = Setting("CurrentDisplay");
      // Added to a page that is already up, so that the refusal of an apply can be tried on it.
      auto* control = new pftest::RecordingControl(m_info.get(), &m_sd, page,
                                                   "TXT_D902_FoldPosition", "page", &m_log);
      CDspBasic::FromWindow(page)->AddControl(control);
      control->valid = false;
      refused = Notify(page, PSN_APPLY);
      // Made valid again, or the click on OK below would be refused too and the sheet would stay
      // open.
      control->valid = true;
      host::clickSheetButton(s, c.button);
    });
    // Open hands back the button that closed the sheet, so both cases expect their own button id.
    EXPECT_EQ(sheet.Open(), c.result);
    EXPECT_TRUE(firstUnseen);
    EXPECT_EQ(display, "kept") << "a modal sheet's page leaves the current display";
    EXPECT_EQ(refused, PSNRET_INVALID);
    ASSERT_FALSE(host::sheets().empty());
    EXPECT_EQ(host::sheets().back().caption, u"Finishing Details");
  }
}

TEST_F(DspTabTest, ModalSheetWithoutPagesIsNotShown) {
  CDspPropSheet sheet(m_info.get(), &m_sd, "PS_D904_Empty", true);
  sheet.CreatePages();
  EXPECT_TRUE(sheet.GetPages().empty());
  EXPECT_EQ(sheet.Open(), -1) << "nothing shown, nothing changed";
}

}  // namespace
}  // namespace dsptab_test
