// tests/pf/ui/screens/dspprepare_test.cpp - the settings preparation of a sheet and its
// rules: through the sample tabs in the core UI's sheet run by a scripted user (once per
// data manager, the store of the origin, an application's DEVMODE reconciled, the CHANGE
// message after the sheet opens, a locked printer property making the sheet read-only,
// the decimal separator), and the rules' conditions as case tables over a tab screen.
#include "qvui/screens/dspprepare.h"

#include "screen_bench.h"

#include "qvpf/paperinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/dsptab.h"
#include "win/system.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "host/spooler.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dspprepare_test {
namespace {

using namespace Qvpf;

// RunSheet adds the plain tab first and the fax tab second, so page 0 of a sheet is the plain one
// and page 1 the fax one. The fixture's m_tab is a separate plain tab, used by tests that call a
// rule without running a sheet.
constexpr char kPlainTab[] = "TAB_T900_Plain";
constexpr char kFaxTab[] = "TAB_T012_Fax";

// The sample's manager with the administrator's customisation as a test sets it: whether
// the driver counts as customised, and per feature its "*CustomizeFlag:" and customised
// default.
class PrepareManager : public mgrtest::TestManager {
 public:
  // Lock() fills this with "NotChange" and a default, which is how a test fixes a feature's value.
  // With the flag "DefaultOption" the administrator only suggests the default and the current
  // option may differ from it.
  struct Customization {
    std::string flag;           ///< "NotChange" or "DefaultOption"
    std::string defaultOption;  ///< the customised default
  };
  // Independent of the map below: filling customizations does not set it. Tests use the gap, for
  // example a locked tray on a driver that does not count as customised.
  bool customized = false;
  std::map<std::string, Customization> customizations;

  bool IsDriverCustomized() override { return customized; }
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    // Only the two customisation keywords are answered from the map, each as a single value that
    // replaces what values held. Other keywords of a customised feature, and features without an
    // entry, fall through to the sample description, so option lists and rules stay intact.
    const auto it = customizations.find(feature);
    if (it != customizations.end() && keyword == "*CustomizeFlag:") {
      values = {it->second.flag};
      return S_OK;
    }
    if (it != customizations.end() && keyword == "DefaultOption") {
      values = {it->second.defaultOption};
      return S_OK;
    }
    return TestManager::GetFeatureKeywordValue(feature, keyword, values);
  }
  // The test's description model reads no DEVMODE: "ICMIntent" is read from a DEVMODE's
  // dmICMIntent here, as the description's model reads it.
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    // The order has to follow the DMICM_ constants, because the index is the intent minus
    // DMICM_SATURATE. DMICM_COLORIMETRIC is 3 and DMICM_SATURATE is 1, so index 2 gives
    // "ColorIMetric".
    static constexpr const char* kIntents[] = {"Saturate", "Contrast", "ColorIMetric",
                                               "AbsColorIMetric"};
    // The size test comes before dmICMIntent is touched, so a buffer shorter than the public
    // structure is never read here. Such a call, and one for another feature, gets the base
    // manager's answer.
    if (devmode == nullptr || size < sizeof(DEVMODEW) || std::strcmp(feature, "ICMIntent") != 0)
      return TestManager::GetOptionInDevmode(devmode, size, feature, option);
    // Keeps the array index within 0 to 3. An intent outside the four predefined ones fails and
    // leaves *option as the caller had it.
    if (devmode->dmICMIntent < DMICM_SATURATE || devmode->dmICMIntent > DMICM_ABS_COLORIMETRIC)
      return E_FAIL;
    *option = kIntents[devmode->dmICMIntent - DMICM_SATURATE];
    return S_OK;
  }
};

// The screens' facade recording which settings were read and written.
class PrepareDataMgr : public pftest::ScreenDataMgr {
 public:
  // Holds the name before the call is forwarded, so a read that fails counts as well. The
  // fixture's Get() goes through this facade too and leaves its own entries, so a test should ask
  // WasRead() about features it did not read itself.
  std::vector<std::string> reads;
  std::vector<std::string> writes;  ///< "feature=option"

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    reads.push_back(feature);
    return ScreenDataMgr::GetOptionString(feature, option);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    // Recorded before forwarding, so refused writes are listed too, in call order. The fixture's
    // Set() also lands here, which is why tests clear the list between their setup and the code
    // they run.
    writes.push_back(feature + "=" + option);
    return ScreenDataMgr::SetOptionString(feature, option);
  }
  bool WasRead(const std::string& feature) const {
    return std::find(reads.begin(), reads.end(), feature) != reads.end();
  }
  size_t WritesOf(const std::string& feature) const {
    // The "=" belongs to the prefix so that a feature does not match a longer name: "PaperSize="
    // finds "PaperSize=A4" but not a name that merely begins with PaperSize.
    return std::count_if(writes.begin(), writes.end(),
                         [&](const std::string& w) { return w.rfind(feature + "=", 0) == 0; });
  }
};

