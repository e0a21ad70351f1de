// tests/pf/ui/specialpages/spscreens_test.cpp - the special-pages tab in the core UI's sheet
// A scripted user opens the tab and leaves it: on activation the Add dialogs' options are
// refreshed and the list read before the tab's own activation; on leaving the rules run
// before the controls are validated and committed, so a broken rule is in force then.
#include "qvui/specialpages/spscreens.h"

#include "screen_bench.h"

#include "qvpf/cst.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/sprulechecker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace spscreens_test {

using namespace Qvpf;

/// Notes the first call of each step of the hooks in the shared log.
class HookDataMgr : public pftest::ScreenDataMgr {
 public:
  // Stays null until a test points it at a log, so calls made while the fixture is being prepared
  // are forwarded without being noted.
  std::vector<std::string>* log = nullptr;

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    // Each override notes its step before forwarding the call, so the log shows the order in which
    // calls arrive, whether or not the base call succeeds.
    if (feature == "IsOpenAddCoversDialog") Note("refresh");
    return ScreenDataMgr::GetOptionString(feature, option);
  }
  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) override {
    if (feature == "SpecialPagesSummary") Note("read");
    return ScreenDataMgr::GetBinaryValue(feature, buffer, size);
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    if (feature == "CurrentDisplay") Note("activate");
    if (feature == "SP_CNST_6624") Note("run");
    return ScreenDataMgr::SetOptionString(feature, option);
  }

 private:
  void Note(const char* step) {
    // Only a repeat of the last entry is dropped: "read", "read" becomes one "read", but "read",
    // "run", "read" keeps three entries, so a step that comes back later still shows up as out of
    // order.
    if (log != nullptr && (log->empty() || log->back() != step)) log->push_back(step);
  }
};

class SPTabTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_hd.SetDeviceModelMgr(&m_mgr);
    m_hd.SetLayoutHandler(&m_layout);
    m_hd.SetCstHandler(m_cst.get());
    m_hd.SetResourceHandler(m_resources.get());
    m_hd.description = m_desc.get();
  }
  void TearDown() override {
    // The display-info map is reached through free functions and outlives a single sheet, so it is
    // destroyed here to keep one test's elements out of the next.
    DestroySPDisplayInfoMap();
    pftest::ScreenBenchTest::TearDown();
  }
  /// "SpecialPagesSummary" of one insert of a custom size.
  void StoreCustomInsert() {
    // A separate model encodes the value, so the test needs no hand-written bytes. The option code
    // maps are filled from m_hd first, because the summary is built from an element given by
    // keywords.
    CSP_ListViewDisplayInfo model;
    model.FillOptionCodeMaps(&m_hd);
    model.Elements().push_back(std::make_unique<CSP_InsertElement>(
        "After", "SpecifySize", "White", "Plain", "Off", "", 1, 3, 2970, 2100));
    DWORD size = 0;
    const BYTE* value = model.BuildSummaryValue(size);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(m_hd.SetBinaryValue("SpecialPagesSummary", value, size), S_OK);
  }
  std::unique_ptr<pftest::CoreSheet> MakeSheet() {
    return std::make_unique<pftest::CoreSheet>(
        kSheetKindDocument, &m_params,
        [this](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
          // The order of the two pushes fixes the tab indexes used by the test: 0 is the plain
          // tab, 1 the special-pages tab.
          tabs.push_back(std::make_unique<CDspTab>(info, &m_hd, "TAB_T900_Plain", true));
          auto special = std::make_unique<Scripted>(info, &m_hd, "TAB_T012_Fax", true);
          // Both pointers must be set before the tab is handed over, since CreateControls writes
          // through control and passes log on.
          special->log = &m_log;
          special->control = &m_control;
          tabs.push_back(std::move(special));
        });
  }
  std::string HdSetting(const char* feature) {
    std::string value;
    return SUCCEEDED(m_hd.GetOptionString(feature, value)) ? value : "(failed)";
  }

  /// The special-pages tab with a recording control of its own.
  class Scripted : public CTabSepcialPage {
   public:
    using CTabSepcialPage::CTabSepcialPage;
    std::vector<std::string>* log = nullptr;
    pftest::RecordingControl** control = nullptr;
    // The base creates its controls first and the recording control is added after them. Its " sp"
    // suffix in the log tells its entries from the data manager's.
    void CreateControls() override {
      CTabSepcialPage::CreateControls();
      *control = new pftest::RecordingControl(GetUIInfo(), GetDataMgr(), GetWindow(),
                                              "TXT_T012_PrintAsGray", "sp", log);
      AddControl(*control);
    }
  };

  HookDataMgr m_hd;
  pftest::RecordingControl* m_control = nullptr;
};

