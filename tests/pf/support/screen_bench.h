// tests/pf/support/screen_bench.h - screens over the sample, with recording controls
// The control bench's sample behind a data manager that counts the constraint-state
// refreshes and can answer chosen settings with chosen texts; a recording control whose
// answers a test sets and whose calls land in one shared log; and a sheet of the core UI
// made through CommonPropertySheetUIW whose caller hands its UI information to the tab
// screens a test gives. The screen tests use it.
#pragma once

#include "control_bench.h"

#include "qvui/screens/dspbase.h"
#include "qvui/screens/dsptab.h"
#include "win/compstui.h"
#include "win/prsht.h"

#include "host/propsheet.h"

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pftest {

/// Appends \p lines to the driver's section of the sample's ".cfg" (the printer's
/// administrator pre-configuration).
inline void AddPreConfiguration(const std::string& lines) {
  std::ofstream cfg(host::hostPath(vnftest::kSampleFolder + u"tq7140.cfg"), std::ios::app);
  cfg << "\r\n[Ravelline_TQ7140_PCL]\r\n" << lines;
}

/// The sample's facade, counting refreshes and device-model asks and answering overridden
/// settings.
class ScreenDataMgr : public SampleDataMgr {
 public:
  std::map<std::string, std::string> answers;  ///< GetOptionString answers; "" fails
  int constraintRefreshes = 0;
  int deviceModelAsks = 0;  ///< GetDeviceModelMgr calls

  Qvpf::IDeviceModelMgr* GetDeviceModelMgr() override {
    ++deviceModelAsks;
    return SampleDataMgr::GetDeviceModelMgr();
  }

  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    auto it = answers.find(feature);
    if (it == answers.end()) return SampleDataMgr::GetOptionString(feature, option);
    if (it->second.empty()) return E_FAIL;
    option = it->second;
    return S_OK;
  }
  void UpdateConstraintState() override {
    ++constraintRefreshes;
    SampleDataMgr::UpdateConstraintState();
  }
};

/// A control that records its calls as "<operation> <tag>" and answers as told.
class RecordingControl : public Qvpf::CCtrlBase {
 public:
  RecordingControl(Qvpf::CSystemUIInfo* info, Qvpf::IDataMgr* data, HWND dialog,
                   const std::string& name, std::string tag, std::vector<std::string>* log)
      : CCtrlBase(info, data, dialog, name, 0), m_tag(std::move(tag)), m_log(log) {}
  ~RecordingControl() override { Note("delete"); }

  bool initOk = true;
  bool wantsTips = true;
  bool valid = true;
  bool changes = false;
  LRESULT answer = 7;
  std::string hotKey;
  Qvpf::CToolTip* tipGiven = nullptr;

  bool Init(Qvpf::CToolTip* tip) override {
    tipGiven = tip;
    Note("init");
    return initOk;
  }
  bool IsToolTipEnabled() override { return wantsTips; }
  bool IsValid() override {
    Note("valid");
    return valid;
  }
  bool Commit() override {
    Note("commit");
    return true;
  }
  int OnInitDone() override {
    Note("initdone");
    return 0;
  }
  bool Update() override {
    Note("update");
    return changes;
  }
  std::string& GetHotKeyEntry(std::string& out) override { return out = hotKey; }
  LRESULT OnCommand(Qvpf::CMsgInfo&) override { return Answer("command"); }
  LRESULT OnHScroll(Qvpf::CMsgInfo&) override { return Answer("hscroll"); }
  LRESULT OnGetToolTipText(Qvpf::CMsgInfo&) override { return Answer("tooltip"); }
  LRESULT OnDateTimeChange(Qvpf::CMsgInfo&) override { return Answer("datetime"); }
  LRESULT OnDeltaPos(Qvpf::CMsgInfo&) override { return Answer("deltapos"); }
  LRESULT OnDrawItem(const DRAWITEMSTRUCT&) override { return Answer("drawitem"); }
  LRESULT OnCtlColorStatic(Qvpf::CMsgInfo&) override { return Answer("ctlcolor"); }
  LRESULT OnClick(Qvpf::CMsgInfo&) override { return Answer("click"); }
  LRESULT OnDblClk(Qvpf::CMsgInfo&) override { return Answer("dblclk"); }
  LRESULT OnItemChanged(Qvpf::CMsgInfo&) override { return Answer("itemchanged"); }
  LRESULT OnListKeyDown(Qvpf::CMsgInfo&) override { return Answer("listkeydown"); }
  LRESULT OnContextMenu(Qvpf::CMsgInfo&) override { return Answer("contextmenu"); }
  LRESULT OnHelp(Qvpf::CMsgInfo&) override { return Answer("help"); }