class DspPrepareTest : public pftest::ScreenBenchTest {
 protected:
  // Builds a second set of manager, constraint handler and layout beside the base's own, then
  // points the facade at it. The manager must be initialised before the handlers are created on
  // it, and the facade must be wired before a tab is made over it.
  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function, so without this check the
    // setup would go on with a half-built bench.
    if (HasFatalFailure()) return;
    m_prep.SetPrinterHandle(m_printer);
    m_prep.SetDeviceDescription(m_desc.get());
    m_prep.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    m_prep.SetCoreHelperUni(m_uni);
    ASSERT_EQ(m_prep.Initialize(false), S_OK);
    m_prepCst.reset(CCstHandler::Create(m_desc.get(), &m_prep));
    ASSERT_NE(m_prepCst, nullptr);
    ASSERT_TRUE(m_prepLayout.Init(m_desc.get(), &m_prep));
    m_pd.SetDeviceModelMgr(&m_prep);
    m_pd.SetLayoutHandler(&m_prepLayout);
    m_pd.SetCstHandler(m_prepCst.get());
    m_pd.SetResourceHandler(m_resources.get());
    m_pd.description = m_desc.get();
    m_tabInfo = MakeInfo(kSheetKindDocument);
    m_tab = std::make_unique<CDspTab>(m_tabInfo.get(), &m_pd, kPlainTab, true);
  }
  // The tab goes first because it was built over the facade, then the constraint handler, which
  // was created from the base's description. Both have to be gone before the base tears down what
  // they refer to.
  void TearDown() override {
    m_tab.reset();
    m_prepCst.reset();
    ScreenBenchTest::TearDown();
  }

  // Returns void because ASSERT needs it. A failure therefore ends only this helper; the test body
  // runs on with the setting unchanged and is still reported as failed.
  void Set(const char* feature, const std::string& option) {
    ASSERT_EQ(m_pd.SetOptionString(feature, option), S_OK) << feature << "=" << option;
  }
  // The text "(failed)" matches no option the tests expect, so an unreadable setting shows up as a
  // mismatch instead of passing for an empty value.
  std::string Get(const char* feature) {
    std::string value;
    return SUCCEEDED(m_pd.GetOptionString(feature, value)) ? value : "(failed)";
  }
  // The printer's stored DEVMODE: \p edit changes a copy of it; null removes it.
  void EditPrinterDevmode(const std::function<void(std::vector<uint8_t>&)>& edit) {
    // The stored setup is fetched as a copy, so nothing changes for the driver until addPrinter()
    // puts it back. The size assertion also means that a test which has removed the DEVMODE cannot
    // edit it afterwards; removal has to be the last change.
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    ASSERT_GE(setup->devmode.size(), sizeof(DEVMODEW));
    if (edit)
      edit(setup->devmode);
    else
      setup->devmode.clear();
    host::addPrinter(*setup);
  }
  // The printer's DEVMODE gets the intent \p intent (DMICM_...).
  void SetPrinterIntent(DWORD intent) {
    // Copied as bytes at the field's offset, because a byte vector promises no alignment for a
    // DEVMODEW.
    EditPrinterDevmode([intent](std::vector<uint8_t>& devmode) {
      std::memcpy(devmode.data() + offsetof(DEVMODEW, dmICMIntent), &intent, sizeof intent);
    });
  }
  // Does not make the driver count as customised. A test that wants the constraint pass to respect
  // the lock must set m_prep.customized as well; without it the pass may still change the feature.
  void Lock(const char* feature, const char* customizedDefault) {
    m_prep.customizations[feature] = {"NotChange", customizedDefault};
  }

  // Runs the core sheet of \p kind with the plain and fax tabs over the facade; \p script
  // acts in it, then the user cancels.
  std::unique_ptr<pftest::CoreSheet> RunSheet(int32_t kind,
                                              const std::function<void(HWND)>& script = {}) {
    // The callback runs while the sheet is being built and stores its info in m_runInfo, so that a
    // message box watcher can find the sheet window during the run. That pointer is borrowed: a
    // caller that drops the returned sheet must not use it afterwards.
    auto sheet = std::make_unique<pftest::CoreSheet>(
        kind, &m_params, [this](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          m_runInfo = info;
          tabs.push_back(std::make_unique<CDspTab>(info, &m_pd, kPlainTab, true));
          tabs.push_back(std::make_unique<CTabFax>(info, &m_pd, kFaxTab, true));
        });
    // Pumping first lets messages posted while the sheet opened be handled before the script acts.
    // The final Cancel ends the modal run, and what the preparation wrote can still be read
    // through m_pd afterwards, which the tests rely on.
    sheet->Run([&](HWND s) {
      host::pump();
      if (script) script(s);
      host::clickSheetButton(s, IDCANCEL);
    });
    return sheet;
  }

  // The boxes shown whose caption and text are strings \p caption and \p text.
  size_t BoxesOf(const char16_t* caption, const char16_t* textStart) {
    // The caption has to match in full but the text only at its start, so a message that goes on
    // to list settings is counted without spelling the list out.
    size_t n = 0;
    for (const host::MessageBoxRecord& box : host::messageBoxes())
      if (box.caption == caption && box.text.rfind(textStart, 0) == 0) ++n;
    return n;
  }

  // The qualified name is needed: an unqualified call would find this member again and recurse.
  void AddPreConfiguration(const std::string& lines) { pftest::AddPreConfiguration(lines); }

  // Declaration order matters here, since members are destroyed in reverse: the tab before its
  // info and the facade, and the facade before the layout handler and the manager it points to.
  PrepareManager m_prep;
  std::unique_ptr<ICstHandler> m_prepCst;
  CLayoutHandler m_prepLayout;
  PrepareDataMgr m_pd;
  std::unique_ptr<CSystemUIInfo> m_tabInfo;
  std::unique_ptr<CDspTab> m_tab;
  CSystemUIInfo* m_runInfo = nullptr;  ///< the sheet RunSheet runs
};

// --- Through the sheet ---------------------------------------------------------------------

TEST_F(DspPrepareTest, SecondTabDoesNotPrepareAgain) {
  // A document sheet without the preferences flag is an application's: origin 3.
  HWND firstPage = nullptr;
  // The second page exists only once its tab has been clicked. The test checks that it was really
  // made, as otherwise a single load would prove nothing about the second tab.
  bool secondMade = false;
  auto sheet = RunSheet(kSheetKindDocument, [&](HWND s) {
    firstPage = host::sheetPage(s, 0);
    host::clickSheetTab(s, 1);
    secondMade = host::sheetPage(s, 1) != nullptr;
  });
  EXPECT_TRUE(secondMade);
  // The list holds the origin of each load. A second tab that prepared again would make it {3, 3}.
  EXPECT_EQ(m_prep.Description()->loaded, std::vector<int32_t>{3})
      << "loaded once, by the first tab only";
  EXPECT_TRUE(m_pd.HasSavedChanges());
  EXPECT_EQ(m_prep.GetCurrentStoreKind(), 3);
  EXPECT_EQ(sheet->Info()->GetSheetWindow(), firstPage) << "the first page owns the messages";
}

// Origin 0 belongs to the device sheet, where a document sheet without the preferences flag loads
// 3.
TEST_F(DspPrepareTest, DeviceSheetLoadsTheStoreOfOriginZero) {
  RunSheet(kSheetKindDevice);
  EXPECT_EQ(m_prep.Description()->loaded, std::vector<int32_t>{0});
}

