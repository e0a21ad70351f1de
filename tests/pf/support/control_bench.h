// tests/pf/support/control_bench.h - the control bench: controls on a real dialog
// A reset host with the sample printer, the real device-model manager over the sample
// description, its constraint handler, layout and resource libraries behind the data
// manager; the sheet's UI information; and a bench screen: a dialog of the sample's
// Layout library with the screen's tool tip, routing the messages to the control they
// concern as a screen of dialog-item controls does, refreshing all controls on WM_APP+1
// (the passes counted) and rebuilding the hot-key table on WM_APP+4. Controls are made by
// the control factory as a screen makes them (or by a test, for a class the factory does
// not make yet) and kept only when their Init succeeds; menus are made by the factory as a
// button opens them. The UI tests of every control use it.
#pragma once

#include "sample_datamgr.h"
#include "support/sample_manager.h"

#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/ctrlbase.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "win/commctrl.h"
#include "win/devmode.h"
#include "win/file.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/user.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/spooler.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pftest {

/// The screen of the bench: a modeless dialog and the controls on it.
class BenchScreen {
 public:
  BenchScreen(Qvpf::IDataMgr* data, Qvpf::CSystemUIInfo* info) : m_data(data), m_info(info) {}
  BenchScreen(const BenchScreen&) = delete;
  BenchScreen& operator=(const BenchScreen&) = delete;
  ~BenchScreen() { Close(); }