 private:
  void Note(const char* what) {
    if (m_log != nullptr) m_log->push_back(std::string(what) + " " + m_tag);
  }
  LRESULT Answer(const char* what) {
    Note(what);
    return answer;
  }
  std::string m_tag;
  std::vector<std::string>* m_log;
};

/// Screens of the sample: the bench's sample behind a ScreenDataMgr.
class ScreenBenchTest : public ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_screen.reset();  // the screens make their own dialogs
    m_sd.SetDeviceModelMgr(&m_mgr);
    m_sd.SetLayoutHandler(&m_layout);
    m_sd.SetCstHandler(m_cst.get());
    m_sd.SetResourceHandler(m_resources.get());
    m_sd.description = m_desc.get();
  }

  /// A sheet's UI information of \p kind over the sample printer.
  std::unique_ptr<Qvpf::CSystemUIInfo> MakeInfo(int32_t kind, HANDLE sheet = nullptr,
                                                void* callback = nullptr) {
    return std::make_unique<Qvpf::CSystemUIInfo>(sheet, &m_params, callback, kind);
  }

  std::string Setting(const char* feature) {
    std::string value;
    return SUCCEEDED(m_sd.GetOptionString(feature, value)) ? value : "(failed)";
  }

  ScreenDataMgr m_sd;
  std::vector<std::string> m_log;
};

/// The core UI's sheet run through CommonPropertySheetUIW: its caller makes a UI
/// information object from the sheet handle and function it is given, and \p makeTabs
/// makes the tab screens (\p Screen: dialog tabs, or tree tabs), whose Create adds each
/// page. A script acts in the sheet.
template <class Screen>
class BasicCoreSheet {
 public:
  using TabMaker =
      std::function<void(Qvpf::CSystemUIInfo* info, std::vector<std::unique_ptr<Screen>>& tabs)>;
  BasicCoreSheet(int32_t kind, const OEMUIPSPARAM* params, TabMaker makeTabs)
      : m_kind(kind), m_params(params), m_makeTabs(std::move(makeTabs)) {}

  /// Runs the sheet with \p script. \returns CommonPropertySheetUIW's answer.
  LONG Run(host::SheetScript script) {
    host::scriptSheet(std::move(script));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &BasicCoreSheet::SheetUI, reinterpret_cast<LPARAM>(this),
                                  &result);
  }

  Qvpf::CSystemUIInfo* Info() const { return m_info.get(); }
  std::vector<std::unique_ptr<Screen>>& Tabs() { return m_tabs; }
  /// The results reported to the caller (SET_RESULT) for \p handle, in order.
  std::vector<LRESULT> ResultsOf(LONG_PTR handle) const {
    std::vector<LRESULT> out;
    for (const auto& [from, result] : m_results)
      if (from == handle) out.push_back(result);
    return out;
  }
  const std::vector<LONG_PTR>& PageHandles() const { return m_pages; }

 private:
  static LONG CALLBACK SheetUI(PPROPSHEETUI_INFO info, LPARAM lParam) {
    auto* self = reinterpret_cast<BasicCoreSheet*>(info->lParamInit);
    switch (info->Reason) {
      case PROPSHEETUI_REASON_INIT:
        self->m_info = std::make_unique<Qvpf::CSystemUIInfo>(
            info->hComPropSheet, self->m_params, reinterpret_cast<void*>(info->pfnComPropSheet),
            self->m_kind);
        self->m_makeTabs(self->m_info.get(), self->m_tabs);
        for (auto& tab : self->m_tabs) self->m_pages.push_back(tab->Create());
        info->Result = 0;
        return 1;
      case PROPSHEETUI_REASON_GET_INFO_HEADER:
        reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam)->pTitle =
            const_cast<LPWSTR>(u"Ravelline TQ7140 Printing Preferences");
        return 1;
      case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        self->m_results.emplace_back(reinterpret_cast<LONG_PTR>(r->hSetResult), r->Result);
      }
        return 1;
    }
    return 1;
  }

  int32_t m_kind;
  const OEMUIPSPARAM* m_params;
  TabMaker m_makeTabs;
  std::unique_ptr<Qvpf::CSystemUIInfo> m_info;
  std::vector<std::unique_ptr<Screen>> m_tabs;
  std::vector<std::pair<LONG_PTR, LRESULT>> m_results;
  std::vector<LONG_PTR> m_pages;
};
using CoreSheet = BasicCoreSheet<Qvpf::CDspTab>;

}  // namespace pftest