// The printer's intent makes "Saturate" the initial option while the document asks for "Contrast".
// The preparation first puts the initial option back, then chooses the document's option through
// the constraints, whose rule moves the tray to "Lower". That order lets the rule see a real
// change from one option to the other.
TEST_F(DspPrepareTest, ApplicationDevmodeIsReconciledThroughTheConstraintPass) {
  SetPrinterIntent(DMICM_SATURATE);
  Set("PrepareBench", "Reconcile");
  Set("ICMIntent", "Contrast");  // the application's
  m_pd.writes.clear();
  RunSheet(kSheetKindDocument);
  // Back to the printer's option, then chosen again with the lower tray the rule asks for.
  std::vector<std::string> seen;
  // The preparation may write other settings as well. Keeping just these two features lets the
  // comparison check their relative order without depending on the rest.
  for (const std::string& w : m_pd.writes)
    if (w.rfind("ICMIntent=", 0) == 0 || w.rfind("PrepareTray=", 0) == 0) seen.push_back(w);
  EXPECT_EQ(seen, (std::vector<std::string>{"ICMIntent=Saturate", "ICMIntent=Contrast",
                                            "PrepareTray=Lower"}));
  EXPECT_EQ(Get("ICMIntent"), "Contrast");
  EXPECT_EQ(Get("PrepareTray"), "Lower");
  EXPECT_EQ(BoxesOf(u"Settings Conflict", u"The settings could not be resolved"), 0u);
}

// Two separate reasons for no write: "Tray1" differs from the initial option but no constraint
// involves it, and "Saturate" is bound by a rule but equals the initial option. Only a setting
// that is both constrained and changed is reconciled.
TEST_F(DspPrepareTest, FreeOrUnchangedApplicationSettingsAreLeftAlone) {
  EditPrinterDevmode({});        // the description's defaults are the initial options
  Set("InputBin", "Tray1");      // no rule of the bench constrains it
  Set("ICMIntent", "Saturate");  // as the description's default
  Set("PrepareBench", "Reconcile");
  m_pd.writes.clear();
  RunSheet(kSheetKindDocument);
  EXPECT_EQ(m_pd.WritesOf("InputBin"), 0u);
  EXPECT_EQ(m_pd.WritesOf("ICMIntent"), 0u);
  EXPECT_EQ(Get("InputBin"), "Tray1");
}

// The same setup as the reconciling test above except for the flag, so the missing writes can only
// come from the sheet being a preferences sheet, whose store is not of kind 3.
TEST_F(DspPrepareTest, PreferencesSheetDoesNotReconcile) {
  m_params.dwFlags = 0x40;  // DM_USER_DEFAULT: the printer's preferences
  SetPrinterIntent(DMICM_SATURATE);
  Set("PrepareBench", "Reconcile");
  Set("ICMIntent", "Contrast");
  m_pd.writes.clear();
  RunSheet(kSheetKindDocument);
  EXPECT_EQ(m_pd.WritesOf("ICMIntent"), 0u);
  EXPECT_NE(m_prep.GetCurrentStoreKind(), 3);
}

// Both "Tray2" and "Contrast" need a tray other than the locked "Upper", so neither can be chosen
// again. Each falls back on its own to its initial option, "Auto" and "Saturate", but the user is
// told once for the whole preparation.
TEST_F(DspPrepareTest, UnresolvedReconciliationOnACustomisedDriverWarnsOnce) {
  EditPrinterDevmode({});  // the description's defaults are the initial options
  m_prep.customized = true;
  Lock("PrepareTray", "Upper");
  Set("PrepareBench", "Reconcile");
  Set("InputBin", "Tray2");
  Set("ICMIntent", "Contrast");
  host::queueMessageBoxAnswer(IDOK);
  RunSheet(kSheetKindDocument);
  EXPECT_EQ(BoxesOf(u"Settings Conflict", u"The settings could not be resolved"), 1u)
      << "two settings unresolved, one message";
  // Each keeps the initial option set before its pass.
  EXPECT_EQ(Get("InputBin"), "Auto");
  EXPECT_EQ(Get("ICMIntent"), "Saturate");
  EXPECT_EQ(Get("PrepareTray"), "Upper");
}

// The counterpart of the test above: the lock is there but customized stays false, so the
// constraint pass is free to move the tray. "Tray2" survives and no message is shown.
TEST_F(DspPrepareTest, UnresolvedReconciliationOnAPlainDriverIsSilent) {
  EditPrinterDevmode({});
  Lock("PrepareTray", "Upper");  // locked, but the driver is not customised
  Set("PrepareBench", "Reconcile");
  Set("InputBin", "Tray2");
  RunSheet(kSheetKindDocument);
  EXPECT_EQ(BoxesOf(u"Settings Conflict", u"The settings could not be resolved"), 0u);
  EXPECT_EQ(Get("InputBin"), "Tray2") << "resolved: chosen again";
}