  /// Makes dialog \p id of \p library (loaded as data) with the screen's tool tip.
  bool Open(HMODULE library, int id) {
    m_dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(id), nullptr, &BenchScreen::Proc,
                                  reinterpret_cast<LPARAM>(this));
    if (m_dialog == nullptr) {
      // A tab's page (WS_CHILD) lies in a frame of its own, as in a sheet.
      m_frame = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
      m_dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(id), m_frame, &BenchScreen::Proc,
                                    reinterpret_cast<LPARAM>(this));
    }
    if (m_dialog == nullptr) return false;
    m_tip.Create(m_dialog, 256);
    ShowWindow(m_dialog, SW_SHOW);
    host::pump();
    return true;
  }
  /// Deletes the controls, then destroys the dialog.
  void Close() {
    m_controls.clear();
    if (m_dialog != nullptr && IsWindow(m_dialog)) DestroyWindow(m_dialog);
    m_dialog = nullptr;
    if (m_frame != nullptr && IsWindow(m_frame)) DestroyWindow(m_frame);
    m_frame = nullptr;
  }

  /// Keeps \p control when its Init succeeds (the tip passed only when the control wants
  /// tips). \returns the control kept, or null.
  template <class T>
  T* Add(std::unique_ptr<T> control) {
    T* raw = control.get();
    if (!raw->Init(raw->IsToolTipEnabled() ? &m_tip : nullptr)) return nullptr;
    m_controls.push_back(std::move(control));
    return raw;
  }
  /// Runs every control's OnInitDone, as the screen does when its dialog is ready.
  void InitDone() {
    for (auto& c : m_controls) c->OnInitDone();
  }
  bool AreControlsValid() {
    for (auto& c : m_controls)
      if (!c->IsValid()) return false;
    return true;
  }
  void CommitControls() {
    for (auto& c : m_controls) c->Commit();
  }
  /// Refreshes as WM_APP+1 does, now.
  void Refresh() { SendMessageW(m_dialog, Qvpf::kRefreshRequestMessage, 0, 0); }

  /// The control the message concerns: by its target window, else by its item id.
  Qvpf::CCtrlBase* FindControlByMessage(const Qvpf::CMsgInfo& message) {
    HWND target = message.GetTargetWindow();
    const int32_t id =
        message.GetMessage() == WM_COMMAND ? static_cast<int32_t>(LOWORD(message.GetWParam())) : 0;
    for (auto& c : m_controls)
      if (c->IsControlWindow(target) || c->IsControlId(id)) return c.get();
    return nullptr;
  }

  /// The control of a notification other than a tip request: by the sending window, else
  /// by its item id.
  Qvpf::CCtrlBase* FindControlByNotify(const NMHDR& header) {
    for (auto& c : m_controls)
      if (c->IsControlWindow(header.hwndFrom) ||
          c->IsControlId(static_cast<int32_t>(header.idFrom)))
        return c.get();
    return nullptr;
  }

  HWND Dialog() const { return m_dialog; }
  HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
  std::u16string ItemText(int id) const {
    WCHAR text[256] = {};
    GetDlgItemTextW(m_dialog, id, text, 256);
    return text;
  }
  Qvpf::CToolTip& Tip() { return m_tip; }
  Qvpf::CSystemUIInfo* Info() const { return m_info; }
  /// What the last control handler routed to answered.
  LRESULT LastResult() const { return m_lastResult; }
  int RefreshPasses() const { return m_refreshPasses; }
  const std::string& HotKeyTable() const { return m_hotKeys; }
  std::vector<std::unique_ptr<Qvpf::CCtrlBase>>& Controls() { return m_controls; }

 private:
  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      reinterpret_cast<BenchScreen*>(lParam)->m_dialog = dialog;
      return TRUE;
    }
    auto* self = reinterpret_cast<BenchScreen*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    return self->Handle(message, wParam, lParam);
  }

  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    Qvpf::CMsgInfo info(message, wParam, lParam, m_dialog);
    switch (message) {
      case Qvpf::kRefreshRequestMessage:
        ++m_refreshPasses;
        m_data->UpdateConstraintState();
        for (auto& c : m_controls) c->Update();
        return TRUE;
      case WM_APP + 4: RebuildHotKeyTable(); return TRUE;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr) return FALSE;
        Qvpf::CCtrlBase* c = header->code == TTN_GETDISPINFOW ? FindControlByMessage(info)
                                                              : FindControlByNotify(*header);
        if (c == nullptr) return FALSE;
        LRESULT r = 0;
        switch (header->code) {
          case TTN_GETDISPINFOW: r = c->OnGetToolTipText(info); break;
          case DTN_DATETIMECHANGE: r = c->OnDateTimeChange(info); break;
          case NM_CLICK: r = c->OnClick(info); break;
          case NM_DBLCLK: r = c->OnDblClk(info); break;
          case LVN_ITEMCHANGED: r = c->OnItemChanged(info); break;
          case UDN_DELTAPOS:
            // A non-zero answer stops the up-down's own move.
            r = c->OnDeltaPos(info);
            SetWindowLongPtrW(m_dialog, DWLP_MSGRESULT, r);
            break;
          default: return FALSE;
        }
        m_lastResult = r;
        return TRUE;
      }
      case WM_DRAWITEM:
        for (auto& c : m_controls)
          if (c->IsControlId(static_cast<int32_t>(wParam)))
            return c->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return FALSE;
      case WM_COMMAND:
      case WM_HSCROLL:
      case WM_CTLCOLORSTATIC:
      case WM_CONTEXTMENU:
      case WM_HELP: {
        Qvpf::CCtrlBase* c = FindControlByMessage(info);
        if (c == nullptr) return FALSE;
        LRESULT r = 0;
        if (message == WM_COMMAND) r = c->OnCommand(info);
        if (message == WM_HSCROLL) r = c->OnHScroll(info);
        if (message == WM_CTLCOLORSTATIC) r = c->OnCtlColorStatic(info);
        if (message == WM_CONTEXTMENU) r = c->OnContextMenu(info);
        if (message == WM_HELP) r = c->OnHelp(info);
        m_lastResult = r;
        // WM_CTLCOLORSTATIC answers a brush; none leaves the default colours.
        if (message == WM_CTLCOLORSTATIC) return static_cast<INT_PTR>(r);
        return TRUE;
      }
    }
    return FALSE;
  }

  void RebuildHotKeyTable() {
    m_hotKeys.clear();
    for (auto& c : m_controls) {
      HWND w = c->GetControlWindow();
      if (w != nullptr && (!IsWindowVisible(w) || !IsWindowEnabled(w))) continue;
      std::string entry;
      m_hotKeys += c->GetHotKeyEntry(entry);
    }
    m_data->SetOptionString("HotKeyTable", m_hotKeys);
  }

  Qvpf::IDataMgr* m_data;
  Qvpf::CSystemUIInfo* m_info;
  HWND m_dialog = nullptr;
  HWND m_frame = nullptr;  ///< the parent of a page
  Qvpf::CToolTip m_tip;
  std::vector<std::unique_ptr<Qvpf::CCtrlBase>> m_controls;
  int m_refreshPasses = 0;
  LRESULT m_lastResult = 0;
  std::string m_hotKeys;
};

/// The sample behind the data manager and a bench screen over dialog 1400: the sample's
/// manager (its description features kept in memory), its constraint handler, layout and
/// resource libraries.
class ControlBenchTest : public SampleManagerTest {
 protected:
  static constexpr int kBenchDialog = 1400;
  static constexpr char kBenchTemplate[] = "DLG_D900_ControlBench";