TEST_F(SPTabTest, HooksRunInOrderAndLeaveTheRulesInForce) {
  StoreCustomInsert();
  // Attached only after the insert is stored, so that reads made by the model while encoding stay
  // out of the log.
  m_hd.log = &m_log;
  std::vector<std::string> activation, leaving;
  std::string coated, inserterUsed;
  std::vector<CCstOptionsInfo::Entry> inserter;
  bool unavailable = false;
  auto sheet = MakeSheet();
  sheet->Run([&](HWND s) {
    // Drops what opening the sheet on tab 0 has logged, leaving only the steps caused by the
    // click.
    m_log.clear();
    host::clickSheetTab(s, 1);
    // Entries with " sp" come from the recording control and are left out here; the activation
    // check is about the data manager's steps alone.
    for (const std::string& step : m_log)
      if (step.find(" sp") == std::string::npos) activation.push_back(step);
    // The list has to be looked at while the tab is still active, because the element's
    // availability depends on the Add Inserts state that leaving resets.
    const auto& list = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0)->Elements();
    // The size test comes first, so list[0] is touched only when the single stored insert was
    // really read.
    unavailable = list.size() == 1 &&
                  CSPConstraintMgr::GetInstance()->IsElementUnavailable(nullptr, list[0].get());
    m_log.clear();
    host::clickSheetTab(s, 0);
    // Copied at once, before the reads below and the Cancel click can add entries.
    leaving = m_log;
    // The settings and the constraint list are taken while the sheet is still open, so they show
    // what leaving the tab did and not what Cancel did.
    coated = HdSetting("SP_CNST_PaperType_Coated");
    inserterUsed = HdSetting("SP_CNST_7645");
    CCstOptionsInfo info;
    m_hd.GetConstrainedOptions(0, 0, "SPTray8Inserter", info);
    inserter = info.GetList();
    host::clickSheetButton(s, IDCANCEL);
  });
  const std::vector<std::string> expectActivation = {"refresh", "read", "activate"};
  EXPECT_EQ(activation, expectActivation);
  EXPECT_TRUE(unavailable) << "custom sizes are dimmed while Add Inserts is open";
  // Guards the begin() + 3 below; with fewer entries the range would run past the end.
  ASSERT_GE(leaving.size(), 3u);
  // Only the first three entries are compared, as activating tab 0 may log more after them.
  const std::vector<std::string> expectLeaving = {"run", "valid sp", "commit sp"};
  EXPECT_EQ(std::vector<std::string>(leaving.begin(), leaving.begin() + 3), expectLeaving);
  EXPECT_EQ(coated, "True");
  EXPECT_EQ(inserterUsed, "False");
  bool dimmed = false;
  // The list may hold several entries; one for "On" with state 9 is enough.
  for (const auto& e : inserter)
    if (e.option == "On" && e.state == 9) dimmed = true;
  EXPECT_TRUE(dimmed) << "the description's rule on the coated special pages";
  EXPECT_EQ(HdSetting("IsOpenAddInsertsDialog"), "False");
}

}  // namespace spscreens_test