// Raising dmDriverExtra by 4096 without growing the buffer makes dmSize plus dmDriverExtra point
// past its end. Reading must refuse such a structure as a whole, since the driver's part cannot be
// there as declared.
TEST_F(DspPrepareTest, PrinterDevmodeWhoseSizesPassItsBufferIsIgnored) {
  EditPrinterDevmode([](std::vector<uint8_t>& devmode) {
    WORD extra = 0;
    std::memcpy(&extra, devmode.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    extra = static_cast<WORD>(extra + 4096);
    std::memcpy(devmode.data() + offsetof(DEVMODEW, dmDriverExtra), &extra, sizeof extra);
  });
  std::vector<BYTE> buffer;
  const DEVMODEW* read = nullptr;
  EXPECT_EQ(ReadPrinterDevmode(m_printer, buffer, &read), PrinterDevmodeState::kInvalid);
  EXPECT_EQ(read, nullptr);
  // A marker value: on failure the function has to leave the caller's string untouched. An invalid
  // DEVMODE also gives no initial option at all, whereas a missing one falls back to the
  // description's default.
  std::string initial = "kept";
  EXPECT_FALSE(GetInitialOption(*m_tab, "ICMIntent", initial));
  EXPECT_EQ(initial, "kept");

  Set("PrepareBench", "Reconcile");
  Set("ICMIntent", "Contrast");
  m_pd.writes.clear();
  RunSheet(kSheetKindDocument);
  EXPECT_EQ(m_pd.WritesOf("ICMIntent"), 0u) << "no initial option: not reconciled";
  // "Lower" would appear only if "Contrast" had been chosen again through the constraints, so
  // "Upper" confirms that the pass did not run for it.
  EXPECT_EQ(Get("PrepareTray"), "Upper");
}

TEST_F(DspPrepareTest, PrinterDevmodeStates) {
  auto setup = host::printer(host::kSamplePrinterName);
  ASSERT_TRUE(setup.has_value());
  const std::vector<uint8_t> original = setup->devmode;
  ASSERT_GE(original.size(), sizeof(DEVMODEW));
  struct Case {
    const char* name;
    // Applied to sizeof(DEVMODEW), not to the size stored in the sample: 0 gives exactly the
    // public structure and -2 ends two bytes short of it, which is enough for it to be refused.
    int sizeDelta;  // added to dmSize
    bool empty;     // no DEVMODE at all
    PrinterDevmodeState state;
  };
  const Case cases[] = {
      {"AsStored", 0, false, PrinterDevmodeState::kValid},
      {"BelowThePublicSize", -2, false, PrinterDevmodeState::kInvalid},
      {"NoDevmode", 0, true, PrinterDevmodeState::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the untouched original in each round, so one case's changed size, or its empty
    // DEVMODE, does not carry over into the next.
    std::vector<uint8_t> devmode = c.empty ? std::vector<uint8_t>{} : original;
    if (!c.empty) {
      WORD size = 0;
      std::memcpy(&size, devmode.data() + offsetof(DEVMODEW, dmSize), sizeof size);
      size = static_cast<WORD>(sizeof(DEVMODEW) + c.sizeDelta);
      std::memcpy(devmode.data() + offsetof(DEVMODEW, dmSize), &size, sizeof size);
    }
    setup->devmode = devmode;
    host::addPrinter(*setup);
    std::vector<BYTE> buffer;
    const DEVMODEW* read = nullptr;
    EXPECT_EQ(ReadPrinterDevmode(m_printer, buffer, &read), c.state);
    EXPECT_EQ(read != nullptr, c.state == PrinterDevmodeState::kValid);
  }
}

// Walks down the order of sources. The administrator's default wins over the printer's DEVMODE,
// and the description is asked only when the printer has no DEVMODE. A DEVMODE that exists but
// does not answer a feature, as with "InputBin", ends the search without an option.
TEST_F(DspPrepareTest, InitialOptionComesFromTheAdministratorThePrinterOrTheDescription) {
  SetPrinterIntent(DMICM_COLORIMETRIC);
  std::string option;
  ASSERT_TRUE(GetInitialOption(*m_tab, "ICMIntent", option));
  EXPECT_EQ(option, "ColorIMetric") << "the printer's DEVMODE";
  m_prep.customizations["ICMIntent"] = {"DefaultOption", "Contrast"};
  ASSERT_TRUE(GetInitialOption(*m_tab, "ICMIntent", option));
  EXPECT_EQ(option, "Contrast") << "the administrator's default first";
  m_prep.customizations.clear();
  EXPECT_FALSE(GetInitialOption(*m_tab, "InputBin", option))
      << "a setting the DEVMODE does not answer";
  EditPrinterDevmode({});
  option = "kept";
  ASSERT_TRUE(GetInitialOption(*m_tab, "PrepareTray", option));
  EXPECT_EQ(option, "Upper") << "without a printer DEVMODE: \"DefaultOption\"";
}

TEST_F(DspPrepareTest, PlwSampleOfOneCopyShowsTheChangeMessageAfterTheSheetOpens) {
  Set("PDLKind", "PLW");
  Set("JobType", "SamplePrint");
  Set("SecurePrintUserID", "me");  // the job type's entries complete: no job check message
  // The change message depends on a single copy, so the test stops here if the bench's default
  // should ever differ.
  ASSERT_EQ(Get("Copies"), "1");
  host::queueMessageBoxAnswer(IDOK);
  // A list instead of one flag, so that comparing it with {true} checks both that a single box
  // appeared and that the page was visible at that moment.
  std::vector<bool> pageShownAtBox;
  host::watchMessageBoxes([&](HWND) {
    HWND page = m_runInfo != nullptr ? m_runInfo->GetSheetWindow() : nullptr;
    pageShownAtBox.push_back(page != nullptr && IsWindowVisible(page) != FALSE);
  });
  auto sheet = RunSheet(kSheetKindDocument);
  // Removes the watcher before the test ends, because the callback refers to the local list above
  // by reference.
  host::watchMessageBoxes({});
  EXPECT_EQ(pageShownAtBox, std::vector<bool>{true}) << "once, over the open sheet";
  ASSERT_EQ(BoxesOf(u"Settings Changed", u"The following settings were changed:"), 1u);
  const host::MessageBoxRecord box = host::messageBoxes().back();
  EXPECT_TRUE(box.scripted);
  EXPECT_TRUE(sheet->Tabs()[0]->GetOwnedObjects().empty()) << "run and deleted";
  EXPECT_EQ(Get("JobType"), "SamplePrint") << "the message only tells";
}

// "PrepareLock" needs the locked tray to change, and it is a printer property, so the conflict
// closes the sheet to changes. The other settings are bait: a passcode of 1 digit against a
// minimum of 4, a left margin of 5000 and an output size equal to the paper would each set off a
// later rule if it still ran.
TEST_F(DspPrepareTest, LockedPrinterPropertyMakesTheSheetReadOnly) {
  m_prep.customized = true;
  Lock("PrepareTray", "Upper");
  Set("PDLKind", "PLW");
  Set("JobType", "SecurePrint");
  Set("SecurePrintUserID", "me");
  Set("SecurePrintPasscode", "1");
  Set("MinDigitPasscode", "4");
  m_pd.answers["MarginsEntry1_PaperSize"] = "A4";
  m_pd.answers["PaperSize"] = "A4";
  m_pd.answers["OutputPaperSize"] = "SameAsPaperSize";
  Set("MarginsEntry1_Left", "5000");
  Set("PrepareLock", "On");
  host::queueMessageBoxAnswer(IDOK);
  auto sheet = RunSheet(kSheetKindDocument);
  EXPECT_EQ(BoxesOf(u"Screen", u"The screen could not be shown."), 1u);
  EXPECT_FALSE(sheet->Info()->MayChangeSettings());
  EXPECT_EQ(Get("PrepareTray"), "Upper") << "the unresolved changes are not written";
  // The passcode, margins and poster rules are skipped, as what they read shows (the
  // tab's job-type check reads "MinDigitPasscode" itself; the job type stays).
  EXPECT_EQ(Get("JobType"), "SecurePrint");
  EXPECT_FALSE(m_pd.WasRead("MarginsEntry1_PaperSize"));
  EXPECT_EQ(Get("MarginsEntry1_Left"), "5000");
  EXPECT_FALSE(m_pd.WasRead("OutputPaperSize")) << "the poster check's second setting";
}

// The same bait as above, but the conflict now comes from "PrepareDocLock", a document property.
// The sheet stays editable and the later rules do run, so the passcode and margin values change
// here while they stay put in the test above.
TEST_F(DspPrepareTest, LockedDocumentPropertyKeepsTheSheetAndRunsTheRules) {
  m_prep.customized = true;
  Lock("PrepareTray", "Upper");
  Set("PDLKind", "PLW");
  Set("JobType", "SecurePrint");
  Set("SecurePrintUserID", "me");
  Set("SecurePrintPasscode", "1");
  Set("MinDigitPasscode", "4");
  m_pd.answers["MarginsEntry1_PaperSize"] = "A4";
  m_pd.answers["PaperSize"] = "A4";
  m_pd.answers["OutputPaperSize"] = "SameAsPaperSize";
  Set("MarginsEntry1_Left", "5000");
  Set("PrepareDocLock", "On");
  auto sheet = RunSheet(kSheetKindDocument);
  EXPECT_EQ(BoxesOf(u"Screen", u"The screen could not be shown."), 0u);
  EXPECT_TRUE(sheet->Info()->MayChangeSettings());
  EXPECT_EQ(Get("PrepareTray"), "Upper") << "the unresolved changes are not written";
  EXPECT_EQ(Get("JobType"), "NormalPrint") << "passcode rule";
  EXPECT_EQ(Get("MarginsEntry1_Left"), "0") << "margins rule";
  EXPECT_TRUE(m_pd.WasRead("OutputPaperSize")) << "poster check";
}

TEST_F(DspPrepareTest, OpeningPassOfAllSettingsIsWritten) {
  Set("PrepareBench", "Open");
  RunSheet(kSheetKindDevice);
  EXPECT_EQ(Get("PrepareOpened"), "Yes");
}

// Both conditions must hold: the device information feature is on and the process is not a
// protected one. The read of "NetworkAddress" serves as evidence that the query started, so the
// list of reads is cleared before each case.
TEST_F(DspPrepareTest, DeviceIsAskedSilentlyOnlyWhenBidiQueriesAreAllowed) {
  struct Case {
    const char* name;
    const char* trayInformation;  // the device-information feature of the sample's set
    const char* protectedProcess;
    bool asked;
  };
  const Case cases[] = {
      {"Allowed", "On", "False", true},
      {"Off", "Off", "False", false},
      {"ProtectedProcess", "On", "True", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pd.answers["pfsst_FeatureSet"] = "QV";  // whose device information is "GetTrayInfomation"
    Set("GetTrayInfomation", c.trayInformation);
    m_pd.answers["IsIEProtectedProcess"] = c.protectedProcess;
    m_pd.reads.clear();
    m_tab->PrepareSettings(false, nullptr);
    // The run starts from the address in the settings.
    EXPECT_EQ(m_pd.WasRead("NetworkAddress"), c.asked);
  }
}

TEST_F(DspPrepareTest, DecimalSeparatorOfOneCharacter) {
  struct Case {
    const char16_t* separator;
    const char* expected;
  };
  for (const Case& c : {Case{u",", ","}, Case{u",,", "."}}) {
    host::setLocaleInfo(LOCALE_SDECIMAL, c.separator);
    // Put back for each case, since the first one leaves "," behind. For ",,", which is longer
    // than one character, the expected "." then means that the setting was not taken from the
    // system.
    Set("DecimalComma", ".");
    m_prep.LoadSettingsOfKind(m_printer, 10, false, false);
    m_tab->PrepareSettings(false, nullptr);
    EXPECT_EQ(Get("DecimalComma"), c.expected);
  }
}

// --- The rules' conditions -------------------------------------------------------------------

struct UserIdCase {
  // One row of the table: the settings to put in place, what the administrator and the
  // pre-configuration say about "JobType", and whether a user id must then be asked for. The name
  // becomes part of the test's name, so it must be unique and alphanumeric.
  const char* name;
  const char* pdl;
  const char* jobType;
  const char* userId;         // nullptr: cannot be read
  const char* customFlag;     // "*CustomizeFlag:" of "JobType", or nullptr
  const char* customDefault;  // its customised default
  const char* preConfig;      // lines of the driver's pre-configuration, or nullptr
  bool needed;
};

// The rows work in pairs. "JobType.default=2" goes with SamplePrint and rules the prompt out while
// SamplePrint is current, but with SecurePrint current the same line leaves it needed. A lock is
// stronger: "LockedToSecure" rules the prompt out even though the current job type is SamplePrint.
const UserIdCase kUserIdCases[] = {
    {"PlwSecureWithoutUser", "PLW", "SecurePrint", "", nullptr, nullptr, nullptr, true},
    {"PlwSampleWithoutUser", "PLW", "SamplePrint", "", nullptr, nullptr, nullptr, true},
    {"UserGiven", "PLW", "SecurePrint", "me", nullptr, nullptr, nullptr, false},
    {"UserUnreadable", "PLW", "SecurePrint", nullptr, nullptr, nullptr, nullptr, false},
    {"NotPlw", "HBPL", "SecurePrint", "", nullptr, nullptr, nullptr, false},
    {"NormalPrint", "PLW", "NormalPrint", "", nullptr, nullptr, nullptr, false},
    // The eight tests that rule the prompt out, in their order.
    {"LockedToSample", "PLW", "SamplePrint", "", "NotChange", "SamplePrint", nullptr, false},
    {"LockedToSecure", "PLW", "SamplePrint", "", "NotChange", "SecurePrint", nullptr, false},
    {"CustomSampleCurrent", "PLW", "SamplePrint", "", "DefaultOption", "SamplePrint", nullptr,
     false},
    {"CustomSecureCurrent", "PLW", "SecurePrint", "", "DefaultOption", "SecurePrint", nullptr,
     false},
    {"PreConfigSampleDefault", "PLW", "SamplePrint", "", nullptr, nullptr, "JobType.default=2\r\n",
     false},
    {"PreConfigSampleEnforced", "PLW", "SamplePrint", "", nullptr, nullptr,
     "JobType.enforced=2\r\n", false},
    {"PreConfigSecureDefault", "PLW", "SecurePrint", "", nullptr, nullptr, "JobType.default=1\r\n",
     false},
    {"PreConfigSecureEnforced", "PLW", "SecurePrint", "", nullptr, nullptr,
     "JobType.enforced=1\r\n", false},
    // A customised default that is not current rules nothing out.
    {"CustomSampleNotCurrent", "PLW", "SecurePrint", "", "DefaultOption", "SamplePrint", nullptr,
     true},
    {"PreConfigSampleNotCurrent", "PLW", "SecurePrint", "", nullptr, nullptr,
     "JobType.default=2\r\n", true},
};

// Uses WithParamInterface because the fixture already derives from the framework's Test class;
// TestWithParam would bring in a second Test base.
class NeedsUserIdTest : public DspPrepareTest, public ::testing::WithParamInterface<UserIdCase> {};

TEST_P(NeedsUserIdTest, FollowsTheAdministratorAndThePreConfiguration) {
  const UserIdCase& c = GetParam();
  Set("PDLKind", c.pdl);
  Set("JobType", c.jobType);
  // An empty user id and an unreadable one are different cases. Set() stores a readable empty
  // string, which calls for the prompt; an empty entry in answers makes the read fail, and then no
  // prompt is needed.
  if (c.userId != nullptr)
    Set("SecurePrintUserID", c.userId);
  else
    m_pd.answers["SecurePrintUserID"] = "";
  if (c.customFlag != nullptr) m_prep.customizations["JobType"] = {c.customFlag, c.customDefault};
  if (c.preConfig != nullptr) AddPreConfiguration(c.preConfig);
  EXPECT_EQ(NeedsSecurePrintUserID(*m_tab), c.needed);
}
INSTANTIATE_TEST_SUITE_P(Cases, NeedsUserIdTest, ::testing::ValuesIn(kUserIdCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DspPrepareTest, PlwSampleSingleCopy) {
  struct Case {
    const char* pdl;
    const char* jobType;
    bool expected;
  };
  for (const Case& c : {Case{"PLW", "SamplePrint", true}, Case{"PCL", "SamplePrint", false},
                        Case{"PLW", "SecurePrint", false}}) {
    Set("PDLKind", c.pdl);
    Set("JobType", c.jobType);
    EXPECT_EQ(IsPlwSampleSingleCopy(*m_tab), c.expected) << c.pdl << " " << c.jobType;
  }
  Set("PDLKind", "PLW");
  Set("JobType", "SamplePrint");
  // The forced answer stays in the facade for the rest of the test, so it comes after the loop,
  // whose first case needs a single copy.
  m_pd.answers["Copies"] = "2";
  EXPECT_FALSE(IsPlwSampleSingleCopy(*m_tab));
}

// Two routes queue an object here: a sample print of a single copy, and a job type that lacks its
// user id. The steps close one route at a time: with two copies only the user id route is left,
// the lock to SamplePrint shuts that too, and clearing the customisation opens it again.
TEST_F(DspPrepareTest, JobTypeRuleQueuesTheChangeUnlessTheAdministratorLockedIt) {
  Set("PDLKind", "PLW");
  Set("JobType", "SamplePrint");
  ApplyJobTypeRule(*m_tab);
  ASSERT_EQ(m_tab->GetOwnedObjects().size(), 1u);
  EXPECT_NE(dynamic_cast<CDspDeferredMessage*>(m_tab->GetOwnedObjects().front()), nullptr);
  EXPECT_TRUE(host::messageBoxes().empty()) << "shown only when the deferred objects run";
  // Deletes the queued object so that the following checks start from an empty list.
  m_tab->DeleteOwnedObjects();

  m_prep.customized = true;
  m_prep.customizations["JobType"] = {"NotChange", "SamplePrint"};
  ApplyJobTypeRule(*m_tab);
  EXPECT_TRUE(m_tab->GetOwnedObjects().empty());
  m_prep.customized = false;
  m_pd.answers["Copies"] = "2";
  ApplyJobTypeRule(*m_tab);
  EXPECT_TRUE(m_tab->GetOwnedObjects().empty()) << "locked to sample print: no user id asked";
  m_prep.customizations.clear();
  ApplyJobTypeRule(*m_tab);
  EXPECT_EQ(m_tab->GetOwnedObjects().size(), 1u) << "a sample print without a user id";
}

TEST_F(DspPrepareTest, PasscodeShorterThanTheMinimumGivesANormalPrint) {
  struct Case {
    const char* name;
    const char* jobType;
    const char* passcode;
    const char* minimum;
    const char* preConfig;
    const char* expected;
  };
  // The passcode's length is compared with the minimum: 3 characters against 4 fall back to
  // NormalPrint, while 4 against 4 are enough. A minimum such as "4x" is no number and disables
  // the rule. The enforced case has to stay last, because the loop does not take its
  // pre-configuration line back.
  const Case cases[] = {
      {"ThreeOfFour", "SecurePrint", "123", "4", nullptr, "NormalPrint"},
      {"FourOfFour", "SecurePrint", "1234", "4", nullptr, "SecurePrint"},
      {"NoMinimum", "SecurePrint", "", "0", nullptr, "SecurePrint"},
      {"MinimumNotANumber", "SecurePrint", "1", "4x", nullptr, "SecurePrint"},
      {"SamplePrint", "SamplePrint", "1", "4", nullptr, "SamplePrint"},
      {"JobTypeEnforced", "SecurePrint", "123", "4", "JobType.enforced=1\r\n", "SecurePrint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.preConfig != nullptr) AddPreConfiguration(c.preConfig);
    // Set again in each round, since a case that falls back leaves "NormalPrint" behind.
    Set("JobType", c.jobType);
    Set("SecurePrintPasscode", c.passcode);
    Set("MinDigitPasscode", c.minimum);
    ApplySecurePrintPasscodeRule(*m_tab);
    EXPECT_EQ(Get("JobType"), c.expected);
  }
}

TEST_F(DspPrepareTest, MarginsReachingThePaperGoBackToTheirDefaults) {
  // Create() takes the address of an interface pointer, so the manager needs a named pointer of
  // that type.
  IDeviceModelMgr* manager = &m_prep;
  std::unique_ptr<CPaperInfo> a4(CPaperInfo::Create(&manager, "A4"));
  ASSERT_NE(a4, nullptr);
  ASSERT_GT(a4->GetWidth(), 0);
  // The paper's extent in the margins' unit, rounded: (extent + 50) / 100.
  const int32_t across = (a4->GetWidth() + 50) / 100;
  const int32_t down = (a4->GetLength() + 50) / 100;
  struct Case {
    const char* name;
    const char* pdl;
    const char* paper;
    int32_t left, right, top, bottom;
    bool reset;
  };
  // The limit itself counts as reached. Taking the second margin as across minus across / 2 keeps
  // the sum exact for odd extents: 2101 splits into 1050 and 1051. One unit less is accepted. When
  // either direction is reached all four margins are reset, while "NotDefined" paper and
  // PostScript are left alone even with margins as large as the sheet.
  const Case cases[] = {
      {"AcrossReached", "PCL", "A4", across / 2, across - across / 2, 0, 0, true},
      {"AcrossShort", "PCL", "A4", across / 2, across - across / 2 - 1, 0, 0, false},
      {"DownReached", "PCL", "A4", 0, 0, down - 1, 1, true},
      {"DownShort", "PCL", "A4", 0, 0, down - 2, 1, false},
      {"NotDefined", "PCL", "NotDefined", across, across, down, down, false},
      {"PostScript", "PS", "A4", across, across, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("PDLKind", c.pdl);
    m_pd.answers["MarginsEntry1_PaperSize"] = c.paper;
    Set("MarginsEntry1_Left", std::to_string(c.left));
    Set("MarginsEntry1_Right", std::to_string(c.right));
    Set("MarginsEntry1_Top", std::to_string(c.top));
    Set("MarginsEntry1_Bottom", std::to_string(c.bottom));
    ApplyMarginsRule(*m_tab);
    const std::vector<std::string> expected =
        c.reset ? std::vector<std::string>{"0", "0", "0", "0"}
                : std::vector<std::string>{std::to_string(c.left), std::to_string(c.right),
                                           std::to_string(c.top), std::to_string(c.bottom)};
    EXPECT_EQ((std::vector<std::string>{Get("MarginsEntry1_Left"), Get("MarginsEntry1_Right"),
                                        Get("MarginsEntry1_Top"), Get("MarginsEntry1_Bottom")}),
              expected);
  }
  // Each paper's own extent, rounded to the nearest unit.
  Set("PDLKind", "PCL");
  for (const char* paper : {"A5", "LETTER"}) {
    SCOPED_TRACE(paper);
    std::unique_ptr<CPaperInfo> info(CPaperInfo::Create(&manager, paper));
    ASSERT_NE(info, nullptr);
    const int32_t extent = (info->GetWidth() + 50) / 100;
    // One unit below the limit and the limit itself, for two more papers. This shows that the
    // extent follows the paper named in the margins entry and is not fixed to A4.
    for (int32_t sum : {extent - 1, extent}) {
      m_pd.answers["MarginsEntry1_PaperSize"] = paper;
      Set("MarginsEntry1_Left", std::to_string(sum));
      Set("MarginsEntry1_Right", "0");
      Set("MarginsEntry1_Top", "0");
      Set("MarginsEntry1_Bottom", "0");
      ApplyMarginsRule(*m_tab);
      EXPECT_EQ(Get("MarginsEntry1_Left"), sum == extent ? "0" : std::to_string(sum))
          << "width " << info->GetWidth();
    }
  }
  // An unreadable "PDLKind" counts as not "PS".
  m_pd.answers["MarginsEntry1_PaperSize"] = "A4";
  Set("MarginsEntry1_Left", std::to_string(across));
  m_pd.answers["PDLKind"] = "";
  ApplyMarginsRule(*m_tab);
  EXPECT_EQ(Get("MarginsEntry1_Left"), "0");
}

// The rule turns "Tray1" into "Auto" only in the application's store, with the application
// choosing the tray and a readable page description language other than PostScript. An unreadable
// "PDLKind" blocks this rule, unlike the margins rule, which treats it as not PostScript.
TEST_F(DspPrepareTest, TraySelectionRuleAtTheApplicationsScenario) {
  struct Case {
    const char* name;
    int32_t store;
    const char* pdl;  // "": cannot be read
    const char* method;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"Applies", 3, "PCL", "Application", "FormSource", "Auto"},
      {"PreferencesStore", 1, "PCL", "Application", "FormSource", "Tray1"},
      {"PostScript", 3, "PS", "Application", "FormSource", "Tray1"},
      {"PdlUnreadable", 3, "", "Application", "FormSource", "Tray1"},
      {"DriverChooses", 3, "PCL", "Driver", "FormSource", "Tray1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is loaded before the settings are made, so the load cannot replace the values the
    // case depends on.
    m_pd.LoadSettingsOfKind(m_printer, c.store, false, false);
    // An entry in answers takes precedence over the stored setting, so one left by the unreadable
    // case would hide what Set() writes in the next.
    m_pd.answers.erase("PDLKind");
    if (*c.pdl == '\0')
      m_pd.answers["PDLKind"] = "";
    else
      Set("PDLKind", c.pdl);
    Set("PaperTraySelectionMethod", c.method);
    Set("DefaultSource", c.source);
    Set("InputBin", "Tray1");
    ApplyTraySelectionRule(*m_tab);
    EXPECT_EQ(Get("InputBin"), c.expected);
  }
}

TEST_F(DspPrepareTest, OutputPaperSizeRuleAndItsMacros) {
  // The defaults are looked up in the sample's description instead of being written into the
  // table, so the expectations follow the description if its defaults change.
  std::vector<std::string> defaults;
  m_pd.GetFeatureKeywordValue("OutputPaperSize", "DefaultOption", defaults);
  ASSERT_FALSE(defaults.empty());
  const std::string outputDefault = defaults.front();
  defaults.clear();
  m_pd.GetFeatureKeywordValue("PaperSize", "DefaultOption", defaults);
  ASSERT_FALSE(defaults.empty());
  const std::string paperDefault = defaults.front();
  struct Case {
    const char* name;
    const char* bench;
    const char* pdl;
    const char* verdanto;
    const char* output;
    const char* paper;        // as read; "": cannot be read
    const char* outputAfter;  // nullptr: its default
    const char* verdantoAfter;
    bool paperReset;
  };
  // With "OutputFits" the size A4 is accepted, while LETTER is refused, which resets the output
  // size and switches "VerdantoPrint" off. With "OutputBypass" and the output the same as the
  // paper, the paper itself is tested: A5 is refused and goes back to its default, LETTER stays. A
  // macro that cannot be resolved changes nothing, nor does another language or "VerdantoPrint"
  // being off.
  const Case cases[] = {
      {"OutputTaken", "OutputFits", "PLW", "On", "A4", "A5", "A4", "On", false},
      {"OutputRefused", "OutputFits", "PLW", "On", "LETTER", "A5", nullptr, "Off", false},
      {"SameSizeBypassRefused", "OutputBypass", "PLW", "On", "SameAsPaperSize", "A5",
       "SameAsPaperSize", "On", true},
      {"SameSizeBypassTaken", "OutputBypass", "PLW", "On", "SameAsPaperSize", "LETTER",
       "SameAsPaperSize", "On", false},
      {"SameSizePaperUnreadable", "OutputBypass", "PLW", "On", "SameAsPaperSize", "",
       "SameAsPaperSize", "On", false},
      {"SameSizeWithoutBypassMacro", "OutputFits", "PLW", "On", "SameAsPaperSize", "A5",
       "SameAsPaperSize", "On", false},
      {"MacroUnresolved", "OutputUnknown", "PLW", "On", "LETTER", "A5", "LETTER", "On", false},
      {"NotPlw", "OutputFits", "PCL", "On", "LETTER", "A5", "LETTER", "On", false},
      {"VerdantoOff", "OutputFits", "PLW", "Off", "LETTER", "A5", "LETTER", "Off", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("PrepareBench", c.bench);
    Set("PDLKind", c.pdl);
    Set("VerdantoPrint", c.verdanto);
    Set("OutputPaperSize", c.output);
    m_pd.answers["PaperSize"] = c.paper;
    m_pd.writes.clear();
    ApplyOutputPaperSizeRule(*m_tab);
    EXPECT_EQ(Get("OutputPaperSize"), c.outputAfter != nullptr ? c.outputAfter : outputDefault);
    EXPECT_EQ(Get("VerdantoPrint"), c.verdantoAfter);
    // The reset is checked through the recorded writes because the forced answer for "PaperSize"
    // hides the stored value. The whole list is compared, so in a reset case the paper size must
    // be the only thing the rule writes.
    EXPECT_EQ(m_pd.writes == std::vector<std::string>{"PaperSize=" + paperDefault}, c.paperReset);
  }
}

// With the limit on and a language other than PostScript, an application's sheet is locked even
// for an administrator, while in store 1 only a user who is not one is locked out. An unreadable
// "PDLKind" counts as not PostScript here, so the lock still applies.
TEST_F(DspPrepareTest, HeaderFooterLockForApplicationsAndNonAdministrators) {
  struct Case {
    const char* name;
    const char* pdl;  // "": cannot be read
    bool administrator;
    int32_t store;
    const char* limit;
    const char* expected;
  };
  const Case cases[] = {
      {"Administrator", "PCL", true, 1, "On", "False"},
      {"NotAdministrator", "PCL", false, 1, "On", "True"},
      {"ApplicationSheet", "PCL", true, 3, "On", "True"},
      {"NoLimit", "PCL", false, 3, "Off", "False"},
      {"PostScript", "PS", false, 3, "On", "False"},
      {"PdlUnreadable", "", false, 1, "On", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::setPrinterAdministrator(host::kSamplePrinterName, c.administrator);
    m_pd.LoadSettingsOfKind(m_printer, c.store, false, false);
    m_pd.answers.erase("PDLKind");
    if (*c.pdl == '\0')
      m_pd.answers["PDLKind"] = "";
    else
      Set("PDLKind", c.pdl);
    Set("HeaderFooterLimit", c.limit);
    // Starts from "False" in each case, so an expected "True" can only be the rule's own write.
    Set("IsEnableChangeHF", "False");
    ApplyHeaderFooterLimit(*m_tab);
    EXPECT_EQ(Get("IsEnableChangeHF"), c.expected);
  }
}

// One printer property in the list is enough, wherever it stands. Unknown features and an empty
// list give false. This decides whether an unresolved conflict makes the sheet read-only, as the
// two locked property tests show with "PrepareLock" and "PrepareDocLock".
TEST_F(DspPrepareTest, PrinterPropertyFeatures) {
  struct Case {
    std::vector<std::string> features;
    bool expected;
  };
  const Case cases[] = {
      {{"PrepareDocLock", "PrepareLock"}, true},
      {{"PrepareDocLock"}, false},
      {{"PDLKind"}, false},
      {{"NoSuchFeature"}, false},
      {{}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasPrinterPropertyFeature(*m_tab, c.features), c.expected)
        << (c.features.empty() ? "(none)" : c.features.front());
}

}  // namespace
}  // namespace dspprepare_test