  void SetUp() override {
    SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    host::setFontFamilies(host::systemFontFamilies());  // the dialogs' texts are drawn
    m_cst.reset(Qvpf::CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    ASSERT_TRUE(m_layout.Init(m_desc.get(), &m_mgr));
    m_resources = std::make_unique<Qvpf::CResourceHandler>(vnftest::kSampleFolder);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetLayoutHandler(&m_layout);
    m_data.SetCstHandler(m_cst.get());
    m_data.SetResourceHandler(m_resources.get());
    m_data.description = m_desc.get();
    m_library = LoadLibraryExW((vnftest::kSampleFolder + u"tq7140res.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_library, nullptr);
    MakeSheet(Qvpf::kSheetKindDocument, true);
  }
  void TearDown() override {
    m_screen.reset();
    if (m_library != nullptr) FreeLibrary(m_library);
    m_cst.reset();
    SampleManagerTest::TearDown();
  }

  /// A new sheet of \p kind, read-only unless \p mayChange, and a new bench screen on it
  /// over dialog \p dialog of the Layout library.
  void MakeSheet(int32_t kind, bool mayChange, int dialog = kBenchDialog) {
    m_screen.reset();
    m_params = OEMUIPSPARAM{};
    m_params.cbSize = sizeof(OEMUIPSPARAM);
    m_params.hPrinter = m_printer;
    m_params.pPrinterName = const_cast<PWSTR>(host::kSamplePrinterName);
    if (!mayChange)
      m_params.dwFlags = kind == Qvpf::kSheetKindDocument ? DM_NOPERMISSION : DPS_NOPERMISSION;
    m_info = std::make_unique<Qvpf::CSystemUIInfo>(nullptr, &m_params, nullptr, kind);
    m_screen = std::make_unique<BenchScreen>(&m_data, m_info.get());
    ASSERT_TRUE(m_screen->Open(m_library, dialog));
  }

  /// A control of class \p T made with the sheet, the data manager and the bench dialog.
  template <class T, class... Args>
  std::unique_ptr<T> Make(const std::string& name, Args&&... args) {
    return std::make_unique<T>(m_info.get(), &m_data, m_screen->Dialog(), name,
                               std::forward<Args>(args)...);
  }
  /// Makes and adds one. \returns the control kept, or null when its Init failed.
  template <class T, class... Args>
  T* Add(const std::string& name, Args&&... args) {
    return m_screen->Add(Make<T>(name, std::forward<Args>(args)...));
  }

  /// The control the factory makes for \p name on the bench dialog, added as the screen
  /// adds it. \returns the control kept, or null when none was made or its Init failed.
  Qvpf::CCtrlBase* Create(const std::string& name) {
    Qvpf::CCtrCreator creator(m_info.get(), &m_data);
    std::unique_ptr<Qvpf::CCtrlBase> control(
        creator.CreateControl(name, m_screen->Dialog(), kBenchTemplate, nullptr));
    return control != nullptr ? m_screen->Add(std::move(control)) : nullptr;
  }
  /// The built menu the factory makes for template \p name, as a button asks for it; null
  /// when the factory makes no CMenu.
  std::unique_ptr<Qvpf::CMenu> MakeMenu(const std::string& name, uint16_t firstId = 1) {
    Qvpf::CCtrCreator creator(m_info.get(), &m_data);
    std::unique_ptr<Qvpf::CMenuEntry> entry(
        creator.CreateMenuEntry(m_screen->Dialog(), Qvpf::kLayoutMenu, name, firstId));
    if (dynamic_cast<Qvpf::CMenu*>(entry.get()) == nullptr) return nullptr;
    return std::unique_ptr<Qvpf::CMenu>(static_cast<Qvpf::CMenu*>(entry.release()));
  }

  /// The sample driver's help file, its ".chm" dependent file.
  static std::u16string SampleHelpFile() { return vnftest::kSampleFolder + u"tq7140.chm"; }

  /// Replaces the whole text of edit \p id by typing \p text, as a user does.
  void Retype(int id, std::u16string_view text) {
    HWND edit = m_screen->Item(id);
    ASSERT_TRUE(host::focus(edit));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty())
      ASSERT_TRUE(host::type(edit, u"\b"));
    else
      ASSERT_TRUE(host::type(edit, text));
  }

  std::string Current(const char* feature) {
    std::string value;
    return SUCCEEDED(m_data.GetOptionString(feature, value)) ? value : "(failed)";
  }

  std::unique_ptr<Qvpf::ICstHandler> m_cst;
  Qvpf::CLayoutHandler m_layout;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  SampleDataMgr m_data;
  HMODULE m_library = nullptr;
  OEMUIPSPARAM m_params{};
  std::unique_ptr<Qvpf::CSystemUIInfo> m_info;
  std::unique_ptr<BenchScreen> m_screen;
};

}  // namespace pftest
